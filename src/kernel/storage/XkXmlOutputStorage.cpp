// The XML form of a part over QXmlStreamWriter.
#include "kernel/storage/XkXmlOutputStorage.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QXmlStreamWriter>

#include <bit>
#include <charconv>

void XkXmlOutputStorage::ConfigureWriter(QXmlStreamWriter& writer)
{
    const XkAppSettings& settings = XkAppSettings::Current();
    writer.setAutoFormatting(settings.XmlLineBreaks());
    writer.setAutoFormattingIndent(settings.XmlIndentation());
}

QString XkXmlOutputStorage::IdText(quint32 id, const QString& prefix)
{
    return prefix + u'-' + QString::number(id);
}

QString XkXmlOutputStorage::LogicalText(qint32 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("false");
    case 1:
        return QStringLiteral("true");
    case XkElementCode::Empty:
        return QString();
    default:
        return QStringLiteral("?");
    }
}

QString XkXmlOutputStorage::IntegerText(qint32 raw)
{
    switch (raw) {
    case XkElementCode::Empty:
        return QString();
    case XkElementCode::PlusInfinity:
        return QStringLiteral("+?");
    case XkElementCode::MinusInfinity:
        return QStringLiteral("-?");
    case XkElementCode::Indefinite:
    case XkElementCode::Invalid:
        return QStringLiteral("?");
    default:
        return QString::number(raw);
    }
}

QString XkXmlOutputStorage::DoubleText(double value)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    if (((bits >> 52) & 0x7FF) == 0x7FF) {
        switch ((bits >> 48) & 0xFFF8) {
        case 0x7FF8:
            return QString();
        case 0x7FF0:
            return QStringLiteral("+?");
        case 0xFFF0:
            return QStringLiteral("-?");
        default:
            return QStringLiteral("?");
        }
    }
    // The general format with 6 significant digits, whatever the locale.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return QString::fromLatin1(text, written.ptr - text);
}

QString XkXmlOutputStorage::DateTimeText(const QDateTime& value)
{
    const QDateTime utc = value.toTimeZone(QTimeZone::utc());
    const QDate date = utc.date();
    const QTime time = utc.time();
    const QChar zero(u'0');
    return QStringLiteral("%1-%2-%3T%4:%5:%6.%7Z")
        .arg(date.year(), 4, 10, zero)
        .arg(date.month(), 2, 10, zero)
        .arg(date.day(), 2, 10, zero)
        .arg(time.hour(), 2, 10, zero)
        .arg(time.minute(), 2, 10, zero)
        .arg(time.second(), 2, 10, zero)
        .arg(time.msec(), 3, 10, zero);
}

QString XkXmlOutputStorage::ColourText(XkArgb value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QChar(u'0'));
}

const QString& XkXmlOutputStorage::AttributeName(XkTag tag)
{
    const quint32 key = quint32(tag) | quint32(m_Current) << 16;
    auto found = m_AttributeNames.find(key);
    if (found == m_AttributeNames.end())
        found = m_AttributeNames.insert(key, QString::fromLatin1(Tags().Name(tag, m_Current)));
    return *found;
}

const QString& XkXmlOutputStorage::ElementName(XkTag tag)
{
    auto found = m_ElementNames.find(tag);
    if (found == m_ElementNames.end())
        found = m_ElementNames.insert(tag, QString::fromLatin1(Tags().GlobalName(tag)));
    return *found;
}

void XkXmlOutputStorage::Attribute(XkTag tag, const QString& text)
{
    m_Writer.writeAttribute(AttributeName(tag), text);
}

void XkXmlOutputStorage::WriteBeginDocument(const QString& documentType, bool standalone, bool omitStandalone)
{
    if (omitStandalone)
        m_Writer.writeStartDocument(QStringLiteral("1.0"));
    else
        m_Writer.writeStartDocument(QStringLiteral("1.0"), standalone);
    if (!documentType.isEmpty())
        m_Writer.writeDTD(documentType);
}

void XkXmlOutputStorage::WriteEndDocument()
{
    m_Writer.writeEndDocument();
    m_Current = XkTags::c_NoTag;
}

void XkXmlOutputStorage::WriteNamespace(const QString& uri, const QString& prefix)
{
    m_Writer.writeNamespace(uri, prefix);
}

void XkXmlOutputStorage::WriteDefaultNamespace(const QString& uri)
{
    m_Writer.writeDefaultNamespace(uri);
}

void XkXmlOutputStorage::WriteBeginElement(XkTag tag)
{
    m_Writer.writeStartElement(ElementName(tag));
    m_Current = tag;
}

void XkXmlOutputStorage::WriteBeginElement(XkTag tag, quint32 id, const QString& idPrefix)
{
    WriteBeginElement(tag);
    Attribute(XkTags::c_IdTag, IdText(id, idPrefix));
}

void XkXmlOutputStorage::WriteEndElement()
{
    m_Writer.writeEndElement();
    m_Current = XkTags::c_NoTag;
}

void XkXmlOutputStorage::WriteBeginCompactElement(XkTag tag)
{
    m_Writer.writeEmptyElement(ElementName(tag));
    m_Current = tag;
}

void XkXmlOutputStorage::WriteCompactElement(XkTag tag)
{
    m_Writer.writeEmptyElement(ElementName(tag));
}

// --- attributes --------------------------------------------------------------

void XkXmlOutputStorage::WriteBoolAttribute(XkTag tag, bool value)
{
    Attribute(tag, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void XkXmlOutputStorage::WriteListAttribute(XkTag tag, XkTag listTag, quint16 value)
{
    const char* name = Tags().Name(value, listTag);
    if (!*name) {
        throw XkUserException(QCoreApplication::translate("XkXmlOutputStorage",
            "Element %1, Attribute %2, List value %3 has no text. Please report this fault.")
                .arg(QString::fromLatin1(Tags().GlobalName(m_Current)), AttributeName(tag), QString::number(value)));
    }
    Attribute(tag, QString::fromLatin1(name));
}

void XkXmlOutputStorage::WriteLogAttribute(XkTag tag, XkLogical value)
{
    Attribute(tag, LogicalText(value));
}

void XkXmlOutputStorage::WriteInt8Attribute(XkTag tag, qint8 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteInt16Attribute(XkTag tag, qint16 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteInt32Attribute(XkTag tag, qint32 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteInt64Attribute(XkTag tag, qint64 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteUInt8Attribute(XkTag tag, quint8 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteUInt16Attribute(XkTag tag, quint16 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteUInt32Attribute(XkTag tag, quint32 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteUInt64Attribute(XkTag tag, quint64 value)
{
    Attribute(tag, QString::number(value));
}

void XkXmlOutputStorage::WriteIdAttribute(XkTag tag, quint32 id, const QString& idPrefix)
{
    Attribute(tag, IdText(id, idPrefix));
}

namespace {
QString XmlIdsText(const QVector<quint32>& ids, const QString& prefix)
{
    QString text;
    for (quint32 id : ids) {
        if (!text.isEmpty())
            text += u' ';
        text += XkXmlOutputStorage::IdText(id, prefix);
    }
    return text;
}
} // namespace

void XkXmlOutputStorage::WriteIdsAttribute(XkTag tag, const QVector<quint32>& ids, const QString& idPrefix)
{
    Attribute(tag, XmlIdsText(ids, idPrefix));
}

void XkXmlOutputStorage::WriteNmTokenAttribute(XkTag tag, const QString& value)
{
    Attribute(tag, value);
}

void XkXmlOutputStorage::WriteNmTokensAttribute(XkTag tag, const QStringList& value)
{
    Attribute(tag, value.join(u' '));
}

void XkXmlOutputStorage::WriteIntAttribute(XkTag tag, XkInteger value)
{
    Attribute(tag, IntegerText(value));
}

void XkXmlOutputStorage::WriteEnumAttribute(XkTag tag, XkEnumeration value)
{
    Attribute(tag, IntegerText(value));
}

void XkXmlOutputStorage::WriteDoubleAttribute(XkTag tag, double value)
{
    Attribute(tag, DoubleText(value));
}

void XkXmlOutputStorage::WriteRealAttribute(XkTag tag, XkReal value)
{
    Attribute(tag, DoubleText(value));
}

void XkXmlOutputStorage::WriteDateTimeAttribute(XkTag tag, const QDateTime& value)
{
    Attribute(tag, DateTimeText(value));
}

void XkXmlOutputStorage::WriteColourAttribute(XkTag tag, XkArgb value)
{
    Attribute(tag, ColourText(value));
}

void XkXmlOutputStorage::WriteBinaryAttribute(XkTag tag, const QByteArray& value)
{
    Attribute(tag, QString::fromLatin1(value.toBase64()));
}

void XkXmlOutputStorage::WriteTextAttribute(XkTag tag, const QString& value)
{
    Attribute(tag, value);
}

// --- data --------------------------------------------------------------------

void XkXmlOutputStorage::WriteBoolData(bool value)
{
    m_Writer.writeCharacters(value ? QStringLiteral("true") : QStringLiteral("false"));
}

void XkXmlOutputStorage::WriteListData(XkTag listTag, quint16 value)
{
    m_Writer.writeCharacters(QString::fromLatin1(Tags().Name(value, listTag)));
}

void XkXmlOutputStorage::WriteLogData(XkLogical value)
{
    m_Writer.writeCharacters(LogicalText(value));
}

void XkXmlOutputStorage::WriteInt8Data(qint8 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteInt16Data(qint16 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteInt32Data(qint32 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteInt64Data(qint64 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteUInt8Data(quint8 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteUInt16Data(quint16 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteUInt32Data(quint32 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteUInt64Data(quint64 value)
{
    m_Writer.writeCharacters(QString::number(value));
}

void XkXmlOutputStorage::WriteIdData(quint32 id, const QString& idPrefix)
{
    m_Writer.writeCharacters(IdText(id, idPrefix));
}

void XkXmlOutputStorage::WriteIdsData(const QVector<quint32>& ids, const QString& idPrefix)
{
    m_Writer.writeCharacters(XmlIdsText(ids, idPrefix));
}

void XkXmlOutputStorage::WriteTokenData(const QString& value)
{
    m_Writer.writeCharacters(value);
}

void XkXmlOutputStorage::WriteNmTokenData(const QString& value)
{
    m_Writer.writeCharacters(value);
}

void XkXmlOutputStorage::WriteNmTokensData(const QStringList& value)
{
    m_Writer.writeCharacters(value.join(u' '));
}

void XkXmlOutputStorage::WriteIntData(XkInteger value)
{
    m_Writer.writeCharacters(IntegerText(value));
}

void XkXmlOutputStorage::WriteEnumData(XkEnumeration value)
{
    m_Writer.writeCharacters(IntegerText(value));
}

void XkXmlOutputStorage::WriteDoubleData(double value)
{
    m_Writer.writeCharacters(DoubleText(value));
}

void XkXmlOutputStorage::WriteRealData(XkReal value)
{
    m_Writer.writeCharacters(DoubleText(value));
}

void XkXmlOutputStorage::WriteDateTimeData(const QDateTime& value)
{
    m_Writer.writeCharacters(DateTimeText(value));
}

void XkXmlOutputStorage::WriteColourData(XkArgb value)
{
    m_Writer.writeCharacters(ColourText(value));
}

void XkXmlOutputStorage::WriteBinaryData(const QByteArray& value)
{
    m_Writer.writeCharacters(QString::fromLatin1(value.toBase64()));
}

void XkXmlOutputStorage::WriteTextData(const QString& value)
{
    m_Writer.writeCharacters(value);
}
