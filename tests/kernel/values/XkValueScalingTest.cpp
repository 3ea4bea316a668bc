// Scaling of a scalar value by a plain number, and a number divided by a
// value.
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>

using namespace XkValueArithmetic;

namespace {

class XkValueScaling : public ::testing::Test
{
protected:
    XkArithmeticUnits units;
};

} // namespace

TEST_F(XkValueScaling, ResultTypesDependOnTheForm)
{
    const XkConstPtr<XkType> bounded(
        new XkRealType(units.metre, XkReal(0.0), XkReal(10.0), XkUnit::ContinuousUnit(), Fixpoints));
    const XkValue threeMetres = XkValueArithmetic::Detail::NewScalar<XkReal>(*bounded, 3.0);

    const XkValue timesReal = Mul(threeMetres, XkReal(2.0));
    EXPECT_EQ(double(timesReal->Real()), 6.0);
    EXPECT_EQ(&timesReal->Type(), bounded->Unconstrained());
    const XkValue timesInteger = Mul(XkInteger(2), threeMetres);
    EXPECT_EQ(double(timesInteger->Real()), 6.0);
    EXPECT_EQ(&timesInteger->Type(), bounded.Get());
    const XkValue overInteger = Div(threeMetres, XkInteger(2));
    EXPECT_EQ(double(overInteger->Real()), 1.5);
    EXPECT_EQ(&overInteger->Type(), bounded.Get());
    const XkValue overReal = Div(threeMetres, XkReal(2.0));
    EXPECT_EQ(double(overReal->Real()), 1.5);
    EXPECT_EQ(&overReal->Type(), XkRealType::NativeBase());
}

TEST_F(XkValueScaling, IntegersAndSpecialValues)
{
    EXPECT_EQ(int(Mul(XkPlainInteger(7), XkInteger(3))->Integer()), 21);
    EXPECT_EQ(int(Div(XkPlainInteger(7), XkInteger(2))->Integer()), 3);
    EXPECT_EQ(double(Div(XkPlainInteger(7), XkReal(2.0))->Real()), 3.5);
    EXPECT_TRUE(Mul(XkPlainReal(XkReal::NativeEmpty), XkReal(2.0))->IsEmpty());
    EXPECT_EQ(XkBitsOf(Div(XkReal(2.0), XkPlainReal(XkReal::NativeEmpty))), 0xFFF8000000000000ull);
    EXPECT_EQ(XkErrorCodeOf(Mul(XkQuantity(1000, units.date), XkReal(2.0))), int(XkError::UnitError));
}

TEST_F(XkValueScaling, NumberOverValueTakesTheInverseUnit)
{
    const XkValue perMetre = Div(XkReal(1.0), XkQuantity(2, units.metre));
    EXPECT_EQ(double(perMetre->Real()), 0.5);
    EXPECT_TRUE(perMetre->Type().Unit()->Compatible(*(units.metre ^ -1)));
    const XkValue overZero = Div(XkReal(1.0), XkQuantity(0, units.metre));
    EXPECT_EQ(XkBitsOf(overZero), 0xFFF8000000000000ull);
    EXPECT_TRUE(overZero->Type().Unit()->Compatible(*(units.metre ^ -1)));
}

TEST_F(XkValueScaling, ErrorsMixedValuesAndMissingValues)
{
    const XkValue error = XkErrorType::NumErrorValue();
    EXPECT_EQ(Mul(error, XkReal(2.0)).Get(), error.Get());
    const XkValue copy = Div(XkReal(2.0), error);
    EXPECT_NE(copy.Get(), error.Get());
    EXPECT_EQ(XkErrorCodeOf(copy), int(XkError::NumError));

    const XkValue eight = Mul(XkMixed(XkQuantity(4, units.metre)), XkReal(2.0));
    EXPECT_EQ(eight->Type().Family(), RealFamily);
    EXPECT_EQ(double(eight->Real()), 8.0);
    EXPECT_EQ(XkErrorCodeOf(Div(XkMixed(XkPlainReal(4)), XkReal(2.0))), int(XkError::TypeError));

    EXPECT_TRUE(Mul(XkValue(), XkReal(2.0)).IsNull());
    EXPECT_EQ(int(Div(XkValue(), XkInteger(2))->Integer()), 0);
    EXPECT_EQ(XkErrorCodeOf(Div(XkReal(2.0), XkValue())), int(XkError::DivZero));
}

// A mixed array is its own inner value: scaling it must not recurse.
TEST_F(XkValueScaling, ArraysAreRefusedAsAWhole)
{
    const XkValue mixed = XkIndexArrayOf<XkValue>({ XkPlainReal(1), XkPlainReal(2) });
    EXPECT_EQ(XkErrorCodeOf(Mul(mixed, XkReal(2.0))), int(XkError::DimError));
    EXPECT_EQ(XkErrorCodeOf(Mul(mixed, XkInteger(2))), int(XkError::DimError));
    EXPECT_EQ(XkErrorCodeOf(Div(XkRealArray(units.metre, { 1.0 }), XkReal(2.0))), int(XkError::DimError));
    EXPECT_EQ(XkErrorCodeOf(Div(XkInteger(1), XkRealArray(units.metre, { 1.0 }))), int(XkError::DimError));
}
