// The document's named pictures: a picture with its pixmap and a grey-scale
// copy made once, and the cache that keeps them by name, adds, renames,
// changes and removes them with undo, recognises equal pictures by the
// digest of their image bits, and merges the pictures of pasted and
// imported data into the document's.
#pragma once

#include "foundation/XkPtr.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

class QDataStream;
class XkGallery;
class XkUndoManager;
class XkUndoUnit;

// A named picture, shared by counted pointers: the cache's name map holds
// one reference, the predefined set one more, and every user (a picture
// fill, a text, an undo step) one each.
class XkPicture : public XkShared<XkPicture>
{
public:
    XkPicture(QString name, QPixmap pixmap);

    const QString& Name() const { return m_Name; }
    void SetName(const QString& name) { m_Name = name; }
    // A 1-bit bitmap, stored and painted as such.
    bool IsBitmap() const { return m_Pixmap.depth() == 1; }
    // The pixmap, or for grayscale a grey-scale copy made once from it
    // (colour-table entries or pixels turned into their luminance grey).
    QPixmap Picture(bool grayscale) const;
    // Replaces the pixmap and drops the grey-scale copy.
    void SetPixmap(const QPixmap& pixmap);
    void DropGrayscale() const { m_Grayscale = QPixmap(); }

private:
    QString m_Name;
    QPixmap m_Pixmap;
    mutable QPixmap m_Grayscale;
};

class XkPictureCache
{
public:
    // The undo units of the cache's edits; each registers its inverse.
    class InsertCommand;
    class RemoveCommand;
    class ChangePictureCommand;
    class ChangeNameCommand;

    static const QString c_OrganisationLogoName;
    static constexpr QSize c_DefaultOrganisationLogoSize { 200, 50 };
    // Pictures whose PNG header asks for more pixels than this are refused.
    static constexpr qint64 c_MaximumPicturePixels = 64LL * 1024 * 1024;

    // During a paste or a library import (one copy per thread): for a
    // picture name as the data being read write it, the picture of this
    // document that stands for it.
    static thread_local QMap<QString, XkConstPtr<XkPicture>> c_CopyResultsMap;
    // During a library import: the pictures checked for use when it ends.
    static thread_local QVector<XkConstPtr<XkPicture>> c_LibaryLoadResults;

    explicit XkPictureCache(XkGallery& gallery);
    ~XkPictureCache();
    XkPictureCache(const XkPictureCache&) = delete;
    XkPictureCache& operator=(const XkPictureCache&) = delete;

    // The picture of that name, or null.
    XkConstPtr<XkPicture> GetPicture(const QString& name) const;
    // The first picture whose serial (XkGallery::GetSerial) equals the
    // bytes, or null.
    XkConstPtr<XkPicture> GetPicture(const QByteArray& serial) const;
    // Operations with an undo manager run an undo unit in its current
    // transaction (one must be open); without one they change the cache
    // directly, with nothing to undo.
    //
    // Gives the picture the first free name of "name", "name(1)",
    // "name(2)", ... and inserts it.
    void AddPicture(const XkPtr<XkPicture>& picture, XkUndoManager* manager);
    XkConstPtr<XkPicture> AddPicture(const QString& name, const QPixmap& pixmap, XkUndoManager* manager = nullptr);
    // A picture of the application: inserted under its own name, never
    // written with the document and never unused.
    XkConstPtr<XkPicture> AddPredefined(const QString& name, const QPixmap& pixmap);
    // Gives the named picture a new pixmap and tells the owner. Raises
    // XkSystemException when the name is not in the cache.
    void ChangePicture(const QString& name, const QPixmap& pixmap, XkUndoManager* manager);
    // Renames a picture and tells the owner. Raises XkSystemException when
    // the old name is absent or the new one differs and is taken.
    void ChangeName(const QString& oldName, const QString& newName, XkUndoManager* manager);
    // Removes the picture of that name, telling nobody; nothing when absent.
    void RemovePicture(const QString& name, XkUndoManager* manager);
    // Removes every picture that only the cache holds; undo puts them back.
    void RemoveAllUnused(XkUndoManager& manager);

    // Before pictures are read: a paste or an import clears the results;
    // an import notes the pictures in use; a document load empties the
    // cache of all but the predefined pictures; a gallery file keeps them.
    void PrepareForLoad();
    // Drops the pictures that came with an imported library and that
    // nothing uses, and the document's pictures that lost their last user.
    void FinishLibraryLoad();
    // Of unused untitled pictures with equal images, keeps the first.
    void RemoveDuplicateUnusedUntitleds();

    // Reads picture records to the end of the data and merges each. A
    // record cut short or an image that cannot be read ends the reading
    // with a load warning; the records before it are kept.
    void Read(QDataStream& stream);
    // Writes a record of each picture that is not predefined.
    void Write(QDataStream& stream) const;
    // Reads the picture list of older documents (records of a bitmap flag
    // and an image) and adds each image the cache does not hold yet as
    // "untitled", without undo.
    void ReadLegacyPictures(QDataStream& stream);
    // Merges the other cache's own pictures by name, with undo: a new name
    // is added; an equal image changes nothing; another image under an
    // untitled name comes in under a free untitled name; under any other
    // name it replaces the image of the picture here.
    void TransferFrom(const XkPictureCache& other, XkUndoManager& manager);
    // The warnings of the reads since the last call.
    QStringList TakeLoadWarnings();

    // The pictures by name, to be put back after a load that failed.
    QMap<QString, XkPtr<XkPicture>> Snapshot() const { return m_Pictures; }
    void Restore(const QMap<QString, XkPtr<XkPicture>>& pictures) { m_Pictures = pictures; }

    bool IsPredefined(const XkPicture& picture) const { return m_Predefined.contains(&picture); }
    bool IsPredefined(const QString& name) const;
    QStringList Names() const { return m_Pictures.keys(); }
    int Count() const { return int(m_Pictures.size()); }
    XkGallery& Gallery() const { return m_Gallery; }

    // "untitled", or "untitled(n)" with n an integer other than 0.
    static bool IsUntitledName(const QString& name);

private:
    friend class InsertCommand;
    friend class RemoveCommand;
    friend class ChangePictureCommand;
    friend class ChangeNameCommand;

    QString FreeName(const QString& name) const;
    void WarnDamaged(const QString& name);
    void Merge(const XkPtr<XkPicture>& picture);
    void Insert(const XkPtr<XkPicture>& picture) { m_Pictures.insert(picture->Name(), picture); }
    void Rename(const QString& oldName, const QString& newName);
    void Execute(XkUndoManager& manager, const XkUndoUnit& unit) const;

    XkGallery& m_Gallery;
    // Ordered by name, so that the stream and the lookups by serial are
    // the same in every run.
    QMap<QString, XkPtr<XkPicture>> m_Pictures;
    QHash<const XkPicture*, XkPtr<XkPicture>> m_Predefined;
    QStringList m_LoadWarnings;
};

QDataStream& operator<<(QDataStream& stream, const XkPictureCache& cache);
QDataStream& operator>>(QDataStream& stream, XkPictureCache& cache);
