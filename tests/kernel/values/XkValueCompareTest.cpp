// Comparison of values: the element-wise comparison with its shapes, kinds
// and units, the three-valued scalar comparisons and the handle forms.
#include "kernel/values/XkValueCompare.h"

#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>

using namespace XkValueCompare;

namespace {

using namespace XkTestCodes;

const CompareFunIndex c_AllRelations[]
    = { LessThanFun, GreaterThanOrEqualFun, EqualFun, NotEqualFun, GreaterThanFun, LessThanOrEqualFun };

class XkValueComparison : public ::testing::Test
{
protected:
    XkArithmeticUnits units;

    XkValue Metres(double x) { return XkQuantity(x, units.metre); }
    XkValue Seconds(double x) { return XkQuantity(x, units.second); }
    static XkValue Logical(int code) { return XkLogicalType::NativeBase()->CreateValue(XkLogical(code)); }
    static XkValue Error(int code) { return XkErrorType::ErrorValue(code); }

    // The logical a scalar result holds, or -1 when it is no logical.
    static int LogicalOf(const XkValue& value)
    {
        if (value.IsNull() || value->Type().Family() != LogicalFamily)
            return -1;
        return int(value->Logical());
    }
};

} // namespace

TEST_F(XkValueComparison, ScalarAgainstArrayComparesEveryElement)
{
    const XkValue result = Compare(XkPlainInteger(3), XkIndexArrayOf<XkInteger>({ 1, 5, 3 }), LessThanFun);
    ASSERT_EQ(result->Type().Family(), LogicalFamily);
    ASSERT_EQ(result->CompactElementCount(), 3);
    EXPECT_EQ(int(XkElementAt<XkLogical>(result, 0)), F);
    EXPECT_EQ(int(XkElementAt<XkLogical>(result, 1)), T);
    EXPECT_EQ(int(XkElementAt<XkLogical>(result, 2)), F);
    EXPECT_TRUE(XkValueArithmetic::Detail::SameElements(result->Dimensions(), XkIndexDimensions(3)));
}

TEST_F(XkValueComparison, EqualInfinitiesAreIndefiniteForEveryRelation)
{
    for (CompareFunIndex relation : c_AllRelations) {
        SCOPED_TRACE(int(relation));
        EXPECT_EQ(LogicalOf(Compare(
                      XkPlainReal(XkReal::NativePlusInfinity), XkPlainReal(XkReal::NativePlusInfinity), relation)),
            I);
        EXPECT_EQ(LogicalOf(Compare(
                      XkPlainInteger(XkInteger::PlusInfinity), XkPlainInteger(XkInteger::PlusInfinity), relation)),
            I);
    }
}

TEST_F(XkValueComparison, ArraysOverDifferentListsGiveDimError)
{
    const XkValue left = XkIndexArrayOf<XkInteger>({ 1, 2, 3 });
    const XkValue right = XkIndexArrayOf<XkInteger>({ 1, 2 });
    for (CompareFunIndex relation : c_AllRelations)
        EXPECT_EQ(XkErrorCodeOf(Compare(left, right, relation)), 8);
    // The shape is settled before the kinds.
    const XkValue texts = XkIndexArrayOf<QString>({ "a", "b" });
    EXPECT_EQ(XkErrorCodeOf(Compare(left, texts, EqualFun)), 8);
}

TEST_F(XkValueComparison, ElementRulesOfKindPairs)
{
    struct Case
    {
        const char* name;
        XkValue left;
        XkValue right;
        CompareFunIndex relation;
        int expected;
    };
    const Case cases[] = {
        { "empty integer equals 0", XkPlainInteger(XkInteger::Empty), XkPlainInteger(0), EqualFun, T },
        { "empty logical unequal to false", Logical(E), Logical(F), NotEqualFun, T },
        { "empty logical below false is indefinite", Logical(E), Logical(F), LessThanFun, I },
        { "#NULL! below #DIV/0!", Error(0), Error(1), LessThanFun, T },
        { "text order by code units", XkText("B"), XkText("b"), LessThanFun, T },
        { "text equal to the empty error when empty", XkText(""), XkErrorType::EmptyValue(), EqualFun, T },
        { "text unequal to the empty error otherwise", XkText("x"), XkErrorType::EmptyValue(), EqualFun, F },
        { "text against another error", XkText("x"), Error(2), EqualFun, I },
        { "integer against a plain real", XkPlainInteger(2), XkPlainReal(2.5), LessThanFun, T },
        { "empty real counts as 0", XkPlainReal(XkReal::NativeEmpty), XkPlainReal(-1), GreaterThanFun, T },
        { "an error stands for indefinite", XkPlainReal(1), Error(6), LessThanFun, I },
        { "empty error stands for empty", XkPlainInteger(0), XkErrorType::EmptyValue(), EqualFun, T },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogicalOf(Compare(c.left, c.right, c.relation)), c.expected);
    }
}

TEST_F(XkValueComparison, KindsWithoutElementFunctionGiveValueError)
{
    EXPECT_EQ(XkErrorCodeOf(Compare(XkText("a"), XkPlainInteger(1), LessThanFun)), 2);
    EXPECT_EQ(XkErrorCodeOf(Compare(Logical(T), XkPlainReal(1), EqualFun)), 2);
}

TEST_F(XkValueComparison, UnitsDecideWhetherRealsCompare)
{
    const XkValue lengths = XkRealArray(units.metre, { 1.0, -2.0, 0.0 });
    const XkValue zeros = Compare(lengths, XkPlainReal(0), GreaterThanFun);
    ASSERT_EQ(zeros->CompactElementCount(), 3);
    EXPECT_EQ(int(XkElementAt<XkLogical>(zeros, 0)), T);
    EXPECT_EQ(int(XkElementAt<XkLogical>(zeros, 1)), F);
    EXPECT_EQ(int(XkElementAt<XkLogical>(zeros, 2)), F);
    EXPECT_EQ(XkErrorCodeOf(Compare(lengths, XkPlainReal(2), GreaterThanFun)), 7);
    EXPECT_EQ(LogicalOf(Compare(Metres(5), XkQuantity(0.004, units.kilometre), GreaterThanFun)), T);
    EXPECT_EQ(XkErrorCodeOf(Compare(Metres(5), Seconds(5), EqualFun)), 7);
}

TEST_F(XkValueComparison, CurrencyAndCalendarConvertTheRightOperand)
{
    units.model.SetRates({ { "EUR", 1.0 }, { "USD", 2.0 } });
    // 100 USD are 50 EUR at these rates.
    EXPECT_EQ(LogicalOf(Compare(XkQuantity(60, units.euro), XkQuantity(100, units.dollar), GreaterThanFun)), T);
    EXPECT_EQ(LogicalOf(Compare(XkQuantity(40, units.euro), XkQuantity(100, units.dollar), GreaterThanFun)), F);

    // February 2000 as a month position, against 15 January 2000 in seconds.
    const XkValue february = XkQuantity(1.0, units.monthPoint);
    const XkValue midJanuary = XkQuantity(XkTime(QDate(2000, 1, 15)).Value(), units.date);
    EXPECT_EQ(LogicalOf(Compare(february, midJanuary, GreaterThanFun)), T);
    EXPECT_EQ(LogicalOf(Compare(midJanuary, february, LessThanFun)), T);
}

TEST_F(XkValueComparison, MixedOperandPromotesTheOther)
{
    const XkValue mixed = XkMixed(XkPlainInteger(4));
    const XkValue result = Compare(mixed, XkIndexArrayOf<XkInteger>({ 3, 4, 5 }), LessThanFun);
    ASSERT_EQ(result->Type().Family(), MixedFamily);
    ASSERT_EQ(result->CompactElementCount(), 3);
    EXPECT_EQ(LogicalOf(XkElementAt<XkValue>(result, 0)), F);
    EXPECT_EQ(LogicalOf(XkElementAt<XkValue>(result, 2)), T);
    const XkValue scalar = Compare(XkPlainReal(1.0), mixed, LessThanFun);
    ASSERT_EQ(scalar->Type().Family(), MixedFamily);
    EXPECT_EQ(LogicalOf(scalar->Specific()), T);
}

TEST_F(XkValueComparison, NullHandlesStandForTheEmptyValue)
{
    EXPECT_TRUE(Compare(XkValue(), XkValue(), LessThanFun).IsNull());
    const XkValue result = Compare(XkValue(), XkRealArray(units.metre, { 1.0, -1.0 }), LessThanFun);
    ASSERT_EQ(result->CompactElementCount(), 2);
    EXPECT_EQ(int(XkElementAt<XkLogical>(result, 0)), T);
    EXPECT_EQ(int(XkElementAt<XkLogical>(result, 1)), F);
}

TEST_F(XkValueComparison, MissingOperandInHandleForms)
{
    const XkValue zero = XkPlainReal(0);
    EXPECT_EQ(LogicalOf(IsLtValue(XkValue(), zero)), F);
    EXPECT_EQ(LogicalOf(IsLtEqValue(XkValue(), zero)), T);
    EXPECT_EQ(LogicalOf(IsGtValue(XkValue(), zero)), F);
    EXPECT_EQ(LogicalOf(IsGtEqValue(XkValue(), zero)), T);
    EXPECT_EQ(LogicalOf(IsEqValue(XkValue(), XkValue())), E);
    EXPECT_EQ(int(IsLt(XkValue(), XkPlainReal(1))), T);
    EXPECT_EQ(int(IsEq(XkText(""), XkValue())), T);
}

TEST_F(XkValueComparison, HandleFormsReportErrorsAsValues)
{
    EXPECT_EQ(XkErrorCodeOf(IsEqValue(Metres(5), Seconds(5))), 7);
    EXPECT_EQ(XkErrorCodeOf(IsLtValue(XkText("a"), XkPlainReal(1))), 2);
    EXPECT_EQ(LogicalOf(IsEqValue(XkIndexArrayOf<XkInteger>({ 1 }), XkIndexArrayOf<XkInteger>({ 1 }))), I);
    XkError code = XkError::Empty;
    EXPECT_EQ(int(IsLt(*Metres(5), *Seconds(5), &code)), I);
    EXPECT_EQ(int(code), 7);
}

TEST_F(XkValueComparison, ScalarUnitRules)
{
    struct Case
    {
        const char* name;
        XkValue left;
        XkValue right;
        XkLogical (*relation)(const RValue&, const RValue&, XkError*);
        int expected;
        int error;
    };
    const int none = XkElementCode::Empty;
    const Case cases[] = {
        { "metres below the integer 0", Metres(-1), XkPlainInteger(0), IsLt, T, none },
        { "metres below the integer 2", Metres(1), XkPlainInteger(2), IsLt, I, 7 },
        { "zero metres equal the integer 0", Metres(0), XkPlainInteger(0), IsEq, T, none },
        { "metres unequal to a non-zero integer", Metres(0), XkPlainInteger(3), IsEq, F, none },
        { "integer 0 below metres", XkPlainInteger(0), Metres(2), IsLt, T, none },
        { "integer 3 below metres", XkPlainInteger(3), Metres(2), IsLt, I, 7 },
        { "integer at most zero metres", XkPlainInteger(-4), Metres(0), IsLtEq, T, none },
        { "date against an error", XkQuantity(1, units.date), Error(2), IsLt, I, 2 },
        { "date equal to an error", XkQuantity(1, units.date), Error(2), IsEq, I, none },
        { "empty error at most any text", XkErrorType::EmptyValue(), XkText("x"), IsLtEq, T, none },
        { "error against an integer", Error(3), XkPlainInteger(1), IsLt, I, none },
        { "empty error below an integer", XkErrorType::EmptyValue(), XkPlainInteger(1), IsLt, T, none },
        { "integer against text", XkPlainInteger(1), XkText("a"), IsEq, I, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XkError code = XkError::Empty;
        EXPECT_EQ(int(c.relation(*c.left, *c.right, &code)), c.expected);
        EXPECT_EQ(int(code), c.error);
    }
}

TEST_F(XkValueComparison, MirrorsAreNegations)
{
    const XkValue a = XkPlainInteger(2);
    const XkValue b = XkPlainInteger(3);
    EXPECT_EQ(int(IsGtEq(*a, *b, nullptr)), F);
    EXPECT_EQ(int(IsGt(*b, *a, nullptr)), T);
    EXPECT_EQ(int(IsNEq(*a, *b, nullptr)), T);
    EXPECT_EQ(int(IsGtEq(*XkPlainReal(XkReal::NativeIndefinite), *a, nullptr)), I);
}

TEST_F(XkValueComparison, ComparisonsWithTheEmptyValue)
{
    EXPECT_EQ(int(IsLtEmpty(*XkPlainReal(-1))), T);
    EXPECT_EQ(int(IsEqEmpty(*XkPlainReal(0))), T);
    EXPECT_EQ(int(IsEqEmpty(*XkPlainReal(XkReal::NativeIndefinite))), I);
    EXPECT_EQ(int(IsEqEmpty(*XkPlainReal(XkReal::NativePlusInfinity))), F);
    EXPECT_EQ(int(IsLtEmpty(*Logical(E))), F);
    EXPECT_EQ(int(IsLtEqEmpty(*Logical(T))), I);
    EXPECT_EQ(int(IsLtEqEmpty(*XkText(""))), T);
    EXPECT_EQ(int(IsLtEqEmpty(*XkMixed(XkValue()))), T);
    EXPECT_EQ(int(IsLtEmpty(*XkMixed(XkPlainInteger(-3)))), T);
    EXPECT_EQ(int(IsEqEmpty(*XkIndexArrayOf<XkInteger>({ 0 }))), I);
}

TEST(XkValueComparisonTable, HoldsOneFunctionPerRelationAndPair)
{
    for (const RelOpFun function : XkValue::c_RelOpFuns)
        EXPECT_NE(function, nullptr);
    // Pair 5 (real with real) of "less than" is entry 5; of "less or equal", 5 * 19 + 5.
    const XkReal one(1.0);
    const XkReal two(2.0);
    XkLogical answer;
    XkValue::c_RelOpFuns[LessThanFun * c_RelOpPairCount + 5](&two, &one, &answer);
    EXPECT_EQ(int(answer), F);
    XkValue::c_RelOpFuns[LessThanOrEqualFun * c_RelOpPairCount + 5](&one, &two, &answer);
    EXPECT_EQ(int(answer), T);
}

TEST_F(XkValueComparison, ReachedThroughTheValueInterface)
{
    const XkValue result
        = XkValue::Compare(XkPlainInteger(3), XkIndexArrayOf<XkInteger>({ 1, 5, 3 }), XkValue::LessThanFun);
    EXPECT_EQ(int(XkElementAt<XkLogical>(result, 1)), T);
    EXPECT_EQ(LogicalOf(XkValue::RValue::Compare(*XkPlainReal(1), *XkPlainReal(2), XkValue::GreaterThanFun)), F);
    XkError code = XkError::Empty;
    EXPECT_EQ(int(Metres(5)->IsEq(*Seconds(5), &code)), I);
    EXPECT_EQ(int(code), 7);
    EXPECT_EQ(int(XkPlainReal(1)->IsGt(*XkPlainInteger(0), nullptr)), T);
    EXPECT_EQ(int(XkIndexArrayOf<XkInteger>({ 1 })->IsLtEmpty()), I);
    EXPECT_EQ(XkErrorCodeOf(XkValue::IsEqValue(Metres(5), Seconds(5))), 7);
    EXPECT_EQ(LogicalOf(XkValue::IsGtValue(XkPlainInteger(2), XkPlainInteger(1))), T);
    EXPECT_EQ(int(XkValue::IsLt(XkValue(), XkPlainReal(0))), F);
}
