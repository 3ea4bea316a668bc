// Multiplication and division of values, their result types, tolerance and
// zero values, and the protected divisions.
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>

using namespace XkValueArithmetic;

namespace {

using namespace XkTestCodes;

class XkValueMulDiv : public ::testing::Test
{
protected:
    XkArithmeticUnits units;

    XkValue Metres(double x) { return XkQuantity(x, units.metre); }
    XkValue Seconds(double x) { return XkQuantity(x, units.second); }
    bool HasUnit(const XkValue& value, const XkUnit& unit)
    {
        const XkUnit own = value->Type().Unit();
        return own->Compatible(*unit) && own->Scale() == unit->Scale();
    }
};

} // namespace

TEST_F(XkValueMulDiv, ProductsAndQuotientsCarryTheUnitAlgebra)
{
    const XkValue speed = Div(Metres(6), Seconds(2));
    EXPECT_EQ(double(speed->Real()), 3.0);
    EXPECT_TRUE(HasUnit(speed, units.metre / units.second));
    const XkValue product = Mul(Metres(6), Seconds(2));
    EXPECT_EQ(double(product->Real()), 12.0);
    EXPECT_TRUE(HasUnit(product, units.metre * units.second));
    // Unitless quotients are plain reals whatever their scales.
    const XkValue ratio = Div(XkQuantity(10, units.percent), XkQuantity(50, units.percent));
    EXPECT_NEAR(double(ratio->Real()), 0.2, 1e-15);
    EXPECT_EQ(&ratio->Type(), XkRealType::NativeBase());
    EXPECT_TRUE(HasUnit(Div(Metres(3), XkPlainInteger(2)), units.metre));
    const XkValue inverse = Div(XkPlainInteger(3), Metres(2));
    EXPECT_EQ(double(inverse->Real()), 1.5);
    EXPECT_TRUE(HasUnit(inverse, units.metre ^ -1));
}

TEST_F(XkValueMulDiv, IntegerQuotientsAreReal)
{
    const XkValue quotient = Div(XkPlainInteger(7), XkPlainInteger(2));
    EXPECT_EQ(quotient->Type().Family(), RealFamily);
    EXPECT_EQ(double(quotient->Real()), 3.5);
    EXPECT_EQ(int(Mul(XkPlainInteger(7), XkPlainInteger(3))->Integer()), 21);
}

TEST_F(XkValueMulDiv, OrdinaryDivisionByZeroIsIndefinite)
{
    EXPECT_EQ(XkBitsOf(Div(XkPlainReal(1), XkPlainReal(0))), c_IndefiniteBits);
    EXPECT_EQ(XkBitsOf(Div(XkPlainInteger(1), XkPlainInteger(0))), c_IndefiniteBits);
    EXPECT_EQ(XkBitsOf(Div(XkPlainReal(5), XkPlainReal(XkReal::NativeEmpty))), c_IndefiniteBits);
    EXPECT_EQ(XkBitsOf(Div(XkPlainReal(XkReal::NativeEmpty), XkPlainReal(5))), XkReal(XkReal::NativeEmpty).Bits());
    // The default real as zero value selects plain IEEE division.
    const XkValue defaultZero = XkPlainReal(XkReal::NativeDefault);
    EXPECT_EQ(double(DivZ(*XkPlainReal(1), *XkPlainReal(0), defaultZero)->Real()), XkReal::NativePlusInfinity);
    EXPECT_EQ(XkBitsOf(DivZ(*XkPlainReal(0), *XkPlainReal(0), defaultZero)), c_IndefiniteBits);
}

TEST_F(XkValueMulDiv, DivisorToleranceIsAMillionthOfTheDivisorUnit)
{
    const XkValue zero = XkPlainReal(0);
    struct Case
    {
        const char* name;
        XkValue divisor;
        bool takesZeroValue;
    };
    const Case cases[] = {
        { "0.0000005 m", XkQuantity(0.0000005, units.metre), true },
        { "exactly 0.000001 m", XkQuantity(0.000001, units.metre), true },
        { "0.0000008 km", XkQuantity(0.0000008, units.kilometre), true },
        { "0.000002 km", XkQuantity(0.000002, units.kilometre), false },
    };
    for (const Case& c : cases) {
        const XkValue quotient = DivZ(*Metres(1), *c.divisor, zero);
        EXPECT_EQ(double(quotient->Real()) == 0.0, c.takesZeroValue) << c.name;
    }
    // Integer divisors have no tolerance.
    EXPECT_NEAR(double(DivZ(*XkPlainReal(1), *XkPlainInteger(1), zero)->Real()), 1.0, 0);
}

TEST_F(XkValueMulDiv, EmptyAndErrorElements)
{
    EXPECT_EQ(XkBitsOf(Mul(XkPlainReal(XkReal::NativeEmpty), XkPlainReal(XkReal::NativeIndefinite))),
        XkReal(XkReal::NativeEmpty).Bits());
    EXPECT_EQ(XkBitsOf(Mul(XkPlainReal(2), XkErrorType::RefErrorValue())), c_IndefiniteBits);
    EXPECT_EQ(XkErrorCodeOf(Mul(XkErrorType::RefErrorValue(), XkErrorType::NumErrorValue())), int(XkError::RefError));
    EXPECT_EQ(XkErrorCodeOf(Mul(XkErrorType::EmptyValue(), XkErrorType::NumErrorValue())), int(XkError::NumError));
    EXPECT_EQ(XkBitsOf(Mul(XkPlainReal(0), XkPlainReal(XkReal::NativePlusInfinity))), c_IndefiniteBits);
}

TEST_F(XkValueMulDiv, PointUnitsAndOtherKindsAreRefused)
{
    const XkValue date = XkQuantity(1000, units.date);
    EXPECT_EQ(XkErrorCodeOf(Mul(date, XkPlainInteger(2))), int(XkError::UnitError));
    EXPECT_EQ(XkErrorCodeOf(Div(date, date)), int(XkError::UnitError));
    EXPECT_EQ(XkErrorCodeOf(Mul(XkText("a"), XkPlainInteger(2))), int(XkError::TypeError));
    const XkValue mixedProduct = Mul(XkMixed(XkPlainReal(2)), XkText("a"));
    EXPECT_EQ(mixedProduct->Type().Family(), MixedFamily);
    EXPECT_EQ(XkErrorCodeOf(mixedProduct->Specific()), int(XkError::TypeError));
}

TEST_F(XkValueMulDiv, ShapesAndMissingOperands)
{
    const XkValue array = XkRealArray(XkUnit::DefaultUnit(), { 1.0, 2.0, 4.0 });
    const XkValue halves = Div(array, XkPlainReal(2));
    EXPECT_EQ(halves->Dimensions().Get(), array->Dimensions().Get());
    EXPECT_EQ(XkElementAt<XkReal>(halves, 2), 2.0);
    EXPECT_EQ(XkElementAt<XkReal>(Div(XkPlainReal(8), array), 2), 2.0);
    EXPECT_EQ(XkErrorCodeOf(Mul(array, XkRealArray(XkUnit::DefaultUnit(), { 1.0 }))), int(XkError::DimError));

    EXPECT_TRUE(Mul(XkValue(), array).IsNull());
    XkValue target = XkPlainReal(3);
    MulAssign(target, XkValue());
    EXPECT_EQ(double(target->Real()), 3.0);
    DivAssign(target, XkValue());
    EXPECT_EQ(XkBitsOf(target), c_IndefiniteBits);
    XkValue missing;
    DivAssign(missing, XkPlainInteger(4));
    EXPECT_EQ(double(missing->Real()), 0.0);
    const XkValue error = XkErrorType::NumErrorValue();
    EXPECT_EQ(Div(XkValue(), error).Get(), error.Get());
    EXPECT_EQ(XkErrorCodeOf(Div(XkValue(), XkText("a"))), int(XkError::TypeError));
}

TEST_F(XkValueMulDiv, CurrencyQuotientsConvertTheDivisor)
{
    units.model.SetRates({ { "EUR", 1.0 }, { "USD", 1.25 } });
    const XkValue quotient = Div(XkQuantity(16, units.euro), XkQuantity(10, units.dollar) /* 8 EUR */);
    EXPECT_EQ(double(quotient->Real()), 2.0);
    EXPECT_TRUE(quotient->Type().Unit()->GetFactors().isEmpty()) << "EUR / EUR has no unit";
    const XkValue product = Mul(XkQuantity(2, units.euro), XkQuantity(10, units.dollar));
    EXPECT_EQ(double(product->Real()), 16.0);
    EXPECT_TRUE(HasUnit(product, units.euro * units.euro));
}

TEST_F(XkValueMulDiv, ProtectedDivisionWithZeroValues)
{
    EXPECT_EQ(double(DivZ0(XkPlainInteger(5), XkPlainInteger(0))->Real()), 0.0);
    const XkValue metresPerSecond = DivZ0(Metres(5), Seconds(0));
    EXPECT_EQ(double(metresPerSecond->Real()), 0.0);
    EXPECT_TRUE(HasUnit(metresPerSecond, units.metre / units.second));
    EXPECT_EQ(double(DivZ0(XkPlainReal(5), XkPlainReal(0.0000001))->Real()), 0.0);
    EXPECT_EQ(double(DivZ1(XkPlainReal(5), XkPlainReal(0))->Real()), 1.0);

    // The zero value 1 has no unit: a quotient with a unit refuses it as a whole.
    EXPECT_EQ(XkErrorCodeOf(DivZ1(Metres(5), Seconds(2))), int(XkError::UnitError));
    EXPECT_EQ(XkErrorCodeOf(DivZ(XkPlainReal(5), XkPlainReal(2), XkErrorType::NA())), int(XkError::SubscriptError));
    EXPECT_EQ(
        XkBitsOf(DivZ(XkPlainReal(5), XkPlainReal(0), XkErrorType::EmptyValue())), XkReal(XkReal::NativeEmpty).Bits());

    EXPECT_EQ(XkErrorCodeOf(DivZ0(XkPlainReal(5), XkValue())), int(XkError::DivZero));
    EXPECT_EQ(XkErrorCodeOf(DivZ1(XkPlainReal(5), XkValue())), int(XkError::DivZero));
    EXPECT_EQ(double(DivZ0(XkValue(), XkPlainReal(4))->Real()), 0.0);
    EXPECT_EQ(double(DivZ0(XkValue(), XkPlainReal(0))->Real()), 0.0);
}

TEST_F(XkValueMulDiv, MixedQuotientsDivideWhatTheyHold)
{
    const XkValue quotient = Div(XkMixed(Metres(6)), XkMixed(Seconds(2)));
    EXPECT_EQ(quotient->Type().Family(), MixedFamily);
    EXPECT_EQ(double(quotient->Specific()->Real()), 3.0);
    const XkValue mixed = XkIndexArrayOf<XkValue>({ XkPlainReal(6), XkValue() });
    const XkValue elementwise = DivZ0(mixed, XkPlainReal(0));
    EXPECT_EQ(double(XkElementAt<XkValue>(elementwise, 0)->Real()), 0.0);
    EXPECT_EQ(double(XkElementAt<XkValue>(elementwise, 1)->Real()), 0.0) << "0 / 0 with the zero value 0";
}

TEST_F(XkValueMulDiv, ThreeValueForm)
{
    const XkValue speed = DivZOfScalars(Metres(6), Seconds(3), XkValue());
    EXPECT_EQ(double(speed->Real()), 2.0);
    EXPECT_TRUE(HasUnit(speed, units.metre / units.second));
    EXPECT_TRUE(DivZOfScalars(Metres(6), Seconds(0), XkValue()).IsNull());
    const XkValue fallback = XkQuantity(9, units.metre / units.second);
    EXPECT_EQ(DivZOfScalars(Metres(6), Seconds(0), fallback).Get(), fallback.Get());
    EXPECT_EQ(XkErrorCodeOf(DivZOfScalars(Metres(6), Seconds(3), Metres(9))), int(XkError::UnitError));
    EXPECT_EQ(
        XkErrorCodeOf(DivZOfScalars(XkErrorType::NumErrorValue(), XkPlainReal(2), XkValue())), int(XkError::TypeError));
    EXPECT_EQ(double(DivZOfScalars(XkPlainInteger(7), XkPlainInteger(2), XkValue())->Real()), 3.5);
    // At exactly the tolerance this form divides (|b| < eps); the kernel does not (|b| <= eps).
    EXPECT_EQ(double(DivZOfScalars(XkPlainReal(1), XkPlainReal(1e-6), XkValue())->Real()), 1e6);
    EXPECT_EQ(double(XkReal::DivZ(1.0, 1e-6, 0.0, 1e-6)), 0.0);
    EXPECT_EQ(XkErrorCodeOf(DivZOfScalars(XkRealArray(XkUnit::DefaultUnit(), { 1.0 }), XkPlainReal(2), XkValue())),
        int(XkError::DimError));
}
