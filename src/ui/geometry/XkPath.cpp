// Free functions of the geometry of rectangles, polylines and Bezier paths,
// the stored path of older files, and regions of closed polygons.
#include "ui/geometry/XkPath.h"

#include "foundation/XkException.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

[[noreturn]] void PathBadIndex(int line, const char* text)
{
    throw XkSystemException(line, __FILE__, QCoreApplication::translate("QObject", text));
}

#define XK_PATH_BAD_INDEX(text) PathBadIndex(__LINE__, text)

qreal PathDistance(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// The screen angle of a direction in degrees, and the unit direction of one.
qreal PathScreenAngle(const QPointF& direction)
{
    return qRadiansToDegrees(std::atan2(-direction.y(), direction.x()));
}

QPointF PathDirection(qreal screenAngle)
{
    const qreal radians = qDegreesToRadians(screenAngle);
    return QPointF(std::cos(radians), -std::sin(radians));
}

bool PathIsBezier(const QPolygonF& polygon)
{
    return polygon.size() >= 4 && (polygon.size() - 1) % 3 == 0;
}

QPolygonF PathWorking(const QPolygonF& polygon, bool curve)
{
    return curve ? Flatten(polygon) : polygon;
}

// Whether p lies within the tolerance of the segment, measured across it,
// and between its ends; ends and sides inclusive. A tolerance of 0 or a
// segment of no length holds nothing.
bool PathSegmentHolds(const QPointF& a, const QPointF& b, const QPointF& p, qreal tolerance)
{
    const qreal length = PathDistance(a, b);
    if (tolerance <= 0 || length <= 0)
        return false;
    const QPointF along = (b - a) / length;
    const QPointF offset = p - a;
    const qreal x = offset.x() * along.x() + offset.y() * along.y();
    const qreal y = -offset.x() * along.y() + offset.y() * along.x();
    return x >= 0 && x <= length && y >= -tolerance && y <= tolerance;
}

} // namespace

// --- Axis-indexed accessors -----------------------------------------------------
// QRect and QRectF (and QPoint and QPointF) share the names of their edge
// (axis) accessors, so one template serves both; a QRectF's right() is
// x + width.

namespace {

constexpr const char* c_RectCoordText = QT_TRANSLATE_NOOP("QObject", "Invalid coordinate index for QRect.");
constexpr const char* c_RectFCoordText = QT_TRANSLATE_NOOP("QObject", "Invalid coordinate index for QRectF.");
constexpr const char* c_PointCoordText = QT_TRANSLATE_NOOP("QObject", "Invalid coordinate index for QPoint.");
constexpr const char* c_PointFCoordText = QT_TRANSLATE_NOOP("QObject", "Invalid coordinate index for QPointF.");
constexpr const char* c_RectDistText = QT_TRANSLATE_NOOP("QObject", "Invalid distance index for QRect.");
constexpr const char* c_RectFDistText = QT_TRANSLATE_NOOP("QObject", "Invalid distance index for QRectF.");

template <class Rect> auto PathRectCoord(const Rect& rect, int edge, const char* text)
{
    switch (edge) {
    case 0:
        return rect.left();
    case 1:
        return rect.top();
    case 2:
        return rect.right();
    case 3:
        return rect.bottom();
    }
    XK_PATH_BAD_INDEX(text);
}

template <class Rect, class Value> void PathSetRectCoord(Rect& rect, int edge, Value value, const char* text)
{
    switch (edge) {
    case 0:
        return rect.setLeft(value);
    case 1:
        return rect.setTop(value);
    case 2:
        return rect.setRight(value);
    case 3:
        return rect.setBottom(value);
    }
    XK_PATH_BAD_INDEX(text);
}

template <class Rect, class Value> void PathMoveRectCoord(Rect& rect, int edge, Value value, const char* text)
{
    switch (edge) {
    case 0:
        return rect.moveLeft(value);
    case 1:
        return rect.moveTop(value);
    case 2:
        return rect.moveRight(value);
    case 3:
        return rect.moveBottom(value);
    }
    XK_PATH_BAD_INDEX(text);
}

template <class Point> auto PathPointCoord(const Point& point, int axis, const char* text)
{
    switch (axis) {
    case 0:
        return point.x();
    case 1:
        return point.y();
    }
    XK_PATH_BAD_INDEX(text);
}

template <class Point, class Value> void PathSetPointCoord(Point& point, int axis, Value value, const char* text)
{
    switch (axis) {
    case 0:
        return point.setX(value);
    case 1:
        return point.setY(value);
    }
    XK_PATH_BAD_INDEX(text);
}

template <class Rect> auto PathRectDist(const Rect& rect, int axis, const char* text)
{
    switch (axis) {
    case 0:
        return rect.width();
    case 1:
        return rect.height();
    }
    XK_PATH_BAD_INDEX(text);
}

template <class Rect, class Value> void PathSetRectDist(Rect& rect, int axis, Value value, const char* text)
{
    switch (axis) {
    case 0:
        return rect.setWidth(value);
    case 1:
        return rect.setHeight(value);
    }
    XK_PATH_BAD_INDEX(text);
}

} // namespace

int Coord(const QRect& rect, int edge)
{
    return PathRectCoord(rect, edge, c_RectCoordText);
}

qreal Coord(const QRectF& rect, int edge)
{
    return PathRectCoord(rect, edge, c_RectFCoordText);
}

int Coord(const QPoint& point, int axis)
{
    return PathPointCoord(point, axis, c_PointCoordText);
}

qreal Coord(const QPointF& point, int axis)
{
    return PathPointCoord(point, axis, c_PointFCoordText);
}

void SetCoord(QRect& rect, int edge, int value)
{
    PathSetRectCoord(rect, edge, value, c_RectCoordText);
}

void SetCoord(QRectF& rect, int edge, qreal value)
{
    PathSetRectCoord(rect, edge, value, c_RectFCoordText);
}

void SetCoord(QPoint& point, int axis, int value)
{
    PathSetPointCoord(point, axis, value, c_PointCoordText);
}

void SetCoord(QPointF& point, int axis, qreal value)
{
    PathSetPointCoord(point, axis, value, c_PointFCoordText);
}

void MoveCoord(QRect& rect, int edge, int value)
{
    PathMoveRectCoord(rect, edge, value, c_RectCoordText);
}

void MoveCoord(QRectF& rect, int edge, qreal value)
{
    PathMoveRectCoord(rect, edge, value, c_RectFCoordText);
}

int Dist(const QRect& rect, int axis)
{
    return PathRectDist(rect, axis, c_RectDistText);
}

qreal Dist(const QRectF& rect, int axis)
{
    return PathRectDist(rect, axis, c_RectFDistText);
}

void SetDist(QRect& rect, int axis, int value)
{
    PathSetRectDist(rect, axis, value, c_RectDistText);
}

void SetDist(QRectF& rect, int axis, qreal value)
{
    PathSetRectDist(rect, axis, value, c_RectFDistText);
}

// --- Bounds and scaling -----------------------------------------------------------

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

QRect RoundedBoundingRect(const QList<QPolygonF>& polygons)
{
    const QRectF bounds = BoundingRect(polygons, 0.01).normalized();
    return QRect(QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top()))),
        QPoint(int(std::ceil(bounds.right())), int(std::ceil(bounds.bottom()))));
}

QRect BoundingRect(const QList<QPoint>& points)
{
    if (points.isEmpty())
        return QRect(QPoint(0, 0), QPoint(0, 0));
    int left = INT_MAX;
    int top = INT_MAX;
    int right = 0;
    int bottom = 0;
    for (const QPoint& point : points) {
        left = std::min(left, point.x());
        top = std::min(top, point.y());
        right = std::max(right, point.x());
        bottom = std::max(bottom, point.y());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void Scale(QPolygonF& polygon, const QRectF& rect, qreal sx, qreal sy)
{
    for (QPointF& point : polygon) {
        point.setX(sx * (point.x() - rect.x()) + rect.x() - (sx - 1) * rect.width() / 2);
        point.setY(sy * (point.y() - rect.y()) + rect.y() - (sy - 1) * rect.height() / 2);
    }
}

void Scale(QList<QPolygonF>& polygons, const QRectF& rect, qreal sx, qreal sy)
{
    for (QPolygonF& polygon : polygons)
        Scale(polygon, rect, sx, sy);
}

QRectF CalcBoundingRect(const QPointF& a, const QPointF& b)
{
    return QRectF(std::min(a.x(), b.x()) - 0.005, std::min(a.y(), b.y()) - 0.005, std::abs(a.x() - b.x()) + 0.01,
        std::abs(a.y() - b.y()) + 0.01);
}

// --- Path measures ------------------------------------------------------------------

QPolygonF Flatten(const QPolygonF& polygon)
{
    if (!PathIsBezier(polygon))
        return {};
    const qsizetype count = polygon.size();
    QPainterPath path(polygon.at(0));
    for (qsizetype k = 0; k + 1 < count - 2; k += 3)
        path.cubicTo(polygon.at(k + 1), polygon.at(k + 2), polygon.at(k + 3));
    QPolygonF flat = path.toFillPolygon(QTransform());
    // The fill polygon repeats its first point at the end.
    if (!flat.isEmpty())
        flat.removeLast();
    return flat;
}

qreal Length(const QPolygonF& polygon, bool curve)
{
    if (curve)
        return Length(Flatten(polygon), false);
    qreal length = 0;
    for (qsizetype i = 1; i < polygon.size(); ++i)
        length += PathDistance(polygon.at(i - 1), polygon.at(i));
    return length;
}

QPointF PointAtPart(const QPolygonF& polygon, qreal part, bool curve, qreal length)
{
    const QPolygonF path = PathWorking(polygon, curve);
    if (path.isEmpty())
        return {};
    if (length < 0)
        length = Length(path, false);
    const qreal target = length * part;
    qreal before = 0;
    for (qsizetype i = 1; i < path.size(); ++i) {
        const qreal segment = PathDistance(path.at(i - 1), path.at(i));
        if (before + segment > target) {
            // A first segment of no length is reached only by a negative
            // part: its start stands for the whole line.
            if (segment <= 0)
                return path.at(i - 1);
            return path.at(i - 1) + (path.at(i) - path.at(i - 1)) * ((target - before) / segment);
        }
        before += segment;
    }
    return path.last();
}

qreal PartAtPoint(const QPolygonF& polygon, const QPointF& point, bool curve)
{
    const QPolygonF path = PathWorking(polygon, curve);
    if (path.size() < 2)
        return 1;
    const qreal total = Length(path, false);
    qreal before = 0;
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (PointOnLine(path.at(i - 1), path.at(i), point, 0))
            return total > 0 ? (before + PathDistance(path.at(i - 1), point)) / total : 0;
        before += PathDistance(path.at(i - 1), path.at(i));
    }
    return 1;
}

bool PointOnLine(const QPointF& a, const QPointF& b, const QPointF& p, qreal tolerance)
{
    if (!CalcBoundingRect(a, b).contains(p))
        return false;
    if (a.x() == b.x())
        return p.x() == a.x();
    const qreal slope = (b.y() - a.y()) / (b.x() - a.x());
    const qreal height = a.y() + slope * (p.x() - a.x());
    return height - tolerance <= p.y() && p.y() <= height + tolerance;
}

bool PointOnPath(const QPolygonF& polygon, const QPointF& point, qreal tolerance, bool curve)
{
    return XkHitOpenTest(PathWorking(polygon, curve), point, tolerance) != 0;
}

int XkHitOpenTest(const QPolygonF& polyline, const QPointF& point, const double& width)
{
    if (polyline.isEmpty())
        return 0;
    if (polyline.first() == point)
        return 1;
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        const QPointF& a = polyline.at(i - 1);
        const QPointF& b = polyline.at(i);
        if (b == point)
            return 1;
        const bool inBox = point.x() >= std::min(a.x(), b.x()) - width && point.x() <= std::max(a.x(), b.x()) + width
            && point.y() >= std::min(a.y(), b.y()) - width && point.y() <= std::max(a.y(), b.y()) + width;
        const qreal cross
            = std::abs((a.y() - point.y()) * (b.x() - a.x()) - (b.y() - a.y()) * (a.x() - point.x()));
        if (inBox && cross <= width * PathDistance(a, b))
            return 2;
    }
    return 0;
}

int XkHitOpenTest(const QList<QPolygonF>& polylines, const QPointF& point, const double& width)
{
    for (const QPolygonF& polyline : polylines) {
        if (const int hit = XkHitOpenTest(polyline, point, width))
            return hit;
    }
    return 0;
}

// --- Crossings ----------------------------------------------------------------------

bool CrossingPoint(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2, QPointF& crossing)
{
    const QRectF boxA = CalcBoundingRect(a1, a2);
    const QRectF boxB = CalcBoundingRect(b1, b2);
    if (!boxA.intersects(boxB))
        return false;
    if (a1.x() == a2.x() && b1.x() == b2.x())
        return false;
    QPointF point;
    if (std::abs(a2.x() - a1.x()) < 0.01) {
        const qreal slopeB = (b2.y() - b1.y()) / (b2.x() - b1.x());
        point = QPointF(a1.x(), b1.y() + slopeB * (a1.x() - b1.x()));
    } else {
        const qreal slopeA = (a2.y() - a1.y()) / (a2.x() - a1.x());
        const qreal interceptA = a1.y() - slopeA * a1.x();
        if (std::abs(b2.x() - b1.x()) < 0.01) {
            point = QPointF(b1.x(), slopeA * b1.x() + interceptA);
        } else {
            const qreal slopeB = (b2.y() - b1.y()) / (b2.x() - b1.x());
            const qreal interceptB = b1.y() - slopeB * b1.x();
            if (slopeA == slopeB)
                return false;
            const qreal x = (interceptB - interceptA) / (slopeA - slopeB);
            point = QPointF(x, slopeA * x + interceptA);
        }
    }
    if (!boxA.contains(point) || !boxB.contains(point))
        return false;
    crossing = point;
    return true;
}

bool ShapeCrossingPoint(const QPolygonF& shape, const QPointF& p1, const QPointF& p2, QPolygonF& crossings, bool curve)
{
    const QPolygonF outline = PathWorking(shape, curve);
    crossings.clear();
    for (qsizetype i = 1; i < outline.size(); ++i) {
        QPointF crossing;
        // A line through a vertex crosses both segments that meet there.
        if (CrossingPoint(outline.at(i - 1), outline.at(i), p1, p2, crossing)
            && (crossings.isEmpty() || crossings.last() != crossing))
            crossings.append(crossing);
    }
    return !crossings.isEmpty();
}

bool CircleCrossingPoint(
    const QPointF& centre, qreal radius, const QPointF& p1, const QPointF& p2, QPolygonF& crossings)
{
    const QRectF box = CalcBoundingRect(p1, p2);
    if (!box.intersects(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)))
        return false;
    QPointF first;
    QPointF second;
    if (p1.x() != p2.x()) {
        const qreal slope = (p2.y() - p1.y()) / (p2.x() - p1.x());
        const qreal f = p1.y() - centre.y() - (p1.x() - centre.x()) * slope;
        const qreal d = slope * slope + 1;
        const qreal e = 2 * slope * f;
        const qreal discriminant = e * e - 4 * d * (f * f - radius * radius);
        if (discriminant < 0)
            return !crossings.isEmpty();
        const qreal root = std::sqrt(discriminant);
        const qreal x1 = (root - e) / (2 * d);
        const qreal x2 = (-e - root) / (2 * d);
        first = QPointF(centre.x() + x1, centre.y() + f + slope * x1);
        second = QPointF(centre.x() + x2, centre.y() + f + slope * x2);
    } else {
        const qreal dx = p1.x() - centre.x();
        const qreal square = radius * radius - dx * dx;
        if (square < 0)
            return !crossings.isEmpty();
        const qreal s = std::sqrt(square);
        first = QPointF(p1.x(), centre.y() + s);
        second = QPointF(p1.x(), centre.y() - s);
    }
    if (box.contains(first)) {
        crossings.resize(1);
        crossings[0] = first;
    }
    if (box.contains(second))
        crossings.append(second);
    return !crossings.isEmpty();
}

// --- Editing --------------------------------------------------------------------------

void Transform(QPolygonF& polygon, const QPointF& from, const QPointF& to, const QPointF& pivot)
{
    if (to == from)
        return;
    bool spread = false;
    if (from == pivot) {
        const QPointF centre = polygon.boundingRect().center();
        if (pivot != centre)
            return Transform(polygon, from, to, centre);
        spread = true;
    } else if (to == pivot) {
        spread = true;
    }
    if (spread) {
        const QPolygonF line { from, to };
        const qsizetype count = polygon.size();
        for (qsizetype k = 0; k < count; ++k)
            polygon[k] = PointAtPart(line, count > 1 ? qreal(k) / qreal(count - 1) : 0, false);
        return;
    }
    const QPointF u = from - pivot;
    const QPointF v = to - pivot;
    const qreal stretch = PathDistance(QPointF(), v) / PathDistance(QPointF(), u);
    // Row vectors: the leftmost factor applies first.
    const QTransform mapping = QTransform::fromTranslate(-pivot.x(), -pivot.y())
        * QTransform().rotateRadians(-std::atan2(u.y(), u.x())) * QTransform::fromScale(stretch, 1)
        * QTransform().rotateRadians(std::atan2(v.y(), v.x())) * QTransform::fromTranslate(pivot.x(), pivot.y());
    polygon = mapping.map(polygon);
}

void SmoothHandles(QPolygonF& polygon)
{
    const qsizetype count = polygon.size();
    if (count < 7 || !PathIsBezier(polygon))
        return;
    const qreal c_Share = 0.33;
    // An end handle: towards the next anchor M, mirrored about that
    // direction from the anchor after it (B); turned a quarter when B is A.
    const auto endHandle = [&](const QPointF& a, const QPointF& m, const QPointF& b, qreal quarter) {
        const qreal toM = PathScreenAngle(m - a);
        const qreal angle = b != a ? 2 * toM - PathScreenAngle(b - a) : toM + quarter;
        return a + c_Share * PathDistance(a, m) * PathDirection(angle);
    };
    for (qsizetype i = 0; i < count; i += 3) {
        if (i == 0) {
            polygon[1] = endHandle(polygon.at(0), polygon.at(3), polygon.at(6), -90);
            continue;
        }
        if (i == count - 1) {
            polygon[i - 1] = endHandle(polygon.at(i), polygon.at(i - 3), polygon.at(i - 6), 90);
            continue;
        }
        const QPointF p = polygon.at(i);
        const QPointF a = polygon.at(i - 3);
        const QPointF b = polygon.at(i + 3);
        if (a == b) {
            const qreal toB = PathScreenAngle(b - p);
            const qreal length = PathDistance(p, b);
            polygon[i - 1] = p + c_Share * length * PathDirection(toB + 90);
            polygon[i + 1] = p + c_Share * length * PathDirection(toB - 90);
            continue;
        }
        // A path that comes back to this anchor two segments on (a loop)
        // is smoothed as two paths meeting here.
        if (count > 11 && ((i + 6 < count && polygon.at(i + 6) == p) || (i - 6 >= 0 && polygon.at(i - 6) == p))) {
            QPolygonF head = polygon.mid(0, i + 1);
            QPolygonF tail = polygon.mid(i);
            SmoothHandles(head);
            SmoothHandles(tail);
            for (qsizetype k = 0; k < i; ++k)
                polygon[k] = head.at(k);
            for (qsizetype k = i; k < count; ++k)
                polygon[k] = tail.at(k - i);
            return;
        }
        const QPointF chord = (b - a) / PathDistance(a, b);
        polygon[i - 1] = p - c_Share * PathDistance(p, a) * chord;
        polygon[i + 1] = p + c_Share * PathDistance(p, b) * chord;
    }
}

int InsertPoint(QPolygonF& polygon, const QPointF& point, int tolerance, bool curve)
{
    const qsizetype count = polygon.size();
    if (!curve) {
        for (qsizetype b = 0; b + 1 < count; ++b) {
            if (PathSegmentHolds(polygon.at(b), polygon.at(b + 1), point, tolerance)) {
                polygon.insert(b + 1, point);
                return int(b);
            }
        }
        return -1;
    }
    for (qsizetype b = 0; b < count - 3; b += 3) {
        const QPolygonF flat = Flatten(polygon.mid(b, 4));
        for (qsizetype j = 1; j < flat.size(); ++j) {
            if (PathSegmentHolds(flat.at(j - 1), flat.at(j), point, tolerance)) {
                // The point becomes the anchor b + 3 between two new handles.
                polygon.insert(b + 2, 3, QPointF(0, 0));
                polygon[b + 3] = point;
                return int(b);
            }
        }
    }
    return -1;
}

bool CutFromStart(QPolygonF& polygon, qreal length, QPointF& newStart, bool keep)
{
    const qsizetype count = polygon.size();
    if (count == 0)
        return false;
    const QPointF start = polygon.at(0);
    QPolygonF crossings;
    qsizetype i = 1;
    for (; i < count; ++i) {
        crossings.clear();
        if (CircleCrossingPoint(start, length, start, polygon.at(i), crossings))
            break;
    }
    const bool found = i < count;
    if (found) {
        newStart = crossings.at(0);
    } else {
        newStart = polygon.last();
        if (keep)
            return false;
        i = count - 1;
    }
    if (newStart != polygon.at(i))
        polygon.insert(i, newStart);
    if (i > 1)
        polygon.remove(1, i - 1);
    return found;
}

bool CutFromEnd(QPolygonF& polygon, qreal length, QPointF& newEnd, bool keep)
{
    const qsizetype count = polygon.size();
    if (count == 0)
        return false;
    const QPointF end = polygon.last();
    QPolygonF crossings;
    qsizetype i = count - 2;
    for (; i >= 0; --i) {
        crossings.clear();
        if (CircleCrossingPoint(end, length, end, polygon.at(i), crossings))
            break;
    }
    const bool found = i >= 0;
    if (found) {
        newEnd = crossings.at(0);
    } else {
        newEnd = polygon.first();
        if (keep)
            return false;
        i = 0;
    }
    if (count > 2 && i < count - 2)
        polygon.remove(i + 1, count - 1 - (i + 1));
    if (newEnd != polygon.at(i))
        polygon.insert(polygon.size() - 1, newEnd);
    return found;
}

// --- XkPath and XkRegion --------------------------------------------------------------

QPolygonF XkPath::ToQPolygonF() const
{
    QPolygonF polygon;
    polygon.reserve(points.size());
    for (const QPoint& point : points)
        polygon.append(QPointF(point));
    return polygon;
}

QDataStream& operator<<(QDataStream& stream, const XkPath& path)
{
    stream << path.points << qint32(path.segments.size());
    for (const XkPath::SegmentData& segment : path.segments)
        stream << segment.first << segment.second;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, XkPath& path)
{
    path.points.clear();
    path.segments.clear();
    qint32 count = 0;
    stream >> path.points >> count;
    // The count comes from a file: segments are read while the data lasts.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        XkPath::SegmentData segment;
        stream >> segment.first >> segment.second;
        if (stream.status() == QDataStream::Ok)
            path.segments.append(segment);
    }
    return stream;
}

bool XkRegion::Intersects(const QPolygonF& polygon) const
{
    const qsizetype otherCount = polygon.size();
    for (const QPolygonF& own : *this) {
        const qsizetype ownCount = own.size();
        for (qsizetype i = 0; i < ownCount; ++i) {
            const QPointF& a1 = own.at(i);
            const QPointF& a2 = own.at((i + 1) % ownCount);
            for (qsizetype j = 0; j < otherCount; ++j) {
                QPointF crossing;
                if (CrossingPoint(a1, a2, polygon.at(j), polygon.at((j + 1) % otherCount), crossing))
                    return true;
            }
        }
    }
    return false;
}

QRectF XkRegion::BoundingRect() const
{
    if (isEmpty())
        return QRectF(0, 0, 0, 0);
    QRectF bounds = first().boundingRect();
    for (qsizetype i = 1; i < size(); ++i)
        bounds = bounds.united(at(i).boundingRect());
    return bounds;
}

QPolygonF XkRegion::CreatePolygon(const QRectF& rect, const QPointF& centre, qreal angle, qreal factor)
{
    QTransform mapping;
    mapping.translate(centre.x(), centre.y());
    mapping.rotate(angle);
    mapping.scale(factor, factor);
    mapping.translate(-centre.x(), -centre.y());
    return mapping.map(
        QPolygonF({ rect.topLeft(), QPointF(rect.left(), rect.y() + rect.height()),
            QPointF(rect.x() + rect.width(), rect.y() + rect.height()), QPointF(rect.x() + rect.width(), rect.top()) }));
}
