// Polygon union over Clipper.
#include "ui/geometry/XkPolygonUnion.h"

#include <algorithm>
#include <clipper.hpp>
#include <cmath>

namespace {

// Clipper works on integers; a thousandth of a unit is finer than any
// outline needs, and the range stays far inside Clipper's.
constexpr double c_UnionScale = 1000.0;
constexpr double c_UnionLimit = 1e12;

ClipperLib::cInt ToClipper(double value)
{
    if (!std::isfinite(value))
        return 0;
    return ClipperLib::cInt(std::llround(std::clamp(value * c_UnionScale, -c_UnionLimit, c_UnionLimit)));
}

} // namespace

QList<QPolygonF> XkUnitePolygons(const QList<QPolygonF>& polygons)
{
    ClipperLib::Paths subject;
    for (const QPolygonF& polygon : polygons) {
        ClipperLib::Path path;
        for (const QPointF& point : polygon)
            path.emplace_back(ToClipper(point.x()), ToClipper(point.y()));
        if (path.size() >= 3)
            subject.push_back(std::move(path));
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::Paths outer;
    ClipperLib::Paths holes;
    for (ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext())
        (node->IsHole() ? holes : outer).push_back(node->Contour);
    QList<QPolygonF> result;
    for (const ClipperLib::Paths* group : { &outer, &holes }) {
        for (const ClipperLib::Path& path : *group) {
            QPolygonF polygon;
            for (const ClipperLib::IntPoint& point : path)
                polygon.append(QPointF(double(point.X) / c_UnionScale, double(point.Y) / c_UnionScale));
            if (!polygon.isEmpty())
                polygon.append(polygon.first());
            result.append(polygon);
        }
    }
    return result;
}
