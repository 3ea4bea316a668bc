// Expression texts from the lexer through the parser and the function
// objects to operation code, run in a runtime context: arithmetic with units,
// an if, a call, subscripts and element positions.
#include "XkCompilerTestSupport.h"
#include "XkExpressionTestSupport.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <gtest/gtest.h>

namespace {

class XkExpressionEndToEndTest : public ::testing::Test
{
protected:
    XkExpressionEndToEndTest()
    {
        t.Variable(QStringLiteral("distance"), Kilometres()->CreateValueFromReal(2500.0));
        t.Variable(QStringLiteral("extra"), Metres()->CreateValueFromReal(300.0));
        t.Variable(QStringLiteral("duration"), Seconds()->CreateValueFromReal(60.0));
        t.Real(QStringLiteral("x"), 3.0);
        t.Real(QStringLiteral("y"), 4.0);
        t.Integer(QStringLiteral("n"), 2);
        t.Integer(QStringLiteral("k"), 3);
        const XkValue vector = XkCompilerTestRealArray(3);
        for (int i = 0; i < 3; ++i)
            XkCompilerTestReals(vector)[i] = 10.0 * (i + 1);
        t.Variable(QStringLiteral("v"), vector);
        t.Type(QStringLiteral("T"), XkIntegerType::Create(XkInteger(100), XkInteger(100), XkInteger(3)));
    }

    XkConstPtr<XkType> RealsIn(XkUnitDefinition& base, double scale)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(base, scale, 0.0, false), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    const XkConstPtr<XkType>& Metres() { return m_Metres; }
    const XkConstPtr<XkType>& Kilometres() { return m_Kilometres; }
    const XkConstPtr<XkType>& Seconds() { return m_Seconds; }

    // Compiles the text, closes its code with the return and runs it.
    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }
    double RunReal(const QString& text, XkFunction::Parameter* compiled = nullptr)
    {
        XkFunction::Parameter node = Compile(text);
        EXPECT_EQ(node->TypeEx()->Family(), RealFamily) << text.toStdString();
        double result = -1.0;
        Run(node, &result);
        if (compiled)
            *compiled = node;
        return result;
    }
    int RunInteger(const QString& text)
    {
        XkFunction::Parameter node = Compile(text);
        EXPECT_EQ(node->TypeEx()->Family(), IntegerFamily) << text.toStdString();
        int result = -1;
        Run(node, &result);
        return result;
    }
    void Run(XkFunction::Parameter& node, void* target)
    {
        node->AddReturn();
        context.Execute(nullptr, target, node->Code());
        EXPECT_EQ(context.realStack.Count() + context.integerStack.Count(), 0);
    }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkUnitDefinition m_Second { XkUnit::c_SecondId };
    XkConstPtr<XkType> m_Metres = RealsIn(m_Metre, 1.0);
    XkConstPtr<XkType> m_Kilometres = RealsIn(m_Metre, 1000.0);
    XkConstPtr<XkType> m_Seconds = RealsIn(m_Second, 1.0);
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
};

TEST_F(XkExpressionEndToEndTest, ArithmeticWithUnitsKeepsTheLeftUnit)
{
    XkFunction::Parameter sum;
    // Stored in metres: 2.5 km + 300 m is 2.8 km.
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("distance + extra"), &sum), 2800.0);
    EXPECT_FALSE(sum->IsConstant());
    EXPECT_TRUE(sum->TypeEx()->Compatible(*Kilometres()));
    EXPECT_DOUBLE_EQ(sum->TypeEx()->Unit()->Scale(), 1000.0);
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("(distance - extra) / 2")), 1100.0);
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("x * y - x ^ 2")), 3.0);
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("-x + n")), -1.0);
    EXPECT_EQ(t.Error(QStringLiteral("distance + duration")).toStdString(), "Type or unit mismatch.");
}

TEST_F(XkExpressionEndToEndTest, IntegerArithmeticStaysInteger)
{
    EXPECT_EQ(RunInteger(QStringLiteral("n * k - 1")), 5);
    EXPECT_EQ(RunInteger(QStringLiteral("2 n + k")), 7);
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("k / n")), 1.5);
}

TEST_F(XkExpressionEndToEndTest, IfTakesTheBranchOfItsCondition)
{
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("if x > y then x else y * 2")), 8.0);
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("if x < y and n = 2 then x else 0")), 3.0);
    EXPECT_EQ(RunInteger(QStringLiteral("if(not x < y, 1, n)")), 2);
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("if x < y then n else y")), 2.0);
    // A call of constants is the constant it selects.
    XkFunction::Parameter folded = Compile(QStringLiteral("if 1 < 2 then 10 else 20"));
    EXPECT_TRUE(folded->IsConstant());
    EXPECT_EQ(int(folded->Value()->Integer()), 10);
}

TEST_F(XkExpressionEndToEndTest, CallsSubscriptsAndPositions)
{
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("abs(x - y) + abs y")), 5.0);
    EXPECT_DOUBLE_EQ(RunReal(QStringLiteral("v(2) + v(k)")), 50.0);
    EXPECT_EQ(RunInteger(QStringLiteral("T(n) + T(3)")), 500);
    // Past the cardinality at run time: the empty integer.
    EXPECT_EQ(RunInteger(QStringLiteral("T(n + k)")), int(XkInteger::Empty));
    EXPECT_EQ(t.Error(QStringLiteral("v(1, 2)")).toStdString(), "More subscripts than array dimensions.");
}
} // namespace
