// The typed operations of "+", "-", "*", "/", the protected divisions and
// "div", run from hand-built entries: stacks and pop order, array shapes
// with null operands and owned result storage, the element rules at their
// special values, and the agreement of every operation with the value
// arithmetic that folds constants.
#include "kernel/functions/math/XkArithmeticOps.h"

#include "XkArithmeticOpsTestSupport.h"
#include "kernel/units/XkTime.h"
#include "kernel/values/XkValueArithmetic.h"

#include <cmath>
#include <limits>

using namespace XkOpsTest;

namespace {

constexpr int c_Empty = XkElementCode::Empty;
constexpr int c_Indefinite = XkElementCode::Indefinite;
constexpr int c_PlusInfinity = XkElementCode::PlusInfinity;
constexpr int c_MinusInfinity = XkElementCode::MinusInfinity;
const double c_Inf = std::numeric_limits<double>::infinity();
const double c_RealEmpty = XkReal::NativeEmpty;
const double c_RealDefault = XkReal::NativeDefault;
const double c_RealIndefinite = XkReal::NativeIndefinite;
constexpr int c_NA = 6; // "#N/A"
constexpr int c_DivZero = 1; // "#DIV/0!"

class XkArithmeticOpsTest : public ::testing::Test
{
protected:
    // Runs a scalar-scalar entry on two elements and returns its result.
    template <class L, class R, class Res> Res RunScalar(const Entry& entry, const L& left, const R& right)
    {
        m.Push(left);
        m.Push(right);
        const int32_t size = m.Run(entry);
        EXPECT_EQ(size, entry.code.Size());
        Res result = m.Pop<Res>();
        EXPECT_TRUE(m.Balanced());
        return result;
    }

    Machine m;
};

} // namespace

// ---- Integers ----------------------------------------------------------------------------------------

TEST_F(XkArithmeticOpsTest, IntegerSumsAndDifferencesSaturateAndKeepSpecialCodes)
{
    const struct
    {
        const char* name;
        bool subtract;
        int left, right, expected;
    } cases[] = {
        { "max + 1 saturates", false, 2147483645, 1, c_PlusInfinity },
        { "max + 10 saturates", false, 2147483645, 10, c_PlusInfinity },
        { "min - 1 saturates", true, -2147483645, 1, c_MinusInfinity },
        { "5 + empty", false, 5, c_Empty, 5 },
        { "empty - 5 negates", true, c_Empty, 5, -5 },
        { "5 - empty", true, 5, c_Empty, 5 },
        { "inf - inf", true, c_PlusInfinity, c_PlusInfinity, c_Indefinite },
        { "inf + -inf", false, c_PlusInfinity, c_MinusInfinity, c_Indefinite },
        { "indefinite + 1", false, c_Indefinite, 1, c_Indefinite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Entry entry(c.subtract ? &SubScalarScalarOp<XkInteger, XkInteger, XkInteger>
                                     : &AddScalarScalarOp<XkInteger, XkInteger, XkInteger>);
        EXPECT_EQ(int(RunScalar<XkInteger, XkInteger, XkInteger>(entry, c.left, c.right)), c.expected);
    }
}

TEST_F(XkArithmeticOpsTest, IntegerArraysSaturateWithoutSpecialOperands)
{
    // Ordinary operands whose sums or differences leave the finite range,
    // among elements that stay in it: a wrapped result may look ordinary.
    const XkValue left = ArrayOf<XkInteger>({ 2147483645, 2147483645, -2147483645, 5, 1 });
    const XkValue right = ArrayOf<XkInteger>({ 1, 2147483645, 2147483645, -7, 2147483644 });
    const struct
    {
        const char* name;
        XkFunction::Operation operation;
        std::vector<int> expected;
    } cases[] = {
        { "sum", &AddArrayArrayOp<XkInteger, XkInteger, XkInteger>, { c_PlusInfinity, c_PlusInfinity, 0, -2, 2147483645 } },
        { "difference", &SubArrayArrayOp<XkInteger, XkInteger, XkInteger>,
            { 2147483644, 0, c_MinusInfinity, 12, -2147483643 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XkValue result = Array<XkInteger>(5);
        m.PushArray(left);
        m.PushArray(right);
        m.Run(Entry(c.operation).Result(result));
        m.PopArray();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(int(Elements<XkInteger>(result)[i]), c.expected[size_t(i)]) << i;
    }
    // One element past the range, the others ordinary, through a scalar.
    const XkValue result = Array<XkInteger>(3);
    const XkValue small = ArrayOf<XkInteger>({ 1, -2147483645, 3 });
    m.PushArray(small);
    m.Push(XkInteger(-1));
    m.Run(Entry(&AddArrayScalarOp<XkInteger, XkInteger, XkInteger>).Result(result));
    m.PopArray();
    EXPECT_EQ(int(Elements<XkInteger>(result)[0]), 0);
    EXPECT_EQ(int(Elements<XkInteger>(result)[1]), c_MinusInfinity);
    EXPECT_EQ(int(Elements<XkInteger>(result)[2]), 2);
    EXPECT_TRUE(m.Balanced());
}

TEST_F(XkArithmeticOpsTest, MixedKindScalarsPopFromTheirOwnStacks)
{
    // Integer + real: the real (right) comes off the real stack, the integer
    // off the integer stack, and the sum goes on the real stack.
    m.context.integerStack.Push(7);
    m.context.realStack.Push(0.5);
    m.context.integerStack.Push(99); // below nothing: the operation must not read it
    m.context.integerStack.Pop();
    EXPECT_EQ(m.Run(Entry(&AddScalarScalarOp<XkInteger, XkReal, XkReal>)), 8);
    EXPECT_EQ(m.context.realStack.Pop(), 7.5);
    EXPECT_TRUE(m.Balanced());

    const struct
    {
        const char* name;
        int integer;
        double real;
        double expected;
    } cases[] = {
        { "empty integer + 2.5", c_Empty, 2.5, 2.5 },
        { "indefinite integer + 2.5", c_Indefinite, 2.5, c_RealIndefinite },
        { "max integer converts exactly", 2147483645, 0.0, 2147483645.0 },
        { "plus infinity code", c_PlusInfinity, 1.0, c_Inf },
        { "0x80000000 is indefinite", int(0x80000000u), 1.0, c_RealIndefinite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Entry entry(&AddScalarScalarOp<XkInteger, XkReal, XkReal>);
        EXPECT_EQ(Bits(RunScalar<XkInteger, XkReal, XkReal>(entry, c.integer, c.real)), Bits(c.expected));
    }
}

// ---- Reals, texts and errors -------------------------------------------------------------------------

TEST_F(XkArithmeticOpsTest, RealSumsAndDifferencesFollowTheSpecialValueRules)
{
    const struct
    {
        const char* name;
        bool subtract;
        double left, right, expected;
    } cases[] = {
        { "empty + default keeps the right", false, c_RealEmpty, c_RealDefault, c_RealDefault },
        { "empty - default keeps the left", true, c_RealEmpty, c_RealDefault, c_RealEmpty },
        { "+inf + -inf", false, c_Inf, -c_Inf, c_RealIndefinite },
        { "+inf - +inf", true, c_Inf, c_Inf, c_RealIndefinite },
        { "1 - empty", true, 1.0, c_RealEmpty, 1.0 },
        { "empty - 1", true, c_RealEmpty, 1.0, -1.0 },
        { "empty - +inf", true, c_RealEmpty, c_Inf, -c_Inf },
        { "indefinite + empty", false, c_RealIndefinite, c_RealEmpty, c_RealIndefinite },
        { "empty + indefinite", false, c_RealEmpty, c_RealIndefinite, c_RealIndefinite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Entry entry(
            c.subtract ? &SubScalarScalarOp<XkReal, XkReal, XkReal> : &AddScalarScalarOp<XkReal, XkReal, XkReal>);
        EXPECT_EQ(Bits(RunScalar<XkReal, XkReal, XkReal>(entry, c.left, c.right)), Bits(c.expected));
    }
}

TEST_F(XkArithmeticOpsTest, ErrorsMeetNumbersTextsAndErrors)
{
    const Entry realError(&AddScalarScalarOp<XkReal, XkError, XkReal>);
    EXPECT_EQ(Bits(RunScalar<XkReal, XkError, XkReal>(realError, 3.0, c_NA)), Bits(c_RealIndefinite));
    EXPECT_EQ(Bits(RunScalar<XkReal, XkError, XkReal>(realError, 3.0, c_Empty)), Bits(3.0));
    const Entry integerError(&AddScalarScalarOp<XkInteger, XkError, XkInteger>);
    EXPECT_EQ(int(RunScalar<XkInteger, XkError, XkInteger>(integerError, 3, 5)), c_Indefinite);

    const Entry errors(&AddScalarScalarOp<XkError, XkError, XkError>);
    EXPECT_EQ(int(RunScalar<XkError, XkError, XkError>(errors, c_DivZero, 2)), c_DivZero);
    EXPECT_EQ(int(RunScalar<XkError, XkError, XkError>(errors, c_Empty, c_NA)), c_NA);
    const Entry errorDifference(&SubScalarScalarOp<XkError, XkError, XkError>);
    EXPECT_EQ(int(RunScalar<XkError, XkError, XkError>(errorDifference, c_NA, c_Empty)), c_NA);

    const Entry texts(&AddScalarScalarOp<QString, QString, QString>);
    EXPECT_EQ((RunScalar<QString, QString, QString>(texts, QStringLiteral("ab"), QStringLiteral("cd"))), "abcd");
    EXPECT_EQ((RunScalar<QString, QString, QString>(texts, QString(), QStringLiteral("cd"))), "cd");
    const Entry textError(&AddScalarScalarOp<QString, XkError, QString>);
    EXPECT_EQ((RunScalar<QString, XkError, QString>(textError, QStringLiteral("ab"), 3)), "ab?");
    EXPECT_EQ((RunScalar<QString, XkError, QString>(textError, QStringLiteral("ab"), c_Empty)), "ab");
    const Entry errorText(&AddScalarScalarOp<XkError, QString, QString>);
    EXPECT_EQ((RunScalar<XkError, QString, QString>(errorText, 3, QStringLiteral("cd"))), "?cd");
}

TEST_F(XkArithmeticOpsTest, UnaryMinusKeepsEmptyAndIndefinite)
{
    const struct
    {
        const char* name;
        int code, expected;
    } integers[] = {
        { "empty", c_Empty, c_Empty },
        { "indefinite", c_Indefinite, c_Indefinite },
        { "plus infinity", c_PlusInfinity, c_MinusInfinity },
        { "five", 5, -5 },
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.name);
        m.Push(XkInteger(c.code));
        EXPECT_EQ(m.Run(Entry(&SubScalarOp<XkInteger>)), 8);
        EXPECT_EQ(int(m.Pop<XkInteger>()), c.expected);
    }
    for (const double x : { c_RealEmpty, c_RealDefault, c_RealIndefinite }) {
        m.Push(XkReal(x));
        m.Run(Entry(&SubScalarOp<XkReal>));
        EXPECT_EQ(Bits(m.Pop<XkReal>()), Bits(x));
    }
    m.Push(XkReal(0.0));
    m.Run(Entry(&SubScalarOp<XkReal>));
    EXPECT_EQ(Bits(m.Pop<XkReal>()), Bits(-0.0));

    const XkValue operand = ArrayOf<XkReal>({ 1.0, c_RealEmpty, -2.0 });
    const XkValue result = Array<XkReal>(3);
    m.PushArray(operand);
    EXPECT_EQ(m.Run(Entry(&SubArrayOp<XkReal>).Result(result)), 24);
    EXPECT_EQ(m.PopArray(), result->AddressCompact());
    const XkReal* out = Elements<XkReal>(result);
    EXPECT_EQ(double(out[0]), -1.0);
    EXPECT_EQ(Bits(out[1]), Bits(c_RealEmpty));
    EXPECT_EQ(double(out[2]), 2.0);
}

TEST_F(XkArithmeticOpsTest, MonthSpansMoveTimesThroughTheirMonth)
{
    // The empty time counts as January 2000; three months later is April.
    const Entry entry(&AddScalarScalarOp<XkTime, XkMonthSpan, XkTime>);
    const XkReal april = RunScalar<XkReal, XkReal, XkReal>(entry, c_RealEmpty, 3.0);
    EXPECT_EQ(double(april), double(XkTime(2000, 3, 1, 0, 0, 0.0).Value()));
    const double noon = double(XkTime(2001, 5, 10, 12, 0, 0.0).Value());
    const XkReal same = RunScalar<XkReal, XkReal, XkReal>(entry, noon, c_RealEmpty);
    EXPECT_NEAR(double(same), noon, 1e-3);
    const Entry back(&SubScalarScalarOp<XkTime, XkMonthSpan, XkTime>);
    EXPECT_EQ(double(RunScalar<XkReal, XkReal, XkReal>(back, april, 3.0)), double(XkTime(2000, 0, 1, 0, 0, 0.0).Value()));
}

// ---- Array shapes ---------------------------------------------------------------------------------------

TEST_F(XkArithmeticOpsTest, NullArrayOperandsReadAsEmpty)
{
    // Null left: the result is the right array, for every kind.
    {
        const XkValue right = ArrayOf<XkReal>({ 1.5, c_RealDefault, -3.0 });
        const XkValue result = Array<XkReal>(3);
        m.PushArray(nullptr);
        m.PushArray(right);
        EXPECT_EQ(m.Run(Entry(&AddArrayArrayOp<XkReal, XkReal, XkReal>).Result(result)), 24);
        EXPECT_EQ(m.PopArray(), result->AddressCompact());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Bits(Elements<XkReal>(result)[i]), Bits(Elements<XkReal>(right)[i])) << i;
    }
    {
        const XkValue right = ArrayOf<XkInteger>({ 4, c_Indefinite });
        const XkValue result = Array<XkInteger>(2);
        m.PushArray(nullptr);
        m.PushArray(right);
        m.Run(Entry(&AddArrayArrayOp<XkInteger, XkInteger, XkInteger>).Result(result));
        m.PopArray();
        EXPECT_EQ(int(Elements<XkInteger>(result)[0]), 4);
        EXPECT_EQ(int(Elements<XkInteger>(result)[1]), c_Indefinite);
    }
    {
        const XkValue right = ArrayOf<QString>({ QStringLiteral("x"), QString() });
        const XkValue result = Array<QString>(2);
        m.PushArray(nullptr);
        m.PushArray(right);
        m.Run(Entry(&AddArrayArrayOp<QString, QString, QString>).Result(result));
        m.PopArray();
        EXPECT_EQ(Elements<QString>(result)[0], "x");
        EXPECT_TRUE(Elements<QString>(result)[1].isEmpty());
    }
    // Both null: the rule of two empties everywhere.
    {
        const XkValue result = ArrayOf<XkInteger>({ 1, 2 });
        m.PushArray(nullptr);
        m.PushArray(nullptr);
        m.Run(Entry(&AddArrayArrayOp<XkInteger, XkInteger, XkInteger>).Result(result));
        m.PopArray();
        EXPECT_EQ(int(Elements<XkInteger>(result)[0]), c_Empty);
        EXPECT_EQ(int(Elements<XkInteger>(result)[1]), c_Empty);
    }
    EXPECT_TRUE(m.Balanced());
}

TEST_F(XkArithmeticOpsTest, ArrayShapesWriteTheOwnedResultInPlace)
{
    // n = 0: nothing computed, the storage address still pushed.
    const XkValue none = Array<XkReal>(0);
    const XkValue left0 = Array<XkReal>(0);
    m.PushArray(left0);
    m.PushArray(nullptr);
    EXPECT_EQ(m.Run(Entry(&AddArrayArrayOp<XkReal, XkReal, XkReal>).Result(none)), 24);
    EXPECT_EQ(m.PopArray(), none->AddressCompact());

    // A scalar operand is popped once and meets every element; a second run
    // overwrites the first results in the same storage.
    const XkValue left = ArrayOf<XkInteger>({ 1, 2, 3 });
    const XkValue result = Array<XkReal>(3);
    const Entry entry = std::move(Entry(&MulArrayScalarOp<XkInteger, XkReal, XkReal>).Result(result));
    for (const double factor : { 2.0, 10.0 }) {
        m.PushArray(left);
        m.Push(XkReal(factor));
        EXPECT_EQ(m.Run(entry), 24);
        EXPECT_EQ(m.PopArray(), result->AddressCompact());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(double(Elements<XkReal>(result)[i]), (i + 1) * factor);
    }
    // The scalar on the left.
    const XkValue right = ArrayOf<XkReal>({ 1.0, 4.0 });
    const XkValue quotient = Array<XkReal>(2);
    m.Push(XkReal(8.0));
    m.PushArray(right);
    EXPECT_EQ(m.Run(Entry(&DivScalarArrayOp<XkReal, XkReal, XkReal>).Real(c_RealDefault).Real(1e-6).Result(quotient)),
        40);
    m.PopArray();
    EXPECT_EQ(double(Elements<XkReal>(quotient)[0]), 8.0);
    EXPECT_EQ(double(Elements<XkReal>(quotient)[1]), 2.0);
    EXPECT_TRUE(m.Balanced());
}

TEST_F(XkArithmeticOpsTest, MixedArraysAddElementByElement)
{
    const XkValue three = Scalar<XkInteger>(3);
    const XkValue left = ArrayOf<XkValue>({ Scalar<XkInteger>(1), XkValue(), Scalar<XkReal>(2.5) });
    const XkValue result = Array<XkValue>(3);
    m.PushArray(left);
    m.Push(three);
    m.Run(Entry(&AddArrayScalarOp<XkValue, XkValue, XkValue>).Result(result));
    m.PopArray();
    const XkValue* out = Elements<XkValue>(result);
    EXPECT_EQ(int(out[0]->Integer()), 4);
    EXPECT_EQ(int(out[1]->Integer()), 3); // a null element yields the other
    EXPECT_EQ(double(out[2]->CastToReal()), 5.5);
    EXPECT_TRUE(m.Balanced());
}

// ---- Multiplication and division -------------------------------------------------------------------

TEST_F(XkArithmeticOpsTest, ProductsOfSpecialValues)
{
    const Entry reals(&MulScalarScalarOp<XkReal, XkReal, XkReal>);
    const struct
    {
        const char* name;
        double left, right, expected;
    } cases[] = {
        { "empty x indefinite", c_RealEmpty, c_RealIndefinite, c_RealEmpty },
        { "indefinite x 3", c_RealIndefinite, 3.0, c_RealIndefinite },
        { "0 x inf", 0.0, c_Inf, c_RealIndefinite },
        { "overflow", 1e200, 1e200, c_Inf },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bits(RunScalar<XkReal, XkReal, XkReal>(reals, c.left, c.right)), Bits(c.expected));
    }
    const Entry integers(&MulScalarScalarOp<XkInteger, XkInteger, XkInteger>);
    EXPECT_EQ(int(RunScalar<XkInteger, XkInteger, XkInteger>(integers, 3, c_Empty)), c_Empty);
    EXPECT_EQ(int(RunScalar<XkInteger, XkInteger, XkInteger>(integers, 50000, 50000)), c_PlusInfinity);
    EXPECT_EQ(int(RunScalar<XkInteger, XkInteger, XkInteger>(integers, -50000, 50000)), c_MinusInfinity);
    const Entry errorInteger(&MulScalarScalarOp<XkError, XkInteger, XkInteger>);
    EXPECT_EQ(int(RunScalar<XkError, XkInteger, XkInteger>(errorInteger, c_NA, 3)), c_Indefinite);
    EXPECT_EQ(int(RunScalar<XkError, XkInteger, XkInteger>(errorInteger, c_Empty, 3)), c_Empty);
    const Entry errors(&MulScalarScalarOp<XkError, XkError, XkError>);
    EXPECT_EQ(int(RunScalar<XkError, XkError, XkError>(errors, c_NA, c_DivZero)), c_NA);
    EXPECT_EQ(int(RunScalar<XkError, XkError, XkError>(errors, c_Empty, c_DivZero)), c_DivZero);
    EXPECT_EQ(int(RunScalar<XkError, XkError, XkError>(errors, c_Empty, c_Empty)), c_Empty);
}

TEST_F(XkArithmeticOpsTest, PlainAndProtectedQuotients)
{
    const auto divide = [this](auto left, auto right, double zero, double tolerance) {
        using L = decltype(left);
        using R = decltype(right);
        const Entry entry = std::move(Entry(&DivScalarScalarOp<L, R, XkReal>).Real(zero).Real(tolerance));
        EXPECT_EQ(entry.code.Size(), 24);
        return Bits(RunScalar<L, R, XkReal>(entry, left, right));
    };
    const double plain = c_RealDefault;
    EXPECT_EQ(divide(XkInteger(7), XkInteger(2), plain, 1e-6), Bits(3.5));
    EXPECT_EQ(divide(XkReal(1.0), XkReal(0.0), plain, 1e-6), Bits(c_Inf));
    EXPECT_EQ(divide(XkReal(-1.0), XkReal(0.0), plain, 1e-6), Bits(-c_Inf));
    EXPECT_EQ(divide(XkReal(0.0), XkReal(0.0), plain, 1e-6), Bits(c_RealIndefinite));
    EXPECT_EQ(divide(XkInteger(5), XkInteger(c_Empty), plain, 1e-6), Bits(c_Inf));
    EXPECT_EQ(divide(XkReal(c_RealEmpty), XkReal(5.0), plain, 1e-6), Bits(c_RealEmpty));
    EXPECT_EQ(divide(XkReal(c_RealEmpty), XkReal(c_RealEmpty), plain, 1e-6), Bits(c_RealEmpty));
    EXPECT_EQ(divide(XkReal(5.0), XkReal(c_RealIndefinite), plain, 1e-6), Bits(c_RealIndefinite));
    EXPECT_EQ(divide(XkReal(c_RealIndefinite), XkReal(5.0), plain, 1e-6), Bits(c_RealIndefinite));
    EXPECT_EQ(divide(XkInteger(7), XkError(c_Empty), plain, 1e-6), Bits(c_Inf));
    EXPECT_EQ(divide(XkInteger(7), XkError(c_DivZero), plain, 1e-6), Bits(c_RealIndefinite));
    // Protected: divz0, divz1 and divz with a constant alternative.
    EXPECT_EQ(divide(XkReal(5.0), XkReal(0.0000001), 0.0, 1e-6), Bits(0.0));
    EXPECT_EQ(divide(XkReal(5.0), XkReal(0.000002), 0.0, 1e-6), Bits(2500000.0));
    EXPECT_EQ(divide(XkInteger(5), XkInteger(0), 1.0, 1e-6), Bits(1.0));
    EXPECT_EQ(divide(XkInteger(0), XkInteger(0), 1.0, 1e-6), Bits(1.0));
    EXPECT_EQ(divide(XkReal(5.0), XkReal(c_RealEmpty), 7.0, 1e-6), Bits(7.0));
    EXPECT_EQ(divide(XkReal(5.0), XkReal(c_RealIndefinite), 7.0, 1e-6), Bits(c_RealIndefinite));
    EXPECT_EQ(divide(XkReal(5.0), XkReal(-0.0000005), 7.0, 1e-6), Bits(7.0));
    // A tolerance scaled by a divisor unit of scale 1000.
    EXPECT_EQ(divide(XkReal(5.0), XkReal(0.001), 0.0, 1e-3), Bits(0.0));
}

TEST_F(XkArithmeticOpsTest, ComputedAlternativesArePoppedFirst)
{
    const Entry entry = std::move(Entry(&DivNonconstZScalarScalarOp<XkReal, XkReal, XkReal>).Real(1e-6));
    EXPECT_EQ(entry.code.Size(), 16);
    const auto run = [&](double dividend, double divisor, double alternative) {
        m.Push(XkReal(dividend));
        m.Push(XkReal(divisor));
        m.Push(XkReal(alternative));
        EXPECT_EQ(m.Run(entry), 16);
        const double result = m.Pop<XkReal>();
        EXPECT_TRUE(m.Balanced());
        return Bits(result);
    };
    EXPECT_EQ(run(5.0, 0.0, 42.0), Bits(42.0));
    // An alternative that computes to the default real divides plainly.
    EXPECT_EQ(run(5.0, 2.0, c_RealDefault), Bits(2.5));

    // The array member with a null divisor: the alternative everywhere.
    const XkValue dividend = ArrayOf<XkReal>({ 1.0, -2.0 });
    const XkValue result = Array<XkReal>(2);
    m.PushArray(dividend);
    m.PushArray(nullptr);
    m.Push(XkReal(9.0));
    EXPECT_EQ(m.Run(Entry(&DivNonconstZArrayArrayOp<XkReal, XkReal, XkReal>).Real(1e-6).Result(result)), 32);
    m.PopArray();
    EXPECT_EQ(double(Elements<XkReal>(result)[0]), 9.0);
    EXPECT_EQ(double(Elements<XkReal>(result)[1]), 9.0);

    // Plain division over a null divisor: infinities and indefinite.
    const XkValue numbers = ArrayOf<XkInteger>({ 3, -3, 0 });
    const XkValue quotient = Array<XkReal>(3);
    m.PushArray(numbers);
    m.PushArray(nullptr);
    EXPECT_EQ(m.Run(Entry(&DivArrayArrayOp<XkInteger, XkInteger, XkReal>).Real(c_RealDefault).Real(1e-6).Result(quotient)),
        40);
    m.PopArray();
    EXPECT_EQ(Bits(Elements<XkReal>(quotient)[0]), Bits(c_Inf));
    EXPECT_EQ(Bits(Elements<XkReal>(quotient)[1]), Bits(-c_Inf));
    EXPECT_EQ(Bits(Elements<XkReal>(quotient)[2]), Bits(c_RealIndefinite));
    EXPECT_TRUE(m.Balanced());
}

TEST_F(XkArithmeticOpsTest, DivideSelectorsAnswerTheMemberOfTheMask)
{
    EXPECT_EQ((SelectDivideOp<XkInteger, XkReal, XkReal>(0)), (&DivScalarScalarOp<XkInteger, XkReal, XkReal>));
    EXPECT_EQ((SelectDivideOp<XkInteger, XkReal, XkReal>(3)), (&DivArrayArrayOp<XkInteger, XkReal, XkReal>));
    EXPECT_EQ((SelectNonconstZDivideOp<XkError, XkReal, XkReal>(2)),
        (&DivNonconstZScalarArrayOp<XkError, XkReal, XkReal>));
    EXPECT_EQ((SelectDivideOp<XkReal, XkReal, XkReal>(4)), nullptr);
    EXPECT_EQ((SelectNonconstZDivideOp<XkReal, XkReal, XkReal>(7)), nullptr);
}

// ---- Integer division -----------------------------------------------------------------------------------

TEST_F(XkArithmeticOpsTest, IntegerDivisionTruncatesTowardZero)
{
    const Entry integers(&IDivScalarScalarOp<XkInteger, XkInteger, XkInteger>);
    const struct
    {
        const char* name;
        int left, right, expected;
    } codes[] = {
        { "7 div 2", 7, 2, 3 },
        { "-7 div 2", -7, 2, -3 },
        { "7 div -2", 7, -2, -3 },
        { "7 div 0", 7, 0, c_PlusInfinity },
        { "-7 div 0", -7, 0, c_MinusInfinity },
        { "0 div 0", 0, 0, c_Indefinite },
        { "7 div empty", 7, c_Empty, c_PlusInfinity },
        { "empty div 7", c_Empty, 7, c_Empty },
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(RunScalar<XkInteger, XkInteger, XkInteger>(integers, c.left, c.right)), c.expected);
    }
    const Entry errorInteger(&IDivScalarScalarOp<XkError, XkInteger, XkInteger>);
    EXPECT_EQ(int(RunScalar<XkError, XkInteger, XkInteger>(errorInteger, c_DivZero, 3)), c_Indefinite);
    const Entry integerError(&IDivScalarScalarOp<XkInteger, XkError, XkInteger>);
    EXPECT_EQ(int(RunScalar<XkInteger, XkError, XkInteger>(integerError, 3, c_Empty)), c_PlusInfinity);

    const Entry reals(&IDivScalarScalarOp<XkReal, XkReal, XkReal>);
    const struct
    {
        const char* name;
        double left, right, expected;
    } quotients[] = {
        { "7.9 div 1", 7.9, 1.0, 7.0 },
        { "-7.9 div 1", -7.9, 1.0, -7.0 },
        { "0.3 div 0.1 is nudged up", 0.3, 0.1, 3.0 },
        { "-0.3 div 0.1", -0.3, 0.1, -3.0 },
        { "the nudge is capped", 10000000.0, 1.0, 10000000.0 },
        { "1 div 3", 1.0, 3.0, 0.0 },
        { "-1 div 3 is minus zero", -1.0, 3.0, -0.0 },
        { "5.5 div 0", 5.5, 0.0, c_Inf },
        { "0 div 0", 0.0, 0.0, c_RealIndefinite },
        { "5.5 div empty", 5.5, c_RealEmpty, c_Inf },
        { "empty div 2 is indefinite", c_RealEmpty, 2.0, c_RealIndefinite },
    };
    for (const auto& c : quotients) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bits(RunScalar<XkReal, XkReal, XkReal>(reals, c.left, c.right)), Bits(c.expected));
    }
    const Entry integerReal(&IDivScalarScalarOp<XkInteger, XkReal, XkReal>);
    EXPECT_EQ(Bits(RunScalar<XkInteger, XkReal, XkReal>(integerReal, 7, 2.0)), Bits(3.0));
}

// ---- One rule for folding and running -------------------------------------------------------------

namespace {

// The value arithmetic that folds constants, by operator.
enum class FoldOperator
{
    Add,
    Sub,
    Mul,
    Div,
    DivZ0,
    IDiv,
};

XkValue XkArithmeticOpsFold(FoldOperator op, const XkValue& left, const XkValue& right)
{
    switch (op) {
    case FoldOperator::Add:
        return XkValueArithmetic::Add(left, right);
    case FoldOperator::Sub:
        return XkValueArithmetic::Sub(left, right);
    case FoldOperator::Mul:
        return XkValueArithmetic::Mul(left, right);
    case FoldOperator::Div:
        return XkValueArithmetic::DivZ(left, right, Scalar<XkReal>(c_RealDefault));
    case FoldOperator::DivZ0:
        return XkValueArithmetic::DivZ0(left, right);
    case FoldOperator::IDiv:
        return XkValueArithmetic::IDiv(left, right);
    }
    return {};
}

// Every operand pair of the two lists through the operator: folded by the
// value arithmetic on scalars and on arrays, and run by the operation in
// its four shapes; all must give the same bits.
template <class L, class R, class Res>
void XkArithmeticOpsAgree(Machine& m, FoldOperator op, const XkArithmeticRow& row, const std::vector<L>& lefts,
    const std::vector<R>& rights)
{
    const bool divide = op == FoldOperator::Div || op == FoldOperator::DivZ0;
    const double zero = op == FoldOperator::DivZ0 ? 0.0 : c_RealDefault;
    const auto entry = [&](unsigned shape, const XkValue& result) {
        Entry e(row[shape]);
        if (divide)
            e.Real(zero).Real(1e-6);
        if (shape != ScalarScalarShape)
            e.Result(result);
        return e;
    };
    // Array operands: every left element against every right one.
    std::vector<L> leftElements;
    std::vector<R> rightElements;
    for (const L& l : lefts)
        for (const R& r : rights) {
            leftElements.push_back(l);
            rightElements.push_back(r);
        }
    const int n = int(leftElements.size());
    const XkValue leftArray = ArrayOf<L>(leftElements);
    const XkValue rightArray = ArrayOf<R>(rightElements);
    const XkValue foldedArrays = XkArithmeticOpsFold(op, leftArray, rightArray);
    ASSERT_FALSE(foldedArrays.IsNull());
    ASSERT_EQ(foldedArrays->CompactElementCount(), n);

    const XkValue result = Array<Res>(n);
    m.PushArray(leftArray);
    m.PushArray(rightArray);
    m.Run(entry(ArrayArrayShape, result));
    m.PopArray();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const uint64_t folded = Bits(Elements<Res>(foldedArrays)[i]);
        EXPECT_EQ(Bits(Elements<Res>(result)[i]), folded) << "array-array";

        const XkValue leftScalar = Scalar<L>(leftElements[i]);
        const XkValue rightScalar = Scalar<R>(rightElements[i]);
        EXPECT_EQ(Bits(*Elements<Res>(XkArithmeticOpsFold(op, leftScalar, rightScalar))), folded) << "folded scalars";

        m.Push(leftElements[i]);
        m.Push(rightElements[i]);
        m.Run(entry(ScalarScalarShape, {}));
        EXPECT_EQ(Bits(m.Pop<Res>()), folded) << "scalar-scalar";

        const XkValue one = Array<Res>(n);
        m.PushArray(leftArray);
        m.Push(rightElements[i]);
        m.Run(entry(ArrayScalarShape, one));
        m.PopArray();
        EXPECT_EQ(Bits(Elements<Res>(one)[i]), folded) << "array-scalar";
        EXPECT_EQ(Bits(Elements<Res>(XkArithmeticOpsFold(op, leftArray, rightScalar))[i]), folded)
            << "folded array-scalar";

        m.Push(leftElements[i]);
        m.PushArray(rightArray);
        m.Run(entry(ScalarArrayShape, one));
        m.PopArray();
        EXPECT_EQ(Bits(Elements<Res>(one)[i]), folded) << "scalar-array";
    }
    EXPECT_TRUE(m.Balanced());
}

// Every operator over one pair of operand kinds: Res is the result kind of
// the sum, difference and product, IDivRes that of "div"; quotients are real.
template <class L, class R, class Res, class IDivRes>
void XkArithmeticOpsAgreeAll(Machine& m, const std::vector<L>& lefts, const std::vector<R>& rights)
{
    XkArithmeticOpsAgree<L, R, Res>(m, FoldOperator::Add, AddRow<L, R, Res>, lefts, rights);
    XkArithmeticOpsAgree<L, R, Res>(m, FoldOperator::Sub, SubRow<L, R, Res>, lefts, rights);
    XkArithmeticOpsAgree<L, R, Res>(m, FoldOperator::Mul, MulRow<L, R, Res>, lefts, rights);
    XkArithmeticOpsAgree<L, R, XkReal>(m, FoldOperator::Div, DivRow<L, R, XkReal>, lefts, rights);
    XkArithmeticOpsAgree<L, R, XkReal>(m, FoldOperator::DivZ0, DivRow<L, R, XkReal>, lefts, rights);
    XkArithmeticOpsAgree<L, R, IDivRes>(m, FoldOperator::IDiv, IDivRow<L, R, IDivRes>, lefts, rights);
}

const std::vector<XkReal> c_Reals { 0.0, -0.0, 2.5, -7.9, 1e-7, XkReal::NativePlusInfinity, XkReal::NativeMinusInfinity,
    c_RealEmpty, c_RealDefault, c_RealIndefinite };
const std::vector<XkInteger> c_Integers { 0, 7, -7, 2, 2147483645, -2147483645, c_Empty, c_Indefinite, c_PlusInfinity,
    c_MinusInfinity };
const std::vector<XkError> c_Errors { c_Empty, c_DivZero, c_NA };

} // namespace

TEST_F(XkArithmeticOpsTest, FoldedConstantsEqualRunTimeResultsInEveryShape)
{
    {
        SCOPED_TRACE("real, real");
        XkArithmeticOpsAgreeAll<XkReal, XkReal, XkReal, XkReal>(m, c_Reals, c_Reals);
    }
    {
        SCOPED_TRACE("integer, real");
        XkArithmeticOpsAgreeAll<XkInteger, XkReal, XkReal, XkReal>(m, c_Integers, c_Reals);
    }
    {
        SCOPED_TRACE("real, error");
        XkArithmeticOpsAgreeAll<XkReal, XkError, XkReal, XkReal>(m, c_Reals, c_Errors);
    }
    {
        SCOPED_TRACE("integer, integer");
        XkArithmeticOpsAgreeAll<XkInteger, XkInteger, XkInteger, XkInteger>(m, c_Integers, c_Integers);
    }
    {
        SCOPED_TRACE("error, integer");
        XkArithmeticOpsAgreeAll<XkError, XkInteger, XkInteger, XkInteger>(m, c_Errors, c_Integers);
    }
    SCOPED_TRACE("error, error");
    XkArithmeticOpsAgree<XkError, XkError, XkError>(m, FoldOperator::Add, AddRow<XkError, XkError, XkError>, c_Errors, c_Errors);
    XkArithmeticOpsAgree<XkError, XkError, XkError>(m, FoldOperator::Sub, SubRow<XkError, XkError, XkError>, c_Errors, c_Errors);
    XkArithmeticOpsAgree<XkError, XkError, XkError>(m, FoldOperator::Mul, MulRow<XkError, XkError, XkError>, c_Errors, c_Errors);
    XkArithmeticOpsAgree<XkError, XkError, XkReal>(m, FoldOperator::Div, DivRow<XkError, XkError, XkReal>, c_Errors, c_Errors);
    XkArithmeticOpsAgree<XkError, XkError, XkReal>(m, FoldOperator::DivZ0, DivRow<XkError, XkError, XkReal>, c_Errors, c_Errors);
    XkArithmeticOpsAgree<XkError, XkError, XkInteger>(m, FoldOperator::IDiv, IDivRow<XkError, XkError, XkInteger>, c_Errors, c_Errors);
}
