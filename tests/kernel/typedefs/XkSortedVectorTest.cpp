// Searches in sorted vectors: exact match, bisection and fractional positions.
#include "kernel/typedefs/XkSortedVector.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
const XkReal c_Reals[] = { 0.0, 10.0, 20.0, 30.0 };

bool IsEmpty(XkReal x)
{
    return XkReal::IsEmptyCoded(x);
}
} // namespace

TEST(XkSortedVector, MatchExactFindsTheFirstEqualElement)
{
    const XkReal reals[] = { 1.0, XkReal::Empty, 2.0, 2.0 };
    EXPECT_EQ(MatchExact(XkReal(2.0), reals, 4), 2);
    EXPECT_EQ(MatchExact(XkReal::Empty, reals, 4), 1);
    EXPECT_EQ(MatchExact(XkReal(3.0), reals, 4), -1);
    EXPECT_EQ(MatchExact(XkReal(1.0), reals, 0), -1);
    const QString texts[] = { QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry") };
    EXPECT_EQ(MatchExact(QStringLiteral("b*a"), texts, 3), 1);
    EXPECT_EQ(MatchExact(QStringLiteral("*rr*"), texts, 3), 2);
    EXPECT_EQ(MatchExact(QStringLiteral("b*"), texts, 3), 1);
    EXPECT_EQ(MatchExact(QStringLiteral("a*x"), texts, 3), -1);
}

TEST(XkSortedVector, BisectionInAscendingAndDescendingVectors)
{
    EXPECT_EQ(MatchLowerAscending(XkReal(15.0), c_Reals, 4), 1);
    EXPECT_EQ(MatchLowerAscending(XkReal(30.0), c_Reals, 4), 3);
    EXPECT_EQ(MatchLowerAscending(XkReal(-1.0), c_Reals, 4), -1);
    const XkInteger descending[] = { 30, 20, 10, 0 };
    EXPECT_EQ(MatchUpperDescending(XkInteger(15), descending, 4), 1);
    EXPECT_EQ(MatchUpperDescending(XkInteger(40), descending, 4), -1);
    EXPECT_EQ(MatchUpperDescending(XkInteger(-5), descending, 4), 3);
}

struct PositionCase
{
    const char* name;
    double key;
    int option;
    double expected; // NaN: the empty real
};

class XkRealOrdinalSortedVector : public testing::TestWithParam<PositionCase>
{
};

TEST_P(XkRealOrdinalSortedVector, OnTheReals0To30)
{
    const PositionCase& c = GetParam();
    const XkReal result = RealOrdinalSortedVector(c_Reals, 4, XkReal(c.key), c.option);
    if (std::isnan(c.expected))
        EXPECT_TRUE(IsEmpty(result)) << double(result);
    else
        EXPECT_DOUBLE_EQ(double(result), c.expected);
}

INSTANTIATE_TEST_SUITE_P(XkSortedVector, XkRealOrdinalSortedVector,
    testing::Values(PositionCase { "Exact", 20, 0, 2 }, PositionCase { "ExactMiss", 25, 0, NAN },
        PositionCase { "Interpolate", 25, 1, 2.5 }, PositionCase { "Lower", 25, 2, 2 },
        PositionCase { "Upper", 25, 3, 3 }, PositionCase { "BelowClamp", -5, 0x20, 0 },
        PositionCase { "BelowExtrapolate", -5, 0x10, -0.5 }, PositionCase { "BelowUpper", -5, 3, 0 },
        PositionCase { "BelowNone", -5, 2, NAN }, PositionCase { "AboveClamp", 45, 0x80, 3 },
        PositionCase { "AboveExtrapolate", 45, 0x40, 4.5 }, PositionCase { "AboveLower", 45, 2, 3 },
        PositionCase { "AboveNone", 45, 3, NAN }, PositionCase { "LastExact", 30, 0xC0, 3 }),
    [](const testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

TEST(XkSortedVector, IntegerElementsAndTextsHavePositionsToo)
{
    const XkInteger integers[] = { 0, 10, 20 };
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(integers, 3, XkReal(15.0), 1)), 1.5);
    const QString texts[] = { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("e") };
    // Texts have no distances: interpolation stays at the lower element.
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(texts, 3, QStringLiteral("d"), 1)), 1);
    EXPECT_TRUE(IsEmpty(RealOrdinalSortedVector(texts, 3, QStringLiteral("z"), 0x40 | 2)) == false);
    EXPECT_TRUE(IsEmpty(RealOrdinalSortedVector(texts, 0, QStringLiteral("a"), 2)));
}
