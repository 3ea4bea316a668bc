// The orderings of the statistics and the moment templates over views:
// special values, the fixed answers for small counts and known results.
#include "kernel/functions/statistics/XkMomentStatistics.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr double c_MsE = XkReal::NativeEmpty;
constexpr double c_MsInf = XkReal::NativePlusInfinity;
constexpr double c_MsNInf = XkReal::NativeMinusInfinity;
constexpr double c_MsInd = XkReal::NativeIndefinite;
constexpr int c_MsIE = XkElementCode::Empty;
constexpr int c_MsII = XkElementCode::Indefinite;

XkCArr<double> MsReals(const std::vector<double>& x)
{
    return { x.data(), uint32_t(x.size()) };
}
XkCArr<int> MsCodes(const std::vector<int>& x)
{
    return { x.data(), uint32_t(x.size()) };
}

bool MsIndefinite(double x)
{
    return XkReal::IsIndefiniteCoded(x);
}

bool MsSameReal(double a, double b)
{
    return XkReal::IsEmptyCoded(a) ? XkReal::IsEmptyCoded(b) : MsIndefinite(a) ? MsIndefinite(b) : a == b;
}

TEST(XkStatisticOrderingTest, RealsSortEmptyNumbersIndefinite)
{
    std::vector<double> x { 3.0, c_MsE, c_MsInd, c_MsNInf, 1.0, XkReal::NativeDefault };
    std::sort(x.begin(), x.end(), SmallerValue<double>);
    const std::vector<double> ascending { c_MsE, c_MsE, c_MsNInf, 1.0, 3.0, c_MsInd };
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(MsSameReal(x[i], ascending[i])) << i;
    std::sort(x.begin(), x.end(), GreaterValue<double>);
    const std::vector<double> descending { c_MsInd, 3.0, 1.0, c_MsNInf, c_MsE, c_MsE };
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(MsSameReal(x[i], descending[i])) << i;
    EXPECT_FALSE(SmallerValue<double>(-0.0, 0.0));
    EXPECT_FALSE(SmallerValue<double>(c_MsE, XkReal::NativeDefault));
    EXPECT_FALSE(SmallerValue<double>(c_MsInd, c_MsInd));
}

TEST(XkStatisticOrderingTest, CodesAndTexts)
{
    std::vector<int> codes { 5, c_MsII, c_MsIE, XkElementCode::MinusInfinity, -3 };
    std::sort(codes.begin(), codes.end(), SmallerValue<int>);
    EXPECT_EQ(codes, (std::vector<int> { c_MsIE, XkElementCode::MinusInfinity, -3, 5, c_MsII }));

    std::vector<QString> texts { "b", "B", "a", "" };
    std::sort(texts.begin(), texts.end(), SmallerValue<QString>);
    EXPECT_EQ(texts, (std::vector<QString> { "", "B", "a", "b" }));
    std::sort(texts.begin(), texts.end(), GreaterValue<QString>);
    EXPECT_EQ(texts, (std::vector<QString> { "b", "a", "B", "" }));
    EXPECT_EQ(EmptyValue<QString>(), QString());
    EXPECT_EQ(IndefiniteValue<QString>(), QString());
}

TEST(XkMomentStatisticsTest, AverageSkipsEmptiesAndCounts)
{
    uint32_t n = 99;
    const std::vector<double> a { 1.0, c_MsE, 3.0, XkReal::NativeDefault };
    EXPECT_EQ(double(XkAverage<XkReal>(MsReals(a), n)), 2.0);
    EXPECT_EQ(n, 2u);
    const std::vector<double> empties { c_MsE, c_MsE };
    EXPECT_TRUE(XkReal::IsEmptyCoded(XkAverage<XkReal>(MsReals(empties), n)));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(double(XkAverage<XkReal>(MsReals({ c_MsInf, 1.0 }), n)), c_MsInf);
    EXPECT_TRUE(MsIndefinite(XkAverage<XkReal>(MsReals({ c_MsInf, c_MsNInf }), n)));
    // Logicals: false 0, true 1, indefinite 2.
    EXPECT_EQ(double(XkAverage<XkLogical>(MsCodes({ 1, 0, c_MsII, c_MsIE }), n)), 1.0);
    EXPECT_EQ(n, 3u);
    EXPECT_TRUE(MsIndefinite(XkAverage<XkInteger>(MsCodes({ 1, c_MsII }), n)));
}

TEST(XkMomentStatisticsTest, Variances)
{
    const std::vector<double> x { 2, 4, 4, 4, 5, 5, 7, 9 };
    uint32_t n = 0;
    const XkReal m = XkAverage<XkReal>(MsReals(x), n);
    EXPECT_DOUBLE_EQ(XkVariance<XkReal>(MsReals(x), m, n), 32.0 / 7.0);
    EXPECT_EQ(n, 8u);
    EXPECT_DOUBLE_EQ(XkVarianceP<XkReal>(MsReals(x), m, n), 4.0);

    const std::vector<double> one { c_MsE, 7.0 };
    EXPECT_EQ(double(XkVariance<XkReal>(MsReals(one), 7.0, n)), c_MsInf);
    EXPECT_EQ(double(XkVarianceP<XkReal>(MsReals(one), 7.0, n)), c_MsInf);
    EXPECT_TRUE(XkReal::IsEmptyCoded(XkVariance<XkReal>(MsReals({ c_MsE }), c_MsE, n)));
    for (const double bad : { c_MsInd, c_MsInf }) {
        const std::vector<double> y { 1.0, 2.0, bad };
        const XkReal mean = XkAverage<XkReal>(MsReals(y), n);
        EXPECT_TRUE(MsIndefinite(XkVariance<XkReal>(MsReals(y), mean, n)));
    }
    const std::vector<int> ints { 2, 4, 4, 4, 5, 5, 7, 9, c_MsIE };
    const XkReal mi = XkAverage<XkInteger>(MsCodes(ints), n);
    EXPECT_DOUBLE_EQ(XkVariance<XkInteger>(MsCodes(ints), mi, n), 32.0 / 7.0);
}

TEST(XkMomentStatisticsTest, Deviations)
{
    const std::vector<double> a { 1.0, c_MsE, 3.0 };
    EXPECT_EQ(double(XkAverageDeviation<XkReal>(MsReals(a))), 1.0);
    EXPECT_EQ(double(XkDeviationSquared<XkReal>(MsReals(a))), 2.0);
    EXPECT_EQ(double(XkAverageDeviation<XkReal>(MsReals({ c_MsE }))), 0.0);
    EXPECT_EQ(double(XkDeviationSquared<XkReal>(MsReals({}))), 0.0);
    // Enumerations deviate from the mean 1.25 rounded to the ordinal 1.
    const std::vector<int> ordinals { 0, 1, 1, 3 };
    EXPECT_EQ(double(XkDeviationSquared<XkEnumeration>(MsCodes(ordinals))), 5.0);
    EXPECT_EQ(double(XkAverageDeviation<XkEnumeration>(MsCodes(ordinals))), 0.75);
    EXPECT_EQ(double(XkDeviationSquared<XkInteger>(MsCodes(ordinals))), 4.75);
    EXPECT_EQ(double(XkAverageDeviation<XkInteger>(MsCodes(ordinals))), 0.875);
}

TEST(XkMomentStatisticsTest, GeometricAndHarmonicMeans)
{
    EXPECT_NEAR(XkGeometricMean<XkReal>(MsReals({ 1.0, 100.0 })), 10.0, 1e-12);
    // Empty elements are left out.
    EXPECT_NEAR(XkGeometricMean<XkReal>(MsReals({ 2.0, c_MsE, 8.0 })), 4.0, 1e-12);
    EXPECT_NEAR(XkGeometricMean<XkInteger>(MsCodes({ 2, c_MsIE, 8 })), 4.0, 1e-12);
    EXPECT_EQ(double(XkGeometricMean<XkReal>(MsReals({}))), 1.0);
    EXPECT_TRUE(MsIndefinite(XkGeometricMean<XkReal>(MsReals({ -2.0, 8.0 }))));
    EXPECT_EQ(double(XkGeometricMean<XkReal>(MsReals({ -5.0 }))), -5.0);
    // Large elements stay in range.
    EXPECT_NEAR(XkGeometricMean<XkReal>(MsReals({ 1e300, 1e300, 1e300 })), 1e300, 1e288);

    EXPECT_DOUBLE_EQ(XkHarmonicMean<XkReal>(MsReals({ 1.0, 2.0, 4.0 })), 12.0 / 7.0);
    EXPECT_EQ(double(XkHarmonicMean<XkReal>(MsReals({ 1.0, 2.0, 4.0, 0.0 }))), 0.0);
    EXPECT_EQ(double(XkHarmonicMean<XkReal>(MsReals({ c_MsE, c_MsE }))), 0.0);
    EXPECT_TRUE(MsIndefinite(XkHarmonicMean<XkReal>(MsReals({ 1.0, c_MsInd }))));
}

TEST(XkMomentStatisticsTest, KurtosisAndSkewness)
{
    EXPECT_EQ(double(XkKurtosis<XkReal>(MsReals({ 1.0, 2.0, 3.0, c_MsE }))), c_MsInf);
    EXPECT_NEAR(XkKurtosis<XkReal>(MsReals({ 1.0, 2.0, 3.0, 4.0 })), -1.2, 1e-13);
    EXPECT_NEAR(XkKurtosis<XkInteger>(MsCodes({ 1, 2, 3, 4 })), -1.2, 1e-13);
    EXPECT_TRUE(MsIndefinite(XkKurtosis<XkReal>(MsReals({ 5.0, 5.0, 5.0, 5.0 }))));
    EXPECT_TRUE(MsIndefinite(XkKurtosis<XkReal>(MsReals({ 1.0, 2.0, 3.0, 4.0, c_MsInd }))));

    EXPECT_EQ(double(XkSkewness<XkReal>(MsReals({ 1.0, 2.0 }))), c_MsInf);
    EXPECT_EQ(double(XkSkewness<XkReal>(MsReals({}))), c_MsInf);
    EXPECT_NEAR(XkSkewness<XkReal>(MsReals({ 1.0, 2.0, 3.0 })), 0.0, 1e-15);
    EXPECT_NEAR(XkSkewness<XkReal>(MsReals({ 1.0, 2.0, 3.0, 10.0 })), 1.76363, 1e-5);
    EXPECT_GT(double(XkSkewness<XkReal>(MsReals({ 1.0, 2.0, 10.0 }))), 0.0);
    EXPECT_TRUE(MsIndefinite(XkSkewness<XkReal>(MsReals({ 3.0, 3.0, 3.0 }))));
}

} // namespace
