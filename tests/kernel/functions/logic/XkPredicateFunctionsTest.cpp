// The special-value constants and the predicates compiled from text: the
// constants of each kind, the element rules folded and computed alike, the
// kind decided from the type, the refusals and what a call leaves in the
// code.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/logic/XkPredicateFunctions.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int c_PredicateTestTrue = 1;
constexpr int c_PredicateTestFalse = 0;
constexpr int c_PredicateTestEmpty = int(0x80000001);
constexpr int c_PredicateTestIndefinite = 0x7FFFFFFF;

class XkPredicateFunctionsTest : public ::testing::Test
{
protected:
    XkPredicateFunctionsTest()
    {
        t.Real(QStringLiteral("x"), 3.0);
        t.Real(QStringLiteral("zero"), -0.0);
        t.Real(QStringLiteral("tiny"), 1e-310);
        t.Real(QStringLiteral("small"), 2e-308);
        t.Real(QStringLiteral("e"), XkReal::NativeEmpty);
        t.Real(QStringLiteral("dflt"), XkReal::NativeDefault);
        t.Real(QStringLiteral("inf"), XkReal::NativePlusInfinity);
        t.Real(QStringLiteral("minf"), XkReal::NativeMinusInfinity);
        t.Real(QStringLiteral("ind"), XkReal::NativeIndefinite);
        t.Integer(QStringLiteral("n"), 7);
        t.Integer(QStringLiteral("nzero"), 0);
        t.Integer(QStringLiteral("nind"), XkElementCode::Indefinite);
        t.Integer(QStringLiteral("ninf"), XkElementCode::MinusInfinity);
        t.Variable(QStringLiteral("s"), XkStringType::NativeBase()->CreateValue(QStringLiteral("t")));
        t.Variable(QStringLiteral("f"), XkLogicalType::NativeBase()->CreateValue(XkLogical::False));
        t.Variable(QStringLiteral("le"), XkLogicalType::NativeBase()->CreateValue(XkLogical::Empty));
        t.Variable(QStringLiteral("div0"), XkErrorType::NativeBase()->CreateValue(XkError::DivZero));
        t.Variable(QStringLiteral("na"), XkErrorType::NativeBase()->CreateValue(XkError::SubscriptError));
        t.Variable(QStringLiteral("dim"), XkErrorType::NativeBase()->CreateValue(XkError::DimError));
        t.Variable(QStringLiteral("eind"), XkErrorType::NativeBase()->CreateValue(XkError::Indefinite));
        t.Variable(QStringLiteral("eempty"), XkErrorType::NativeBase()->CreateValue(XkError::Empty));
        t.Variable(QStringLiteral("mempty"), XkMixedType::EmptyValue());
    }

    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }
    // The code of a scalar logical or integer result: the folded constant or
    // what the code computes.
    int Code(const char* text)
    {
        XkFunction::Parameter node = Compile(QString::fromUtf8(text));
        const int family = node->TypeEx()->Family();
        EXPECT_TRUE(family == LogicalFamily || family == IntegerFamily) << text;
        if (node->IsConstant())
            return family == LogicalFamily ? int(node->Value()->Logical()) : int(node->Value()->Integer());
        int result = -1;
        node->AddReturn();
        context.Execute(nullptr, &result, node->Code());
        return result;
    }
    std::string Error(const char* text) { return t.Error(QString::fromUtf8(text)).toStdString(); }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
};

TEST_F(XkPredicateFunctionsTest, ConstantsTakeTheKindOfTheirArgument)
{
    const XkFunction::Parameter empty = Compile(QStringLiteral("empty()"));
    ASSERT_TRUE(empty->IsConstant());
    EXPECT_EQ(empty->Value()->Type().Family(), ErrorFamily);
    EXPECT_EQ(int(empty->Value()->Error()), c_PredicateTestEmpty);
    EXPECT_EQ(int(Compile(QStringLiteral("indefinite()"))->Value()->Error()), c_PredicateTestIndefinite);
    EXPECT_EQ(int(Compile(QStringLiteral("infinity()"))->Value()->Integer()), XkElementCode::PlusInfinity);

    // Of a value: its type's special value; the argument leaves no code.
    const XkFunction::Parameter integer = Compile(QStringLiteral("empty(n)"));
    EXPECT_TRUE(integer->IsConstant());
    EXPECT_EQ(integer->Value()->Type().Family(), IntegerFamily);
    EXPECT_EQ(int(integer->Value()->Integer()), c_PredicateTestEmpty);
    const XkFunction::Parameter real = Compile(QStringLiteral("indefinite(x)"));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(double(real->Value()->Real())));
    EXPECT_EQ(Compile(QStringLiteral("indefinite(s)"))->Value()->String(), QStringLiteral("?"));
    EXPECT_EQ(Compile(QStringLiteral("empty(s)"))->Value()->String(), QString());
    EXPECT_EQ(int(Compile(QStringLiteral("indefinite(f)"))->Value()->Logical()), c_PredicateTestIndefinite);
    EXPECT_TRUE(Compile(QStringLiteral("empty(mempty)"))->Value()->IsEmpty());
    EXPECT_EQ(double(Compile(QStringLiteral("infinity(x)"))->Value()->Real()), XkReal::NativePlusInfinity);

    EXPECT_EQ(Error("infinity(f)"), "Numeric type (integer or real) expected.");
    EXPECT_EQ(Error("infinity(s)"), "Numeric type (integer or real) expected.");
    EXPECT_EQ(Error("empty(1, 2)"), "Too many parameters.");
}

TEST_F(XkPredicateFunctionsTest, SpecialValuePredicatesFollowTheElementRules)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        // The default real is an empty-coded real.
        { "'is empty' dflt", c_PredicateTestTrue },
        { "'is indefinite'(dflt)", c_PredicateTestFalse },
        { "'is normal'(dflt)", c_PredicateTestFalse },
        { "'is null' dflt", c_PredicateTestTrue },
        { "'is empty' e", c_PredicateTestTrue },
        { "'is empty' x", c_PredicateTestFalse },
        // Zero, negative zero and magnitudes below 2^-1023 are null.
        { "'is null' zero", c_PredicateTestTrue },
        { "'is null' tiny", c_PredicateTestTrue },
        { "'is null' small", c_PredicateTestFalse },
        { "'is null' ind", c_PredicateTestIndefinite },
        { "'is null' nzero", c_PredicateTestTrue },
        { "'is null' nind", c_PredicateTestIndefinite },
        { "'is null' f", c_PredicateTestFalse },
        { "'is null' le", c_PredicateTestTrue },
        { "'is null' s", c_PredicateTestFalse },
        { "'is normal'(inf)", c_PredicateTestTrue },
        { "'is finite'(inf)", c_PredicateTestFalse },
        { "'is infinity'(ind)", c_PredicateTestFalse },
        { "'is infinity'(minf)", c_PredicateTestTrue },
        { "'is infinity'(ninf)", c_PredicateTestTrue },
        { "'is infinity'(n)", c_PredicateTestFalse },
        { "'is finite'(n)", c_PredicateTestTrue },
        { "'is finite'(ninf)", c_PredicateTestFalse },
        { "'is normal'(ninf)", c_PredicateTestTrue },
        { "'is indefinite'(nind)", c_PredicateTestTrue },
        { "'is indefinite'(ind)", c_PredicateTestTrue },
        { "'is normal'(le)", c_PredicateTestFalse },
        { "'is finite'(f)", c_PredicateTestTrue },
        { "'is indefinite'(eind)", c_PredicateTestTrue },
        { "'is empty' eempty", c_PredicateTestTrue },
        { "'is normal'(div0)", c_PredicateTestTrue },
        // A null mixed element is empty and null.
        { "'is empty' mempty", c_PredicateTestTrue },
        { "'is null' mempty", c_PredicateTestTrue },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Code(c.text), c.expected);
    }
    // Constants fold with the same rules.
    EXPECT_EQ(Code("'is null' 1e-310"), c_PredicateTestTrue);
    EXPECT_EQ(Code("'is null' 1e-308"), c_PredicateTestTrue);
    EXPECT_EQ(Code("'is null' 2e-308"), c_PredicateTestFalse);
    EXPECT_EQ(Code("'is null' 0"), c_PredicateTestTrue);
    EXPECT_EQ(Code("'is null' empty(x)"), c_PredicateTestTrue);
    EXPECT_EQ(Code("'is null' indefinite(n)"), c_PredicateTestIndefinite);
    EXPECT_EQ(Code("'is finite'(infinity())"), c_PredicateTestFalse);
    EXPECT_EQ(Code("'is empty' empty(mempty)"), c_PredicateTestTrue);
    EXPECT_EQ(Code("'is null' empty(mempty)"), c_PredicateTestTrue);
}

TEST_F(XkPredicateFunctionsTest, OneOperationFollowsAComputedArgumentAndNoneAConstant)
{
    const XkFunction::Parameter computed = Compile(QStringLiteral("'is empty' x"));
    ASSERT_FALSE(computed->IsConstant());
    const XkFunction::OpCodes& code = computed->Code();
    XkFunction::Operation last = nullptr;
    std::memcpy(&last, code.Data() + code.Size() - 8, 8);
    EXPECT_EQ(last, &IsEmptyOp<XkReal>);
    EXPECT_EQ(computed->TypeEx()->Family(), LogicalFamily);

    const XkFunction::Parameter folded = Compile(QStringLiteral("'is empty' 5"));
    EXPECT_TRUE(folded->IsConstant());
    // A text is always normal, finite and never indefinite, even computed.
    EXPECT_TRUE(Compile(QStringLiteral("'is normal'(s)"))->IsConstant());
    EXPECT_EQ(Code("'is normal'(s)"), c_PredicateTestTrue);
    EXPECT_EQ(Code("'is finite'(s)"), c_PredicateTestTrue);
    EXPECT_EQ(Code("'is indefinite'(s)"), c_PredicateTestFalse);
}

TEST_F(XkPredicateFunctionsTest, PredicatesRefuseKindsWithoutTheirSpecialValues)
{
    EXPECT_EQ(Error("'is infinity'(f)"), "Numeric type (integer or real) expected.");
    EXPECT_EQ(Error("'is infinity'(s)"), "Numeric type (integer or real) expected.");
    EXPECT_EQ(Error("'is normal'(mempty)"), "'is normal' does not support argument type mixed");
    // "is empty" and "is null" stand only before their operand.
    EXPECT_NE(Error("'is empty'(x, x)"), "");
}

TEST_F(XkPredicateFunctionsTest, KindPredicatesDecideFromTheType)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "'is logical'(f)", c_PredicateTestTrue },
        { "'is number'(n)", c_PredicateTestTrue },
        { "'is number'(s)", c_PredicateTestFalse },
        { "'is integer'(x)", c_PredicateTestFalse },
        { "'is real'(x)", c_PredicateTestTrue },
        { "'is text'(s)", c_PredicateTestTrue },
        { "'is nontext'(s)", c_PredicateTestFalse },
        { "'is nontext'(mempty)", c_PredicateTestTrue },
        { "'is text'(mempty)", c_PredicateTestFalse },
        { "'is error'(eempty)", c_PredicateTestTrue },
        { "'is error'(5)", c_PredicateTestFalse },
        { "'is na'(na)", c_PredicateTestTrue },
        { "'is na'(div0)", c_PredicateTestFalse },
        { "'is na'(s)", c_PredicateTestFalse },
        { "'error type'(div0)", 2 },
        { "'error type'(dim)", 9 },
        { "'error type'(eind)", c_PredicateTestEmpty },
        { "'error type'(5)", c_PredicateTestEmpty },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Code(c.text), c.expected);
    }
    // Decided by the type: no operation, even over a computed argument.
    EXPECT_TRUE(Compile(QStringLiteral("'is error'(x)"))->IsConstant());
    EXPECT_FALSE(Compile(QStringLiteral("'error type'(div0)"))->IsConstant());
}

TEST_F(XkPredicateFunctionsTest, MixedOperationsLookAtTheElementsOwnType)
{
    const auto run = [this](XkFunction::Operation operation, const XkValue& element) {
        context.PushValue(element);
        EXPECT_EQ(operation(context), 8);
        return context.integerStack.Pop();
    };
    const XkValue number = XkIntegerType::NativeBase()->CreateValue(XkInteger(3));
    const XkValue text = XkStringType::NativeBase()->CreateValue(QStringLiteral("a"));
    const XkValue na = XkErrorType::NativeBase()->CreateValue(XkError::SubscriptError);
    EXPECT_EQ(run(IsNumberOp, number), c_PredicateTestTrue);
    EXPECT_EQ(run(IsIntegerOp, number), c_PredicateTestTrue);
    EXPECT_EQ(run(IsTextOp, text), c_PredicateTestTrue);
    EXPECT_EQ(run(IsNonTextOp, text), c_PredicateTestFalse);
    EXPECT_EQ(run(IsNonTextOp, XkValue()), c_PredicateTestTrue);
    EXPECT_EQ(run(IsErrorOp, XkValue()), c_PredicateTestFalse);
    EXPECT_EQ(run(IsMixedNaOp, na), c_PredicateTestTrue);
    EXPECT_EQ(run(MixedErrorTypeOp, na), 7);
    EXPECT_EQ(run(MixedErrorTypeOp, number), c_PredicateTestEmpty);
    EXPECT_EQ(run(IsNullOp<XkValue>, XkIntegerType::NativeBase()->CreateValue(XkInteger(0))), c_PredicateTestTrue);
    EXPECT_EQ(run(IsEmptyOp<XkValue>, XkValue()), c_PredicateTestTrue);
}

} // namespace
