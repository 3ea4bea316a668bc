// Free functions of the geometry of rectangles, polylines and Bezier paths.
#include "ui/geometry/XkPath.h"

QRectF BoundingRect(const QList<QPolygonF>& polygons, qreal lineWidth)
{
    QRectF result(0, 0, 0, 0);
    for (const QPolygonF& polygon : polygons) {
        QRectF bounds = polygon.boundingRect();
        if (bounds.width() < lineWidth) {
            const qreal centreX = bounds.center().x();
            bounds.setLeft(centreX - lineWidth / 2);
            bounds.setWidth(lineWidth);
        }
        if (bounds.height() < lineWidth) {
            const qreal centreY = bounds.center().y();
            bounds.setTop(centreY - lineWidth / 2);
            bounds.setHeight(lineWidth);
        }
        if (result.width() > 0 && result.height() > 0)
            result = result.united(bounds);
        else
            result = bounds;
    }
    return result;
}

QRectF BoundingRect(const QPolygonF& polygon, qreal lineWidth)
{
    return BoundingRect(QList<QPolygonF> { polygon }, lineWidth);
}
