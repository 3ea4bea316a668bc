#include "ui/geometry/XkDrawingShape.h"

#include "foundation/XkPropertyXml.h"

#include <QPainterPath>
#include <gtest/gtest.h>

TEST(DrawingShape, PartsTakeTheirCommandsPoints)
{
    XkDrawingShape shape;
    shape.AddPart(XkDrawingShape::LineTo);
    shape.AddPart(XkDrawingShape::Close);
    shape.AddPart(XkDrawingShape::ArcTo, QPointF(1, 1), QPointF(2, 1));
    shape.AddPart(XkDrawingShape::CurveTo);
    ASSERT_EQ(shape.Parts().size(), 4);
    EXPECT_EQ(shape.Parts().at(0).points, QVector<QPointF>({ QPointF(0, 0) }));
    EXPECT_TRUE(shape.Parts().at(1).points.isEmpty());
    EXPECT_EQ(shape.Parts().at(2).points.size(), 2);
    EXPECT_EQ(shape.Parts().at(3).points.size(), 3);
    EXPECT_EQ(XkDrawingShape::ShapePart::PointCount(XkDrawingShape::ShapeCommand(9)), 0);
}

TEST(DrawingShape, PathInDesignCoordinates)
{
    XkDrawingShape shape;
    shape.AddPart(XkDrawingShape::MoveTo, QPointF(10, 0));
    shape.AddPart(XkDrawingShape::ArcTo, QPointF(10, 5), QPointF(10, 10));
    QPainterPath path;
    shape.GeneratePath(path);
    // Half a circle of radius 5 about (10, 5).
    EXPECT_NEAR(path.boundingRect().width(), 5, 1e-6);
    EXPECT_NEAR(path.boundingRect().height(), 10, 1e-6);
    EXPECT_EQ(path.currentPosition(), QPointF(10, 10));

    // An ellipse through (20, 5) and (10, 8) about (10, 5): radii 10 and 3.
    XkDrawingShape quarter;
    quarter.AddPart(XkDrawingShape::MoveTo, QPointF(20, 5));
    quarter.AddPart(XkDrawingShape::ArcTo, QPointF(10, 5), QPointF(10, 8));
    QPainterPath quarterPath;
    quarter.GeneratePath(quarterPath);
    EXPECT_NEAR(quarterPath.boundingRect().width(), 10, 1e-6);

    // A point on the centre makes a straight line.
    XkDrawingShape straight;
    straight.AddPart(XkDrawingShape::MoveTo, QPointF(10, 5));
    straight.AddPart(XkDrawingShape::ArcTo, QPointF(10, 5), QPointF(20, 5));
    QPainterPath line;
    straight.GeneratePath(line);
    EXPECT_EQ(line.boundingRect(), QRectF(10, 5, 10, 0));
}

TEST(DrawingShape, StreamFormReadsBackAndRefusesCountsBeyondTheBytes)
{
    XkDrawingShape shape;
    shape.AddPart(XkDrawingShape::MoveTo, QPointF(1, 2));
    shape.AddPart(XkDrawingShape::CurveTo, QPointF(3, 4), QPointF(5, 6), QPointF(7, 8));
    shape.AddPart(XkDrawingShape::Close);
    const QByteArray bytes = ObjectToByte(shape.Parts());
    QVector<XkDrawingShape::ShapePart> read;
    ByteToObject(bytes, read);
    EXPECT_EQ(read, shape.Parts());

    QVector<XkDrawingShape::ShapePart> untouched = shape.Parts();
    EXPECT_ANY_THROW(ByteToObject(bytes.left(bytes.size() - 3), untouched));
    EXPECT_ANY_THROW(ByteToObject(QByteArray::fromHex("7fffffff"), untouched));
    EXPECT_ANY_THROW(ByteToObject(QByteArray::fromHex("0000000100ffffff"), untouched));
    EXPECT_EQ(untouched, shape.Parts());
}
