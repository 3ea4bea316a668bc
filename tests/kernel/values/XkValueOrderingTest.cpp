// Ordering and extremes of values: Min and Max of two values, sorting and
// sort positions, the extremes, equality and predicates of arrays, and the
// change of an array's type.
#include "kernel/values/XkValueOrdering.h"

#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>
#include <random>

using namespace XkValueOrdering;

namespace {

using namespace XkTestCodes;

template <class T> QVector<int> CodesOf(const XkValue& value)
{
    QVector<int> codes;
    for (int i = 0; i < value->CompactElementCount(); ++i)
        codes.append(int(XkElementAt<T>(value, i)));
    return codes;
}

} // namespace

// ---- Min and Max ------------------------------------------------------------------

class XkValueMinMax : public ::testing::Test
{
protected:
    XkArithmeticUnits units;
};

TEST_F(XkValueMinMax, EmptyIsNeutralAndIndefiniteWins)
{
    EXPECT_EQ(double(Min(XkPlainReal(XkReal::NativeEmpty), XkPlainReal(2.5))->Real()), 2.5);
    EXPECT_EQ(XkBitsOf(Max(XkPlainReal(XkReal::NativeIndefinite), XkPlainReal(2.5))), c_IndefiniteBits);
    EXPECT_EQ(int(Max(XkPlainInteger(XkInteger::Empty), XkPlainInteger(7))->Integer()), 7);
    EXPECT_EQ(int(Min(XkPlainInteger(XkInteger::Indefinite), XkPlainInteger(7))->Integer()), I);
    const XkValue three = Min(XkPlainInteger(3), XkPlainInteger(7));
    EXPECT_EQ(int(three->Integer()), 3);
    EXPECT_EQ(&three->Type(), XkIntegerType::NativeBase());
}

TEST_F(XkValueMinMax, TextsAndErrors)
{
    EXPECT_EQ(Max(XkText("b"), XkText("B"))->String(), QStringLiteral("b"));
    EXPECT_EQ(Min(XkText("b"), XkText("B"))->String(), QStringLiteral("B"));
    EXPECT_EQ(XkErrorCodeOf(Min(XkErrorType::ErrorValue(6), XkPlainInteger(4))), 2);
    EXPECT_EQ(XkErrorCodeOf(Min(XkErrorType::ErrorValue(6), XkErrorType::ErrorValue(1))), 1);
    EXPECT_EQ(XkErrorCodeOf(Min(XkErrorType::EmptyValue(), XkErrorType::ErrorValue(3))), 3);
}

TEST_F(XkValueMinMax, UnitsAndKinds)
{
    EXPECT_EQ(XkErrorCodeOf(Min(XkQuantity(5, units.metre), XkQuantity(3, units.second))), 7);
    EXPECT_EQ(XkErrorCodeOf(Min(XkQuantity(5, units.metre), XkPlainInteger(3))), 2);
    const XkValue plain = XkPlainReal(5);
    const XkValue three = Min(plain, XkPlainInteger(3));
    EXPECT_EQ(double(three->Real()), 3.0);
    EXPECT_EQ(&three->Type(), &plain->Type());
    EXPECT_EQ(double(Max(XkQuantity(5, units.metre), XkQuantity(0.004, units.kilometre))->Real()), 5.0);
}

TEST_F(XkValueMinMax, CalendarBasesAreConverted)
{
    // 15 January 2000 in seconds against the start of February as a month.
    const XkValue midJanuary = XkQuantity(XkTime(QDate(2000, 1, 15)).Value(), units.date);
    const XkValue february = XkQuantity(1.0, units.monthPoint);
    const XkValue earlier = Min(midJanuary, february);
    EXPECT_EQ(double(earlier->Real()), double(midJanuary->Real()));
    EXPECT_EQ(&earlier->Type(), &midJanuary->Type());
    const XkValue later = Max(february, midJanuary);
    EXPECT_EQ(double(later->Real()), 1.0);
    EXPECT_EQ(&later->Type(), &february->Type());
}

TEST_F(XkValueMinMax, MissingMixedAndLogicalOperands)
{
    const XkValue four = XkPlainInteger(4);
    EXPECT_EQ(Min(XkValue(), four).Get(), four.Get());
    EXPECT_EQ(Max(four, XkValue()).Get(), four.Get());
    const XkValue mixed = Min(XkMixed(XkPlainInteger(2)), XkPlainReal(1));
    ASSERT_EQ(mixed->Type().Family(), MixedFamily);
    EXPECT_EQ(double(mixed->Specific()->Real()), 1.0);
    EXPECT_EQ(int(Min(Logical(E), Logical(I))->Logical()), I);
    EXPECT_EQ(int(Max(Logical(1), Logical(0))->Logical()), 1);
    EXPECT_EQ(XkErrorCodeOf(Max(XkIndexArrayOf<XkInteger>({ 1, 2 }), XkPlainInteger(3))), 2);
}

// ---- Arrays -------------------------------------------------------------------------

TEST(XkValueArrayOrdering, SortsIntegersBySignedCode)
{
    XkValue value = XkIndexArrayOf<XkInteger>({ 3, XkInteger::Empty, XkInteger::MinusInfinity, 1 });
    Sort(*value);
    EXPECT_EQ(CodesOf<XkInteger>(value), (QVector<int> { E, int(0x80000002u), 1, 3 }));
}

TEST(XkValueArrayOrdering, SortPositionsDescendingPutsEmptyRealsLast)
{
    const XkValue value = XkIndexArrayOf<XkReal>({ 2, XkReal::Empty, 5 });
    EXPECT_EQ(SortPositions(*value, false), (QVector<int> { 2, 0, 1 }));
    EXPECT_EQ(SortPositions(*value, true), (QVector<int> { 1, 0, 2 }));
    EXPECT_EQ(SortPositions(*XkPlainReal(1), true), (QVector<int> { 0 }));
}

// Indefinite reals and null mixed elements are ordered too, so the sort
// algorithms always see a strict weak order, also on long arrays.
TEST(XkValueArrayOrdering, SortingIsAStrictWeakOrder)
{
    std::mt19937 random(7);
    QVector<XkReal> reals;
    for (int i = 0; i < 2000; ++i) {
        const int pick = int(random() % 10);
        reals.append(pick == 0 ? XkReal::Indefinite
                : pick == 1    ? XkReal::Empty
                : pick == 2    ? XkReal::PlusInfinity
                               : XkReal(double(int(random() % 100) - 50)));
    }
    XkValue value = XkIndexArrayOf<XkReal>(reals);
    Sort(*value);
    const XkReal* sorted = XkValueArithmetic::Detail::Block<XkReal>(*value);
    int rank = 0;
    for (int i = 0; i < reals.size(); ++i) {
        const int current = XkReal::IsEmptyCoded(sorted[i]) ? 0 : XkReal::IsNaN(sorted[i]) ? 2 : 1;
        ASSERT_GE(current, rank) << i;
        if (current == 1 && rank == 1) {
            ASSERT_LE(double(sorted[i - 1]), double(sorted[i])) << i;
        }
        rank = current;
    }

    QVector<XkValue> elements;
    for (int i = 0; i < 500; ++i) {
        const int pick = int(random() % 4);
        elements.append(pick == 0 ? XkValue()
                : pick == 1       ? XkText(QString::number(random() % 10))
                : pick == 2       ? XkPlainReal(random() % 5 == 0 ? XkReal::NativeIndefinite : double(random() % 10))
                                  : XkPlainInteger(int(random() % 10)));
    }
    XkValue mixed = XkIndexArrayOf<XkValue>(elements);
    Sort(*mixed);
    const QVector<int> positions = SortPositions(*mixed, true);
    ASSERT_EQ(positions.size(), 500);
    const XkValue* block = XkValueArithmetic::Detail::Block<XkValue>(*mixed);
    EXPECT_TRUE(block[0].IsNull());
    EXPECT_FALSE(block[499].IsNull());
}

TEST(XkValueArrayOrdering, Extremes)
{
    EXPECT_EQ(double(Minimum(*XkIndexArrayOf<XkReal>({ 3, XkReal::Empty, 1 }))->Real()), 1.0);
    EXPECT_EQ(XkBitsOf(Minimum(*XkIndexArrayOf<XkReal>({ 3, XkReal::Indefinite, 1 }))), c_IndefiniteBits);
    EXPECT_EQ(XkBitsOf(Minimum(*XkIndexArrayOf<XkReal>({ XkReal::Empty, XkReal::Empty }))), c_EmptyBits);
    EXPECT_EQ(XkBitsOf(Minimum(*XkRealType::NativeBase()->CreateValue(XkIndexDimensions(0)))), c_EmptyBits);
    EXPECT_EQ(
        int(Maximum(*XkIndexArrayOf<XkInteger>({ XkInteger::MinusInfinity, 5, XkInteger::Empty }))->Integer()), 5);
    EXPECT_EQ(int(Maximum(*XkIndexArrayOf<XkInteger>({ 1, XkInteger::Indefinite }))->Integer()), I);
    EXPECT_EQ(int(Minimum(*XkIndexArrayOf<XkLogical>({ E, 1, 0 }))->Logical()), 0);
    EXPECT_EQ(int(Minimum(*XkIndexArrayOf<XkLogical>({ E, I }))->Logical()), I);
    EXPECT_EQ(int(Maximum(*XkIndexArrayOf<XkLogical>({ 1, I }))->Logical()), I);
    EXPECT_EQ(Minimum(*XkIndexArrayOf<QString>({ "b", "", "a" }))->String(), QString());
    EXPECT_EQ(Maximum(*XkIndexArrayOf<QString>({ "b", "", "a" }))->String(), QStringLiteral("b"));
    const XkValue scalar = XkPlainReal(4);
    EXPECT_EQ(Maximum(*scalar).Get(), scalar.Get());
}

TEST(XkValueArrayOrdering, EqualityAndPredicates)
{
    EXPECT_TRUE(CmpEq(*XkIndexArrayOf<XkReal>({ XkReal::Empty, 1 }), *XkIndexArrayOf<XkReal>({ XkReal::Empty, 1 })));
    EXPECT_FALSE(CmpEq(*XkIndexArrayOf<XkReal>({ XkReal::Empty }), *XkIndexArrayOf<XkReal>({ XkReal::Indefinite })));
    EXPECT_FALSE(CmpEq(*XkIndexArrayOf<XkReal>({ 1, 2 }), *XkIndexArrayOf<XkReal>({ 1, 2, 3 })));
    const XkValue left = XkIndexArrayOf<XkValue>({ XkValue(), XkText("a") });
    const XkValue right = XkIndexArrayOf<XkValue>({ XkValue(), XkText("a") });
    EXPECT_TRUE(CmpEq(*left, *right));

    EXPECT_FALSE(IsFinite(*XkIndexArrayOf<XkReal>({ 1, XkReal::PlusInfinity })));
    EXPECT_TRUE(IsNormal(*XkIndexArrayOf<XkReal>({ 1, XkReal::PlusInfinity })));
    EXPECT_FALSE(IsFinite(*XkRealType::NativeBase()->CreateValue(XkIndexDimensions(0))));
    EXPECT_FALSE(IsNormal(*XkRealType::NativeBase()->CreateValue(XkIndexDimensions(0))));
    EXPECT_FALSE(IsFinite(*XkIndexArrayOf<XkLogical>({ 0, 1, E })));
    EXPECT_TRUE(IsFinite(*XkIndexArrayOf<XkLogical>({ 0, 1 })));
}

TEST(XkValueArrayOrdering, ChangeTypeRescalesReals)
{
    XkArithmeticUnits units;
    const XkValue grams
        = XkIndexArrayOf<XkReal>({ 1500.0, XkReal::Empty, XkReal::Indefinite }, *XkRealTypeOf(units.catalogue.gram));
    const XkConstPtr<XkType> kilograms = XkRealTypeOf(units.catalogue.gram * XkReal(0.001));
    const XkValue converted = ChangeType(*grams, *kilograms);
    EXPECT_EQ(&converted->Type(), kilograms.Get());
    EXPECT_EQ(double(XkElementAt<XkReal>(converted, 0)), 1.5);
    EXPECT_EQ(XkElementAt<XkReal>(converted, 1).Bits(), c_EmptyBits);
    EXPECT_EQ(XkElementAt<XkReal>(converted, 2).Bits(), c_IndefiniteBits);
    EXPECT_EQ(double(XkElementAt<XkReal>(grams, 0)), 1500.0);

    const XkValue same = ChangeType(*grams, *XkRealTypeOf(units.catalogue.gram));
    EXPECT_EQ(double(XkElementAt<XkReal>(same, 0)), 1500.0);
}

TEST(XkValueArrayOrdering, ChangeTypeAcrossFamilies)
{
    const XkValue integers = XkIndexArrayOf<XkInteger>({ 2, XkInteger::Empty, XkInteger::Indefinite });
    const XkValue reals = ChangeType(*integers, *XkRealType::NativeBase());
    EXPECT_EQ(double(XkElementAt<XkReal>(reals, 0)), 2.0);
    EXPECT_EQ(XkElementAt<XkReal>(reals, 1).Bits(), c_EmptyBits);
    EXPECT_EQ(XkElementAt<XkReal>(reals, 2).Bits(), c_IndefiniteBits);

    const XkValue texts = ChangeType(*XkIndexArrayOf<XkReal>({ 1, 2 }), *XkStringType::NativeBase());
    EXPECT_TRUE(XkElementAt<QString>(texts, 0).isNull());

    const XkValue mixed = ChangeType(*XkIndexArrayOf<QString>({ "a", "" }), *XkMixedType::NativeBase());
    EXPECT_EQ(XkElementAt<XkValue>(mixed, 0)->String(), QStringLiteral("a"));
    EXPECT_TRUE(XkElementAt<XkValue>(mixed, 1).IsNull());

    const XkValue truncated
        = ChangeType(*XkIndexArrayOf<XkReal>({ 2.7, -2.7, XkReal::Empty }), *XkIntegerType::NativeBase());
    EXPECT_EQ(CodesOf<XkInteger>(truncated), (QVector<int> { 2, -2, E }));
}

TEST(XkValueArrayOrdering, ReachedThroughTheValueInterface)
{
    EXPECT_EQ(double(XkValue::Min(XkPlainReal(XkReal::NativeEmpty), XkPlainReal(2.5))->Real()), 2.5);
    EXPECT_EQ(XkBitsOf(XkValue::Max(XkPlainReal(XkReal::NativeIndefinite), XkPlainReal(2.5))), c_IndefiniteBits);
    EXPECT_EQ(XkValue::Max(XkText("b"), XkText("B"))->String(), QStringLiteral("b"));
    EXPECT_EQ(XkErrorCodeOf(XkValue::Min(XkErrorType::ErrorValue(6), XkPlainInteger(4))), 2);

    XkValue integers = XkIndexArrayOf<XkInteger>({ 3, XkInteger::Empty, XkInteger::MinusInfinity, 1 });
    integers->Sort();
    EXPECT_EQ(CodesOf<XkInteger>(integers), (QVector<int> { E, int(0x80000002u), 1, 3 }));
    EXPECT_EQ(XkIndexArrayOf<XkReal>({ 2, XkReal::Empty, 5 })->SortPositions(false), (QVector<int> { 2, 0, 1 }));
    EXPECT_EQ(double(XkIndexArrayOf<XkReal>({ 3, XkReal::Empty, 1 })->Minimum()->Real()), 1.0);

    XkArithmeticUnits units;
    XkValue grams = XkIndexArrayOf<XkReal>({ 1500.0 }, *XkRealTypeOf(units.catalogue.gram));
    grams.ChangeType(*XkRealTypeOf(units.catalogue.gram * XkReal(0.001)));
    EXPECT_EQ(double(XkElementAt<XkReal>(grams, 0)), 1.5);
}

TEST(XkValueArrayOrdering, MixedPredicatesAskTheElements)
{
    const XkValue infinite = XkIndexArrayOf<XkValue>({ XkPlainReal(1), XkPlainReal(XkReal::NativePlusInfinity) });
    EXPECT_FALSE(IsFinite(*infinite));
    EXPECT_TRUE(IsNormal(*infinite));
    const XkValue withNull = XkIndexArrayOf<XkValue>({ XkPlainReal(1), XkValue() });
    EXPECT_FALSE(IsNormal(*withNull));
}
