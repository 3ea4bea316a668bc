// min, max, minz, maxz, first and last compiled from text: argument lists
// fold when constant and run alike otherwise, one array argument always
// runs, a type argument gives a constant limit, and the refusals.
#include "kernel/functions/statistics/XkMinMaxFunctions.h"

#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/functions/statistics/XkStatisticsTestSupport.h"
#include "kernel/types/XkStringType.h"

namespace {

const double c_ExtremeEmpty = XkReal::NativeEmpty;
const double c_ExtremeIndefinite = XkReal::NativeIndefinite;

class XkMinMaxFunctionsTest : public XkStatisticsCompileTest
{
protected:
    XkMinMaxFunctionsTest()
    {
        t.Real(QStringLiteral("three"), 3.0);
        t.Real(QStringLiteral("five"), 5.0);
        t.Real(QStringLiteral("e"), c_ExtremeEmpty);
        t.Real(QStringLiteral("ind"), c_ExtremeIndefinite);
        t.Real(QStringLiteral("minus2"), -2.0);
        t.Integer(QStringLiteral("i5"), 5);
        t.Variable(QStringLiteral("ie"), XkIntegerType::NativeBase()->CreateValue(XkInteger::Empty));
        t.Variable(QStringLiteral("lower_b"), XkStringType::NativeBase()->CreateValue(QStringLiteral("b")));
        t.Variable(QStringLiteral("upper_b"), XkStringType::NativeBase()->CreateValue(QStringLiteral("B")));
        t.Variable(QStringLiteral("lower_a"), XkStringType::NativeBase()->CreateValue(QStringLiteral("a")));
        t.Variable(QStringLiteral("reals"),
            StatisticsTestVector<XkReal>(*XkRealType::NativeBase(), { 3.0, c_ExtremeEmpty, 7.0, -2.0 }));
        t.Variable(QStringLiteral("lone"), StatisticsTestVector<XkReal>(*XkRealType::NativeBase(), { c_ExtremeEmpty }));
        t.Variable(QStringLiteral("ints"),
            StatisticsTestVector<XkInteger>(*XkIntegerType::NativeBase(), { XkInteger::Empty, 5, 2 }));
        t.Variable(QStringLiteral("texts"), StatisticsTestVector<QString>(*XkStringType::NativeBase(),
                                                { QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a") }));
        t.Variable(QStringLiteral("len"), Metres()->CreateValueFromReal(2.0));
        t.Variable(QStringLiteral("dur"), RealIn(m_Second)->CreateValueFromReal(2.0));
    }

    // Runs a computed call and gives its result as a real (integers by
    // their value, texts as 0 with the text in m_Text).
    double RunAny(const QString& text)
    {
        XkFunction::Parameter node = Compile(text);
        EXPECT_FALSE(node->IsConstant()) << text.toStdString();
        XkFunction::OpCodes code = node->Code();
        XkCompilerTestRun(context, code);
        switch (node->TypeEx()->Family()) {
        case RealFamily:
            return context.realStack.Pop();
        case StringFamily:
            m_Text = context.PopString();
            return 0.0;
        default:
            return XkElementDetail::CodeToReal(context.integerStack.Pop());
        }
    }

    QString m_Text;
};

TEST_F(XkMinMaxFunctionsTest, ListsFoldAndRunAlike)
{
    const struct
    {
        const char* computed;
        const char* folded;
        double expected;
    } cases[] = {
        { "max(three, e, five)", "max(3, 5)", 5.0 },
        { "max(three, ind)", nullptr, c_ExtremeIndefinite },
        { "max(e, e)", nullptr, c_ExtremeEmpty },
        { "min(e, five)", "min(5, 7)", 5.0 },
        { "min(five, e)", nullptr, 5.0 },
        { "min(five, ind)", nullptr, c_ExtremeIndefinite },
        { "min(ind, five)", nullptr, c_ExtremeIndefinite },
        { "maxz(e, minus2)", "maxz(-2, 0)", 0.0 },
        { "minz(e, three)", nullptr, 0.0 },
        { "maxz(e, e)", nullptr, 0.0 },
        { "max(i5, ie, 2)", "max(5, 2)", 5.0 },
        { "minz(i5, ie)", "minz(5, 0)", 0.0 },
        { "first(e, 2, three)", "first(2, 3)", 2.0 },
        { "last(1, 2, e)", nullptr, 2.0 },
        { "first(e)", nullptr, c_ExtremeEmpty },
        { "max(i5, three)", "max(5, 3.5)", 5.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computed);
        const double computed = RunAny(QString::fromUtf8(c.computed));
        EXPECT_TRUE(StatisticsSame(computed, c.expected)) << computed;
        if (c.folded) {
            const double folded = Fold(QString::fromUtf8(c.folded));
            EXPECT_TRUE(StatisticsSame(folded, c.expected)) << folded;
        }
    }
}

TEST_F(XkMinMaxFunctionsTest, TextsByCodeUnits)
{
    RunAny(QStringLiteral("max(lower_b, upper_b, lower_a)"));
    EXPECT_EQ(m_Text, QStringLiteral("b"));
    RunAny(QStringLiteral("min(lower_b, upper_b, lower_a)"));
    EXPECT_EQ(m_Text, QStringLiteral("B"));
    RunAny(QStringLiteral("min(texts)"));
    EXPECT_EQ(m_Text, QStringLiteral("B"));
    RunAny(QStringLiteral("first(lower_b, lower_a)"));
    EXPECT_EQ(m_Text, QStringLiteral("b"));
}

TEST_F(XkMinMaxFunctionsTest, ArraysAlwaysRun)
{
    EXPECT_TRUE(StatisticsSame(RunAny(QStringLiteral("max(reals)")), 7.0));
    EXPECT_TRUE(StatisticsSame(RunAny(QStringLiteral("min(reals)")), -2.0));
    EXPECT_TRUE(StatisticsSame(RunAny(QStringLiteral("maxz(lone)")), c_ExtremeEmpty));
    EXPECT_TRUE(StatisticsSame(RunAny(QStringLiteral("min(ints)")), 2.0));
    // The prototype holds the computed value, of the array's type.
    const XkFunction::Parameter node = Compile(QStringLiteral("max(reals)"));
    EXPECT_EQ(double(node->Value()->Real()), 7.0);
}

TEST_F(XkMinMaxFunctionsTest, UnitsFollowTheFirstArgumentWithOne)
{
    const QString refusal = Refusal(QStringLiteral("max(3, len)"));
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    const XkFunction::Parameter node = Compile(QStringLiteral("max(3, len)"));
    EXPECT_TRUE(node->Value()->Type().Unit()->IsEq(*Metres()->Unit(), true));
    EXPECT_EQ(Refusal(QStringLiteral("max(len, dur)")), QStringLiteral("Type or unit mismatch."));
}

TEST_F(XkMinMaxFunctionsTest, TypeForms)
{
    t.Type(QStringLiteral("small"), XkConstPtr<XkType>(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(4))));
    const XkFunction::Parameter node = Compile(QStringLiteral("max(small)"));
    EXPECT_TRUE(node->IsConstant());
    EXPECT_EQ(int(node->Value()->Integer()), 4);
    EXPECT_EQ(int(Compile(QStringLiteral("min(small)"))->Value()->Integer()), 1);
    t.Type(QStringLiteral("words"), XkConstPtr<XkType>(XkStringType::NativeBase()));
    EXPECT_EQ(Refusal(QStringLiteral("max(words)")), QStringLiteral("Type has no maximum value."));
    EXPECT_EQ(Refusal(QStringLiteral("minz(small)")), QStringLiteral("Type not supported."));
}

TEST_F(XkMinMaxFunctionsTest, Refusals)
{
    EXPECT_EQ(Refusal(QStringLiteral("min(five)")), QStringLiteral("Array expected."));
    EXPECT_EQ(Refusal(QStringLiteral("first(reals)")), QStringLiteral("Scalar expected."));
    EXPECT_TRUE(Refusal(QStringLiteral("minz(lower_a, lower_b)")).contains(QStringLiteral("does not support argument type")));
    EXPECT_TRUE(Refusal(QStringLiteral("maxz(texts)")).contains(QStringLiteral("does not support argument type")));
    EXPECT_EQ(XkFunction::m_pLastCompiledFunction, t.Operator(408));
    EXPECT_EQ(Refusal(QStringLiteral("max()")), QStringLiteral("Too few parameters."));
}

} // namespace
