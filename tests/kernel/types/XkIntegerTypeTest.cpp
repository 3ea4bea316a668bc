// The integer type: grids, lookups, set relations, union, append, conversion
// and the shared instances.
#include "kernel/types/XkIntegerType.h"

#include "XkTypeTestSupport.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkValueElement.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
// first to last with a step.
XkConstPtr<XkType> Range(int first, int last, int step = 1, XkTypeCategory category = Fixpoints)
{
    return new XkIntegerType(XkInteger(first), XkInteger(last), XkInteger(step), category);
}

// count points from first with a step.
XkConstPtr<XkType> Points(int first, int step, int count)
{
    return new XkIntegerType(XkInteger(first), XkInteger(step), XkInteger(count));
}

const XkIntegerType& Grid(const XkConstPtr<XkType>& type)
{
    return *type->CastToInteger();
}

int IntegerOf(const XkValue& value)
{
    return value.IsNull() ? XkElementCode::Empty : int(value->Integer());
}

QVector<int> PointsOf(const XkIntegerType& type)
{
    QVector<int> points;
    for (int i = 0; i < type.PointCardinality(); ++i)
        points.append(type.At(i));
    return points;
}
} // namespace

TEST(XkIntegerTypeNative, PlainIntegerTypeContainsEveryIntegerIncludingSpecialOnes)
{
    const XkIntegerType& plain = *XkIntegerType::NativeBase();
    EXPECT_EQ(plain.Cardinality(), XkElementCode::PlusInfinity);
    EXPECT_FALSE(plain.Countable());
    for (int x : { 0, -5, XkElementCode::Maximum, XkElementCode::Empty, XkElementCode::Indefinite,
             XkElementCode::PlusInfinity, XkElementCode::MinusInfinity })
        EXPECT_TRUE(plain.Contains(XkInteger(x))) << x;
    EXPECT_EQ(plain.Base(), &plain);
    EXPECT_EQ(plain.Unconstrained(), &plain);
    EXPECT_EQ(plain.DistanceType().Get(), &plain);
    EXPECT_EQ(XkIntegerType::Create(XkInteger::MinusInfinity, XkInteger(1), XkInteger::PlusInfinity).Get(), &plain);
}

TEST(XkIntegerTypeNative, SharedValuesBelongToTheNativeType)
{
    EXPECT_EQ(&XkIntegerType::Zero()->Type(), XkIntegerType::NativeBase());
    EXPECT_EQ(IntegerOf(XkIntegerType::One()), 1);
    EXPECT_EQ(IntegerOf(XkPlusInfinityIntegerValue()), XkElementCode::PlusInfinity);
    EXPECT_EQ(XkMinusInfinityIntegerValue().Get(), XkIntegerType::MinusInfinityValue().Get());
}

TEST(XkIntegerTypeNative, SharedInstanceIsCreatedOnceAcrossThreads)
{
    std::vector<const XkIntegerType*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = XkIntegerType::NativeBase(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const XkIntegerType* type : seen)
        EXPECT_EQ(type, seen.front());
}

TEST(XkIntegerTypeGrid, CountFollowsFromFirstLastAndStep)
{
    EXPECT_EQ(Grid(Range(0, 100, 5)).PointCardinality(), 21);
    // The last value need not be a point; it stays the upper limit.
    const XkConstPtr<XkType> byFour = Range(0, 10, 4);
    EXPECT_EQ(PointsOf(Grid(byFour)), (QVector<int> { 0, 4, 8 }));
    EXPECT_EQ(IntegerOf(byFour->Stop()), 10);
    EXPECT_EQ(Grid(Points(3, 2, 4)).LastValue(), 9);
}

TEST(XkIntegerTypeGrid, OrdinalsAndLowerBoundsOnOneToNineStepTwo)
{
    const XkConstPtr<XkType> odd = Range(1, 9, 2);
    EXPECT_EQ(odd->Ordinal(XkInteger(7)), 3);
    EXPECT_EQ(odd->Ordinal(XkInteger(8)), -1);
    EXPECT_EQ(int(odd->LowerBound(XkInteger(8))), 7);
    EXPECT_EQ(int(odd->LowerBound(XkInteger(0))), XkElementCode::Empty);
    EXPECT_EQ(int(odd->LowerBound(XkInteger(100))), 9);
    EXPECT_EQ(odd->OrdinalLowerBound(XkInteger(100)), 4);
    EXPECT_EQ(odd->OrdinalLowerBound(XkInteger(0)), -1);
    EXPECT_TRUE(odd->Contains(XkInteger(5)));
    EXPECT_FALSE(odd->Contains(XkInteger(6)));
    EXPECT_FALSE(odd->Contains(XkInteger(11)));
    EXPECT_TRUE(odd->Contains(XkReal(5.0)));
    EXPECT_FALSE(odd->Contains(XkReal(5.5)));
}

TEST(XkIntegerTypeGrid, ElementsOfAStepFiveGridCoverTheIntegersUpToTheNextPoint)
{
    const XkConstPtr<XkType> fives = Range(0, 100, 5);
    EXPECT_EQ(IntegerOf(fives->EndValueAt(0)), 4);
    EXPECT_EQ(IntegerOf(fives->MidValueAt(1)), 7);
    XkReal middle;
    fives->MidValueAt(1, middle);
    EXPECT_EQ(double(middle), 7.5);
    EXPECT_EQ(IntegerOf(fives->StepAt(3)), 5);
}

TEST(XkIntegerTypeGrid, IntervalsOfStepOneCountEveryPointAsAnElement)
{
    const XkConstPtr<XkType> years = Range(2000, 2010, 1, Intervals);
    EXPECT_EQ(years->Cardinality(), 11);
    EXPECT_EQ(years->Ordinal(XkInteger(2010)), 10);
    EXPECT_EQ(IntegerOf(years->Last()), 2009);
    const XkConstPtr<XkType> fives = Range(2000, 2020, 5, Intervals);
    EXPECT_EQ(fives->Cardinality(), 4);
    EXPECT_EQ(fives->Ordinal(XkInteger(2020)), -1);
}

// A grid whose step is zero has no positions: it answers "not found"
// instead of dividing by zero.
TEST(XkIntegerTypeGrid, ZeroStepGivesNoPositionInsteadOfDividingByZero)
{
    const XkConstPtr<XkType> flat = Points(5, 0, 3);
    EXPECT_TRUE(flat->Countable());
    EXPECT_FALSE(flat->Contains(XkInteger(5)));
    EXPECT_EQ(int(flat->LowerBound(XkInteger(5))), XkElementCode::Empty);
    EXPECT_EQ(flat->OrdinalLowerBound(XkInteger(7)), -1);
    EXPECT_EQ(flat->Ordinal(XkInteger(5)), -1);
    const XkInteger values[] = { XkInteger(5), XkInteger(6) };
    EXPECT_FALSE(flat->Contains(values, 2));
    // A range built from first and last with a zero step is not countable.
    EXPECT_FALSE(Range(1, 5, 0)->Countable());
}

TEST(XkIntegerTypeGrid, RealOrdinalsMapThroughTheLookupOption)
{
    const XkConstPtr<XkType> tens = Range(0, 40, 10);
    EXPECT_EQ(double(tens->RealOrdinalEx(XkInteger(25), LookupInterpolate, 5)), 2.5);
    EXPECT_EQ(double(tens->RealOrdinalEx(XkInteger(25), LookupLower, 5)), 2.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(tens->RealOrdinalEx(XkInteger(25), LookupExact, 5)));
    EXPECT_EQ(double(tens->RealOrdinalEx(XkReal(35.0), LookupUpper, 5)), 4.0);
}

TEST(XkIntegerTypeGrid, ValueAtAFractionalPositionTruncates)
{
    EXPECT_EQ(IntegerOf(Range(0, 10)->ValueAt(2.7, LookupInterpolate)), 2);
}

TEST(XkIntegerTypeMembers, ArraysSkipEmptyAndNonMembersStopAtTen)
{
    const XkConstPtr<XkType> small = Range(1, 3);
    const XkInteger members[] = { 1, XkInteger::Empty, 3 };
    EXPECT_TRUE(small->Contains(members, 3));
    QVector<XkInteger> outside;
    for (int x = 40; x > 10; --x)
        outside.append(XkInteger(x));
    outside.append(XkInteger::Empty);
    const QList<XkValue> nonMembers = small->NonMembers(outside.constData(), unsigned(outside.size()));
    ASSERT_EQ(nonMembers.size(), 10);
    EXPECT_EQ(IntegerOf(nonMembers.front()), 31);
    EXPECT_EQ(IntegerOf(nonMembers.back()), 40);
}

TEST(XkIntegerTypeShape, CategoriesMidpointsAndGrowth)
{
    const XkConstPtr<XkType> evens = Range(0, 10, 2);
    const XkConstPtr<XkType> midpoints = evens->AsMidpoints();
    EXPECT_EQ(Grid(midpoints).FirstValue(), 1);
    EXPECT_EQ(Grid(midpoints).LastValue(), 11);
    EXPECT_EQ(midpoints->PointCardinality(), 6);
    EXPECT_EQ(midpoints->TypeCategory(), Intervals);

    EXPECT_EQ(evens->AsFixpoints().Get(), evens.Get());
    const XkConstPtr<XkType> grown = evens->AsIntervalsGrow();
    EXPECT_EQ(grown->Cardinality(), evens->Cardinality());
    EXPECT_EQ(Grid(grown).LastValue(), 12);

    const XkConstPtr<XkType> intervals = evens->AsIntervals();
    EXPECT_EQ(intervals->GrowHead(2)->TypeCategory(), Fixpoints);
    EXPECT_EQ(PointsOf(Grid(intervals->GrowHead(2))).front(), -4);
    EXPECT_EQ(intervals->GrowTail(1)->PointCardinality(), 7);
    EXPECT_TRUE(XkIntegerType::NativeBase()->GrowTail(1).IsNull());
}

TEST(XkIntegerTypeAlgebra, UnionOfAlignedGridsIsOneGrid)
{
    const XkConstPtr<XkType> joined = *Range(0, 10, 2) | *Range(4, 14, 2);
    ASSERT_TRUE(joined);
    ASSERT_FALSE(joined->IsSubset());
    EXPECT_EQ(Grid(joined).FirstValue(), 0);
    EXPECT_EQ(Grid(joined).LastValue(), 14);
    EXPECT_EQ(Grid(joined).StepValue(), 2);
    EXPECT_EQ(joined->Cardinality(), 8);
    // A nested grid is absorbed.
    const XkConstPtr<XkType> outer = Range(0, 20, 2);
    EXPECT_EQ((*Range(4, 8, 2) | *outer).Get(), outer.Get());
}

// The union of the two point lists (which the subset types may simplify
// into a range of their own).
TEST(XkIntegerTypeAlgebra, UnionOfMisalignedGridsHoldsBothPointLists)
{
    const XkConstPtr<XkType> joined = *Range(0, 10, 2) | *Range(1, 11, 2);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->Cardinality(), 12);
    for (int x = 0; x <= 11; ++x)
        EXPECT_TRUE(joined->Contains(XkInteger(x))) << x;
}

TEST(XkIntegerTypeAlgebra, AppendContinuesOrJoinsAsASubset)
{
    const XkConstPtr<XkType> continued = Range(5, 7)->Append(*Range(1, 3));
    ASSERT_TRUE(continued);
    EXPECT_EQ(PointsOf(Grid(continued)), (QVector<int> { 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(PointsOf(Grid(Range(1, 3)->Append(*Range(4, 6)))), (QVector<int> { 1, 2, 3, 4, 5, 6 }));

    const XkConstPtr<XkType> gap = Range(1, 3)->Append(*Range(5, 6));
    ASSERT_TRUE(gap);
    ASSERT_TRUE(gap->IsSubset());
    EXPECT_EQ(gap->CastToIntegerSubset()->Elements(),
        (QVector<XkInteger> { XkInteger(1), XkInteger(2), XkInteger(3), XkInteger(5), XkInteger(6) }));
    EXPECT_TRUE(Range(4, 6)->Append(*Range(2, 3)).IsNull());
    EXPECT_TRUE(XkIntegerType::NativeBase()->Append(*Range(1, 3)).IsNull());
}

TEST(XkIntegerTypeAlgebra, SetRelationsAndOrder)
{
    EXPECT_TRUE(Range(4, 8, 2)->IsSubset(*Range(0, 20, 2)));
    EXPECT_TRUE(Range(4, 8, 4)->IsSubset(*Range(0, 20, 2)));
    EXPECT_FALSE(Range(4, 8, 2)->IsSubset(*Range(0, 20, 4)));
    EXPECT_TRUE(Range(4, 8, 2)->IsCompactSubset(*Range(0, 20, 2)));
    EXPECT_FALSE(Range(4, 8, 4)->IsCompactSubset(*Range(0, 20, 2)));
    EXPECT_TRUE(Range(3, 9)->IsSubset(*XkIntegerType::NativeBase()));
    EXPECT_TRUE(*Range(1, 5) == *Points(1, 1, 5));
    EXPECT_FALSE(*Range(1, 5) == *Range(1, 5, 1, Intervals));
    EXPECT_TRUE(Range(1, 5)->HasSameElements(*Points(1, 1, 5)));
    EXPECT_TRUE(*Range(0, 5) < *Range(1, 5));
    EXPECT_FALSE(*Range(1, 5) < *Range(0, 5));
}

TEST(XkIntegerTypeConversion, ValuesAndTypesConvert)
{
    const XkConstPtr<XkType> range = Range(1, 10, 3);
    const XkValue real = XkRealType::NativeBase()->CreateValueFromReal(4.9);
    const XkValue converted = range->CreateValue(real);
    ASSERT_FALSE(converted.IsNull());
    EXPECT_EQ(&converted->Type(), range.Get());
    EXPECT_EQ(IntegerOf(converted), 4);
    EXPECT_EQ(range->CreateValue(*range, converted).Get(), converted.Get());
    EXPECT_EQ(IntegerOf(range->CreateValue(XkValue())), XkElementCode::Empty);
    EXPECT_TRUE(range->StaticConvertible(*XkRealType::NativeBase(), false));

    const XkConstPtr<XkType> asReal = range->TryStaticConvert(*XkRealType::NativeBase());
    ASSERT_TRUE(asReal);
    const XkRealType& grid = *asReal->CastToReal();
    EXPECT_EQ(grid.PointCardinality(), 4);
    EXPECT_EQ(double(grid.At(3)), 10.0);
    EXPECT_EQ(grid.StepLength(), 3.0);
    EXPECT_EQ(XkIntegerType::NativeBase()->TryStaticConvert(*XkRealType::NativeBase()).Get(), XkRealType::NativeBase());
}

TEST(XkIntegerTypeConversion, SubsetsOfPositionsAndOfAllPoints)
{
    const XkConstPtr<XkType> range = Range(10, 50, 10);
    const XkConstPtr<XkType> all = range->AsSubset();
    ASSERT_TRUE(all && all->IsSubset());
    EXPECT_EQ(all->Cardinality(), 5);
    EXPECT_TRUE(XkIntegerType::NativeBase()->AsSubset().IsNull());
    const XkConstPtr<XkType> picked = range->CreateSubset(QVector<unsigned int> { 0, 2, 3 });
    ASSERT_TRUE(picked);
    EXPECT_TRUE(picked->Contains(XkInteger(30)));
    EXPECT_FALSE(picked->Contains(XkInteger(20)));
}

TEST(XkIntegerTypeElements, ElementObjectsHoldTheGridValues)
{
    const XkConstPtr<XkType> range = Range(10, 50, 10);
    EXPECT_EQ(int(range->CreateElement(2)->Integer()), 30);
    EXPECT_EQ(int(range->CreateEmptyElement()->Integer()), XkElementCode::Empty);
    const XkInteger stored[] = { XkInteger(7), XkInteger(8) };
    EXPECT_EQ(int(range->CreateValueElement(stored, 1)->Integer()), 8);
    EXPECT_EQ(range->Ordinal(range->CreateElement(3)), 3);
}
