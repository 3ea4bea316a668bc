// The document's named pictures: a picture with its colour pixmap and a
// grey-scale copy made once, and the cache that keeps them by name.
#pragma once

#include "foundation/XkPtr.h"

#include <QByteArray>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

class XkGallery;

class XkPicture : public XkShared<XkPicture>
{
public:
    XkPicture(QString name, QPixmap pixmap);

    const QString& Name() const { return m_Name; }
    void SetName(const QString& name) { m_Name = name; }
    // The colour pixmap, or for grayscale a grey-scale copy made once from
    // it (colour-table entries or pixels turned into their luminance grey).
    QPixmap Picture(bool grayscale) const;

private:
    QString m_Name;
    QPixmap m_Pixmap;
    mutable QPixmap m_Grayscale;
};

class XkPictureCache
{
public:
    static const QString c_OrganisationLogoName;
    static constexpr QSize c_DefaultOrganisationLogoSize { 200, 50 };

    explicit XkPictureCache(XkGallery& gallery);

    // The picture of that name, or null.
    XkConstPtr<XkPicture> GetPicture(const QString& name) const;
    // The first picture whose image digest (XkGallery::GetSerial) equals the
    // bytes, or null.
    XkConstPtr<XkPicture> GetPicture(const QByteArray& serial) const;
    // Adds a picture without undo under a name made unique by a number in
    // parentheses, counting from 1; answers the picture.
    XkConstPtr<XkPicture> AddPicture(const QString& name, const QPixmap& pixmap);
    // Registers a picture of the application under its own name: it is
    // never written with the document and cannot be renamed or removed.
    void AddPredefined(const QString& name, const QPixmap& pixmap);
    bool IsPredefined(const QString& name) const { return m_Predefined.contains(name); }
    int Count() const { return int(m_Pictures.size()); }
    XkGallery& Gallery() const { return m_Gallery; }

    // Pictures that a copy or an external load put into this document, by
    // the name the copied text gives them.
    static thread_local QMap<QString, XkConstPtr<XkPicture>> c_CopyResultsMap;

private:
    XkGallery& m_Gallery;
    QMap<QString, XkPtr<XkPicture>> m_Pictures;
    QSet<QString> m_Predefined;
};
