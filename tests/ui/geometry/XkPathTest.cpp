#include "ui/geometry/XkPath.h"

#include "foundation/XkException.h"

#include <QByteArray>
#include <QDataStream>
#include <gtest/gtest.h>

TEST(PolygonBounds, ThinPolygonsWidenToTheLineWidthAndUnite)
{
    struct Case
    {
        const char* name;
        QList<QPolygonF> polygons;
        QRectF bounds;
    };
    const Case cases[] = {
        { "none", {}, QRectF(0, 0, 0, 0) },
        { "a box", { QPolygonF(QRectF(1, 2, 3, 4)) }, QRectF(1, 2, 3, 4) },
        { "a horizontal line", { QPolygonF({ QPointF(0, 5), QPointF(10, 5) }) }, QRectF(0, 4.995, 10, 0.01) },
        { "a point", { QPolygonF({ QPointF(2, 2) }) }, QRectF(1.995, 1.995, 0.01, 0.01) },
        { "two boxes", { QPolygonF(QRectF(0, 0, 1, 1)), QPolygonF(QRectF(4, 4, 1, 1)) }, QRectF(0, 0, 5, 5) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF bounds = BoundingRect(c.polygons, 0.01);
        EXPECT_NEAR(bounds.x(), c.bounds.x(), 1e-12);
        EXPECT_NEAR(bounds.y(), c.bounds.y(), 1e-12);
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 1e-12);
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 1e-12);
    }
    EXPECT_EQ(BoundingRect(QPolygonF(QRectF(1, 2, 3, 4)), 0.01), QRectF(1, 2, 3, 4));
}

namespace {

// The exception's message holds the detail text.
template <typename Call>
void ExpectBadIndex(Call call, const char* text)
{
    try {
        call();
        ADD_FAILURE() << "no fault for " << text;
    } catch (const XkSystemException& fault) {
        EXPECT_TRUE(fault.Message().contains(QLatin1StringView(text))) << fault.Message().toStdString();
    }
}

void ExpectNear(const QPointF& actual, const QPointF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

} // namespace

TEST(AxisAccessors, EdgesAxesAndDistances)
{
    QRect rect(QPoint(0, 0), QPoint(9, 4));
    EXPECT_EQ(Coord(rect, 2), 9);
    EXPECT_EQ(Dist(rect, 0), 10);
    EXPECT_EQ(Dist(rect, 1), 5);
    QRect moved = rect;
    MoveCoord(moved, 2, 20);
    EXPECT_EQ(moved.left(), 11);
    EXPECT_EQ(moved.right(), 20);
    QRect widened = rect;
    SetCoord(widened, 0, -5);
    EXPECT_EQ(widened, QRect(QPoint(-5, 0), QPoint(9, 4)));
    SetDist(widened, 1, 3);
    EXPECT_EQ(widened.bottom(), 2);

    QRectF real(1, 2, 3, 4);
    EXPECT_EQ(Coord(real, 2), 4);
    EXPECT_EQ(Coord(real, 3), 6);
    MoveCoord(real, 3, 10);
    EXPECT_EQ(real, QRectF(1, 6, 3, 4));
    SetCoord(real, 2, 10);
    EXPECT_EQ(real, QRectF(1, 6, 9, 4));
    QPointF point(1, 2);
    SetCoord(point, 1, 7);
    EXPECT_EQ(Coord(point, 1), 7);

    ExpectBadIndex([&] { Coord(rect, 4); }, "Invalid coordinate index for QRect.");
    ExpectBadIndex([&] { SetCoord(real, -1, 0); }, "Invalid coordinate index for QRectF.");
    ExpectBadIndex([&] { Coord(QPoint(), 2); }, "Invalid coordinate index for QPoint.");
    ExpectBadIndex([&] { SetCoord(point, 2, 0); }, "Invalid coordinate index for QPointF.");
    ExpectBadIndex([&] { SetDist(rect, 2, 1); }, "Invalid distance index for QRect.");
    ExpectBadIndex([&] { Dist(real, 2); }, "Invalid distance index for QRectF.");
    EXPECT_EQ(rect, QRect(QPoint(0, 0), QPoint(9, 4)));
    EXPECT_EQ(point, QPointF(1, 7));
}

TEST(PolygonBounds, RoundedIntegerAndScaled)
{
    EXPECT_EQ(RoundedBoundingRect({ QPolygonF({ QPointF(0.5, 0.5), QPointF(2.5, 3.2) }) }),
        QRect(QPoint(0, 0), QPoint(3, 4)));
    EXPECT_EQ(BoundingRect(QList<QPoint> {}), QRect(QPoint(0, 0), QPoint(0, 0)));
    // The maxima start from 0: negative points keep the right edge at 0.
    EXPECT_EQ(BoundingRect(QList<QPoint> { QPoint(-3, -2), QPoint(-1, -5) }), QRect(QPoint(-3, -5), QPoint(0, 0)));
    QPolygonF square(QRectF(0, 0, 2, 2));
    Scale(square, QRectF(0, 0, 2, 2), 2, 3);
    EXPECT_EQ(square.boundingRect(), QRectF(-1, -2, 4, 6));
    const QRectF box = CalcBoundingRect(QPointF(2, 1), QPointF(0, 1));
    EXPECT_NEAR(box.x(), -0.005, 1e-12);
    EXPECT_NEAR(box.width(), 2.01, 1e-12);
    EXPECT_NEAR(box.height(), 0.01, 1e-12);
}

TEST(PathMeasures, FlattenLengthAndPointsAlongAPath)
{
    EXPECT_TRUE(Flatten(QPolygonF(5)).isEmpty());
    EXPECT_EQ(Length(QPolygonF(5), true), 0);
    const QPolygonF straightCurve { QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 0) };
    const QPolygonF flat = Flatten(straightCurve);
    ASSERT_GE(flat.size(), 2);
    EXPECT_EQ(flat.first(), QPointF(0, 0));
    EXPECT_EQ(flat.last(), QPointF(3, 0));
    EXPECT_NEAR(Length(straightCurve, true), 3, 1e-9);

    const QPolygonF path { QPointF(0, 0), QPointF(3, 0), QPointF(3, 1) };
    EXPECT_EQ(Length(path, false), 4);
    EXPECT_EQ(Length(QPolygonF({ QPointF(1, 1) }), false), 0);
    ExpectNear(PointAtPart(path, 0.5, false), QPointF(2, 0));
    ExpectNear(PointAtPart(path, 2, false), QPointF(3, 1));
    ExpectNear(PointAtPart(path, -1.0 / 3, false), QPointF(-4.0 / 3, 0));
    ExpectNear(PointAtPart(path, 0.5, false, 2), QPointF(1, 0));
    ExpectNear(PointAtPart(path, 0.5, false, 0), QPointF(0, 0));
    ExpectNear(PointAtPart(QPolygonF({ QPointF(4, 4) }), 0.5, false), QPointF(4, 4));

    EXPECT_NEAR(PartAtPoint(path, QPointF(3, 0.5), false), 3.5 / 4, 1e-12);
    EXPECT_EQ(PartAtPoint(path, QPointF(1, 1), false), 1);
    EXPECT_EQ(PartAtPoint(QPolygonF({ QPointF(1, 1) }), QPointF(1, 1), false), 1);
}

TEST(PathMeasures, PointsOnLinesAndPaths)
{
    // A vertical segment takes no tolerance.
    EXPECT_FALSE(PointOnLine(QPointF(0, 0), QPointF(0, 10), QPointF(0.001, 5), 1));
    EXPECT_TRUE(PointOnLine(QPointF(0, 0), QPointF(0, 10), QPointF(0, 5), 0));
    EXPECT_TRUE(PointOnLine(QPointF(0, 0), QPointF(10, 10), QPointF(5, 5.004), 0.01));
    EXPECT_FALSE(PointOnLine(QPointF(0, 0), QPointF(10, 10), QPointF(5, 5.004), 0.001));
    EXPECT_FALSE(PointOnLine(QPointF(0, 0), QPointF(10, 10), QPointF(11, 11), 1));

    const QPolygonF polyline { QPointF(0, 0), QPointF(10, 0), QPointF(10, 10) };
    EXPECT_EQ(XkHitOpenTest(polyline, QPointF(10, 0), 2), 1);
    EXPECT_EQ(XkHitOpenTest(polyline, QPointF(5, 1.5), 2), 2);
    EXPECT_EQ(XkHitOpenTest(polyline, QPointF(5, 5), 2), 0);
    // No closing segment.
    EXPECT_EQ(XkHitOpenTest(polyline, QPointF(5, 5.5), 1), 0);
    EXPECT_EQ(XkHitOpenTest(QPolygonF(), QPointF(), 1), 0);
    EXPECT_EQ(XkHitOpenTest(QList<QPolygonF> { QPolygonF(), polyline }, QPointF(0, 0), 1), 1);
    EXPECT_TRUE(PointOnPath(polyline, QPointF(10, 5), 0.5, false));
    EXPECT_FALSE(PointOnPath(polyline, QPointF(20, 5), 0.5, false));
}

TEST(PathCrossings, SegmentsShapesAndCircles)
{
    QPointF crossing;
    ASSERT_TRUE(CrossingPoint(QPointF(0, 0), QPointF(10, 10), QPointF(0, 10), QPointF(10, 0), crossing));
    ExpectNear(crossing, QPointF(5, 5));
    ASSERT_TRUE(CrossingPoint(QPointF(5, -5), QPointF(5, 5), QPointF(0, 0), QPointF(10, 2), crossing));
    ExpectNear(crossing, QPointF(5, 1));
    ASSERT_TRUE(CrossingPoint(QPointF(0, 0), QPointF(10, 2), QPointF(5, -5), QPointF(5, 5), crossing));
    ExpectNear(crossing, QPointF(5, 1));
    EXPECT_FALSE(CrossingPoint(QPointF(0, 0), QPointF(0, 10), QPointF(0, 5), QPointF(0, 20), crossing));
    EXPECT_FALSE(CrossingPoint(QPointF(0, 0), QPointF(2, 2), QPointF(0, 1), QPointF(2, 3), crossing));
    EXPECT_FALSE(CrossingPoint(QPointF(0, 0), QPointF(1, 1), QPointF(5, 0), QPointF(6, -1), crossing));

    // Through the vertex (10, 0) the crossing counts once.
    QPolygonF crossings;
    const QPolygonF outline { QPointF(0, 0), QPointF(10, 0), QPointF(10, 10) };
    EXPECT_TRUE(ShapeCrossingPoint(outline, QPointF(5, -5), QPointF(15, 5), crossings, false));
    ASSERT_EQ(crossings.size(), 1);
    ExpectNear(crossings.first(), QPointF(10, 0));
    EXPECT_FALSE(ShapeCrossingPoint(outline, QPointF(20, 20), QPointF(30, 30), crossings, false));
    EXPECT_TRUE(crossings.isEmpty());

    QPolygonF circle;
    EXPECT_TRUE(CircleCrossingPoint(QPointF(0, 0), 5, QPointF(-10, 0), QPointF(10, 0), circle));
    ASSERT_EQ(circle.size(), 2);
    ExpectNear(circle.at(0), QPointF(5, 0));
    ExpectNear(circle.at(1), QPointF(-5, 0));
    circle.clear();
    EXPECT_TRUE(CircleCrossingPoint(QPointF(0, 0), 5, QPointF(3, 0), QPointF(3, 10), circle));
    ASSERT_EQ(circle.size(), 1);
    ExpectNear(circle.at(0), QPointF(3, 4));
    circle.clear();
    EXPECT_FALSE(CircleCrossingPoint(QPointF(0, 0), 5, QPointF(-1, 0), QPointF(1, 0), circle));
    EXPECT_FALSE(CircleCrossingPoint(QPointF(0, 0), 5, QPointF(20, 0), QPointF(30, 0), circle));
}

TEST(PathEditing, CutsFromStartAndEnd)
{
    const QPolygonF path { QPointF(0, 0), QPointF(2, 0), QPointF(10, 0), QPointF(20, 0) };
    QPolygonF cut = path;
    QPointF newStart;
    EXPECT_TRUE(CutFromStart(cut, 5, newStart, true));
    ExpectNear(newStart, QPointF(5, 0));
    EXPECT_EQ(cut, QPolygonF({ QPointF(0, 0), QPointF(5, 0), QPointF(10, 0), QPointF(20, 0) }));
    cut = path;
    QPointF newEnd;
    EXPECT_TRUE(CutFromEnd(cut, 15, newEnd, true));
    ExpectNear(newEnd, QPointF(5, 0));
    EXPECT_EQ(cut, QPolygonF({ QPointF(0, 0), QPointF(2, 0), QPointF(5, 0), QPointF(20, 0) }));

    // Every point within the radius of the start.
    const QPolygonF near { QPointF(0, 0), QPointF(1, 0), QPointF(1, 1) };
    cut = near;
    EXPECT_FALSE(CutFromStart(cut, 10, newStart, true));
    EXPECT_EQ(cut, near);
    EXPECT_FALSE(CutFromStart(cut, 10, newStart, false));
    EXPECT_EQ(cut, QPolygonF({ QPointF(0, 0), QPointF(1, 1) }));
    EXPECT_EQ(newStart, QPointF(1, 1));
    cut = near;
    EXPECT_FALSE(CutFromEnd(cut, 10, newEnd, false));
    EXPECT_EQ(cut, QPolygonF({ QPointF(0, 0), QPointF(1, 1) }));
    EXPECT_EQ(newEnd, QPointF(0, 0));
}

TEST(PathEditing, TransformTurnsAndStretchesAboutThePivot)
{
    const QPolygonF original { QPointF(0, 0), QPointF(10, 0), QPointF(10, 5) };
    QPolygonF polygon = original;
    Transform(polygon, QPointF(10, 0), QPointF(10, 0), QPointF(0, 0));
    EXPECT_EQ(polygon, original);
    // (10, 0) to (0, 20) about the origin: a quarter turn and a stretch of
    // 2 along the move.
    Transform(polygon, QPointF(10, 0), QPointF(0, 20), QPointF(0, 0));
    ExpectNear(polygon.at(0), QPointF(0, 0));
    ExpectNear(polygon.at(1), QPointF(0, 20));
    ExpectNear(polygon.at(2), QPointF(-5, 20));
    // The moved point is the pivot: the points spread from from to to.
    polygon = original;
    Transform(polygon, QPointF(0, 0), QPointF(4, 0), QPointF(4, 0));
    EXPECT_EQ(polygon, QPolygonF({ QPointF(0, 0), QPointF(2, 0), QPointF(4, 0) }));
}

TEST(PathEditing, SmoothHandlesFollowTheAnchors)
{
    QPolygonF line { QPointF(0, 0), QPointF(), QPointF(), QPointF(10, 0), QPointF(), QPointF(), QPointF(20, 0) };
    SmoothHandles(line);
    ExpectNear(line.at(1), QPointF(3.3, 0));
    ExpectNear(line.at(2), QPointF(6.7, 0));
    ExpectNear(line.at(4), QPointF(13.3, 0));
    ExpectNear(line.at(5), QPointF(16.7, 0));
    // Going out and back: the middle handles stand across the line; the
    // end handles turn a quarter (clockwise at the start on the screen).
    QPolygonF back { QPointF(0, 0), QPointF(), QPointF(), QPointF(10, 0), QPointF(), QPointF(), QPointF(0, 0) };
    SmoothHandles(back);
    ExpectNear(back.at(1), QPointF(0, 3.3));
    ExpectNear(back.at(2), QPointF(10, 3.3));
    ExpectNear(back.at(4), QPointF(10, -3.3));
    ExpectNear(back.at(5), QPointF(0, -3.3));
    QPolygonF shortPath { QPointF(0, 0), QPointF(1, 1), QPointF(2, 2), QPointF(3, 3) };
    SmoothHandles(shortPath);
    EXPECT_EQ(shortPath, QPolygonF({ QPointF(0, 0), QPointF(1, 1), QPointF(2, 2), QPointF(3, 3) }));
}

TEST(PathEditing, InsertPointIntoTheSegmentThatHoldsIt)
{
    QPolygonF polyline { QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(20, 10) };
    EXPECT_EQ(InsertPoint(polyline, QPointF(15, 11), 2, false), 2);
    EXPECT_EQ(polyline.at(3), QPointF(15, 11));
    EXPECT_EQ(InsertPoint(polyline, QPointF(30, 10), 2, false), -1);
    EXPECT_EQ(polyline.size(), 5);
    EXPECT_EQ(InsertPoint(polyline, QPointF(5, 0), 0, false), -1);

    QPolygonF curve { QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0) };
    EXPECT_EQ(InsertPoint(curve, QPointF(15, 1), 2, true), 0);
    EXPECT_EQ(curve, QPolygonF({ QPointF(0, 0), QPointF(10, 0), QPointF(0, 0), QPointF(15, 1), QPointF(0, 0),
                         QPointF(20, 0), QPointF(30, 0) }));
}

TEST(PathStorage, OlderPathsReadBackAndCutDataStops)
{
    XkPath path;
    path.points = QPolygon({ QPoint(1, 2), QPoint(3, 4) });
    path.segments = { { 7, 8 } };
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << path;
    }
    XkPath read;
    read.segments = { { 1, 1 }, { 2, 2 } };
    {
        QDataStream in(bytes);
        in >> read;
    }
    EXPECT_EQ(read.points, path.points);
    ASSERT_EQ(read.segments.size(), 1);
    EXPECT_EQ(read.segments.at(0).second, 8);
    EXPECT_EQ(read.ToQPolygonF(), QPolygonF({ QPointF(1, 2), QPointF(3, 4) }));
    // A count far beyond the data reads what there is.
    QByteArray cut = bytes.left(bytes.size() - 8);
    QDataStream counted(&cut, QIODevice::ReadWrite);
    counted.device()->seek(cut.size() - 4);
    counted << qint32(0x7FFFFFFF);
    QDataStream in(cut);
    in >> read;
    EXPECT_TRUE(read.segments.isEmpty());
}

TEST(Regions, IntersectionBoundsAndTurnedBoxes)
{
    const XkRegion region { QPolygonF(QRectF(0, 0, 10, 10)) };
    EXPECT_FALSE(region.Intersects(QPolygonF(QRectF(2, 2, 3, 3))));
    EXPECT_TRUE(region.Intersects(QPolygonF(QRectF(5, 5, 10, 10))));
    EXPECT_EQ(XkRegion().BoundingRect(), QRectF(0, 0, 0, 0));
    const XkRegion two { QPolygonF(QRectF(0, 0, 1, 1)), QPolygonF(QRectF(4, 5, 1, 1)) };
    EXPECT_EQ(two.BoundingRect(), QRectF(0, 0, 5, 6));
    const QPolygonF turned = XkRegion::CreatePolygon(QRectF(0, 0, 4, 2), QPointF(0, 0), 90, 2);
    ASSERT_EQ(turned.size(), 4);
    ExpectNear(turned.at(0), QPointF(0, 0));
    ExpectNear(turned.at(1), QPointF(-4, 0));
    ExpectNear(turned.at(2), QPointF(-4, 8));
    ExpectNear(turned.at(3), QPointF(0, 8));
}
