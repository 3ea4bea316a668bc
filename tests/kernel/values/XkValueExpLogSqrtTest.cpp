// Exponential, logarithm and square root of scalar values.
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmeticFakes.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace XkValueArithmetic;

namespace {

class XkValueExpLogSqrt : public ::testing::Test
{
protected:
    XkArithmeticUnits units;
};

} // namespace

TEST_F(XkValueExpLogSqrt, ExpAndLogTakeUnitlessNumbers)
{
    const XkValue one = Exp(*XkPlainInteger(0));
    EXPECT_EQ(double(one->Real()), 1.0);
    EXPECT_EQ(&one->Type(), XkRealType::NativeBase());
    EXPECT_EQ(double(Log(*XkPlainReal(1))->Real()), 0.0);
    EXPECT_EQ(double(Log(*XkQuantity(50, units.percent))->Real()), std::log(0.5));
    EXPECT_EQ(XkErrorCodeOf(Exp(*XkQuantity(2, units.metre))), int(XkError::UnitError));
    EXPECT_EQ(XkErrorCodeOf(Exp(*XkErrorType::NumErrorValue())), int(XkError::TypeError));
    EXPECT_EQ(XkErrorCodeOf(Exp(*XkMixed(XkPlainReal(1)))), int(XkError::TypeError));
    EXPECT_EQ(XkBitsOf(Log(*XkPlainReal(-1))), 0xFFF8000000000000ull);
}

TEST_F(XkValueExpLogSqrt, SqrtHalvesTheUnit)
{
    const XkValue root = Sqrt(XkQuantity(9, units.metre ^ 2));
    EXPECT_EQ(double(root->Real()), 3.0);
    EXPECT_TRUE(root->Type().Unit()->Compatible(*units.metre));
    EXPECT_EQ(XkErrorCodeOf(Sqrt(XkQuantity(9, units.metre))), int(XkError::UnitError));
    const XkValue rootTwo = Sqrt(XkPlainInteger(2));
    EXPECT_EQ(double(rootTwo->Real()), 1.4142135623730951);
    EXPECT_EQ(&rootTwo->Type(), XkRealType::NativeBase());
    EXPECT_EQ(XkBitsOf(Sqrt(XkPlainReal(-4))), 0xFFF8000000000000ull);
    EXPECT_TRUE(Sqrt(XkPlainReal(XkReal::NativeEmpty))->IsEmpty());
    EXPECT_TRUE(Sqrt(XkValue()).IsNull());
    const XkValue mixedRoot = Sqrt(XkMixed(XkQuantity(16, units.metre ^ 2)));
    EXPECT_EQ(mixedRoot->Type().Family(), MixedFamily);
    EXPECT_EQ(double(mixedRoot->Specific()->Real()), 4.0);
}

TEST_F(XkValueExpLogSqrt, ArraysAreRefusedAsAWhole)
{
    const XkValue mixed = XkIndexArrayOf<XkValue>({ XkPlainReal(4) });
    EXPECT_EQ(XkErrorCodeOf(Sqrt(mixed)), int(XkError::DimError));
    EXPECT_EQ(XkErrorCodeOf(Exp(*XkRealArray(XkUnit::DefaultUnit(), { 1.0 }))), int(XkError::DimError));
}
