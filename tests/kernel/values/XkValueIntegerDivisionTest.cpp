// Integer division of values.
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>

using namespace XkValueArithmetic;

namespace {

class XkValueIntegerDivision : public ::testing::Test
{
protected:
    XkArithmeticUnits units;
};

} // namespace

TEST_F(XkValueIntegerDivision, IntegersTruncateTowardZero)
{
    struct Case
    {
        const char* name;
        int dividend;
        int divisor;
        int expected;
    };
    const Case cases[] = {
        { "7 div 2", 7, 2, 3 },
        { "-7 div 2", -7, 2, -3 },
        { "7 div 0", 7, 0, XkElementCode::PlusInfinity },
        { "-7 div 0", -7, 0, XkElementCode::MinusInfinity },
        { "0 div 0", 0, 0, XkElementCode::Indefinite },
        { "empty div 3", XkElementCode::Empty, 3, XkElementCode::Empty },
        { "5 div empty", 5, XkElementCode::Empty, XkElementCode::PlusInfinity },
    };
    for (const Case& c : cases) {
        const XkValue quotient = IDiv(XkPlainInteger(c.dividend), XkPlainInteger(c.divisor));
        EXPECT_EQ(&quotient->Type(), XkIntegerType::NativeBase()) << c.name;
        EXPECT_EQ(int(quotient->Integer()), c.expected) << c.name;
    }
}

TEST_F(XkValueIntegerDivision, RealsRoundTowardZeroForgivingTinyShortfalls)
{
    struct Case
    {
        const char* name;
        double dividend;
        double divisor;
        quint64 expected;
    };
    const Case cases[] = {
        { "7.5 div 2", 7.5, 2, XkReal(3.0).Bits() },
        { "-7.5 div 2", -7.5, 2, XkReal(-3.0).Bits() },
        { "0.3 div 0.1", 0.3, 0.1, XkReal(3.0).Bits() },
        { "5 div empty", 5, XkReal::NativeEmpty, XkReal(XkReal::NativePlusInfinity).Bits() },
        { "empty div 5", XkReal::NativeEmpty, 5, 0xFFF8000000000000ull },
        { "0 div empty", 0, XkReal::NativeEmpty, 0xFFF8000000000000ull },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XkBitsOf(IDiv(XkPlainReal(c.dividend), XkPlainReal(c.divisor))), c.expected) << c.name;
    const XkValue mixedKinds = IDiv(XkPlainInteger(7), XkPlainReal(2.5));
    EXPECT_EQ(&mixedKinds->Type(), XkRealType::NativeBase());
    EXPECT_EQ(double(mixedKinds->Real()), 2.0);
}

TEST_F(XkValueIntegerDivision, CompatibleUnitsGiveAPureNumber)
{
    const XkValue count = IDiv(XkQuantity(1, units.kilometre), XkQuantity(300, units.metre));
    EXPECT_EQ(double(count->Real()), 3.0);
    EXPECT_EQ(&count->Type(), XkRealType::NativeBase());
    const struct
    {
        const char* name;
        XkValue result;
    } unitErrors[] = {
        { "m div s", IDiv(XkQuantity(1, units.metre), XkQuantity(1, units.second)) },
        { "date div date", IDiv(XkQuantity(9, units.date), XkQuantity(3, units.date)) },
        { "m div integer", IDiv(XkQuantity(1, units.metre), XkPlainInteger(2)) },
        { "integer div m", IDiv(XkPlainInteger(2), XkQuantity(1, units.metre)) },
    };
    for (const auto& c : unitErrors)
        EXPECT_EQ(XkErrorCodeOf(c.result), int(XkError::UnitError)) << c.name;
}

TEST_F(XkValueIntegerDivision, ErrorsKindsShapesAndMissingOperands)
{
    EXPECT_EQ(int(IDiv(XkErrorType::NumErrorValue(), XkPlainInteger(2))->Integer()), XkElementCode::Indefinite);
    EXPECT_EQ(XkErrorCodeOf(IDiv(XkText("a"), XkPlainInteger(2))), int(XkError::TypeError));
    const XkValue regions = XkRealArray(XkUnit::DefaultUnit(), { 7.0, 9.0 });
    const XkValue halves = IDiv(regions, XkPlainReal(2));
    EXPECT_EQ(halves->Dimensions().Get(), regions->Dimensions().Get());
    EXPECT_EQ(XkElementAt<XkReal>(halves, 1), 4.0);
    EXPECT_EQ(XkErrorCodeOf(IDiv(regions, XkRealArray(XkUnit::DefaultUnit(), { 1.0 }))), int(XkError::DimError));
    EXPECT_EQ(double(IDiv(XkValue(), XkPlainReal(4))->Real()), 0.0);
    const XkValue error = XkErrorType::NumErrorValue();
    EXPECT_EQ(IDiv(XkValue(), error).Get(), error.Get());
    EXPECT_EQ(XkErrorCodeOf(IDiv(XkPlainReal(4), XkValue())), int(XkError::DivZero));
    const XkValue mixed = IDiv(XkMixed(XkPlainInteger(7)), XkPlainInteger(2));
    EXPECT_EQ(int(mixed->Specific()->Integer()), 3);
}
