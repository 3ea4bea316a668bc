// The document's named pictures and their cache.
#include "ui/gallery/XkPicture.h"

#include "ui/gallery/XkGallery.h"

#include <QImage>
#include <QLocale>

XkPicture::XkPicture(QString name, QPixmap pixmap)
    : m_Name(std::move(name))
    , m_Pixmap(std::move(pixmap))
{ }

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
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = XkGallery::ToGrayscale(QColor::fromRgba(line[x])).rgba();
            }
        }
        m_Grayscale = QPixmap::fromImage(image);
    }
    return m_Grayscale;
}

thread_local QMap<QString, XkConstPtr<XkPicture>> XkPictureCache::c_CopyResultsMap;
const QString XkPictureCache::c_OrganisationLogoName = QStringLiteral("Organisation logo");

XkPictureCache::XkPictureCache(XkGallery& gallery)
    : m_Gallery(gallery)
{ }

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

XkConstPtr<XkPicture> XkPictureCache::AddPicture(const QString& name, const QPixmap& pixmap)
{
    QString unique = name;
    for (int number = 1; m_Pictures.contains(unique); ++number)
        unique = QStringLiteral("%1(%L2)").arg(name).arg(number);
    XkPtr<XkPicture> picture(new XkPicture(unique, pixmap));
    m_Pictures.insert(unique, picture);
    return XkConstPtr<XkPicture>(picture);
}

void XkPictureCache::AddPredefined(const QString& name, const QPixmap& pixmap)
{
    m_Pictures.insert(name, XkPtr<XkPicture>(new XkPicture(name, pixmap)));
    m_Predefined.insert(name);
}
