// The document's named pictures and their cache: undoable edits, serials,
// the picture stream and the merging of read pictures.
#include "ui/gallery/XkPicture.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "ui/gallery/XkGallery.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QSet>
#include <QtEndian>

// --- Pictures -------------------------------------------------------------------

XkPicture::XkPicture(QString name, QPixmap pixmap)
    : m_Name(std::move(name))
    , m_Pixmap(std::move(pixmap))
{ }

void XkPicture::SetPixmap(const QPixmap& pixmap)
{
    m_Pixmap = pixmap;
    m_Grayscale = QPixmap();
}

QPixmap XkPicture::Picture(bool grayscale) const
{
    if (!grayscale)
        return m_Pixmap;
    if (m_Grayscale.isNull() && !m_Pixmap.isNull()) {
        QImage image = m_Pixmap.toImage();
        if (image.colorCount() > 0) {
            QVector<QRgb> table = image.colorTable();
            for (QRgb& entry : table)
                entry = XkGallery::ToGrayscale(QColor::fromRgba(entry)).rgba();
            image.setColorTable(table);
        } else {
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y)
                    image.setPixel(x, y, XkGallery::ToGrayscale(QColor::fromRgba(image.pixel(x, y))).rgba());
            }
        }
        m_Grayscale = IsBitmap() ? QPixmap(QBitmap::fromImage(image)) : QPixmap::fromImage(image);
    }
    return m_Grayscale;
}

QByteArray XkGallery::GetSerial(const QPixmap& pixmap)
{
    // Older documents name pictures by this digest, so every step is fixed:
    // the spare bits at the end of each row are masked as the first
    // version did, the row padding is hashed with the rows.
    QImage image = pixmap.toImage();
    if (image.depth() != 32 && image.height() > 0) {
        const int usedBits = int((qint64(image.depth()) * image.width()) % 32);
        if (usedBits != 0) {
            quint32 mask = (quint32(1) << usedBits) - 1;
            if (usedBits % 8 != 0 && image.format() == QImage::Format_Mono) {
                mask = (quint32(0xFF) << (usedBits % 8)) & 0xFF;
                for (int i = 0; i < usedBits / 8; ++i)
                    mask = (mask << 8) | 0xFF;
            }
            const qsizetype bytesPerLine = image.bytesPerLine();
            for (int y = 0; y < image.height(); ++y) {
                uchar* lastWord = image.scanLine(y) + bytesPerLine - 4;
                qToLittleEndian(qFromLittleEndian<quint32>(lastWord) & mask, lastWord);
            }
        }
    }
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()),
        QCryptographicHash::Md5);
}

// --- Undo units ---------------------------------------------------------------------

class XkPictureCache::InsertCommand : public XkCommand
{
public:
    InsertCommand(XkPictureCache& cache, XkPtr<XkPicture> picture)
        : m_Cache(cache)
        , m_Picture(std::move(picture))
    {
        m_Picture->DropGrayscale();
    }

    void Do(XkUndoManager& manager) override;

private:
    XkPictureCache& m_Cache;
    XkPtr<XkPicture> m_Picture;
};

class XkPictureCache::RemoveCommand : public XkCommand
{
public:
    RemoveCommand(XkPictureCache& cache, QString name)
        : m_Cache(cache)
        , m_Name(std::move(name))
    { }

    void Do(XkUndoManager& manager) override
    {
        const XkPtr<XkPicture> picture = m_Cache.m_Pictures.value(m_Name);
        if (!picture)
            return;
        manager.Add(*new InsertCommand(m_Cache, picture));
        m_Cache.m_Pictures.remove(m_Name);
    }

private:
    XkPictureCache& m_Cache;
    QString m_Name;
};

void XkPictureCache::InsertCommand::Do(XkUndoManager& manager)
{
    manager.Add(*new RemoveCommand(m_Cache, m_Picture->Name()));
    m_Cache.Insert(m_Picture);
}

class XkPictureCache::ChangePictureCommand : public XkCommand
{
public:
    ChangePictureCommand(XkPictureCache& cache, XkPtr<XkPicture> picture, QPixmap pixmap)
        : m_Cache(cache)
        , m_Picture(std::move(picture))
        , m_Pixmap(std::move(pixmap))
    { }

    void Do(XkUndoManager& manager) override
    {
        manager.Add(*new ChangePictureCommand(m_Cache, m_Picture, m_Picture->Picture(false)));
        m_Picture->SetPixmap(m_Pixmap);
        m_Cache.m_Gallery.GetOwner().OnPictureChanged(*m_Picture);
    }

private:
    XkPictureCache& m_Cache;
    XkPtr<XkPicture> m_Picture;
    QPixmap m_Pixmap;
};

class XkPictureCache::ChangeNameCommand : public XkCommand
{
public:
    ChangeNameCommand(XkPictureCache& cache, QString oldName, QString newName)
        : m_Cache(cache)
        , m_OldName(std::move(oldName))
        , m_NewName(std::move(newName))
    { }

    void Do(XkUndoManager& manager) override
    {
        manager.Add(*new ChangeNameCommand(m_Cache, m_NewName, m_OldName));
        m_Cache.Rename(m_OldName, m_NewName);
    }

private:
    XkPictureCache& m_Cache;
    QString m_OldName;
    QString m_NewName;
};

// --- The cache ----------------------------------------------------------------------

thread_local QMap<QString, XkConstPtr<XkPicture>> XkPictureCache::c_CopyResultsMap;
thread_local QVector<XkConstPtr<XkPicture>> XkPictureCache::c_LibaryLoadResults;
const QString XkPictureCache::c_OrganisationLogoName = QStringLiteral("Organisation logo");

XkPictureCache::XkPictureCache(XkGallery& gallery)
    : m_Gallery(gallery)
{ }

XkPictureCache::~XkPictureCache() = default;

XkConstPtr<XkPicture> XkPictureCache::GetPicture(const QString& name) const
{
    return XkConstPtr<XkPicture>(m_Pictures.value(name));
}

XkConstPtr<XkPicture> XkPictureCache::GetPicture(const QByteArray& serial) const
{
    for (const XkPtr<XkPicture>& picture : m_Pictures) {
        if (XkGallery::GetSerial(picture->Picture(false)) == serial)
            return XkConstPtr<XkPicture>(picture);
    }
    return {};
}

bool XkPictureCache::IsPredefined(const QString& name) const
{
    const XkPtr<XkPicture> picture = m_Pictures.value(name);
    return picture && IsPredefined(*picture);
}

void XkPictureCache::Execute(XkUndoManager& manager, const XkUndoUnit& unit) const
{
    XkTransaction* transaction = manager.CurrentTransaction();
    if (!transaction)
        throw XkSystemException(QStringLiteral("XkPictureCache: Picture edits need an open transaction."));
    transaction->Execute(unit);
}

QString XkPictureCache::FreeName(const QString& name) const
{
    QString candidate = name;
    const QLocale locale;
    for (int number = 1; m_Pictures.contains(candidate); ++number)
        candidate = name + QLatin1Char('(') + locale.toString(number) + QLatin1Char(')');
    return candidate;
}

void XkPictureCache::AddPicture(const XkPtr<XkPicture>& picture, XkUndoManager* manager)
{
    picture->SetName(FreeName(picture->Name()));
    if (manager)
        Execute(*manager, InsertCommand(*this, picture));
    else
        Insert(picture);
}

XkConstPtr<XkPicture> XkPictureCache::AddPicture(const QString& name, const QPixmap& pixmap, XkUndoManager* manager)
{
    const XkPtr<XkPicture> picture(new XkPicture(name, pixmap));
    AddPicture(picture, manager);
    return XkConstPtr<XkPicture>(picture);
}

XkConstPtr<XkPicture> XkPictureCache::AddPredefined(const QString& name, const QPixmap& pixmap)
{
    const XkPtr<XkPicture> picture(new XkPicture(name, pixmap));
    Insert(picture);
    m_Predefined.insert(picture.Get(), picture);
    return XkConstPtr<XkPicture>(picture);
}

void XkPictureCache::ChangePicture(const QString& name, const QPixmap& pixmap, XkUndoManager* manager)
{
    const XkPtr<XkPicture> picture = m_Pictures.value(name);
    if (!picture)
        throw XkSystemException(QStringLiteral("XkPictureCache::ChangePicture: No picture %1.").arg(name));
    if (manager) {
        Execute(*manager, ChangePictureCommand(*this, picture, pixmap));
        return;
    }
    picture->SetPixmap(pixmap);
    m_Gallery.GetOwner().OnPictureChanged(*picture);
}

void XkPictureCache::Rename(const QString& oldName, const QString& newName)
{
    const XkPtr<XkPicture> picture = m_Pictures.value(oldName);
    if (!picture || (newName != oldName && m_Pictures.contains(newName)))
        throw XkSystemException(
            QStringLiteral("XkPictureCache::ChangeName: Cannot rename %1 to %2.").arg(oldName, newName));
    picture->SetName(newName);
    m_Pictures.insert(newName, picture);
    if (newName != oldName)
        m_Pictures.remove(oldName);
    m_Gallery.GetOwner().OnPictureRenamed(*picture);
}

void XkPictureCache::ChangeName(const QString& oldName, const QString& newName, XkUndoManager* manager)
{
    if (manager)
        Execute(*manager, ChangeNameCommand(*this, oldName, newName));
    else
        Rename(oldName, newName);
}

void XkPictureCache::RemovePicture(const QString& name, XkUndoManager* manager)
{
    if (manager)
        Execute(*manager, RemoveCommand(*this, name));
    else
        m_Pictures.remove(name);
}

void XkPictureCache::RemoveAllUnused(XkUndoManager& manager)
{
    for (auto it = m_Pictures.begin(); it != m_Pictures.end();) {
        // Only the name map holds it.
        if (it.value()->RefCount() == 1) {
            manager.Add(*new InsertCommand(*this, it.value()));
            it = m_Pictures.erase(it);
        } else {
            ++it;
        }
    }
}

void XkPictureCache::PrepareForLoad()
{
    if (XkSerializable::c_CopyOperation || XkSerializable::c_LoadingExternal) {
        c_CopyResultsMap.clear();
        c_LibaryLoadResults.clear();
        if (XkSerializable::c_LoadingExternal) {
            for (const XkPtr<XkPicture>& picture : std::as_const(m_Pictures)) {
                if (!IsPredefined(*picture) && picture->RefCount() > 1)
                    c_LibaryLoadResults.append(XkConstPtr<XkPicture>(picture));
            }
        }
        return;
    }
    // A gallery file merges its pictures into the document's.
    if (XkGallery::c_LoadingGallery)
        return;
    for (auto it = m_Pictures.begin(); it != m_Pictures.end();) {
        if (IsPredefined(*it.value()))
            ++it;
        else
            it = m_Pictures.erase(it);
    }
}

void XkPictureCache::FinishLibraryLoad()
{
    c_CopyResultsMap.clear();
    for (const XkConstPtr<XkPicture>& picture : std::as_const(c_LibaryLoadResults)) {
        // Held by the name map and this list alone. A picture that no
        // longer stands under its name is not this map's to remove.
        if (picture->RefCount() < 3 && m_Pictures.value(picture->Name()).Get() == picture.Get())
            m_Pictures.remove(picture->Name());
    }
    c_LibaryLoadResults.clear();
}

void XkPictureCache::RemoveDuplicateUnusedUntitleds()
{
    QSet<QByteArray> seen;
    for (auto it = m_Pictures.begin(); it != m_Pictures.end();) {
        const XkPtr<XkPicture>& picture = it.value();
        const QByteArray serial = XkGallery::GetSerial(picture->Picture(false));
        if (!IsPredefined(*picture) && picture->RefCount() == 1 && IsUntitledName(picture->Name())
            && seen.contains(serial)) {
            it = m_Pictures.erase(it);
            continue;
        }
        seen.insert(serial);
        ++it;
    }
}

bool XkPictureCache::IsUntitledName(const QString& name)
{
    static const QString c_Untitled = QStringLiteral("untitled");
    if (!name.startsWith(c_Untitled))
        return false;
    const QStringView rest = QStringView(name).mid(c_Untitled.size());
    if (rest.isEmpty())
        return true;
    if (rest.size() < 2 || !rest.startsWith(QLatin1Char('(')) || !rest.endsWith(QLatin1Char(')')))
        return false;
    // A text that is no integer reads as 0.
    return rest.mid(1, rest.size() - 2).toInt() != 0;
}

void XkPictureCache::Merge(const XkPtr<XkPicture>& picture)
{
    const QString readName = picture->Name();
    const bool importing = XkSerializable::c_LoadingExternal != nullptr;
    if (importing && m_Pictures.contains(readName)) {
        // A library picture under a name the document uses: only a
        // different untitled picture comes in, under a free untitled name.
        const XkPtr<XkPicture> own = m_Pictures.value(readName);
        if (IsUntitledName(readName)
            && XkGallery::GetSerial(picture->Picture(false)) != XkGallery::GetSerial(own->Picture(false))) {
            picture->SetName(QStringLiteral("untitled"));
            AddPicture(picture, &m_Gallery.GetOwner().UndoManager());
            c_CopyResultsMap.insert(readName, XkConstPtr<XkPicture>(picture));
        }
    } else if (XkSerializable::c_CopyOperation) {
        // A pasted picture the document already has is not stored twice.
        const XkConstPtr<XkPicture> same = GetPicture(XkGallery::GetSerial(picture->Picture(false)));
        if (same) {
            if (same->Name() != readName)
                c_CopyResultsMap.insert(readName, same);
        } else {
            const bool taken = m_Pictures.contains(readName);
            AddPicture(picture, &m_Gallery.GetOwner().UndoManager());
            if (taken)
                c_CopyResultsMap.insert(readName, XkConstPtr<XkPicture>(picture));
        }
    } else if (XkSerializable::c_NondiscardingDelete && m_Gallery.GetOwner().UndoManager().Enabled()
        && m_Gallery.GetOwner().UndoManager().Mode() == XkUndoManager::Normal) {
        AddPicture(picture, &m_Gallery.GetOwner().UndoManager());
    } else {
        Insert(picture);
    }
    if (importing && m_Pictures.value(picture->Name()).Get() == picture.Get())
        c_LibaryLoadResults.append(XkConstPtr<XkPicture>(picture));
}

namespace {

// The picture of a record: a 32-bit marker, 0 for no picture, else 1 and a
// PNG file. Answers false for data that cannot be read.
bool PictureReadPixmap(QDataStream& stream, bool bitmap, QPixmap& pixmap)
{
    qint32 marker = 0;
    stream >> marker;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (marker == 0) {
        pixmap = QPixmap();
        return true;
    }
    QImageReader reader(stream.device(), "png");
    // The header's size comes from the data: refuse what would not fit.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > XkPictureCache::c_MaximumPicturePixels)
        return false;
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    pixmap = bitmap ? QPixmap(QBitmap::fromImage(image)) : QPixmap::fromImage(image);
    return true;
}

} // namespace

void XkPictureCache::Read(QDataStream& stream)
{
    while (!stream.atEnd()) {
        QString name;
        qint8 bitmap = 0;
        stream >> name >> bitmap;
        QPixmap pixmap;
        if (stream.status() != QDataStream::Ok || !PictureReadPixmap(stream, bitmap != 0, pixmap))
            return WarnDamaged(name);
        Merge(XkPtr<XkPicture>(new XkPicture(name, pixmap)));
    }
}

void XkPictureCache::ReadLegacyPictures(QDataStream& stream)
{
    const QString untitled = QStringLiteral("untitled");
    while (!stream.atEnd()) {
        qint8 bitmap = 0;
        stream >> bitmap;
        QPixmap pixmap;
        if (stream.status() != QDataStream::Ok || !PictureReadPixmap(stream, bitmap != 0, pixmap))
            return WarnDamaged(untitled);
        if (!GetPicture(XkGallery::GetSerial(pixmap)))
            AddPicture(untitled, pixmap, nullptr);
    }
}

void XkPictureCache::WarnDamaged(const QString& name)
{
    m_LoadWarnings.append(QCoreApplication::translate(
        "XkPictureCache", "The pictures of the gallery are damaged; the pictures from \"%1\" on were not read.")
                              .arg(name));
}

void XkPictureCache::TransferFrom(const XkPictureCache& other, XkUndoManager& manager)
{
    // A copy: the other cache may be this one's source of names only.
    const QMap<QString, XkPtr<XkPicture>> incoming = other.m_Pictures;
    for (const XkPtr<XkPicture>& picture : incoming) {
        if (other.IsPredefined(*picture))
            continue;
        const XkPtr<XkPicture> own = m_Pictures.value(picture->Name());
        if (!own) {
            AddPicture(picture, &manager);
            continue;
        }
        const QPixmap pixmap = picture->Picture(false);
        if (XkGallery::GetSerial(pixmap) == XkGallery::GetSerial(own->Picture(false)))
            continue;
        if (IsUntitledName(picture->Name())) {
            picture->SetName(QStringLiteral("untitled"));
            AddPicture(picture, &manager);
        } else {
            ChangePicture(own->Name(), pixmap, &manager);
        }
    }
}

void XkPictureCache::Write(QDataStream& stream) const
{
    for (const XkPtr<XkPicture>& picture : m_Pictures) {
        if (IsPredefined(*picture))
            continue;
        const QPixmap pixmap = picture->Picture(false);
        stream << picture->Name() << qint8(picture->IsBitmap() && !pixmap.isNull() ? 1 : 0) << pixmap.toImage();
    }
}

QStringList XkPictureCache::TakeLoadWarnings()
{
    return std::exchange(m_LoadWarnings, {});
}

QDataStream& operator<<(QDataStream& stream, const XkPictureCache& cache)
{
    cache.Write(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, XkPictureCache& cache)
{
    cache.Read(stream);
    return stream;
}
