// Free functions of the geometry of rectangles, polylines and Bezier paths.
#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>

// The rectangle that bounds every polygon, each polygon's own bounds first
// widened about its centre to at least the line width in each direction (so
// that a horizontal or vertical line still has an area). Polygons whose
// bounds are added to an empty or flat result replace it. An empty list
// gives (0, 0, 0, 0).
QRectF BoundingRect(const QList<QPolygonF>& polygons, qreal lineWidth);
QRectF BoundingRect(const QPolygonF& polygon, qreal lineWidth);
