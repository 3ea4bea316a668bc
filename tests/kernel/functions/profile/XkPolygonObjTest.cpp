// The running totals of a drawn profile: steps for point results (with the
// left bound cutting a step), trapezoids over a point axis, rates over an
// interval axis, and rounding to the granularity half away from zero.
#include "kernel/functions/profile/XkPolygonObj.h"

#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"

#include <gtest/gtest.h>
#include <vector>

using XkProfile::PolygonObj;

namespace {

XkConstPtr<XkType> PolygonTestIntegers(int first, int step, int count)
{
    return XkConstPtr<XkType>(new XkIntegerType(XkInteger(first), XkInteger(step), XkInteger(count)));
}

XkConstPtr<XkType> PolygonTestReals(double first, double step, int points, XkTypeCategory category)
{
    return XkConstPtr<XkType>(new XkRealType(XkUnit::DefaultUnit(), XkReal(first),
        XkUnit::DefaultUnit().DeriveNormalUnit(step), XkInteger(points), category));
}

} // namespace

TEST(XkPolygonObjTest, PointResultsAreStepsThatTheLeftBoundCuts)
{
    // Points 1 and 5 with the values 2 and 3; the right bound lies beyond.
    const XkConstPtr<XkType> axis = PolygonTestIntegers(1, 4, 2);
    const XkReal values[] = { XkReal(2.0), XkReal(3.0) };
    const struct
    {
        int left;
        std::vector<int> keys;
        std::vector<double> totals;
    } cases[] = {
        { 1, { 1, 2, 5 }, { 2, 5, 14 } },
        // The element at the bound receives the previous point's value.
        { 3, { 1, 2, 3, 4, 5 }, { 0, 0, 2, 5, 8 } },
    };
    for (const auto& c : cases) {
        const PolygonObj<XkInteger, XkReal> polygon(values, *axis, XkInteger(c.left), XkInteger(100));
        for (size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(polygon.CumulatedFixPoint(XkInteger(c.keys[i]), 0.0), c.totals[i])
                << "left " << c.left << " key " << c.keys[i];
    }

    // Integer values over points 1, 2, 3.
    const XkConstPtr<XkType> three = PolygonTestIntegers(1, 1, 3);
    const XkInteger heights[] = { XkInteger(2), XkInteger(4), XkInteger(6) };
    const PolygonObj<XkInteger, XkInteger> steps(heights, *three, XkInteger(1), XkInteger(100));
    EXPECT_EQ(steps.CumulatedFixPoint(XkInteger(1), 0.0), 2.0);
    EXPECT_EQ(steps.CumulatedFixPoint(XkInteger(2), 0.0), 6.0);
    EXPECT_EQ(steps.CumulatedFixPoint(XkInteger(3), 0.0), 12.0);
    // A key beyond the right bound counts as the bound.
    const PolygonObj<XkInteger, XkInteger> cut(heights, *three, XkInteger(1), XkInteger(2));
    EXPECT_EQ(cut.CumulatedFixPoint(XkInteger(3), 0.0), 6.0);
}

TEST(XkPolygonObjTest, IntervalResultsTakeTheAreaUnderTheProfile)
{
    // Heights 0 and 10 at the points 0 and 10: straight lines between them.
    const XkConstPtr<XkType> points = PolygonTestReals(0.0, 10.0, 2, Fixpoints);
    const XkReal heights[] = { XkReal(0.0), XkReal(10.0) };
    const PolygonObj<XkReal, XkReal> line(heights, *points, XkReal(0.0), XkReal(100.0));
    EXPECT_DOUBLE_EQ(line.CumulatedInterval(XkReal(5.0), 0.0), 12.5);
    EXPECT_DOUBLE_EQ(line.CumulatedInterval(XkReal(10.0), 0.0), 50.0);
    EXPECT_DOUBLE_EQ(line.CumulatedInterval(XkReal(20.0), 0.0), 50.0);
    EXPECT_EQ(line.CumulatedInterval(XkReal(0.0), 0.0), 0.0);
    // From a left bound of 5 on, the line starts at the height 5.
    const PolygonObj<XkReal, XkReal> straddled(heights, *points, XkReal(5.0), XkReal(100.0));
    EXPECT_DOUBLE_EQ(straddled.CumulatedInterval(XkReal(10.0), 0.0), 37.5);
    EXPECT_DOUBLE_EQ(straddled.CumulatedInterval(XkReal(7.5), 0.0), 15.625);

    // Rates over the intervals [0, 10) and [10, 20).
    const XkConstPtr<XkType> spans = PolygonTestReals(0.0, 10.0, 3, Intervals);
    const XkReal rates[] = { XkReal(1.0), XkReal(3.0) };
    const PolygonObj<XkReal, XkReal> stepped(rates, *spans, XkReal(5.0), XkReal(100.0));
    EXPECT_DOUBLE_EQ(stepped.CumulatedInterval(XkReal(10.0), 0.0), 5.0);
    EXPECT_DOUBLE_EQ(stepped.CumulatedInterval(XkReal(15.0), 0.0), 20.0);
    EXPECT_DOUBLE_EQ(stepped.CumulatedInterval(XkReal(20.0), 0.0), 35.0);

    // One point has no area.
    const XkConstPtr<XkType> one = PolygonTestReals(3.0, 1.0, 1, Fixpoints);
    const PolygonObj<XkReal, XkReal> dot(heights, *one, XkReal(0.0), XkReal(100.0));
    EXPECT_EQ(dot.CumulatedInterval(XkReal(5.0), 0.0), 0.0);
    // An axis without elements reads no value.
    const XkConstPtr<XkType> none = PolygonTestIntegers(1, 1, 0);
    const PolygonObj<XkInteger, XkReal> nothing(nullptr, *none, XkInteger(1), XkInteger(100));
    EXPECT_EQ(nothing.CumulatedInterval(XkInteger(5), 0.0), 0.0);
    EXPECT_EQ(nothing.CumulatedFixPoint(XkInteger(5), 0.0), 0.0);
}

TEST(XkPolygonObjTest, RunningTotalsRoundHalfAwayFromZero)
{
    const XkConstPtr<XkType> one = PolygonTestIntegers(1, 1, 1);
    for (const double value : { 2.0, -2.0 }) {
        const XkReal values[] = { XkReal(value) };
        PolygonObj<XkInteger, XkReal> polygon(values, *one, XkInteger(1), XkInteger(100));
        polygon.scale = 1.25;
        EXPECT_EQ(polygon.CumulatedFixPoint(XkInteger(1), 1.0), value > 0 ? 3.0 : -3.0);
        EXPECT_EQ(polygon.CumulatedFixPoint(XkInteger(1), 0.0), 2.5 * (value > 0 ? 1 : -1));
    }
}
