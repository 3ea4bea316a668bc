// Covariance, correlation, pearson and its square over two arrays, and the
// scalar transforms fisher, inverse fisher, standardise and confidence
// interval, compiled from text.
#include "kernel/functions/statistics/XkPairedFunctions.h"

#include "kernel/functions/statistics/XkPairedStatistics.h"
#include "kernel/functions/statistics/XkStatisticsTestSupport.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkStringType.h"

namespace {

constexpr int c_PairedIE = XkElementCode::Empty;
const double c_PairedPE = XkReal::NativeEmpty;

class XkPairedFunctionsTest : public XkStatisticsCompileTest
{
protected:
    XkPairedFunctionsTest()
    {
        const XkType& reals = *XkRealType::NativeBase();
        const XkType& ints = *XkIntegerType::NativeBase();
        t.Variable(QStringLiteral("x3"), StatisticsTestVector<XkReal>(reals, { 1.0, 2.0, 3.0 }));
        t.Variable(QStringLiteral("down3"), StatisticsTestVector<XkInteger>(ints, { 3, 2, 1 }));
        t.Variable(QStringLiteral("same3"), StatisticsTestVector<XkInteger>(ints, { 5, 5, 5 }));
        t.Variable(QStringLiteral("x4"), StatisticsTestVector<XkReal>(reals, { 1.0, 2.0, 3.0, 4.0 }));
        t.Variable(QStringLiteral("y4"), StatisticsTestVector<XkInteger>(ints, { 2, 4, 6, 9 }));
        t.Variable(QStringLiteral("gapx"), StatisticsTestVector<XkReal>(reals, { 1.0, 2.0, 3.0, c_PairedPE }));
        t.Variable(QStringLiteral("gapy"), StatisticsTestVector<XkInteger>(ints, { 2, 4, c_PairedIE, 9 }));
        t.Variable(QStringLiteral("none"), StatisticsTestVector<XkReal>(reals, { c_PairedPE, c_PairedPE, c_PairedPE }));
        t.Variable(QStringLiteral("ind3"), StatisticsTestVector<XkReal>(reals, { 1.0, XkReal::NativeIndefinite, 3.0 }));
        t.Variable(QStringLiteral("m3"), StatisticsTestVector<XkReal>(*Metres(), { 1.0, 2.0, 4.0 }));
        t.Variable(QStringLiteral("s3"), StatisticsTestVector<XkReal>(*RealIn(m_Second), { 1.0, 3.0, 2.0 }));
        t.Variable(QStringLiteral("texts"), StatisticsTestVector<QString>(*XkStringType::NativeBase(),
                                                { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
        t.Real(QStringLiteral("half"), 0.5);
        t.Real(QStringLiteral("e"), c_PairedPE);
        t.Real(QStringLiteral("five"), 5.0);
        t.Integer(QStringLiteral("fifty"), 50);
        t.Variable(QStringLiteral("len"), Metres()->CreateValueFromReal(2.0));
    }
};

TEST_F(XkPairedFunctionsTest, PairedStatistics)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        { "covariance(x3, x3)", 2.0 / 3.0 },
        { "correl(x3, x3)", 1.0 },
        { "pearson(x3, x3)", 1.0 },
        { "rsq(x3, x3)", 1.0 },
        { "covar(x4, y4)", 2.875 },
        { "covar(y4, x4)", 2.875 },
        { "correlation(x4, y4)", 0.9943767 },
        { "pearson(x4, y4)", 0.9943767 },
        { "covar(gapx, gapy)", 0.5 },
        { "correl(gapx, gapy)", 1.0 },
        { "covar(x3, down3)", -2.0 / 3.0 },
        { "correl(x3, down3)", -1.0 },
        { "covar(same3, x3)", 0.0 },
        { "correl(same3, x3)", XkReal::NativeIndefinite },
        { "pearson(same3, x3)", XkReal::NativeIndefinite },
        { "covar(none, x3)", XkReal::NativeIndefinite },
        { "covar(ind3, x3)", XkReal::NativeIndefinite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double result = Run(QString::fromUtf8(c.text));
        EXPECT_TRUE(std::fabs(result - c.expected) < 1e-6 || StatisticsSame(result, c.expected)) << result;
    }
}

TEST_F(XkPairedFunctionsTest, ResultTypes)
{
    EXPECT_EQ(&Compile(QStringLiteral("rsq(x3, x3)"))->Value()->Type(), t.m.table.PercentType());
    EXPECT_EQ(&Compile(QStringLiteral("correl(m3, s3)"))->Value()->Type(), XkRealType::NativeBase());
    const XkUnit metreSecond = XkUnit(m_Metre, 1.0, 0.0, false) * XkUnit(m_Second, 1.0, 0.0, false);
    EXPECT_TRUE(Compile(QStringLiteral("covar(m3, s3)"))->Value()->Type().Unit()->IsEq(*metreSecond, true));
    EXPECT_TRUE(Compile(QStringLiteral("covar(down3, m3)"))->Value()->Type().Unit()->IsEq(*Metres()->Unit(), true));
    EXPECT_EQ(&Compile(QStringLiteral("covar(down3, x3)"))->Value()->Type(), XkRealType::NativeBase());
}

TEST_F(XkPairedFunctionsTest, PairedArgumentsAreChecked)
{
    EXPECT_EQ(Refusal(QStringLiteral("covar(x3, x4)")), QStringLiteral("Dimension mismatch."));
    EXPECT_EQ(Refusal(QStringLiteral("pearson(texts, x3)")), QStringLiteral("Real or integer expected."));
    EXPECT_EQ(Refusal(QStringLiteral("pearson(x3, texts)")), QStringLiteral("Real or integer expected."));
    EXPECT_EQ(XkFunction::m_pLastCompiledFunction, t.Operator(214));
    EXPECT_EQ(Refusal(QStringLiteral("covar(x3)")), QStringLiteral("Too few parameters."));
}

TEST_F(XkPairedFunctionsTest, TransformsComputedAndFolded)
{
    const struct
    {
        const char* computed;
        const char* folded;
        double expected;
    } cases[] = {
        { "fisher(half)", "fisher(0.5)", 0.5493061443340549 },
        { "fisher(e)", "fisher(0)", 0.0 },
        { "fisher(half * 2)", "fisher(1)", XkReal::NativePlusInfinity },
        { "fisher(half * 4)", "fisher(2)", XkReal::NativeIndefinite },
        { "inverse_fisher(fisher(half))", "invfisher(0.5493061443340549)", 0.5 },
        { "invfisher(e)", nullptr, -1.0 },
        { "standardise(five, 3, 2)", "standardise(5, 3, 2)", 1.0 },
        { "standardise(five, 3, 0)", "standardise(5, 3, 0)", XkReal::NativePlusInfinity },
        { "confidence_interval(0.05, 2.5, fifty)", "confidence(0.05, 2.5, 50)", 0.6929519 },
        { "confidence(0.05, 2.5, fifty - 50)", "confidence(0.05, 2.5, 0)", XkReal::NativeIndefinite },
        { "confidence(0.05, half - half, fifty)", "confidence(0.05, 0, 50)", XkReal::NativeIndefinite },
        { "confidence(e, 2.5, fifty)", nullptr, XkReal::NativeEmpty },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computed);
        const double computed = Run(QString::fromUtf8(c.computed));
        EXPECT_TRUE(std::fabs(computed - c.expected) < 1e-6 || StatisticsSame(computed, c.expected)) << computed;
        if (c.folded) {
            const double folded = Fold(QString::fromUtf8(c.folded));
            EXPECT_TRUE(std::fabs(folded - c.expected) < 1e-6 || StatisticsSame(folded, c.expected)) << folded;
        }
    }
    // Written as a prefix operator.
    EXPECT_EQ(Fold(QStringLiteral("fisher 0.5")), Fold(QStringLiteral("fisher(0.5)")));
}

TEST_F(XkPairedFunctionsTest, TransformArgumentsAreChecked)
{
    EXPECT_EQ(Refusal(QStringLiteral("fisher(len)")), QStringLiteral("Type or unit mismatch."));
    EXPECT_EQ(Refusal(QStringLiteral("standardise(len, 3, 2)")), QStringLiteral("Type or unit mismatch."));
    EXPECT_TRUE(Refusal(QStringLiteral("standardise(len, len, len)")).isEmpty());
    // The interval has the deviation's unit.
    EXPECT_TRUE(
        Compile(QStringLiteral("confidence(0.05, len, fifty)"))->Value()->Type().Unit()->IsEq(*Metres()->Unit(), true));
}

TEST(XkPairedStatistics, KernelsOverViews)
{
    const double x[] = { 1.0, 2.0, 3.0, 4.0 };
    const int y[] = { 2, 4, 6, 9 };
    const XkCArr<double> xs { x, 4 };
    const XkCArr<int> ys { y, 4 };
    EXPECT_DOUBLE_EQ(double(XkCoVar<XkReal, XkInteger>(xs, ys)), 2.875);
    EXPECT_NEAR(double(XkCorrel<XkReal, XkInteger>(xs, ys)), 0.99438, 5e-6);
    EXPECT_NEAR(double(XkPearson<XkReal, XkInteger>(xs, ys)), 0.99438, 5e-6);
    const int infinite[] = { XkElementCode::PlusInfinity, 1, 2, 3 };
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(double(XkCoVar<XkInteger, XkReal>(XkCArr<int> { infinite, 4 }, xs))));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(double(XkPearson<XkReal, XkReal>(XkCArr<double> { x, 0 }, xs))));
}

} // namespace
