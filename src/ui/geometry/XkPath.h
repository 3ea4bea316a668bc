// Free functions of the geometry of rectangles, polylines and cubic Bezier
// paths, the stored path of older links and flows (XkPath), and regions of
// closed polygons (XkRegion).
//
// Indices: an axis index is 0 for x and 1 for y; an edge index of a
// rectangle is 0 left, 1 top, 2 right, 3 bottom. A polyline is an open path:
// segment k runs from point k to point k + 1. A Bezier polygon is a chain of
// cubic segments: points 0, 3, 6, ... are the anchors on the curve, points
// 3k + 1 and 3k + 2 the handles of the segment from anchor 3k to 3k + 3; it
// is valid with at least 4 points and a point count of 3k + 1. Where a
// function takes a curve flag, true means the polygon is a Bezier polygon
// and the function works on its Flatten. Directions are screen angles in
// degrees, atan2(-dy, dx): counter-clockwise on a screen whose y points
// down.
#pragma once

#include <QDataStream>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QVector>

// --- Axis-indexed accessors -----------------------------------------------------
// A bad index raises XkSystemException and changes nothing. Integer
// rectangles are inclusive (width = right - left + 1); a QRectF's right edge
// is x + width.
int Coord(const QRect& rect, int edge);
qreal Coord(const QRectF& rect, int edge);
int Coord(const QPoint& point, int axis);
qreal Coord(const QPointF& point, int axis);
// Moves one edge; the opposite edge stays, so the size changes.
void SetCoord(QRect& rect, int edge, int value);
void SetCoord(QRectF& rect, int edge, qreal value);
void SetCoord(QPoint& point, int axis, int value);
void SetCoord(QPointF& point, int axis, qreal value);
// Moves the whole rectangle so that the edge lies at the value.
void MoveCoord(QRect& rect, int edge, int value);
void MoveCoord(QRectF& rect, int edge, qreal value);
// The width (axis 0) or the height (axis 1).
int Dist(const QRect& rect, int axis);
qreal Dist(const QRectF& rect, int axis);
// Sets the width or height, keeping left and top.
void SetDist(QRect& rect, int axis, int value);
void SetDist(QRectF& rect, int axis, qreal value);

// --- Bounds and scaling -----------------------------------------------------------
// The rectangle that bounds every polygon, each polygon's own bounds first
// widened about its centre to at least the line width in each direction (so
// that a horizontal or vertical line still has an area). Polygons whose
// bounds are added to an empty or flat result replace it. An empty list
// gives (0, 0, 0, 0).
QRectF BoundingRect(const QList<QPolygonF>& polygons, qreal lineWidth);
QRectF BoundingRect(const QPolygonF& polygon, qreal lineWidth);
// The integer rectangle from the floor of the top-left corner to the
// ceiling of the bottom-right corner (inclusive) of the bounds.
QRect RoundedBoundingRect(const QList<QPolygonF>& polygons);
// The smallest and largest coordinates of the points; the right and bottom
// edges are never below 0, and an empty list gives all four 0.
QRect BoundingRect(const QList<QPoint>& points);
// Scales about the centre of the rectangle, in place.
void Scale(QPolygonF& polygon, const QRectF& rect, qreal sx, qreal sy);
void Scale(QList<QPolygonF>& polygons, const QRectF& rect, qreal sx, qreal sy);
// The segment box: the bounds of the two points widened by 0.005 on every
// side. The crossing and on-line tests use it, with Qt's inclusive edges.
QRectF CalcBoundingRect(const QPointF& a, const QPointF& b);

// --- Path measures ------------------------------------------------------------------
// The polyline of a Bezier polygon, or an empty polygon when it is not a
// valid one.
QPolygonF Flatten(const QPolygonF& polygon);
qreal Length(const QPolygonF& polygon, bool curve);
// The point at part (0 to 1) of the length along the path; a negative
// length asks for the path's own. Parts beyond 1 give the last point, a
// negative part a point before the first on the line of the first segment.
QPointF PointAtPart(const QPolygonF& polygon, qreal part, bool curve, qreal length = -1);
// The part of the length at which the point lies on the path, or 1 when it
// lies on no segment.
qreal PartAtPoint(const QPolygonF& polygon, const QPointF& point, bool curve);
// Whether p lies in the segment box of a and b and within the tolerance of
// the line's height at p.x; a vertical segment takes no tolerance.
bool PointOnLine(const QPointF& a, const QPointF& b, const QPointF& p, qreal tolerance);
bool PointOnPath(const QPolygonF& polygon, const QPointF& point, qreal tolerance, bool curve);
// The hit test of an open polyline: 0 when the point is not on it, 1 when it
// coincides with one of its points, 2 when it lies within the width of a
// segment. For a list, the first polyline's answer that is not 0.
int XkHitOpenTest(const QPolygonF& polyline, const QPointF& point, const double& width);
int XkHitOpenTest(const QList<QPolygonF>& polylines, const QPointF& point, const double& width);

// --- Crossings ----------------------------------------------------------------------
// Where the segments a1-a2 and b1-b2 cross; false for parallel segments and
// when the crossing lies outside either segment box.
bool CrossingPoint(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2, QPointF& crossing);
// The crossings of the segment p1-p2 with the open outline, in outline
// order, a crossing through a vertex counted once.
bool ShapeCrossingPoint(
    const QPolygonF& shape, const QPointF& p1, const QPointF& p2, QPolygonF& crossings, bool curve);
// The crossings of the segment p1-p2 with the circle; crossings must be
// empty and is left unchanged when the segment lies clear of the circle.
bool CircleCrossingPoint(
    const QPointF& centre, qreal radius, const QPointF& p1, const QPointF& p2, QPolygonF& crossings);

// --- Editing --------------------------------------------------------------------------
// Maps the polygon so that from lands on to while the pivot stays: turned
// and stretched along the direction of the move. When from or to is the
// pivot, the points are spread evenly from from to to.
void Transform(QPolygonF& polygon, const QPointF& from, const QPointF& to, const QPointF& pivot);
// Places every handle of a Bezier polygon of at least 7 points from its
// anchors; shorter polygons are left as they are.
void SmoothHandles(QPolygonF& polygon);
// Inserts the point into the first segment within the tolerance of it and
// answers that segment's index (of its first anchor for a curve, whose new
// handles are (0, 0) until SmoothHandles); -1 and no change when none holds
// it.
int InsertPoint(QPolygonF& polygon, const QPointF& point, int tolerance, bool curve);
// Cut the path where it first gets the length away (in a straight line)
// from its start (its end). The old start (end) stays first (last) for the
// caller to remove; with keep set and no such place, answers false and
// changes nothing.
bool CutFromStart(QPolygonF& polygon, qreal length, QPointF& newStart, bool keep);
bool CutFromEnd(QPolygonF& polygon, qreal length, QPointF& newEnd, bool keep);

// The stored path of older link and flow files: integer points and a pair
// of integers per segment that is kept but not used.
class XkPath
{
public:
    struct SegmentData
    {
        qint32 first = 0;
        qint32 second = 0;
    };

    QPolygonF ToQPolygonF() const;

    QPolygon points;
    QVector<SegmentData> segments;
};

// The points, a signed 32-bit segment count and each segment's two
// integers. The reader empties the path first and stops at the end of the
// data.
QDataStream& operator<<(QDataStream& stream, const XkPath& path);
QDataStream& operator>>(QDataStream& stream, XkPath& path);

// An ordered list of closed polygons, each with an implied edge from its
// last point back to its first.
class XkRegion : public QList<QPolygonF>
{
public:
    using QList<QPolygonF>::QList;

    // Whether an edge of the polygon crosses an edge of the region; a
    // polygon wholly inside another does not intersect it.
    bool Intersects(const QPolygonF& polygon) const;
    // The union of the polygons' bounds; (0, 0, 0, 0) when empty.
    QRectF BoundingRect() const;
    // The corners top-left, bottom-left, bottom-right and top-right of the
    // rectangle, turned by the angle (degrees) and scaled by the factor
    // about the centre.
    static QPolygonF CreatePolygon(const QRectF& rect, const QPointF& centre, qreal angle, qreal factor);
};
