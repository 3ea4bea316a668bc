#include "ui/geometry/XkPath.h"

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
