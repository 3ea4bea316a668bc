// The moment statistics compiled from text: a computed call and the same
// call with constant arguments give the same result, integers and reals
// mix, units carry into the result type, and other kinds are refused.
#include "kernel/functions/statistics/XkMomentFunctions.h"

#include "kernel/functions/statistics/XkStatisticsTestSupport.h"
#include "kernel/types/XkStringType.h"

namespace {

class XkMomentFunctionsTest : public XkStatisticsCompileTest
{
protected:
    XkMomentFunctionsTest()
    {
        t.Real(QStringLiteral("a"), 1.0);
        t.Real(QStringLiteral("b"), 2.0);
        t.Real(QStringLiteral("c"), 3.0);
        t.Real(QStringLiteral("d"), 10.0);
        t.Real(QStringLiteral("e"), XkReal::NativeEmpty);
        t.Integer(QStringLiteral("i"), 2);
        t.Integer(QStringLiteral("j"), 8);
        t.Variable(QStringLiteral("s"), XkStringType::NativeBase()->CreateValue(QStringLiteral("t")));
        t.Variable(QStringLiteral("reals"),
            StatisticsTestVector<XkReal>(*XkRealType::NativeBase(), { 1.0, 2.0, XkReal::NativeEmpty, 3.0, 10.0 }));
        t.Variable(QStringLiteral("ints"),
            StatisticsTestVector<XkInteger>(*XkIntegerType::NativeBase(), { 2, XkElementCode::Empty, 8 }));
        t.Variable(QStringLiteral("len"), Metres()->CreateValueFromReal(2.0));
        t.Variable(QStringLiteral("wid"), Metres()->CreateValueFromReal(4.0));
        t.Variable(QStringLiteral("when"), RealIn(m_Second, true)->CreateValueFromReal(100.0));
    }
};

bool MomentSame(double a, double b)
{
    return StatisticsSame(a, b);
}

TEST_F(XkMomentFunctionsTest, ComputedAndFoldedCallsAgree)
{
    const struct
    {
        const char* computed;
        const char* folded;
        double expected;
    } cases[] = {
        { "average(a, e, c)", "average(1, 3)", 2.0 },
        { "skewness(a, b, c, d)", "skew(1, 2, 3, 10)", 1.7636326148 },
        { "harmonic_mean(a, b, 4)", "harmean(1, 2, 4)", 12.0 / 7.0 },
        { "geometric_mean(i, e, j)", "geo_mean(2, 8)", 4.0 },
        { "variance(a, e)", nullptr, XkReal::NativePlusInfinity },
        { "variance(a, c)", "var(1, 3)", 2.0 },
        { "variance(e, e)", nullptr, XkReal::NativeEmpty },
        { "variance_population(e, e)", nullptr, XkReal::NativeEmpty },
        { "standard_deviation(i, j)", "st_dev(2, 8)", std::sqrt(18.0) },
        { "st_dev_p(a, c)", "standard_deviation_population(1, 3)", 1.0 },
        { "var_p(a, c)", "var_p(1, 3)", 1.0 },
        { "kurtosis(a, b, c, 4)", "kurt(1, 2, 3, 4)", -1.2 },
        { "kurtosis(a, b, c)", "kurt(1, 2, 3)", XkReal::NativePlusInfinity },
        { "average_deviation(a, e, c)", "ave_dev(1, 3)", 1.0 },
        { "deviation_squared(a, e, c)", "dev_sq(1, 3)", 2.0 },
        { "average(i, j)", "average(2, 8)", 5.0 },
        { "skewness(reals)", nullptr, 1.7636326148 },
        { "average(reals)", nullptr, 4.0 },
        { "geometric_mean(ints)", nullptr, 4.0 },
        { "variance(ints)", nullptr, 18.0 },
    };
    for (const auto& c : cases) {
        const QString computed = QString::fromUtf8(c.computed);
        SCOPED_TRACE(c.computed);
        EXPECT_TRUE(MomentSame(Run(computed), c.expected)) << c.computed << " = " << Run(computed);
        if (!c.folded)
            continue;
        const QString folded = QString::fromUtf8(c.folded);
        EXPECT_TRUE(MomentSame(Fold(folded), c.expected)) << c.folded << " = " << Fold(folded);
    }
}

TEST_F(XkMomentFunctionsTest, UnitsCarryIntoTheResult)
{
    const XkFunction::Parameter mean = Compile(QStringLiteral("average(len, wid)"));
    EXPECT_TRUE(mean->Value()->Type().Unit()->IsEq(*Metres()->Unit(), true));
    const XkFunction::Parameter variance = Compile(QStringLiteral("variance(len, wid)"));
    EXPECT_TRUE(variance->Value()->Type().Unit()->IsEq(*((*Metres()) ^ 2)->Unit(), true));
    const XkFunction::Parameter kurt = Compile(QStringLiteral("kurtosis(len, wid)"));
    EXPECT_TRUE(kurt->Value()->Type().Unit()->IsEq(*XkRealType::NativeBase()->Unit(), true));
    EXPECT_TRUE(MomentSame(Run(QStringLiteral("variance(len, wid)")), 2.0));
}

TEST_F(XkMomentFunctionsTest, OtherKindsAreRefused)
{
    EXPECT_EQ(Refusal(QStringLiteral("variance(a)")), QStringLiteral("Array expected."));
    EXPECT_EQ(Refusal(QStringLiteral("var(5)")), QStringLiteral("Array expected."));
    const QString unsupported = Refusal(QStringLiteral("variance(a, s)"));
    EXPECT_TRUE(unsupported.contains(QStringLiteral("does not support argument type"))) << unsupported.toStdString();
    EXPECT_EQ(XkFunction::m_pLastCompiledFunction, t.Operator(209));
    EXPECT_EQ(Refusal(QStringLiteral("geo_mean(when, when)")), QStringLiteral("Normal unit expected."));
    EXPECT_EQ(Refusal(QStringLiteral("harmean(when, when)")), QStringLiteral("Normal unit expected."));
}

TEST_F(XkMomentFunctionsTest, PointsInTime)
{
    // Deviations of points in time are spans.
    const XkFunction::Parameter deviation = Compile(QStringLiteral("st_dev(when, when)"));
    EXPECT_FALSE(deviation->Value()->Type().Unit()->IsPoint());
    const XkFunction::Parameter average = Compile(QStringLiteral("average(when, when)"));
    EXPECT_TRUE(average->Value()->Type().Unit()->IsPoint());
}

TEST_F(XkMomentFunctionsTest, ConstantArraysStillRun)
{
    const XkFunction::Parameter node = Compile(QStringLiteral("average(reals)"));
    EXPECT_FALSE(node->IsConstant());
}

} // namespace
