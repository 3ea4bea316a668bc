// Addition and subtraction of values: element rules of every kind, unit and
// calendar rules, currencies, shapes, negation, increment and decrement.
#include "kernel/values/XkValueArithmetic.h"

#include "kernel/types/XkSubsetTypeTestSupport.h"
#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>

using namespace XkValueArithmetic;

namespace {

using namespace XkTestCodes;

class XkValueAddition : public ::testing::Test
{
protected:
    XkArithmeticUnits units;

    XkValue Metres(double x) { return XkQuantity(x, units.metre); }
    XkValue Date(int year, int month, int day)
    {
        return XkValueArithmetic::Detail::NewScalar<XkReal>(
            *XkRealTypeOf(units.date), XkReal(XkTime(QDate(year, month, day)).Value()));
    }
};

} // namespace

TEST_F(XkValueAddition, IntegersSaturateToTheInfinities)
{
    EXPECT_EQ(int(Add(XkPlainInteger(3), XkPlainInteger(5))->Integer()), 8);
    EXPECT_EQ(int(Add(XkPlainInteger(2000000000), XkPlainInteger(2000000000))->Integer()), 0x7FFFFFFE);
    EXPECT_EQ(int(Sub(XkPlainInteger(-2000000000), XkPlainInteger(2000000000))->Integer()), int(0x80000002u));
    EXPECT_EQ(&Add(XkPlainInteger(3), XkPlainInteger(5))->Type(), XkIntegerType::NativeBase());
}

TEST_F(XkValueAddition, RealElementRules)
{
    struct Case
    {
        const char* name;
        bool subtract;
        double left;
        double right;
        quint64 expected;
    };
    const double empty = XkReal::NativeEmpty;
    const double indefinite = XkReal::NativeIndefinite;
    const double inf = XkReal::NativePlusInfinity;
    const Case cases[] = {
        { "empty + 5", false, empty, 5.0, XkReal(5.0).Bits() },
        { "5 - empty", true, 5.0, empty, XkReal(5.0).Bits() },
        { "empty - 5", true, empty, 5.0, XkReal(-5.0).Bits() },
        { "indefinite + empty", false, indefinite, empty, c_IndefiniteBits },
        { "inf + -inf", false, inf, -inf, c_IndefiniteBits },
        { "inf - inf", true, inf, inf, c_IndefiniteBits },
    };
    for (const Case& c : cases) {
        const XkValue result = c.subtract ? Sub(XkPlainReal(c.left), XkPlainReal(c.right))
                                          : Add(XkPlainReal(c.left), XkPlainReal(c.right));
        EXPECT_EQ(XkBitsOf(result), c.expected) << c.name;
    }
}

// Arrays take a faster road for plain numbers; special elements must still
// follow the element rules there.
TEST_F(XkValueAddition, ArrayElementsFollowTheRealRules)
{
    const double empty = XkReal::NativeEmpty;
    const double indefinite = XkReal::NativeIndefinite;
    const double inf = XkReal::NativePlusInfinity;
    const XkValue left = XkRealArray(XkUnit::DefaultUnit(), { empty, 1.0, inf, 2.0, empty });
    const XkValue right = XkRealArray(XkUnit::DefaultUnit(), { 5.0, indefinite, -inf, 3.0, empty });
    const quint64 sums[]
        = { XkReal(5.0).Bits(), c_IndefiniteBits, c_IndefiniteBits, XkReal(5.0).Bits(), XkReal(empty).Bits() };
    const quint64 differences[]
        = { XkReal(-5.0).Bits(), c_IndefiniteBits, XkReal(inf).Bits(), XkReal(-1.0).Bits(), XkReal(empty).Bits() };
    const quint64 products[]
        = { XkReal(empty).Bits(), c_IndefiniteBits, XkReal(-inf).Bits(), XkReal(6.0).Bits(), XkReal(empty).Bits() };
    const XkValue sum = Add(left, right);
    const XkValue difference = Sub(left, right);
    const XkValue product = Mul(left, right);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(XkElementAt<XkReal>(sum, i).Bits(), sums[i]) << i;
        EXPECT_EQ(XkElementAt<XkReal>(difference, i).Bits(), differences[i]) << i;
        EXPECT_EQ(XkElementAt<XkReal>(product, i).Bits(), products[i]) << i;
    }
    const XkValue shifted = Add(XkPlainReal(empty), left);
    EXPECT_EQ(XkElementAt<XkReal>(shifted, 1).Bits(), XkReal(1.0).Bits());
    EXPECT_EQ(XkElementAt<XkReal>(shifted, 0).Bits(), XkReal(empty).Bits());
}

TEST_F(XkValueAddition, NullOperandsYieldTheOtherHandle)
{
    const XkValue x = Metres(5);
    EXPECT_EQ(Add(x, XkValue()).Get(), x.Get());
    EXPECT_EQ(Add(XkValue(), x).Get(), x.Get());
    EXPECT_TRUE(Add(XkValue(), XkValue()).IsNull());
    EXPECT_EQ(Sub(x, XkValue()).Get(), x.Get());
    EXPECT_EQ(double(Sub(XkValue(), x)->Real()), -5.0);

    XkValue target;
    AddAssign(target, x);
    EXPECT_EQ(target.Get(), x.Get());
    XkValue logicalTarget;
    AddAssign(logicalTarget, XkLogicalType::SharedEmpty());
    EXPECT_EQ(XkErrorCodeOf(logicalTarget), int(XkError::TypeError));
    XkValue negated;
    SubAssign(negated, x);
    EXPECT_EQ(double(negated->Real()), -5.0);
    XkValue sum = XkPlainInteger(1);
    const XkValue before = sum;
    AddAssign(sum, XkPlainInteger(2));
    EXPECT_EQ(int(sum->Integer()), 3);
    EXPECT_EQ(int(before->Integer()), 1) << "the old representation is never changed";
}

TEST_F(XkValueAddition, CompatibleUnitsAddAsStoredInTheLeftType)
{
    const XkValue left = Metres(5);
    const XkValue result = Add(left, XkQuantity(2, units.kilometre));
    EXPECT_EQ(double(result->Real()), 2005.0);
    EXPECT_EQ(&result->Type(), left->Type().Unconstrained());
    EXPECT_EQ(XkErrorCodeOf(Add(Metres(5), XkQuantity(2, units.second))), int(XkError::UnitError));
}

TEST_F(XkValueAddition, ZeroOrEmptyNumbersMeetUnits)
{
    const XkValue fiveMetres = Metres(5);
    const XkValue copy = Add(XkPlainInteger(0), fiveMetres);
    EXPECT_NE(copy.Get(), fiveMetres.Get());
    EXPECT_EQ(double(copy->Real()), 5.0);
    EXPECT_TRUE(copy->Type().Unit()->Compatible(*units.metre));
    EXPECT_EQ(XkErrorCodeOf(Add(XkPlainInteger(3), fiveMetres)), int(XkError::UnitError));
    EXPECT_EQ(double(Add(fiveMetres, XkPlainReal(0.0))->Real()), 5.0);
    EXPECT_EQ(double(Sub(fiveMetres, XkPlainInteger(0))->Real()), 5.0);
    const XkValue negated = Sub(XkPlainInteger(0), fiveMetres);
    EXPECT_EQ(double(negated->Real()), -5.0);
    EXPECT_TRUE(negated->Type().Unit()->Compatible(*units.metre));
    EXPECT_EQ(XkErrorCodeOf(Sub(XkPlainInteger(2), fiveMetres)), int(XkError::UnitError));

    // An array counts as zero only when it holds no element.
    const XkValue metresArray = XkRealArray(units.metre, { 1.0, 2.0 });
    EXPECT_EQ(XkElementAt<XkReal>(Add(XkPlainReal(0.0), metresArray), 1), 2.0);
    EXPECT_EQ(
        XkErrorCodeOf(Add(XkRealArray(XkUnit::DefaultUnit(), { 0.0, 0.0 }), fiveMetres)), int(XkError::UnitError));
}

TEST_F(XkValueAddition, IntegerPlusUnitlessRealIsOfTheBuiltInRealType)
{
    const XkConstPtr<XkType> bounded(
        new XkRealType(XkUnit::DefaultUnit(), XkReal(0.0), XkReal(10.0), XkUnit::ContinuousUnit(), Fixpoints));
    const XkValue result = Add(XkPlainInteger(2), XkValueArithmetic::Detail::NewScalar<XkReal>(*bounded, 3.0));
    EXPECT_EQ(double(result->Real()), 5.0);
    EXPECT_EQ(&result->Type(), XkRealType::NativeBase());
}

TEST_F(XkValueAddition, DatesCombineWithSpansOnly)
{
    const XkValue date = Date(2001, 1, 15);
    const XkValue threeDays = XkQuantity(3, units.day);
    const XkValue later = Add(date, threeDays);
    EXPECT_EQ(double(later->Real()), XkTime(QDate(2001, 1, 18)).Value());
    EXPECT_TRUE(later->Type().Unit()->IsPoint());

    const struct
    {
        const char* name;
        XkValue result;
    } unitErrors[] = {
        { "span + date", Add(threeDays, date) },
        { "date + date", Add(date, date) },
        { "date + 0", Add(date, XkPlainInteger(0)) },
        { "date + unitless", Add(date, XkPlainReal(1.0)) },
    };
    for (const auto& c : unitErrors)
        EXPECT_EQ(XkErrorCodeOf(c.result), int(XkError::UnitError)) << c.name;

    const XkValue span = Sub(Date(2001, 1, 18), date);
    EXPECT_EQ(double(span->Real()), 3 * 86400.0);
    EXPECT_FALSE(span->Type().Unit()->IsPoint());
    const XkValue sinceOrigin = Sub(date, XkPlainInteger(0));
    EXPECT_EQ(double(sinceOrigin->Real()), XkTime(QDate(2001, 1, 15)).Value());
    EXPECT_FALSE(sinceOrigin->Type().Unit()->IsPoint());
}

TEST_F(XkValueAddition, MonthSpansKeepThePlaceInTheMonth)
{
    const XkValue oneMonth = XkQuantity(1, units.month);
    const XkValue first = Add(Date(2001, 1, 1), oneMonth);
    EXPECT_EQ(double(first->Real()), XkTime(QDate(2001, 2, 1)).Value());
    // 14/31 of January onto February's 28 days: 13.548 days, to the millisecond.
    const XkValue fifteenth = Add(Date(2001, 1, 15), oneMonth);
    EXPECT_EQ(double(fifteenth->Real()), XkTime(QDate(2001, 2, 13), QTime(15, 29, 1, 935)).Value());
    // Back again, within the time resolution that the forward step rounded to.
    EXPECT_NEAR(double(Sub(fifteenth, oneMonth)->Real()), XkTime(QDate(2001, 1, 15)).Value(), 0.001);

    const XkValue monthPosition = XkValueArithmetic::Detail::NewScalar<XkReal>(*XkRealTypeOf(units.monthPoint), 13.0);
    const XkValue months = Sub(monthPosition, Date(2001, 1, 15));
    EXPECT_NEAR(double(months->Real()), 1 - 14.0 / 31, 1e-12);
    EXPECT_TRUE(months->Type().Unit()->Compatible(*units.month));
}

TEST_F(XkValueAddition, TemperaturePointsSubtractToSpans)
{
    const XkValue twenty = XkQuantity(20, units.celsius);
    const XkValue span = Sub(twenty, XkQuantity(15, units.celsius));
    EXPECT_NEAR(double(span->Real()), 5.0, 1e-12);
    EXPECT_FALSE(span->Type().Unit()->IsPoint());
    const XkValue warmer = Add(twenty, XkQuantity(2, units.kelvin));
    EXPECT_EQ(&warmer->Type(), twenty->Type().Unconstrained());
    EXPECT_NEAR(double(warmer->Real()), 295.15, 1e-9);
}

TEST_F(XkValueAddition, OtherCurrenciesConvertIntoTheLeftOne)
{
    units.model.SetRates({ { "EUR", 1.0 }, { "USD", 1.25 } });
    const XkValue sum = Add(XkQuantity(100, units.euro), XkQuantity(100, units.dollar));
    EXPECT_EQ(double(sum->Real()), 180.0);
    EXPECT_TRUE(sum->Type().Unit()->Compatible(*units.euro));
    const XkValue difference = Sub(XkQuantity(100, units.dollar), XkQuantity(100, units.euro));
    EXPECT_EQ(double(difference->Real()), -25.0);
    const XkValue spread = Add(XkQuantity(10, units.dollar), XkRealArray(units.euro, { 8.0, 16.0 }));
    EXPECT_EQ(XkElementAt<XkReal>(spread, 0), 20.0);
    EXPECT_EQ(XkElementAt<XkReal>(spread, 1), 30.0);
    EXPECT_EQ(units.model.wizardRequests, 0);
}

TEST_F(XkValueAddition, ArraysMustShareTheirElements)
{
    const XkDimensions three = XkIndexDimensions(3);
    const XkValue a = XkArrayOf<XkReal>(*XkRealType::NativeBase(), three, { 1.0, 2.0, 3.0 });
    const XkValue b = XkIndexArrayOf<XkReal>({ 10.0, 20.0, 30.0 });
    const XkValue sum = Add(a, b);
    EXPECT_EQ(sum->Dimensions().Get(), three.Get());
    EXPECT_EQ(XkElementAt<XkReal>(sum, 2), 33.0);
    EXPECT_EQ(XkElementAt<XkReal>(Sub(XkPlainReal(1.0), a), 2), -2.0);
    EXPECT_EQ(XkErrorCodeOf(Add(a, XkRealArray(XkUnit::DefaultUnit(), { 1.0, 2.0 }))), int(XkError::DimError));
}

// A result array is created with its elements unwritten and filled by the
// element loop: every element of a large one must come out of the rule, the
// special ones (decided in a second pass) and the last one included.
TEST_F(XkValueAddition, LargeArraysAreComputedAtEveryElement)
{
    constexpr int count = 100003;
    const double empty = XkReal::NativeEmpty;
    const double indefinite = XkReal::NativeIndefinite;
    QVector<XkReal> reals(count);
    QVector<XkReal> others(count);
    QVector<XkInteger> integers(count);
    for (int i = 0; i < count; ++i) {
        reals[i] = 0.5 * i;
        others[i] = 3.0 - i;
        integers[i] = i;
    }
    reals[0] = empty;
    others[count / 2] = indefinite;
    others[count - 1] = empty;
    const XkValue left = XkRealArray(XkUnit::DefaultUnit(), reals);
    const XkValue right = XkRealArray(XkUnit::DefaultUnit(), others);
    const XkValue sum = Add(left, right);
    const XkValue scaled = Mul(left, XkPlainReal(4.0));
    const XkValue reversed = Sub(XkPlainReal(1.0), right);
    const XkValue whole = XkIndexArrayOf<XkInteger>(integers);
    const XkValue doubled = Add(whole, whole);
    ASSERT_EQ(sum->CompactElementCount(), count);
    ASSERT_EQ(doubled->CompactElementCount(), count);
    for (int i = 0; i < count; ++i) {
        const XkReal l = reals[i];
        const XkReal r = others[i];
        ASSERT_EQ(XkElementAt<XkReal>(sum, i).Bits(), XkValueArithmetic::Detail::RealSum(l, r).Bits()) << i;
        ASSERT_EQ(XkElementAt<XkReal>(scaled, i).Bits(), XkValueArithmetic::Detail::RealProduct(l, 4.0).Bits()) << i;
        ASSERT_EQ(XkElementAt<XkReal>(reversed, i).Bits(), XkValueArithmetic::Detail::RealDifference(1.0, r).Bits())
            << i;
        ASSERT_EQ(int(XkElementAt<XkInteger>(doubled, i)), 2 * i) << i;
    }
    EXPECT_EQ(XkElementAt<XkReal>(sum, 0), 3.0) << "empty + 3";
    EXPECT_EQ(XkElementAt<XkReal>(sum, count / 2).Bits(), c_IndefiniteBits);
    EXPECT_EQ(XkElementAt<XkReal>(sum, count - 1), 0.5 * (count - 1)) << "a number + empty";
}

TEST_F(XkValueAddition, ListPositionsMoveByWholeSteps)
{
    const XkConstPtr<FakeList> list(new FakeList(4));
    const XkValue second = list->Scalar(1);
    const XkValue next = Add(second, XkPlainInteger(1));
    EXPECT_EQ(int(next->Enumeration()), 2);
    EXPECT_EQ(&next->Type(), list->Base());
    EXPECT_EQ(int(Add(second, XkPlainInteger(5))->Enumeration()), 6) << "no range check";
    EXPECT_EQ(int(Add(second, XkPlainReal(1.5))->Enumeration()), 3);
    EXPECT_EQ(int(Add(list->Scalar(3), XkPlainReal(-1.5))->Enumeration()), 1);
    EXPECT_EQ(XkErrorCodeOf(Add(XkPlainInteger(1), second)), int(XkError::TypeError));
    const XkValue distance = Sub(list->Scalar(3), second);
    EXPECT_EQ(distance->Type().Family(), IntegerFamily);
    EXPECT_EQ(int(distance->Integer()), 2);
}

TEST_F(XkValueAddition, TextsJoinAndErrorsShowAsQuestionMarks)
{
    EXPECT_EQ(Add(XkText("ab"), XkText("cd"))->String(), QStringLiteral("abcd"));
    EXPECT_EQ(Add(XkText("ab"), XkErrorType::EmptyValue())->String(), QStringLiteral("ab"));
    EXPECT_EQ(Add(XkText("ab"), XkErrorType::DivZeroValue())->String(), QStringLiteral("ab?"));
    EXPECT_EQ(Add(XkErrorType::DivZeroValue(), XkText("ab"))->String(), QStringLiteral("?ab"));
    EXPECT_EQ(XkErrorCodeOf(Sub(XkText("ab"), XkText("cd"))), int(XkError::TypeError));
}

TEST_F(XkValueAddition, ErrorsSurviveOnlyWithErrors)
{
    const XkValue left = XkIndexArrayOf<XkError>({ XkError::Empty, XkError::RefError });
    const XkValue right = XkIndexArrayOf<XkError>({ XkError::NumError, XkError::DivZero });
    const XkValue sum = Add(left, right);
    EXPECT_EQ(int(XkElementAt<XkError>(sum, 0)), int(XkError::NumError));
    EXPECT_EQ(int(XkElementAt<XkError>(sum, 1)), int(XkError::RefError));
    EXPECT_EQ(int(Add(XkErrorType::RefErrorValue(), XkPlainInteger(3))->Integer()), XkElementCode::Indefinite);
    EXPECT_EQ(XkBitsOf(Add(XkErrorType::RefErrorValue(), XkPlainReal(3))), c_IndefiniteBits);
}

TEST_F(XkValueAddition, MixedValuesAddElementByElement)
{
    const XkValue mixed = XkIndexArrayOf<XkValue>({ Metres(1), XkPlainReal(2), XkValue() });
    const XkValue sum = Add(mixed, XkPlainReal(3));
    EXPECT_EQ(sum->Type().Family(), MixedFamily);
    EXPECT_EQ(XkErrorCodeOf(XkElementAt<XkValue>(sum, 0)), int(XkError::UnitError));
    EXPECT_EQ(double(XkElementAt<XkValue>(sum, 1)->Real()), 5.0);
    EXPECT_EQ(double(XkElementAt<XkValue>(sum, 2)->Real()), 3.0);
    const XkValue scalar = Sub(XkMixed(XkPlainInteger(7)), XkPlainInteger(2));
    EXPECT_EQ(int(scalar->Specific()->Integer()), 5);
}

TEST_F(XkValueAddition, Negation)
{
    EXPECT_EQ(XkErrorCodeOf(Negate(XkQuantity(20, units.celsius))), int(XkError::UnitError));
    const XkValue integers
        = XkIndexArrayOf<XkInteger>({ XkInteger::PlusInfinity, XkInteger::Empty, XkInteger::Indefinite, XkInteger(7) });
    const XkValue negated = Negate(integers);
    EXPECT_EQ(int(XkElementAt<XkInteger>(negated, 0)), XkElementCode::MinusInfinity);
    EXPECT_EQ(int(XkElementAt<XkInteger>(negated, 1)), XkElementCode::Empty);
    EXPECT_EQ(int(XkElementAt<XkInteger>(negated, 2)), XkElementCode::Indefinite);
    EXPECT_EQ(int(XkElementAt<XkInteger>(negated, 3)), -7);
    const XkValue error = XkErrorType::NumErrorValue();
    EXPECT_EQ(Negate(error).Get(), error.Get());
    EXPECT_EQ(XkBitsOf(Negate(XkPlainReal(XkReal::NativeEmpty))), XkReal(XkReal::NativeEmpty).Bits());
    EXPECT_TRUE(Negate(XkValue()).IsNull());
}

TEST_F(XkValueAddition, IncrementAndDecrement)
{
    EXPECT_EQ(int(Increment(XkValue())->Integer()), 1);
    EXPECT_EQ(double(Increment(XkPlainReal(XkReal::NativeEmpty))->Real()), 1.0);
    EXPECT_EQ(int(Decrement(XkErrorType::EmptyValue())->Integer()), -1);
    EXPECT_EQ(XkErrorCodeOf(Increment(XkText("a"))), int(XkError::TypeError));
    EXPECT_EQ(int(Increment(XkPlainInteger(2147483645))->Integer()), XkElementCode::PlusInfinity);
    const XkValue error = XkErrorType::RefErrorValue();
    EXPECT_EQ(Increment(error).Get(), error.Get());
    EXPECT_EQ(double(Increment(XkMixed(XkPlainReal(1.5)))->Specific()->Real()), 2.5);
    EXPECT_EQ(XkErrorCodeOf(Increment(XkRealArray(XkUnit::DefaultUnit(), { 1.0 }))), int(XkError::DimError));
}

// The value classes offer the operations as their own members.
TEST_F(XkValueAddition, MembersOfTheValueClasses)
{
    XkValue x = XkPlainInteger(2000000000);
    x += XkPlainInteger(2000000000);
    EXPECT_EQ(int(x->Integer()), 0x7FFFFFFE);
    EXPECT_EQ(double(XkValue::Sub(XkPlainReal(XkReal::NativeEmpty), XkPlainReal(5))->Real()), -5.0);
    EXPECT_EQ(double((*Metres(5) + *XkQuantity(2, units.kilometre))->Real()), 2005.0);
    EXPECT_EQ(double((-Metres(5))->Real()), -5.0);
    XkValue counter;
    const XkValue before = counter++;
    EXPECT_TRUE(before.IsNull());
    EXPECT_EQ(int((++counter)->Integer()), 2);
    EXPECT_EQ(XkBitsOf(XkValue::Div(XkPlainReal(1), XkPlainReal(0))), c_IndefiniteBits);
    EXPECT_EQ(XkErrorCodeOf(Metres(5).DivZ1(XkQuantity(2, units.second))), int(XkError::UnitError));
    EXPECT_EQ(int(XkPlainInteger(7).IDiv(XkPlainInteger(2))->Integer()), 3);
    EXPECT_EQ(double(XkValue::Mul(XkPlainInteger(7), XkInteger(3))->Integer()), 21);
    EXPECT_EQ(double(XkQuantity(9, units.metre ^ 2).Sqrt()->Real()), 3.0);
    EXPECT_EQ(double(XkPlainInteger(0)->Exp()->Real()), 1.0);
}
