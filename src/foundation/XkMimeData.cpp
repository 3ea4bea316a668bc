// Drag data with live ids.
#include "foundation/XkMimeData.h"

#include <QDataStream>
#include <QIODevice>

QByteArray XkMimeData::Encode(quint64 token, const QList<XkLiveId>& ids)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << token << quint64(ids.size());
    for (XkLiveId id : ids)
        stream << id;
    return bytes;
}

void XkMimeData::SetLiveIds(const QList<XkLiveId>& ids)
{
    setData(c_LiveIdsFormat, Encode(XkLiveRegistry::Instance().ProcessToken(), ids));
}

QList<XkLiveId> XkMimeData::LiveIds(const QMimeData* mime, const QObject* source)
{
    if (!source || !dynamic_cast<const XkMimeData*>(mime))
        return {};
    const QByteArray bytes = mime->data(c_LiveIdsFormat);
    QDataStream stream(bytes);
    quint64 token = 0;
    quint64 count = 0;
    stream >> token >> count;
    // The count is checked against the bytes there are before anything is
    // kept.
    if (stream.status() != QDataStream::Ok || token != XkLiveRegistry::Instance().ProcessToken()
        || count != quint64(bytes.size() - 16) / 8 || (bytes.size() - 16) % 8 != 0)
        return {};
    QList<XkLiveId> ids;
    ids.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        XkLiveId id = 0;
        stream >> id;
        ids.append(id);
    }
    return ids;
}

QMimeData* XkMimeData::ClipboardCopy() const
{
    auto* copy = new QMimeData;
    for (const QString& format : formats()) {
        if (format != c_LiveIdsFormat)
            copy->setData(format, data(format));
    }
    return copy;
}

bool XkMimeData::hasFormat(const QString& format) const
{
    return (m_Generator && m_Generator->Generates(format)) || QMimeData::hasFormat(format);
}

// Generating writes into this object: the data is filled lazily, once per
// format, on the first request.
QVariant XkMimeData::retrieveData(const QString& format, QMetaType type) const
{
    if (m_Generator && !formats().contains(format) && m_Generator->Generates(format))
        m_Generator->Generate(const_cast<XkMimeData&>(*this), format);
    return QMimeData::retrieveData(format, type);
}
