// The scalar number functions: sign, abs, even and odd, the parity tests,
// the factorials, gamma, combin, permut and volatile. Every case is also
// computed from a variable, so a folded constant must have the bits of the
// run-time result.
#include "kernel/functions/math/XkArithmeticFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/functions/math/XkScalarOps.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {
using XkScalarFunctionsTest = XkScalarFunctionsFixture;

constexpr int c_IE = XkElementCode::Empty;
constexpr int c_II = XkElementCode::Indefinite;
constexpr int c_IPInf = XkElementCode::PlusInfinity;
constexpr int c_IMInf = XkElementCode::MinusInfinity;

TEST_F(XkScalarFunctionsTest, SignAndAbsoluteValue)
{
    EXPECT_EQ(R("sign(%1)", "-0.0"), B(0.0));
    EXPECT_EQ(R("sign(%1)", "-2.5"), B(-1.0));
    EXPECT_EQ(I("sign(%1)", "-7"), -1);
    EXPECT_EQ(I("sign(%1)", "0"), 0);
    EXPECT_EQ(XkScalarRules::Sign(XkInteger(c_IPInf)), 1);
    EXPECT_EQ(int(XkScalarRules::Sign(XkInteger(c_IE))), c_IE);
    EXPECT_EQ(int(XkScalarRules::Sign(XkInteger(c_IMInf))), -1);
    EXPECT_EQ(B(XkScalarRules::Sign(XkReal::NativeEmpty)), c_ScalarEmpty);
    EXPECT_EQ(I("abs(%1)", "-5"), 5);
    EXPECT_EQ(I("abs %1", "-5"), 5);
    EXPECT_EQ(R("abs(%1)", "-2.5"), B(2.5));
    EXPECT_EQ(int(XkScalarRules::Abs(XkInteger(c_IMInf))), c_IPInf);
    EXPECT_EQ(int(XkScalarRules::Abs(XkInteger(c_IE))), c_IE);
    EXPECT_EQ(int(XkScalarRules::Abs(XkInteger(c_II))), c_II);
    // abs keeps the unit; the real stays negative zero.
    XkFunction::Parameter metres = Compile(QStringLiteral("abs(len)"));
    EXPECT_FALSE(metres->TypeEx()->Unit().IsNull());
    EXPECT_EQ(Bits(metres, false), B(5.0));
    EXPECT_EQ(B(XkScalarRules::Abs(-0.0)), B(-0.0));
}

TEST_F(XkScalarFunctionsTest, EvenOddAndParity)
{
    const struct
    {
        const char* function;
        const char* argument;
        int result;
    } integers[] = {
        { "even(%1)", "3", 4 },
        { "even(%1)", "-3", -4 },
        { "even(%1)", "2", 2 },
        { "even(%1)", "0", 0 },
        { "even(%1)", "2147483645", c_IPInf },
        { "even(%1)", "-2147483645", c_IMInf },
        { "odd(%1)", "0", 1 },
        { "odd(%1)", "2", 3 },
        { "odd(%1)", "-2", -3 },
        { "odd(%1)", "5", 5 },
    };
    for (const auto& c : integers)
        EXPECT_EQ(I(c.function, c.argument), c.result) << c.function << c.argument;
    EXPECT_EQ(R("even(%1)", "2.1"), B(4.0));
    EXPECT_EQ(R("odd(%1)", "-0.5"), B(-1.0));
    EXPECT_EQ(R("odd(%1)", "1.5"), B(3.0));
    EXPECT_EQ(R("odd(%1)", "0.0"), B(1.0));
    for (int code : { c_IE, c_II, c_IPInf, c_IMInf, int(XkElementCode::Invalid) }) {
        EXPECT_EQ(int(XkScalarRules::Even(XkInteger(code))), code);
        EXPECT_EQ(int(XkScalarRules::Odd(XkInteger(code))), code);
    }

    EXPECT_EQ(int(XkScalarRules::IsEven(XkInteger(4))), XkLogical::True);
    EXPECT_EQ(int(XkScalarRules::IsEven(XkInteger(-3))), XkLogical::False);
    EXPECT_EQ(int(XkScalarRules::IsEven(2.5)), XkLogical::Indefinite);
    EXPECT_EQ(int(XkScalarRules::IsEven(-4.0)), XkLogical::True);
    EXPECT_EQ(int(XkScalarRules::IsEven(-3.0)), XkLogical::False);
    // The operations push a logical on the integer stack; "is odd" negates.
    context.realStack.Push(2.5);
    IsOddRealOp(context);
    EXPECT_EQ(context.integerStack.Pop(), XkLogical::Indefinite);
    context.integerStack.Push(-3);
    IsOddIntOp(context);
    EXPECT_EQ(context.integerStack.Pop(), XkLogical::True);
    context.integerStack.Push(4);
    IsEvenIntOp(context);
    EXPECT_EQ(context.integerStack.Pop(), XkLogical::True);
    EXPECT_EQ(int(XkScalarRules::IsEven(XkReal::NativeEmpty)), XkLogical::Empty);
    EXPECT_EQ(int(XkScalarRules::IsEven(XkReal::NativePlusInfinity)), XkLogical::Indefinite);
    EXPECT_EQ(int(XkScalarRules::IsEven(XkInteger(c_IE))), XkLogical::Empty);
    EXPECT_EQ(int(XkScalarRules::IsEven(XkInteger(c_IPInf))), XkLogical::Indefinite);
    EXPECT_EQ(int(XkLogical::Not(int(XkScalarRules::IsEven(XkReal::NativeEmpty)))), XkLogical::Empty);
}

TEST_F(XkScalarFunctionsTest, FactorialsAndGamma)
{
    EXPECT_EQ(R("%1!", "0"), B(1.0));
    EXPECT_EQ(R("%1!", "5"), B(120.0));
    EXPECT_TRUE(std::isfinite(std::bit_cast<double>(R("%1!", "170"))));
    EXPECT_EQ(R("%1!", "171"), c_ScalarPlusInf);
    EXPECT_EQ(R("(%1)!", "-1"), c_ScalarIndefinite);
    EXPECT_EQ(R("%1!!", "5"), B(15.0));
    EXPECT_EQ(R("%1!!", "6"), B(48.0));
    EXPECT_EQ(R("%1!!", "29"), B(6190283353629375.0));
    EXPECT_DOUBLE_EQ(std::bit_cast<double>(R("%1!!", "31")), 31 * 6190283353629375.0);
    EXPECT_EQ(R("(%1)!!", "-1"), c_ScalarIndefinite);

    EXPECT_EQ(R("gamma(%1)", "5"), B(24.0));
    EXPECT_DOUBLE_EQ(std::bit_cast<double>(R("gamma(%1)", "0.5")), std::sqrt(std::acos(-1.0)));
    EXPECT_EQ(R("gamma(%1)", "0.0"), c_ScalarEmpty);
    EXPECT_EQ(R("gamma(%1)", "-2.0"), c_ScalarEmpty);
    context.realStack.Push(0.0);
    LogGammaOp(context);
    EXPECT_EQ(B(context.realStack.Pop()), c_ScalarPlusInf);
}

TEST_F(XkScalarFunctionsTest, CombinationsAndPermutations)
{
    EXPECT_EQ(B(std::bit_cast<double>(R("combin(%1, 2)", "5"))), B(10.0));
    EXPECT_EQ(R("permut(%1, 2)", "5"), B(20.0));
    EXPECT_EQ(R("combin(%1, 6)", "5"), c_ScalarIndefinite);
    EXPECT_EQ(R("combin(%1, -1)", "5"), c_ScalarIndefinite);
    EXPECT_EQ(R("combin(%1, 0)", "5"), B(1.0));
    EXPECT_EQ(R("combin(%1, 1)", "171"), c_ScalarPlusInf);
    EXPECT_EQ(R("combin(%1, 100)", "200"), c_ScalarIndefinite);
    EXPECT_EQ(R("combin(5, %1)", "2"), B(10.0));
}

TEST_F(XkScalarFunctionsTest, VolatileKeepsTheValueButNeverFolds)
{
    XkFunction::Parameter node = Compile(QStringLiteral("volatile(3) * 2"));
    EXPECT_FALSE(node->IsConstant());
    EXPECT_EQ(int(Bits(node, false)), 6);
    EXPECT_TRUE(Compile(QStringLiteral("sign(3) * 2"))->IsConstant());
}

TEST_F(XkScalarFunctionsTest, KindsAndUnitsThatRefuse)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "sign(s)", "Real or integer expected." },
        { "even(s)", "Real or integer expected." },
        { "sign(date)", "Normal unit expected." },
        { "abs(date)", "Normal unit expected." },
        { "abs(s)", "Real or integer expected." },
        { "2.0!", "Integer expected." },
        { "s!!", "Integer expected." },
        { "gamma(len)", "Type or unit mismatch." },
        { "gamma(s)", "Real or integer expected." },
        { "combin(s, 1)", "Type or unit mismatch." },
        { "sign(len)", "" },
        { "gamma(3)", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}
} // namespace

namespace {
TEST_F(XkScalarFunctionsTest, NamesOfTwoWordsAreWrittenJoinedOrQuoted)
{
    // A definition reads a space as the end of a name; names compare
    // without white space and "_", so "is even" is written as below.
    for (const char* text : { "is_even(4)", "iseven(4)", "'is odd' 3", "loggamma(3)", "round_down(2.5)" })
        EXPECT_EQ(t.Error(QString::fromUtf8(text)).toStdString(), "") << text;
    EXPECT_EQ(t.Error(QStringLiteral("is even(4)")).toStdString(), "Name is is unknown.");
}
} // namespace
