// The operator objects: what the parser asks of them (fixity, precedence,
// associativity), constant folding with units, and the typed operations of
// scalar arithmetic and comparison at their edges.
#include "kernel/functions/math/XkArithmeticFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/functions/logic/XkComparisonOps.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
class XkArithmeticFunctionsTest : public ::testing::Test
{
protected:
    XkBuiltInFunction& Function(int id) { return *t.Operator(id); }

    // Runs code that leaves one element on a stack.
    void Run(XkFunction::OpCodes& code)
    {
        code.End();
        context.Execute(nullptr, nullptr, code);
    }

    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
};

TEST_F(XkArithmeticFunctionsTest, OperatorsAnswerTheirFixityAndPrecedence)
{
    const struct
    {
        int id;
        bool prefix, infix, postfix, function;
        int prefixLevel, infixLevel, associativity;
    } cases[] = {
        { XkBuiltInFunction::OrId, false, true, false, true, 11, 1, 0 },
        { XkBuiltInFunction::XOrId, false, true, false, true, 11, 1, 0 },
        { XkBuiltInFunction::AndId, false, true, false, true, 11, 2, 0 },
        { XkBuiltInFunction::NotId, true, false, false, true, 3, 3, 0 },
        { XkBuiltInFunction::EqualId, false, true, false, false, 4, 4, 0 },
        { XkBuiltInFunction::LessId, false, true, false, false, 4, 4, 0 },
        { XkBuiltInFunction::UnequalId, false, true, false, false, 5, 5, 0 },
        { XkBuiltInFunction::LessOrEqualId, false, true, false, false, 5, 5, 0 },
        { XkBuiltInFunction::GreaterId, false, true, false, false, 5, 5, 0 },
        { XkBuiltInFunction::GreaterOrEqualId, false, true, false, false, 5, 5, 0 },
        { XkBuiltInFunction::AddId, true, true, false, false, 7, 6, 0 },
        { XkBuiltInFunction::SubtractId, true, true, false, false, 7, 6, 0 },
        { XkBuiltInFunction::MultiplyId, false, true, false, false, 7, 7, 0 },
        { XkBuiltInFunction::DivideId, false, true, false, false, 7, 7, 0 },
        { XkBuiltInFunction::SpaceMultiplyId, false, true, false, false, 8, 8, 0 },
        { XkBuiltInFunction::PowerId, false, true, false, false, 9, 9, 1 },
        { XkBuiltInFunction::FactorialId, false, false, true, false, 10, 10, 0 },
        { XkBuiltInFunction::AbsId, true, false, false, true, 11, 11, 0 },
        { XkBuiltInFunction::IfId, false, false, false, true, 11, 11, 0 },
    };
    for (const auto& c : cases) {
        const XkFunction& f = Function(c.id);
        EXPECT_EQ(f.IsPrefix(), c.prefix) << c.id;
        EXPECT_EQ(f.IsInfix(), c.infix) << c.id;
        EXPECT_EQ(f.IsPostfix(), c.postfix) << c.id;
        EXPECT_EQ(f.IsFunction(), c.function) << c.id;
        if (c.prefix) {
            EXPECT_EQ(f.Precedence(XkFunctionSignatures::PrefixPosition), c.prefixLevel) << c.id;
        }
        EXPECT_EQ(f.Precedence(XkFunctionSignatures::InfixPosition), c.infixLevel) << c.id;
        EXPECT_EQ(f.Associativity(), c.associativity) << c.id;
    }
    // The function table holds them by id; the implicit operator has no name.
    EXPECT_EQ(t.m.table.PredefinedFunction(XkBuiltInFunction::PowerId), &Function(XkBuiltInFunction::PowerId));
    EXPECT_TRUE(Function(XkBuiltInFunction::SpaceMultiplyId).Names().isEmpty());
}

TEST_F(XkArithmeticFunctionsTest, ConstantsFoldWithTheirUnits)
{
    // Literals fold to constants; a number plus a text is refused at the text.
    const XkFunction::Parameter folded = [&] {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(QStringLiteral("2 * 3 + 4 / 8"));
        return XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
    }();
    EXPECT_TRUE(folded->IsConstant());
    EXPECT_DOUBLE_EQ(double(folded->Value()->Real()), 6.5);
    EXPECT_EQ(t.Error(QStringLiteral("1 + \"a\"")).toStdString(), "Real or integer expected.");
    EXPECT_EQ(t.Error(QStringLiteral("3.5 !")).toStdString(), "Integer expected.");
}

TEST_F(XkArithmeticFunctionsTest, TypedOperationsAtTheirEdges)
{
    // Integers saturate instead of wrapping.
    const struct
    {
        int32_t (*operation)(XkFunction::RuntimeContext&);
        int left, right, expected;
    } integers[] = {
        { AddScalarScalarOp<XkInteger, XkInteger, XkInteger>, 0x7FFFFFF0, 0x100, int(XkInteger::PlusInfinity) },
        { MulScalarScalarOp<XkInteger, XkInteger, XkInteger>, -0x10000, 0x10000, int(XkInteger::MinusInfinity) },
        { SubScalarScalarOp<XkInteger, XkInteger, XkInteger>, 5, 7, -2 },
    };
    for (const auto& c : integers) {
        XkFunction::OpCodes code;
        code += LiteralValOp<XkInteger>;
        code += int32_t(c.left);
        code += LiteralValOp<XkInteger>;
        code += int32_t(c.right);
        code += c.operation;
        Run(code);
        ASSERT_EQ(context.integerStack.Count(), 1);
        EXPECT_EQ(context.integerStack.Pop(), c.expected) << c.left << " " << c.right;
    }

    // Plain division by zero and by a missing value gives an infinity; a
    // missing real compares as 0.
    for (double divisor : { 0.0, XkReal::NativeEmpty }) {
        XkFunction::OpCodes code;
        code += LiteralValOp<XkReal>;
        code += 1.0;
        code += LiteralValOp<XkReal>;
        code += divisor;
        code += DivScalarScalarOp<XkReal, XkReal, XkReal>;
        code += XkReal::NativeDefault;
        code += 1e-6;
        Run(code);
        EXPECT_EQ(context.realStack.Pop(), XkReal::NativePlusInfinity);
    }
    XkFunction::OpCodes compare;
    compare += LiteralValOp<XkReal>;
    compare += XkReal::NativeEmpty;
    compare += LiteralValOp<XkReal>;
    compare += 1.0;
    compare += CmpScalarScalarOp<XkReal, XkReal, XkLogical>;
    const uint8_t less = XkValue::LessThanFun;
    compare.Append(&less, 1);
    Run(compare);
    EXPECT_EQ(context.integerStack.Pop(), int(XkLogical::True));
}
} // namespace
