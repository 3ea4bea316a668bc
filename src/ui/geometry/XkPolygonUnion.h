// The union of closed polygons, through Clipper's integer geometry.
#pragma once

#include <QList>
#include <QPolygonF>

// The outlines of the union of the polygons (non-zero fill), outer outlines
// first, each closed. Coordinates are kept to a thousandth of a unit.
QList<QPolygonF> XkUnitePolygons(const QList<QPolygonF>& polygons);
