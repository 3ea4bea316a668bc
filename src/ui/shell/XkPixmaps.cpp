// Resource pictures.
#include "ui/shell/XkPixmaps.h"

#include <QPaintDevice>
#include <QPixmapCache>
#include <cmath>

double XkGetDPIScalingFactor(const QPaintDevice* device)
{
    if (!device)
        return 1.0;
    const double factor = device->logicalDpiX() / 96.0;
    return std::abs(factor - 1.0) < 0.001 ? 1.0 : factor;
}

QPixmap XkGetPixmap(const QString& name, const QPaintDevice* device, const QSize& size, bool cache)
{
    const double factor = XkGetDPIScalingFactor(device);
    const QString key
        = QStringLiteral("XkGetPixmap:%1:%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(factor);
    QPixmap pixmap;
    if (cache && QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (!pixmap.load(name))
        return {};
    const QSize target = (size.width() < 0 || size.height() < 0) ? pixmap.size() : size;
    const QSize scaled(qRound(target.width() * factor), qRound(target.height() * factor));
    if (scaled != pixmap.size())
        pixmap = pixmap.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (cache)
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}
