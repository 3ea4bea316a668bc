// The real type: grids, lookups, set relations, union, append, conversion,
// texts and the shared instances.
#include "kernel/types/XkRealType.h"

#include "XkTypeTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace {
XkUnit Step(double length)
{
    return XkUnit::DefaultUnit().DeriveNormalUnit(length);
}

// first to last with a step (the last value snaps to the grid).
XkConstPtr<XkType> RealGrid(double first, double last, double step, XkTypeCategory category = Fixpoints)
{
    return new XkRealType(XkUnit::DefaultUnit(), first, last, Step(step), category);
}

// count points from first with a step.
XkConstPtr<XkType> RealPoints(double first, double step, int count, XkTypeCategory category = Fixpoints)
{
    return new XkRealType(XkUnit::DefaultUnit(), first, Step(step), XkInteger(count), category);
}

const XkRealType& Real(const XkConstPtr<XkType>& type)
{
    return *type->CastToReal();
}

double RealOf(const XkValue& value)
{
    return value.IsNull() ? XkReal::NativeEmpty : double(value->Real());
}

bool IsEmpty(double x)
{
    return XkReal::IsEmptyCoded(x);
}

QVector<double> RealPointsOf(const XkRealType& type)
{
    QVector<double> points;
    for (int i = 0; i < type.PointCardinality(); ++i)
        points.append(type.At(i));
    return points;
}
} // namespace

TEST(XkRealTypeNative, PlainRealTypeIsUnboundedAndContinuous)
{
    const XkRealType& plain = *XkRealType::NativeBase();
    EXPECT_EQ(plain.Cardinality(), 0x7FFFFFFE);
    EXPECT_FALSE(plain.Countable());
    EXPECT_TRUE(plain.Continuous());
    EXPECT_TRUE(plain.Unit().IsNormalFactorlessIdentity());
    EXPECT_TRUE(plain.Contains(XkReal(5.0)));
    EXPECT_TRUE(plain.Contains(XkReal::Empty));
    EXPECT_FALSE(plain.Contains(XkReal::Indefinite));
    EXPECT_EQ(plain.Base(), &plain);
    EXPECT_EQ(plain.Unconstrained(), &plain);
    EXPECT_EQ(RealOf(XkRealType::One()), 1.0);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(RealOf(XkRealType::Indefinite())));
}

TEST(XkRealTypeNative, SharedInstanceIsCreatedOnceAcrossThreads)
{
    std::vector<const XkRealType*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = XkRealType::NativeBase(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const XkRealType* type : seen)
        EXPECT_EQ(type, XkRealType::NativeBase());
}

TEST(XkRealTypeNative, CreateGivesTheSharedTypeForAPlainUnboundedRequest)
{
    const XkConstPtr<XkType> plain = XkRealType::Create(XkUnit::DefaultUnit(), XkReal::MinusInfinity,
        XkUnit(XkPtr<XkUnit::RUnit>()), XkInteger::PlusInfinity, Fixpoints);
    EXPECT_EQ(plain.Get(), XkRealType::NativeBase());
    const XkConstPtr<XkType> grid = XkRealType::Create(XkUnit::DefaultUnit(), 0.0, Step(1), XkInteger(3), Fixpoints);
    EXPECT_NE(grid.Get(), XkRealType::NativeBase());
}

TEST(XkRealTypeGrid, LastValueSnapsToTheNearestPointWithHalvesGoingUp)
{
    EXPECT_EQ(RealPointsOf(Real(RealGrid(0, 10, 4))), (QVector<double> { 0, 4, 8, 12 }));
    EXPECT_EQ(RealPointsOf(Real(RealGrid(0, 10, 3))), (QVector<double> { 0, 3, 6, 9 }));
    EXPECT_EQ(double(Real(RealGrid(0, 10, 4)).LastValue()), 12);
}

TEST(XkRealTypeGrid, IntervalsHaveOneElementLessThanPoints)
{
    const XkConstPtr<XkType> intervals = RealGrid(0, 10, 1, Intervals);
    EXPECT_EQ(intervals->PointCardinality(), 11);
    EXPECT_EQ(intervals->Cardinality(), 10);
    EXPECT_EQ(RealOf(intervals->EndValueAt(9)), 10);
    EXPECT_EQ(RealOf(intervals->Last()), 9);
    EXPECT_EQ(RealOf(intervals->Stop()), 10);
    EXPECT_EQ(RealOf(intervals->EndStop()), 10);
    EXPECT_EQ(RealOf(intervals->MidValueAt(2)), 2.5);
    EXPECT_EQ(RealOf(intervals->StepAt(3)), 1);
}

TEST(XkRealTypeGrid, OrdinalAcceptsOnlyValuesWithinAMillionthOfAPoint)
{
    const XkConstPtr<XkType> grid = RealPoints(0, 1, 10);
    EXPECT_EQ(grid->Ordinal(XkReal(2.0000005)), 2);
    EXPECT_EQ(grid->Ordinal(XkReal(2.00001)), -1);
    EXPECT_EQ(grid->Ordinal(XkReal(1.9999995)), 2);
    EXPECT_EQ(grid->Ordinal(XkReal(10.0)), -1);
    EXPECT_EQ(grid->Ordinal(XkReal::Indefinite), -1);
}

TEST(XkRealTypeGrid, LowerBoundStaysWithinTheGrid)
{
    const XkConstPtr<XkType> grid = RealPoints(0, 10, 3);
    EXPECT_TRUE(IsEmpty(grid->LowerBound(XkReal(-5.0))));
    EXPECT_EQ(grid->OrdinalLowerBound(XkReal(-5.0)), -1);
    EXPECT_EQ(double(grid->LowerBound(XkReal(1e9))), 20);
    EXPECT_EQ(double(grid->LowerBound(XkReal(15.0))), 10);
    EXPECT_EQ(grid->OrdinalLowerBound(XkReal(15.0)), 1);
}

struct ValueAtCase
{
    const char* name;
    double position;
    int option;
    double expected; // NaN: the empty real
};

// By name: gtest would otherwise print the struct's bytes, padding included.
static void PrintTo(const ValueAtCase& c, std::ostream* out)
{
    *out << c.name;
}

class XkRealTypeValueAt : public testing::TestWithParam<ValueAtCase>
{
};

TEST_P(XkRealTypeValueAt, OnThePoints0And10And20)
{
    const ValueAtCase& c = GetParam();
    const XkConstPtr<XkType> grid = RealPoints(0, 10, 3);
    const double result = RealOf(grid->ValueAt(c.position, XkLookupOption(c.option)));
    if (std::isnan(c.expected))
        EXPECT_TRUE(IsEmpty(result)) << result;
    else
        EXPECT_DOUBLE_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(XkRealType, XkRealTypeValueAt,
    testing::Values(ValueAtCase { "Whole", 1.0, 0, 10 }, ValueAtCase { "ExactBetween", 1.5, 0, NAN },
        ValueAtCase { "Interpolate", 1.5, 1, 15 }, ValueAtCase { "Lower", 1.5, 2, 10 },
        ValueAtCase { "Upper", 1.5, 3, 20 }, ValueAtCase { "BelowExtrapolate", -1.5, 0x11, -15 },
        ValueAtCase { "AboveExtrapolate", 3.5, 0x41, 35 }, ValueAtCase { "BelowClamp", -1.5, 0x21, 0 },
        ValueAtCase { "AboveClamp", 3.5, 0x81, 20 }, ValueAtCase { "AboveNone", 3.5, 1, NAN },
        ValueAtCase { "UpperJustBelowZero", -0.5, 3, 10 }, ValueAtCase { "InterpolateJustBelowZero", -0.5, 1, -5 },
        ValueAtCase { "UpperPastLastClamped", 2.5, 0x83, 20 }),
    [](const testing::TestParamInfo<ValueAtCase>& info) { return std::string(info.param.name); });

TEST(XkRealTypeGrid, RealOrdinalMapsThroughTheLookupOption)
{
    const XkConstPtr<XkType> grid = RealPoints(0, 10, 5);
    EXPECT_DOUBLE_EQ(double(grid->RealOrdinalEx(XkReal(25.0), LookupInterpolate, 5)), 2.5);
    EXPECT_TRUE(IsEmpty(grid->RealOrdinalEx(XkReal(25.0), LookupExact, 5)));
    EXPECT_DOUBLE_EQ(double(grid->RealOrdinalEx(XkReal(100.0), LookupAboveClamp, 5)), 4);
}

TEST(XkRealTypeGrid, ZeroStepGivesNoPositionInsteadOfDividingByZero)
{
    const XkConstPtr<XkType> flatType(
        new XkRealType(XkUnit::DefaultUnit(), 3.0, XkUnit::ContinuousUnit(), XkInteger(4), Fixpoints));
    const XkRealType& flat = Real(flatType);
    EXPECT_EQ(flat.Ordinal(XkReal(3.0)), -1);
    EXPECT_TRUE(IsEmpty(flat.RealOrdinalEx(XkReal(3.0), LookupInterpolate | LookupAboveClamp, 4)));
    EXPECT_EQ(flat.OrdinalLowerBound(XkReal(3.0)), -1);
    EXPECT_FALSE(flat.HasOrdinals());
    // A range with a zero step keeps both of its ends: it is continuous.
    const XkConstPtr<XkType> rangeType(new XkRealType(XkUnit::DefaultUnit(), 0.0, 10.0, Step(0), Fixpoints));
    const XkRealType& range = Real(rangeType);
    EXPECT_FALSE(range.Countable());
    EXPECT_EQ(double(range.LastValue()), 10);
    EXPECT_TRUE(range.Contains(XkReal(7.5)));
    EXPECT_FALSE(range.Contains(XkReal(10.5)));
}

TEST(XkRealTypeGrid, DateGridSteppedByMonthsCountsCalendarMonths)
{
    XkUnitDefinition second(XkUnit::c_SecondId);
    XkUnitDefinition month(XkUnit::c_MonthId);
    const XkUnit date(second, 1.0, 0.0, true);
    const XkUnit oneMonth(month, 1.0, 0.0, false);
    const XkTime january31(XkInteger(2021), XkEnumeration(0), XkInteger(31), XkInteger(0), XkInteger(0), XkReal(0.0));
    const XkConstPtr<XkType> gridType(new XkRealType(date, january31.Value(), oneMonth, XkInteger(3), Fixpoints));
    const XkRealType& grid = Real(gridType);
    int year, monthOfYear, day;
    double fraction;
    XkTime(double(grid.At(1))).Date(year, monthOfYear, day, fraction);
    // One month after 31 January lies in February or at the turn to March,
    // not a fixed 31 days later.
    EXPECT_EQ(year, 2021);
    EXPECT_TRUE(monthOfYear == 1 || (monthOfYear == 2 && day == 1)) << monthOfYear << " " << day;
    EXPECT_FALSE(grid.EquidistantSteps());
    EXPECT_EQ(grid.Ordinal(grid.At(2)), 2);
}

TEST(XkRealTypeShape, IntervalsGrowKeepsTheElementCount)
{
    const XkConstPtr<XkType> grown = RealPoints(0, 1, 3)->AsIntervalsGrow();
    EXPECT_EQ(grown->TypeCategory(), Intervals);
    EXPECT_EQ(int(Real(grown).Count()), 4);
    EXPECT_EQ(double(Real(grown).LastValue()), 3);
    EXPECT_EQ(grown->Cardinality(), 3);
}

TEST(XkRealTypeShape, CategoryCopiesAndMidpoints)
{
    const XkConstPtr<XkType> grid = RealPoints(0, 2, 3);
    EXPECT_EQ(grid->AsFixpoints().Get(), grid.Get());
    EXPECT_EQ(grid->AsLockedStages()->TypeCategory(), LockedStages);
    EXPECT_EQ(RealPointsOf(Real(grid->AsMidpoints())), (QVector<double> { 1, 3, 5 }));
    EXPECT_EQ(RealPointsOf(Real(grid->GrowHead(1))), (QVector<double> { -2, 0, 2, 4 }));
    EXPECT_EQ(RealPointsOf(Real(grid->GrowTail(2))), (QVector<double> { 0, 2, 4, 6, 8 }));
    EXPECT_EQ(RealPointsOf(Real(grid->CreateSubrange(1, 2))), (QVector<double> { 2, 4 }));
}

TEST(XkRealTypeShape, UnconstrainedIsBuiltOnceUnderConcurrentFirstCalls)
{
    XkUnitDefinition metre(XkUnit::c_MetreId);
    const XkUnit unit(metre, 1.0, 0.0, false);
    for (int round = 0; round < 20; ++round) {
        const XkConstPtr<XkType> grid(new XkRealType(unit, 0.0, Step(1), XkInteger(5), Fixpoints));
        std::vector<const XkType*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&grid, &seen, i] { seen[i] = grid->Unconstrained(); });
        for (std::thread& thread : threads)
            thread.join();
        for (const XkType* type : seen)
            ASSERT_EQ(type, seen.front());
        // The cache holds exactly one reference.
        EXPECT_EQ(seen.front()->RefCount(), 1);
        EXPECT_FALSE(seen.front()->Countable());
        EXPECT_TRUE(seen.front()->Unit()->IsEq(*unit, false));
    }
}

TEST(XkRealTypeMembers, ArrayMembershipSkipsEmptyElements)
{
    const XkConstPtr<XkType> grid = RealPoints(0, 1, 5);
    const XkReal inside[] = { 1.0, XkReal::Empty, 4.0 };
    const XkReal outside[] = { 1.0, 2.5 };
    EXPECT_TRUE(grid->Contains(inside, 3));
    EXPECT_FALSE(grid->Contains(outside, 2));
    const XkConstPtr<XkType> range(
        new XkRealType(XkUnit::DefaultUnit(), 0.0, 10.0, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    const XkReal indefinite[] = { XkReal::Indefinite };
    EXPECT_FALSE(range->Contains(indefinite, 1));
}

TEST(XkRealTypeMembers, NonMembersStopAtTenInAscendingOrder)
{
    const XkConstPtr<XkType> grid = RealPoints(0, 1, 5);
    std::vector<XkReal> values;
    for (int i = 25; i > 0; --i)
        values.push_back(100.0 + i);
    const QList<XkValue> nonMembers = grid->NonMembers(values.data(), unsigned(values.size()));
    ASSERT_EQ(nonMembers.size(), 10);
    EXPECT_EQ(RealOf(nonMembers.front()), 116);
    EXPECT_EQ(RealOf(nonMembers.back()), 125);
}

TEST(XkRealTypeAlgebra, AppendContinuesAGridThatFollowsOn)
{
    const XkConstPtr<XkType> joined = RealPoints(0, 1, 5)->Append(*RealPoints(5, 1, 5));
    ASSERT_FALSE(joined.IsNull());
    EXPECT_EQ(joined->Cardinality(), 10);
    EXPECT_TRUE(joined->Countable());
    // 0 to 4 and 6 to 9 leave a gap: the result is a real subset of 9 values.
    const XkConstPtr<XkType> gapped = RealPoints(0, 1, 5)->Append(*RealPoints(6, 1, 4));
    ASSERT_FALSE(gapped.IsNull());
    EXPECT_TRUE(gapped->IsSubset());
    EXPECT_EQ(gapped->Cardinality(), 9);
    EXPECT_TRUE(RealPoints(0, 1, 5)->Append(*RealPoints(3, 1, 4)).IsNull());
    EXPECT_TRUE(XkRealType::NativeBase()->Append(*RealPoints(0, 1, 2)).IsNull());
}

TEST(XkRealTypeAlgebra, UnionOfNestedAndAdjacentGrids)
{
    const XkConstPtr<XkType> all = RealPoints(0, 1, 11);
    const XkConstPtr<XkType> part = RealPoints(2, 1, 3);
    EXPECT_EQ((*part | *all).Get(), all.Get());
    EXPECT_EQ((*all | *part).Get(), all.Get());
    const XkConstPtr<XkType> joined = *RealPoints(0, 1, 5) | *RealPoints(5, 1, 5);
    ASSERT_FALSE(joined.IsNull());
    EXPECT_EQ(RealPointsOf(Real(joined)), (QVector<double> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    // Misaligned grids unite as the subset of both grids' points.
    const XkConstPtr<XkType> misaligned = *RealPoints(0, 1, 5) | *RealPoints(5.5, 1, 5);
    ASSERT_FALSE(misaligned.IsNull());
    EXPECT_TRUE(misaligned->IsSubset());
    EXPECT_EQ(misaligned->Cardinality(), 10);
}

TEST(XkRealTypeAlgebra, EqualityAndOrder)
{
    EXPECT_TRUE(*RealGrid(0, 10, 1) == *RealPoints(0, 1, 11));
    EXPECT_FALSE(*RealGrid(0, 10, 1) == *RealGrid(0, 10, 1, Intervals));
    EXPECT_TRUE(*RealPoints(0, 1, 3) < *RealPoints(1, 1, 3));
    EXPECT_FALSE(*RealPoints(1, 1, 3) < *RealPoints(0, 1, 3));
    EXPECT_TRUE(RealGrid(0, 10, 1)->HasSameElements(*RealPoints(0, 1, 11)));
}

// ---- Sorting ------------------------------------------------------------------------

std::vector<double> SortedByType(std::vector<XkReal> reals)
{
    XkRealType::NativeBase()->Sort(reals.data(), unsigned(reals.size()));
    return std::vector<double>(reals.begin(), reals.end());
}

TEST(XkRealTypeSort, EmptyFirstThenNumbersThenIndefinite)
{
    const double empty = XkReal::NativeEmpty;
    const auto bits = [](const std::vector<double>& reals) {
        std::vector<quint64> result;
        for (const double x : reals)
            result.push_back(XkReal::BitsOf(x));
        return result;
    };
    EXPECT_EQ(bits(SortedByType({ 3, XkReal::Empty, XkReal::MinusInfinity, 1, XkReal::PlusInfinity })),
        bits({ empty, XkReal::NativeMinusInfinity, 1, 3, XkReal::NativePlusInfinity }));
    EXPECT_EQ(bits(SortedByType({ 2, XkReal::Indefinite, XkReal::PlusInfinity, XkReal::Empty, 1 })),
        bits({ empty, 1, 2, XkReal::NativePlusInfinity, XkReal::NativeIndefinite }));

    const XkReal reals[] = { 2, XkReal::Indefinite, XkReal::Empty, 1 };
    QVector<int> positions { 0, 1, 2, 3 };
    XkRealType::NativeBase()->SortPositions(positions, reals, false);
    EXPECT_EQ(positions, (QVector<int> { 2, 3, 0, 1 }));
    XkRealType::NativeBase()->SortPositions(positions, reals, true);
    EXPECT_EQ(positions, (QVector<int> { 1, 0, 3, 2 }));
}

// NaN payloads of both classes among many numbers: the sort must still see a
// strict weak order, or it may run past the block.
TEST(XkRealTypeSort, ManyRealsWithNaNPayloadsSortAndKeepEveryElement)
{
    const quint64 specials[] = {
        0x7FF8000000000000ull, // empty
        0x7FF8000100000000ull, // default
        0x7FF81234ABCD0000ull, // another empty-class payload
        0xFFF8000000000000ull, // indefinite
        0xFFF8000000004321ull, // another negative quiet NaN
        0x7FF0000000000001ull, // signalling NaN
        0x7FF0000000000000ull, // plus infinity
        0xFFF0000000000000ull, // minus infinity
        0x8000000000000000ull, // minus zero
    };
    std::mt19937 random(11);
    std::vector<XkReal> reals;
    for (int i = 0; i < 4000; ++i) {
        const unsigned pick = random() % 20;
        reals.push_back(pick < std::size(specials) ? XkReal(std::bit_cast<double>(specials[pick]))
                                                   : XkReal(double(int(random() % 200) - 100) / 4));
    }
    EXPECT_TRUE(SortsInElementOrder(*XkRealType::NativeBase(), reals, [](XkReal x) { return x.Bits(); }));
    // A subset sorts as its superset does.
    EXPECT_TRUE(SortsInElementOrder(*RealGrid(0, 10, 1)->CreateSubset(), reals, [](XkReal x) { return x.Bits(); }));
}

TEST(XkRealTypeConversion, ValuesConvertByUnit)
{
    XkUnitDefinition metre(XkUnit::c_MetreId);
    XkUnitDefinition gram(XkUnit::c_GramId);
    const XkConstPtr<XkType> metres(new XkRealType(XkUnit(metre, 1.0, 0.0, false), XkReal::MinusInfinity,
        XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    const XkConstPtr<XkType> kilometres(new XkRealType(XkUnit(metre, 1000.0, 0.0, false), XkReal::MinusInfinity,
        XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    const XkConstPtr<XkType> grams(new XkRealType(XkUnit(gram, 1.0, 0.0, false), XkReal::MinusInfinity,
        XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    const XkValue distance = kilometres->CreateValueFromReal(2500.0);
    const XkValue converted = metres->CreateValue(distance);
    ASSERT_FALSE(converted.IsNull());
    EXPECT_EQ(&converted->Type(), metres.Get());
    EXPECT_EQ(RealOf(converted), 2500.0); // stored values are in base units already
    EXPECT_TRUE(grams->CreateValue(distance).IsNull());
    EXPECT_EQ(metres->CreateValue(*metres, XkValue()).IsNull(), false);
    EXPECT_TRUE(metres->StaticConvertible(*kilometres, false));
    EXPECT_FALSE(metres->StaticConvertible(*grams, false));
    EXPECT_EQ(metres->TryStaticConvert(*kilometres).Get(), metres.Get());
    EXPECT_TRUE(metres->TryStaticConvert(*grams).IsNull());
}

TEST(XkRealTypeElements, ElementXmlRoundTripsSpecialValues)
{
    const XkRealType& plain = *XkRealType::NativeBase();
    QDomDocument document;
    const struct
    {
        double value;
        const char* text;
    } cases[] = { { XkReal::NativePlusInfinity, "+?" }, { XkReal::NativeMinusInfinity, "-?" },
        { XkReal::NativeEmpty, "" }, { XkReal::NativeIndefinite, "?" }, { 0.125, "0.125" } };
    for (const auto& c : cases) {
        const XkValueElement element = plain.CreateValueElement(&c.value);
        const QDomElement node = plain.AsDomElement(document, element);
        EXPECT_EQ(node.tagName(), QStringLiteral("element"));
        EXPECT_EQ(node.text(), QString::fromLatin1(c.text));
        const XkReal back = plain.CreateElement(node)->Real();
        EXPECT_EQ(XkReal(back).Bits(), XkReal(c.value).Bits()) << c.text;
    }
    QDomElement bad = document.createElement(QStringLiteral("element"));
    bad.appendChild(document.createTextNode(QStringLiteral("abc")));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(plain.CreateElement(bad)->Real()));
}

TEST(XkRealTypeText, TypeTokensAndIntervalNaming)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, true, false);
    RealGrid(0, 10, 1, Intervals)->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("intervals 0 to 10 step 1"));

    XkModel model;
    model.SetIntervalNamingStepOne(OrdinalNaming);
    model.SetIntervalNamingOtherSteps(FromAndUpNaming);
    EXPECT_EQ(RealPoints(2000, 1, 5, Intervals)->IntervalNaming(model), OrdinalNaming);
    EXPECT_EQ(RealPoints(-5, 1, 5, Intervals)->IntervalNaming(model), FromAndUpNaming);
    EXPECT_EQ(RealPoints(2000, 1, 5)->IntervalNaming(model), PointNaming);
}

TEST(XkRealTypeText, IntervalTextsFollowTheModelsNaming)
{
    XkLocale::Init();
    const XkLocaleInfo english(
        *XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))), nullptr, false);
    XkModel model;
    FakeNamedObject context(QStringLiteral("x"), &model);
    const XkRealType& plain = *XkRealType::NativeBase();
    const auto text = [&](double from, double to) {
        return plain.IntervalAsText(XkReal(from), XkReal(to), english, XkNameFormat::DisplayValueFormat(),
            XkNumberTemplate::Standard(), context, false);
    };
    const auto number = [&](double x) { return english.Format(XkReal(x), XkNumberTemplate::Standard()); };
    model.SetIntervalNamingStepOne(OrdinalNaming);
    EXPECT_EQ(text(20, 21), number(21) + QStringLiteral("."));
    model.SetIntervalNamingStepOne(FromAndUpNaming);
    EXPECT_EQ(text(20, 21), number(20) + QStringLiteral("+"));
    model.SetIntervalNamingStepOne(FromToNaming);
    EXPECT_EQ(text(20, 21), number(20) + QStringLiteral(" to ") + number(21));
    model.SetIntervalNamingOtherSteps(FromAndUpNaming);
    EXPECT_EQ(text(20, 25), number(20) + QStringLiteral("+"));
    // The same ends read as one value.
    EXPECT_EQ(text(20, 20), number(20));
}
