// The order statistic templates over views of stored codes: the special
// values, the rounding of percent rank, the counting of frequency, and
// arrays far larger than a stack frame.
#include "kernel/functions/statistics/XkOrderStatistics.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <random>
#include <vector>

namespace {

const double c_OrdE = XkReal::NativeEmpty;
const double c_OrdI = XkReal::NativeIndefinite;
const double c_OrdInf = XkReal::NativePlusInfinity;
constexpr int c_OrdIE = XkElementCode::Empty;
constexpr int c_OrdII = XkElementCode::Indefinite;

template <class S> XkCArr<S> View(const std::vector<S>& x)
{
    return { x.data(), uint32_t(x.size()) };
}

// Same bits class: numbers equal, NaNs by empty or indefinite.
bool OrdSame(double a, double b)
{
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::IsEmptyCoded(a) == XkReal::IsEmptyCoded(b) && XkReal::IsNaN(a) == XkReal::IsNaN(b);
    return std::fabs(a - b) < 1e-12;
}

} // namespace

TEST(XkOrderStatistics, SmallLargeAndQuartilesOfReals)
{
    const std::vector<double> x { 5.0, c_OrdE, 1.0, 3.0 };
    EXPECT_EQ(XkSmall<XkReal>(View(x), 1), 1.0);
    EXPECT_EQ(XkSmall<XkReal>(View(x), 3), 5.0);
    EXPECT_TRUE(OrdSame(XkSmall<XkReal>(View(x), 4), c_OrdI));
    EXPECT_TRUE(OrdSame(XkSmall<XkReal>(View(x), c_OrdIE), c_OrdE));
    EXPECT_TRUE(OrdSame(XkSmall<XkReal>(View(x), XkElementCode::PlusInfinity), c_OrdI));
    EXPECT_EQ(XkLarge<XkReal>(View(x), 3), 1.0);
    const std::vector<double> four { 4.0, 2.0, 3.0, 1.0 };
    const double quartiles[] = { 1.0, 1.75, 2.5, 3.25, 4.0 };
    for (int q = 0; q <= 4; ++q)
        EXPECT_EQ(XkNumericQuartile<XkReal>(View(four), q), quartiles[q]) << q;
    const std::vector<double> none { c_OrdE };
    EXPECT_TRUE(OrdSame(XkNumericQuartile<XkReal>(View(none), 2), c_OrdE));
    const std::vector<int> ordinals { 7, 6, 5, 4, 3, 2, 1, 0 };
    const int expected[] = { 0, 2, 4, 5, 7 };
    for (int q = 0; q <= 4; ++q)
        EXPECT_EQ(XkNonNumericQuartile<XkEnumeration>(View(ordinals), q), expected[q]) << q;
    // An infinite neighbour leaves a value at an exact position alone.
    const std::vector<double> unbounded { 1.0, 2.0, c_OrdInf };
    EXPECT_EQ(XkNumericMedian<XkReal>(View(unbounded)), 2.0);
    EXPECT_EQ(XkNumericPercentile<XkReal>(View(unbounded), 0.0), 1.0);
}

TEST(XkOrderStatistics, PercentileOfIntegersAndListElements)
{
    const std::vector<int> ints { 2, 1 };
    EXPECT_EQ(XkNumericPercentile<XkInteger>(View(ints), 0.5), 1.5);
    const std::vector<int> withIndefinite { 2, c_OrdII, 1 };
    EXPECT_TRUE(OrdSame(XkNumericPercentile<XkInteger>(View(withIndefinite), 0.0), c_OrdI));
    const std::vector<int> list { 3, 1, 0, 2 };
    EXPECT_EQ(XkNonNumericPercentile<XkEnumeration>(View(list), 0.5), 2);
    EXPECT_EQ(XkNonNumericPercentile<XkEnumeration>(View(list), 0.49), 1);
    EXPECT_EQ(XkNonNumericPercentile<XkEnumeration>(View(list), c_OrdE), c_OrdIE);
    EXPECT_EQ(XkNonNumericPercentile<XkEnumeration>(View(list), 2.0), c_OrdII);
    const std::vector<int> single { 2 };
    EXPECT_EQ(XkNonNumericPercentile<XkEnumeration>(View(single), c_OrdE), 2);
}

TEST(XkOrderStatistics, RankAndPercentRank)
{
    const std::vector<int> tens { 10, 20, 20, 30 };
    EXPECT_EQ(XkRank<XkInteger>(View(tens), 20, 0), 3);
    EXPECT_EQ(XkRank<XkInteger>(View(tens), 20, 1), 3);
    EXPECT_EQ(XkRank<XkInteger>(View(tens), 30, 0), 1);
    EXPECT_EQ(XkRank<XkInteger>(View(tens), 30, c_OrdIE), 4);
    EXPECT_EQ(XkRank<XkInteger>(View(tens), 30, c_OrdII), c_OrdII);
    const std::vector<int> withIndefinite { 10, c_OrdII };
    EXPECT_EQ(XkRank<XkInteger>(View(withIndefinite), c_OrdIE, 0), c_OrdIE);
    EXPECT_EQ(XkRank<XkInteger>(View(withIndefinite), 10, 0), c_OrdII);

    const std::vector<double> x { 1.0, 2.0, 4.0 };
    EXPECT_EQ(XkNumericPercentRank<XkReal>(View(x), 3.0, 3), 0.75);
    EXPECT_EQ(XkNumericPercentRank<XkReal>(View(x), 1.0, 3), 0.0);
    EXPECT_EQ(XkNumericPercentRank<XkReal>(View(x), 4.0, 3), 1.0);
    EXPECT_EQ(XkNumericPercentRank<XkReal>(View(x), 3.0, 1), 0.8);
    EXPECT_EQ(XkNumericPercentRank<XkReal>(View(x), 3.0, 0), 1.0);
    EXPECT_EQ(XkNumericPercentRank<XkReal>(View(x), 3.0, c_OrdIE), 0.75);
    EXPECT_TRUE(OrdSame(XkNumericPercentRank<XkReal>(View(x), 3.0, c_OrdII), c_OrdI));
    EXPECT_TRUE(OrdSame(XkNumericPercentRank<XkReal>(View(x), 5.0, 3), c_OrdI));
    EXPECT_TRUE(OrdSame(XkNumericPercentRank<XkReal>(View(x), c_OrdI, 3), c_OrdI));
    const std::vector<double> eight { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_EQ(XkNumericPercentRank<XkReal>(View(eight), 1.0, 2), 0.13);
    const std::vector<double> single { 2.0 };
    EXPECT_TRUE(OrdSame(XkNumericPercentRank<XkReal>(View(single), 2.0, 3), c_OrdI));
    const std::vector<QString> animals { QStringLiteral("ant"), QString(), QStringLiteral("cat"), QStringLiteral("eel") };
    EXPECT_EQ(XkNonNumericPercentRank(View(animals), QStringLiteral("bee"), 3), 0.0);
    EXPECT_EQ(XkNonNumericPercentRank(View(animals), QStringLiteral("dog"), 3), 0.5);
}

TEST(XkOrderStatistics, ModeAndTrimmedMean)
{
    EXPECT_EQ(XkMode<XkInteger>(View(std::vector<int> { 3, 1, 3, 1 })), 1);
    EXPECT_EQ(XkMode<XkInteger>(View(std::vector<int> { 5, 2, 9 })), 2);
    EXPECT_EQ(XkMode<XkInteger>(View(std::vector<int> { c_OrdIE })), c_OrdII);
    EXPECT_EQ(XkMode<XkReal>(View(std::vector<double> { 0.1 + 0.2, 0.3, 0.5 })), 0.3);
    EXPECT_EQ(XkMode<QString>(View(std::vector<QString> { QString(), QString() })), QString());
    const std::vector<double> ten { 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 };
    for (double p : { 0.2, 0.25, 0.3, 0.4, 0.0 })
        EXPECT_EQ(XkTrimMean<XkReal>(View(ten), p), 5.5) << p;
    for (double p : { 1.0, -0.1, c_OrdI, c_OrdInf })
        EXPECT_TRUE(OrdSame(XkTrimMean<XkReal>(View(ten), p), c_OrdI)) << p;
}

TEST(XkOrderStatistics, FrequencyCountsBetweenTheSortedBins)
{
    const struct
    {
        const char* name;
        std::vector<double> data;
        std::vector<double> bins;
        std::vector<int> counts;
    } cases[] = {
        { "bins in order", { 1, 2, 2, 3, 5 }, { 2, 4 }, { 1, 3, 1 } },
        { "bins reversed", { 1, 2, 2, 3, 5 }, { 4, 2 }, { 1, 3, 1 } },
        { "no bins", { 1, c_OrdE, 5 }, {}, { 2 } },
        { "empty bins dropped", { 1, 5 }, { c_OrdE, 3 }, { 1, 1 } },
        { "indefinite datum", { 1, c_OrdI }, { 2 }, { c_OrdII, c_OrdII } },
        { "indefinite bin", { 1 }, { 2, c_OrdI }, { c_OrdII, c_OrdII, c_OrdII } },
        { "infinities at the ends", { -c_OrdInf, c_OrdInf }, { 0, 1 }, { 1, 0, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> counts(c.bins.size() + 1, -99);
        const uint32_t m = XkFrequency<XkReal>(View(c.data), View(c.bins), counts.data());
        counts.resize(m + 1);
        EXPECT_EQ(counts, c.counts);
    }
    const std::vector<QString> words { QString(), QStringLiteral("b"), QStringLiteral("a") };
    const std::vector<QString> bins { QStringLiteral("b"), QString() };
    int counts[2] = {};
    EXPECT_EQ(XkFrequency<QString>(View(words), View(bins), counts), 1u);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
}

// Selection and a full sort agree on every position.
TEST(XkOrderStatistics, SelectedPositionsMatchTheSortedOrder)
{
    std::mt19937 random(71);
    std::uniform_int_distribution<int> values(-20, 20);
    for (int round = 0; round < 200; ++round) {
        std::vector<double> x(size_t(1 + round % 97));
        for (double& element : x)
            element = values(random) == 20 ? c_OrdE : values(random);
        std::vector<double> sorted;
        std::copy_if(x.begin(), x.end(), std::back_inserter(sorted), [](double v) { return !XkReal::IsEmptyCoded(v); });
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty())
            continue;
        const size_t m = sorted.size();
        const double p = double(round % 11) / 10.0;
        const double h = double(m - 1) * p;
        const size_t k = size_t(h);
        const double expected = k + 1 < m ? sorted[k] + (h - double(k)) * (sorted[k + 1] - sorted[k]) : sorted[k];
        EXPECT_NEAR(XkNumericPercentile<XkReal>(View(x), p), expected, 1e-9) << round;
        EXPECT_EQ(XkSmall<XkReal>(View(x), int(m)), sorted.back()) << round;
        EXPECT_EQ(XkLarge<XkReal>(View(x), 1), sorted.back()) << round;
    }
}

// Ten million elements: the working copy does not live on the stack.
TEST(XkOrderStatistics, LargeArraysUseAHeapBuffer)
{
    std::vector<double> x(10'000'000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double((i * 7919) % x.size());
    EXPECT_EQ(XkNumericMedian<XkReal>(View(x)), 4999999.5);
    EXPECT_EQ(XkNumericPercentile<XkReal>(View(x), 1.0), 9999999.0);
}
