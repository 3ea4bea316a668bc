// Subset types: element access and steps, searches, values and bounds,
// simplification and conversion, tokens and shapes.
#include "XkSubsetTypeTestSupport.h"
#include "XkTypeTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
template <class T>
XkConstPtr<XkSubsetType<T>> Subset(
    const XkType& superset, const QVector<T>& elements, XkTypeCategory category = Fixpoints)
{
    return new XkSubsetType<T>(superset, elements, category, nullptr);
}

XkConstPtr<XkSubsetType<XkInteger>> Integers(const QVector<XkInteger>& elements, XkTypeCategory category = Fixpoints)
{
    return Subset(*XkIntegerType::NativeBase(), elements, category);
}

XkConstPtr<XkSubsetType<XkReal>> Reals(const QVector<XkReal>& elements, XkTypeCategory category = Fixpoints)
{
    return Subset(*XkRealType::NativeBase(), elements, category);
}

QString InvalidCallMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const XkSystemException& exception) {
        return exception.Message();
    }
    return QString();
}

bool AccessIsEmpty(XkReal x)
{
    return XkReal::IsEmptyCoded(x);
}

// A real read from a value; empty for no value.
XkReal AccessRealOf(const XkValue& value)
{
    return value.IsNull() ? XkReal::Empty : value->Real();
}

template <class T> QVector<double> RealsOf(const XkConstPtr<XkType>& type)
{
    QVector<double> elements;
    const auto* subset = dynamic_cast<const XkSubsetType<T>*>(type.Get());
    if (subset) {
        for (const T& element : subset->Elements())
            elements.append(double(XkReal(element)));
    }
    return elements;
}

// A named object that is no type: texts written for it are not definitions
// of a type.
class FakeVariable : public FakeNamedObject
{
public:
    FakeVariable()
        : FakeNamedObject(QStringLiteral("x"))
    { }
    int ObjectType() const override { return ElementObject; }
};

QString Tokens(const XkType& type, const XkNamedObject& context, bool parseable,
    const std::function<void(XkTokenlist&)>& before = {})
{
    XkTokenlist tokens(context, parseable, false);
    if (before)
        before(tokens);
    type.GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    return tokens.PlainText();
}
} // namespace

// ---- The element at a position -------------------------------------------------------

TEST(XkSubsetTypeAccess, PositionsBeyondTheVectorGiveTheKindsEmpty)
{
    XkConstPtr<XkSubsetType<XkReal>> reals = Reals({ 1.0, 2.0 });
    XkReal x = 5.0;
    reals->ValueAt(-1, x);
    EXPECT_TRUE(AccessIsEmpty(x));
    x = 5.0;
    reals->ValueAt(2, x);
    EXPECT_TRUE(AccessIsEmpty(x));

    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    QString text = QStringLiteral("old");
    Subset<QString>(*texts, { QStringLiteral("a") })->ValueAt(1, text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(text.isNull());
}

TEST(XkSubsetTypeAccess, AForeignKindIsRefusedWithTheBaseOperationsName)
{
    XkInteger integer;
    const QString message = InvalidCallMessage([&] { Reals({ 1.0 })->ValueAt(0, integer); });
    EXPECT_TRUE(message.contains(QStringLiteral("Function XkType::ValueAt(XkInteger) should never be called")));
    const QString end = InvalidCallMessage([&] { Reals({ 1.0 })->EndValueAt(0, integer); });
    EXPECT_TRUE(end.contains(QStringLiteral("XkType::ValueAt(XkInteger)")));
}

TEST(XkSubsetTypeAccess, KindNamedReadersConvertOrAnswerFixedValues)
{
    XkConstPtr<XkSubsetType<XkReal>> reals = Reals({ 2.7 });
    EXPECT_EQ(int(reals->IntegerAt(0)), 2);
    EXPECT_EQ(int(reals->LogicalAt(0)), int(XkLogical::Indefinite));
    EXPECT_TRUE(reals->StringAt(0).isEmpty());
    EXPECT_FALSE(reals->StringAt(0).isNull());

    XkConstPtr<XkSubsetType<XkInteger>> integers = Integers({ XkInteger::Empty, XkInteger::MinusInfinity, 3 });
    EXPECT_TRUE(AccessIsEmpty(integers->RealAt(0)));
    EXPECT_EQ(double(integers->RealAt(1)), XkReal::NativeMinusInfinity);
    EXPECT_EQ(double(integers->RealAt(2)), 3.0);

    XkConstPtr<XkType> errors = new FakeType({}, { .family = ErrorFamily });
    XkConstPtr<XkSubsetType<XkError>> codes = Subset<XkError>(*errors, { XkError::Empty, XkError::RefError });
    EXPECT_EQ(int(codes->EnumerationAt(0)), int(XkEnumeration::Empty));
    EXPECT_EQ(int(codes->EnumerationAt(1)), int(XkEnumeration::Indefinite));

    XkConstPtr<XkType> logicals = new FakeType({}, { .family = LogicalFamily });
    XkConstPtr<XkSubsetType<XkLogical>> truth = Subset<XkLogical>(*logicals, { XkLogical::True });
    XkLogical b;
    truth->ValueAt(0, b);
    EXPECT_EQ(int(b), int(XkLogical::True));
    EXPECT_EQ(int(truth->LogicalAt(0)), int(XkLogical::True));
}

TEST(XkSubsetTypeAccess, RealSubsetInterpolatesAtAQuarterAndBeforeTheFirst)
{
    XkConstPtr<XkSubsetType<XkReal>> subset = Reals({ 10.0, 20.0, 30.0 });
    EXPECT_DOUBLE_EQ(double(AccessRealOf(subset->ValueAt(0.25, LookupInterpolate))), 12.5);
    EXPECT_DOUBLE_EQ(double(AccessRealOf(subset->ValueAt(-0.5, LookupInterpolate))), 5.0);
}

TEST(XkSubsetTypeAccess, FractionalPositionsFollowTheLookupOption)
{
    struct Case
    {
        const char* name;
        double position;
        int option;
        double expected; // NaN for empty
    };
    const double empty = XkReal::NativeEmpty;
    const Case cases[] = {
        { "past the last", 2.5, LookupInterpolate, empty },
        { "extrapolated above", 2.5, LookupInterpolate | LookupAboveExtrapolate, 35.0 },
        { "clamped above", 2.5, LookupInterpolate | LookupAboveClamp, 30.0 },
        { "extrapolated below", -1.5, LookupInterpolate | LookupBelowExtrapolate, -5.0 },
        { "clamped below", -1.5, LookupExact | LookupBelowClamp, 10.0 },
        { "exact between", 1.5, LookupExact, empty },
        { "exact with no tolerance", 1.000000001, LookupExact, empty },
        { "lower", 1.5, LookupLower, 20.0 },
        { "upper", 1.5, LookupUpper, 30.0 },
        { "whole", 1.0, LookupExact, 20.0 },
    };
    XkConstPtr<XkSubsetType<XkReal>> subset = Reals({ 10.0, 20.0, 30.0 });
    for (const Case& c : cases) {
        const XkReal result = AccessRealOf(subset->ValueAt(c.position, XkLookupOption(c.option)));
        if (std::isnan(c.expected))
            EXPECT_TRUE(AccessIsEmpty(result)) << c.name;
        else
            EXPECT_DOUBLE_EQ(double(result), c.expected) << c.name;
    }
}

TEST(XkSubsetTypeAccess, FractionalPositionsOfOtherKindsAndShapes)
{
    XkConstPtr<XkSubsetType<XkReal>> intervals = Reals({ 0.0, 10.0, 20.0, 30.0 }, Intervals);
    EXPECT_TRUE(AccessIsEmpty(AccessRealOf(intervals->ValueAt(2.5, LookupInterpolate))));
    EXPECT_DOUBLE_EQ(
        double(AccessRealOf(intervals->ValueAt(2.5, XkLookupOption(LookupInterpolate | LookupAboveExtrapolate)))),
        25.0);
    EXPECT_DOUBLE_EQ(double(AccessRealOf(Reals({ XkReal::Empty, 10.0 })->ValueAt(0.5, LookupInterpolate))), 5.0);

    XkConstPtr<XkType> logicals = new FakeType({}, { .family = LogicalFamily });
    XkConstPtr<XkSubsetType<XkLogical>> truth = Subset<XkLogical>(*logicals, { XkLogical::False, XkLogical::True });
    EXPECT_EQ(int(truth->ValueAt(0.5, LookupInterpolate)->Logical()), int(XkLogical::False));
    EXPECT_EQ(int(truth->ValueAt(1.0, LookupInterpolate)->Logical()), int(XkLogical::True));

    XkConstPtr<FakeList> list = new FakeList(11);
    EXPECT_EQ(int(Subset<XkEnumeration>(*list, { 0, 10 })->ValueAt(0.5, LookupInterpolate)->Enumeration()), 5);

    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    XkConstPtr<XkSubsetType<QString>> letters = Subset<QString>(*texts, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(letters->ValueAt(0.5, LookupInterpolate)->String(), QStringLiteral("b"));
    EXPECT_EQ(letters->ValueAt(0.4, LookupInterpolate)->String(), QStringLiteral("a"));
    EXPECT_EQ(letters->ValueAt(7.0, LookupAboveExtrapolate)->String(), QStringLiteral("b"));
}

TEST(XkSubsetTypeAccess, ASubsetWithoutPositionsGivesEmptyWhateverTheOption)
{
    const XkLookupOption clamped = XkLookupOption(LookupInterpolate | LookupBelowClamp | LookupAboveClamp);
    EXPECT_TRUE(AccessIsEmpty(AccessRealOf(Reals({})->ValueAt(0.0, clamped))));
    EXPECT_TRUE(AccessIsEmpty(AccessRealOf(Reals({})->ValueAt(-3.0, clamped))));
    EXPECT_TRUE(AccessIsEmpty(AccessRealOf(Reals({ 4.0 }, Intervals)->ValueAt(2.0, clamped))));
}

TEST(XkSubsetTypeAccess, EndAndMiddleOfIntervals)
{
    XkConstPtr<XkSubsetType<XkReal>> points = Reals({ 1.0, 2.0, 4.0 });
    const auto end = [](const XkSubsetType<XkReal>& subset, int i) {
        XkReal x;
        subset.EndValueAt(i, x);
        return x;
    };
    EXPECT_EQ(double(end(*points, 0)), 2.0);
    EXPECT_EQ(double(end(*points, 2)), 4.0);
    EXPECT_TRUE(AccessIsEmpty(end(*points, 3)));
    EXPECT_TRUE(AccessIsEmpty(end(*Reals({ 1.0, 2.0, 4.0 }, Intervals), 2)));
    XkReal middle;
    points->MidValueAt(1, middle);
    EXPECT_EQ(double(middle), 3.0);

    XkConstPtr<XkSubsetType<XkInteger>> integers = Integers({ 1, 5, 9 });
    XkInteger n;
    integers->EndValueAt(0, n);
    EXPECT_EQ(int(n), 4);
    integers->MidValueAt(0, n);
    EXPECT_EQ(int(n), 3);
    Integers({ -3, 0 })->MidValueAt(0, n);
    EXPECT_EQ(int(n), -1);
    XkReal half;
    Integers({ 1, 4 })->MidValueAt(0, half);
    EXPECT_EQ(double(half), 2.5);
    integers->MidValueAt(-1, n);
    EXPECT_EQ(int(n), int(XkInteger::Empty));

    const XkValue endValue = integers->EndValueAt(0);
    EXPECT_EQ(&endValue->Type(), integers.Get());
    EXPECT_EQ(int(endValue->Integer()), 4);
}

TEST(XkSubsetTypeAccess, StepsOfIntegers)
{
    XkConstPtr<XkSubsetType<XkInteger>> integers = Integers({ 1, 5, 9 });
    XkValue step = XkIntegerType::NativeBase()->CreateValue(XkInteger(0));
    integers->StepAt(2, *step);
    EXPECT_EQ(int(step->Integer()), 1);
    integers->StepAt(0, *step);
    EXPECT_EQ(int(step->Integer()), 4);
    XkInteger raw = 0;
    integers->StepAt(2, raw);
    EXPECT_EQ(int(raw), int(XkInteger::Empty));
    integers->StepAt(-1, raw);
    EXPECT_EQ(int(raw), int(XkInteger::Empty));
    XkReal unchanged = 7.0;
    integers->StepAt(0, unchanged);
    EXPECT_EQ(double(unchanged), 7.0);
}

TEST(XkSubsetTypeAccess, EqualStepsAndAGivenStep)
{
    QVector<XkReal> accumulated { 0.0 };
    for (int i = 1; i < 4; ++i)
        accumulated.append(double(accumulated.last()) + 0.1);
    XkConstPtr<XkSubsetType<XkReal>> reals = Reals(accumulated);
    EXPECT_TRUE(reals->StepIs(XkRealType::NativeBase()->CreateValueFromReal(0.1)));
    EXPECT_TRUE(reals->EquidistantSteps());
    EXPECT_FALSE(Reals({ 0.0, 1.0, 3.0 })->EquidistantSteps());

    EXPECT_TRUE(Integers({ 1, 3, 5 })->EquidistantSteps());
    EXPECT_FALSE(Integers({ 1, 3, 6 })->EquidistantSteps());
    EXPECT_TRUE(Integers({ 1, 3, 5 })->StepIs(XkIntegerType::NativeBase()->CreateValue(XkInteger(2))));
    EXPECT_FALSE(Integers({ 1 })->StepIs(XkIntegerType::NativeBase()->CreateValue(XkInteger(2))));

    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    const QVector<QString> two { QStringLiteral("a"), QStringLiteral("b") };
    EXPECT_TRUE(Subset<QString>(*texts, two)->EquidistantSteps());
    EXPECT_FALSE(Subset<QString>(*texts, two + QVector<QString> { QStringLiteral("c") })->EquidistantSteps());
}

// ---- Searches ------------------------------------------------------------------------

TEST(XkSubsetTypeSearch, ExactAndLowerBoundSearches)
{
    XkConstPtr<XkSubsetType<XkReal>> reals = Reals({ 1.0, 2.0, 4.0 });
    EXPECT_EQ(reals->Ordinal(XkReal(2.0)), 1);
    EXPECT_EQ(reals->Ordinal(XkReal(3.0)), -1);
    EXPECT_EQ(reals->FindOrdinalLowerBound(3.0), 1);
    EXPECT_EQ(double(reals->FindLowerBound(3.0)), 2.0);
    EXPECT_EQ(reals->FindOrdinalLowerBound(0.5), -1);
    EXPECT_TRUE(AccessIsEmpty(reals->FindLowerBound(0.5)));
    EXPECT_EQ(reals->FindOrdinalLowerBound(10.0), 2);
    EXPECT_EQ(double(reals->LowerBound(XkReal(10.0))), 4.0);
    EXPECT_EQ(reals->Ordinal(XkInteger(4)), 2);

    XkConstPtr<XkSubsetType<XkReal>> intervals = Reals({ 0.0, 10.0, 20.0 }, Intervals);
    EXPECT_EQ(intervals->Find(20.0), -1);
    EXPECT_EQ(intervals->FindOrdinalLowerBound(25.0), 1);

    EXPECT_EQ(Reals({ XkReal::Empty, 1.0 })->Find(XkReal::Default), 0);
    EXPECT_EQ(Reals({ XkReal::Empty, 1.0 })->Find(XkReal::Indefinite), -1);
    EXPECT_EQ(Reals({ XkReal::Empty, 1.0, XkReal::Indefinite })->Find(XkReal::Indefinite), 2);
}

TEST(XkSubsetTypeSearch, AnEmptySubsetFindsNothing)
{
    EXPECT_EQ(Integers({})->Find(1), -1);
    EXPECT_EQ(Integers({})->FindOrdinalLowerBound(1), -1);
    EXPECT_EQ(int(Integers({})->FindLowerBound(1)), int(XkInteger::Empty));
    EXPECT_EQ(Integers({}, Intervals)->Ordinal(XkInteger(1)), -1);
    EXPECT_FALSE(Integers({})->Contains(XkInteger(1)));
}

TEST(XkSubsetTypeSearch, IntegerSubsetsAcceptWholeReals)
{
    XkConstPtr<XkSubsetType<XkInteger>> integers = Integers({ 1, 2, 3 });
    EXPECT_TRUE(integers->Contains(XkReal(2.0)));
    EXPECT_FALSE(integers->Contains(XkReal(2.5)));
    EXPECT_EQ(integers->Ordinal(XkRealType::NativeBase()->CreateValueFromReal(2.0)), 1);
    EXPECT_EQ(integers->Ordinal(XkRealType::NativeBase()->CreateValueFromReal(2.5)), -1);
    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    EXPECT_EQ(integers->Ordinal(XkValue(new XkScalarValue<QString>(*texts, QStringLiteral("2")))), -1);
    EXPECT_EQ(integers->Ordinal(XkIntegerType::NativeBase()->CreateValue(XkInteger(3))), 2);
}

TEST(XkSubsetTypeSearch, MembershipOfElementData)
{
    XkConstPtr<XkSubsetType<XkInteger>> integers = Integers({ 1, 2, 3 });
    const XkInteger members[] = { XkInteger::Empty, 2 };
    const XkInteger stranger[] = { 2, 4 };
    EXPECT_TRUE(integers->Contains(members, 2));
    EXPECT_FALSE(integers->Contains(stranger, 2));
    EXPECT_TRUE(integers->Contains(stranger, 0));
    EXPECT_TRUE(integers->NonMembers(members, 2).isEmpty());

    const XkInteger data[] = { 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5 };
    const QList<XkValue> nonMembers = integers->NonMembers(data, 12);
    ASSERT_EQ(nonMembers.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(int(nonMembers.at(i)->Integer()), 6 + i);
    EXPECT_EQ(&nonMembers.first()->Type(), integers.Get());
}

TEST(XkSubsetTypeSearch, TextSubsetsCompareCaseSensitivelyAndAcceptAnyData)
{
    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    XkConstPtr<XkSubsetType<QString>> letters = Subset<QString>(*texts, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(letters->Find(QStringLiteral("A")), -1);
    EXPECT_EQ(letters->Find(QStringLiteral("b")), 1);
    const QString data[] = { QStringLiteral("z") };
    EXPECT_TRUE(letters->Contains(data, 1));
    EXPECT_TRUE(letters->NonMembers(data, 1).isEmpty());
}

TEST(XkSubsetTypeSearch, LowerBoundOfAValueIsThatValue)
{
    const XkValue value = XkRealType::NativeBase()->CreateValueFromReal(7.0);
    EXPECT_EQ(Reals({ 1.0 })->LowerBound(value).Get(), value.Get());
    EXPECT_EQ(Integers({ 1 })->LowerBound(value).Get(), value.Get());
}

TEST(XkSubsetTypeSearch, FractionalPositionIsTheInverseOfTheLookup)
{
    XkConstPtr<XkSubsetType<XkReal>> reals = Reals({ 10.0, 20.0, 30.0 });
    EXPECT_DOUBLE_EQ(double(reals->RealOrdinalEx(XkReal(12.5), LookupInterpolate, 3)), 0.25);
    // A count beyond the vector reads no further than its elements.
    EXPECT_DOUBLE_EQ(double(reals->RealOrdinalEx(XkReal(25.0), LookupInterpolate, 100)), 1.5);
    EXPECT_DOUBLE_EQ(double(Integers({ 0, 10, 20 })->RealOrdinalEx(XkReal(5.0), LookupInterpolate, 3)), 0.5);
    EXPECT_TRUE(AccessIsEmpty(reals->RealOrdinalEx(XkReal(25.0), LookupExact, 3)));
}

// ---- Values, bounds and counts ------------------------------------------------------

TEST(XkSubsetTypeValues, AnEmptySubsetHasEmptyBounds)
{
    XkConstPtr<XkSubsetType<XkInteger>> empty = Integers({});
    for (const XkValue& bound : { empty->First(), empty->Last(), empty->Stop(), empty->EndStop() })
        EXPECT_EQ(int(bound->Integer()), int(XkInteger::Empty));
    EXPECT_FALSE(empty->HasLowerLimit());
    EXPECT_EQ(empty->PointCardinality(), 0);
    EXPECT_EQ(empty->Cardinality(), 0);
    EXPECT_EQ(Integers({}, Intervals)->Cardinality(), -1);
}

TEST(XkSubsetTypeValues, BoundsOfPointsAndIntervals)
{
    struct Case
    {
        XkTypeCategory category;
        int last, endLast, stop, endStop, cardinality;
    };
    const Case cases[] = { { Fixpoints, 9, 9, 9, 10, 3 }, { Intervals, 5, 5, 9, 10, 2 } };
    for (const Case& c : cases) {
        XkConstPtr<XkSubsetType<XkInteger>> subset = Integers({ 3, 5, 9 }, c.category);
        EXPECT_EQ(int(subset->Last()->Integer()), c.last);
        EXPECT_EQ(int(subset->EndLast()->Integer()), c.endLast);
        EXPECT_EQ(int(subset->Stop()->Integer()), c.stop);
        EXPECT_EQ(int(subset->EndStop()->Integer()), c.endStop);
        EXPECT_EQ(subset->Cardinality(), c.cardinality);
        EXPECT_EQ(subset->PointCardinality(), 3);
    }
    XkConstPtr<FakeList> list = new FakeList(10);
    EXPECT_EQ(int(Subset<XkEnumeration>(*list, { 2, 4 })->EndStop()->Enumeration()), 4);
    EXPECT_EQ(int(Integers({ 2147483645 })->EndStop()->Integer()), int(XkInteger::PlusInfinity));
}

TEST(XkSubsetTypeValues, IndexedElementsAndElementObjects)
{
    XkConstPtr<XkSubsetType<XkInteger>> subset = Integers({ 4, 6 });
    EXPECT_EQ(int((*subset)[1]->Integer()), 6);
    EXPECT_EQ(int((*subset)[2]->Integer()), int(XkInteger::Empty));
    EXPECT_EQ(&(*subset)[1]->Type(), subset.Get());
    EXPECT_EQ(int(subset->CreateElement(2)->Integer()), int(XkInteger::Empty));
    EXPECT_EQ(int(subset->CreateElement(-1)->Integer()), int(XkInteger::Empty));
    EXPECT_EQ(int(subset->CreateElement(0)->Integer()), 4);
    EXPECT_EQ(int(subset->CreateEmptyElement()->Integer()), int(XkInteger::Empty));
}

TEST(XkSubsetTypeValues, SpecialValuesOfKindsWithoutInfinities)
{
    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    XkConstPtr<XkType> errors = new FakeType({}, { .family = ErrorFamily });
    XkConstPtr<XkType> logicals = new FakeType({}, { .family = LogicalFamily });
    EXPECT_EQ(Subset<QString>(*texts, {})->CreatePlusInfinityValue()->String(), QStringLiteral("+?"));
    EXPECT_EQ(Subset<QString>(*texts, {})->CreateMinusInfinityValue()->String(), QStringLiteral("-?"));
    EXPECT_EQ(int(Subset<XkError>(*errors, {})->CreatePlusInfinityValue()->Error()), int(XkError::NumError));
    EXPECT_EQ(int(Subset<XkLogical>(*logicals, {})->CreatePlusInfinityValue()->Logical()), int(XkLogical::Indefinite));
    EXPECT_EQ(int(Integers({})->CreateMinusInfinityValue()->Integer()), int(XkInteger::MinusInfinity));

    EXPECT_EQ(int(Integers({})->CreateValueFromReal(2.7)->Integer()), 2);
    EXPECT_EQ(int(Subset<XkLogical>(*logicals, {})->CreateValueFromReal(2.7)->Logical()), int(XkLogical::Indefinite));
    EXPECT_TRUE(Subset<QString>(*texts, {})->CreateValueFromReal(2.7)->String().isEmpty());
}

TEST(XkSubsetTypeValues, TrySimplifyFindsRegularRuns)
{
    const XkType& integers = *XkIntegerType::NativeBase();
    const XkInteger run[] = { 4, 5, 6, 7 };
    XkConstPtr<XkType> range = XkSubsetType<XkInteger>::TrySimplify(integers, run, 4, Fixpoints);
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->IsSubset());
    EXPECT_EQ(range->Family(), IntegerFamily);
    EXPECT_EQ(int(range->First()->Integer()), 4);
    EXPECT_EQ(int(range->Last()->Integer()), 7);
    EXPECT_EQ(range->Cardinality(), 4);
    const XkInteger gap[] = { 4, 5, 7 };
    EXPECT_FALSE(XkSubsetType<XkInteger>::TrySimplify(integers, gap, 3, Fixpoints));
    const XkInteger single[] = { 9 };
    EXPECT_EQ(XkSubsetType<XkInteger>::TrySimplify(integers, single, 1, Fixpoints)->Cardinality(), 1);
    // Special ends would become other elements in a range.
    const XkInteger emptyFirst[] = { XkInteger::Empty, 1 };
    EXPECT_FALSE(XkSubsetType<XkInteger>::TrySimplify(integers, emptyFirst, 2, Fixpoints));
    const XkInteger emptyOnly[] = { XkInteger::Empty };
    EXPECT_FALSE(XkSubsetType<XkInteger>::TrySimplify(integers, emptyOnly, 1, Fixpoints));

    const XkType& reals = *XkRealType::NativeBase();
    const XkReal one[] = { 1.0 };
    EXPECT_FALSE(XkSubsetType<XkReal>::TrySimplify(reals, one, 1, Fixpoints));
    const XkReal halves[] = { 0.0, 0.5, 1.0, 1.5 };
    XkConstPtr<XkType> grid = XkSubsetType<XkReal>::TrySimplify(reals, halves, 4, Fixpoints);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->Cardinality(), 4);
    EXPECT_EQ(double(grid->Last()->Real()), 1.5);
    EXPECT_EQ(double(grid->RealAt(1)), 0.5);
    const XkReal uneven[] = { 0.0, 0.5, 1.25 };
    EXPECT_FALSE(XkSubsetType<XkReal>::TrySimplify(reals, uneven, 3, Fixpoints));
    const XkReal emptyEnd[] = { XkReal::Empty, 10.0 };
    EXPECT_FALSE(XkSubsetType<XkReal>::TrySimplify(reals, emptyEnd, 2, Fixpoints));
    const XkReal pair[] = { 1.0, 7.0 };
    EXPECT_EQ(double(XkSubsetType<XkReal>::TrySimplify(reals, pair, 2, Fixpoints)->RealAt(1)), 7.0);

    XkConstPtr<FakeList> list = new FakeList(10);
    const XkEnumeration whole[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    EXPECT_EQ(XkSubsetType<XkEnumeration>::TrySimplify(*list, whole, 10, Fixpoints).Get(), list.Get());
    const XkEnumeration part[] = { 2, 3, 4 };
    XkConstPtr<XkType> subrange = XkSubsetType<XkEnumeration>::TrySimplify(*list, part, 3, Fixpoints);
    ASSERT_TRUE(subrange);
    EXPECT_TRUE(subrange->IsListSubrange(2, 4));
}

TEST(XkSubsetTypeValues, DatesAMonthApartSimplifyToAMonthGrid)
{
    XkModel model;
    FakeNamedObject secondName(QStringLiteral("second"), &model);
    XkUnitDefinition second(secondName, XkUnit::c_SecondId);
    second.DefineBasicUnit(XkUnit::c_SecondId, true);
    XkConstPtr<XkType> dates = new XkRealType(
        second.Unit(), XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    const double day = 86400.0;
    // The first of January to April 2000, a leap year.
    const XkReal firsts[] = { 0.0, 31 * day, 60 * day, 91 * day };
    XkConstPtr<XkType> grid = XkSubsetType<XkReal>::TrySimplify(*dates, firsts, 4, Fixpoints);
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->IsSubset());
    EXPECT_EQ(grid->Cardinality(), 4);
    EXPECT_EQ(double(grid->RealAt(2)), 60 * day);

    // Without a model there is no month span to step by.
    XkTestUnits units;
    XkConstPtr<XkType> loose = new XkRealType(
        units.second, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    EXPECT_FALSE(XkSubsetType<XkReal>::TrySimplify(*loose, firsts, 4, Fixpoints));
}

TEST(XkSubsetTypeValues, StaticConversionOfIntegerAndLogicalSubsets)
{
    XkTestUnits units;
    XkConstPtr<XkSubsetType<XkInteger>> integers = Integers({ 1, 3 }, Intervals);
    XkConstPtr<XkType> asReals = integers->TryStaticConvert(*XkRealType::NativeBase());
    EXPECT_EQ(RealsOf<XkReal>(asReals), (QVector<double> { 1.0, 3.0 }));
    EXPECT_EQ(asReals->TypeCategory(), Fixpoints);
    XkConstPtr<XkType> metres = new XkRealType(
        units.metre, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    EXPECT_FALSE(integers->TryStaticConvert(*metres));
    EXPECT_EQ(integers->TryStaticConvert(*XkIntegerType::NativeBase()).Get(), integers.Get());

    XkConstPtr<XkType> logicals = new FakeType({}, { .family = LogicalFamily });
    EXPECT_FALSE(Subset<XkLogical>(*logicals, { XkLogical::True })->TryStaticConvert(*logicals));
}

TEST(XkSubsetTypeValues, CalendarSubsetsConvertBetweenDatesAndMonths)
{
    XkTestUnits units;
    XkConstPtr<XkType> dates = new XkRealType(
        units.second, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    XkConstPtr<XkType> months = new XkRealType(
        units.month, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    XkConstPtr<XkSubsetType<XkReal>> newYear = Subset<XkReal>(*dates, { 0.0 });
    XkConstPtr<XkType> inMonths = newYear->TryStaticConvert(*months);
    ASSERT_TRUE(inMonths);
    EXPECT_EQ(inMonths->Superset(), months.Get());
    XkConstPtr<XkType> back = inMonths->TryStaticConvert(*dates);
    EXPECT_EQ(RealsOf<XkReal>(back), (QVector<double> { 0.0 }));
    EXPECT_EQ(newYear->TryStaticConvert(*dates).Get(), newYear.Get());

    // A countable date grid converts point by point.
    XkConstPtr<XkType> dateGrid = new XkRealType(units.second, 0.0, units.day, XkInteger(2), Fixpoints);
    XkConstPtr<XkType> monthPoints = dateGrid->TryStaticConvert(*months);
    ASSERT_TRUE(monthPoints);
    EXPECT_TRUE(monthPoints->IsSubset());
    EXPECT_EQ(monthPoints->Superset(), months.Get());
    EXPECT_EQ(monthPoints->Cardinality(), 2);
}

TEST(XkSubsetTypeValues, UnitAlgebraIsTheSupersets)
{
    XkConstPtr<XkType> product = *Reals({ 1.0, 2.0 }) * *XkRealType::NativeBase();
    ASSERT_TRUE(product);
    EXPECT_FALSE(product->IsSubset());
    EXPECT_EQ(Reals({ 1.0 })->Unconstrained(), XkRealType::NativeBase()->Unconstrained());
    EXPECT_EQ(Reals({ 1.0 })->Base(), XkRealType::NativeBase());
}

// ---- Tokens -------------------------------------------------------------------------

TEST(XkSubsetTypeTokens, ATypeDefinitionSaysSubsetOnce)
{
    FakeNamedObject typeBeingDefined(QStringLiteral("T"));
    FakeVariable variable;
    XkConstPtr<XkSubsetType<XkInteger>> subset = Integers({ 1, 2, 3 });
    EXPECT_EQ(Tokens(*subset, typeBeingDefined, true), QStringLiteral("subset [ 1, 2, 3 ]"));
    EXPECT_EQ(Tokens(*subset, variable, true), QStringLiteral("[ 1, 2, 3 ]"));
    EXPECT_EQ(Tokens(*subset, typeBeingDefined, false), QStringLiteral("[ 1, 2, 3 ]"));
    EXPECT_EQ(Tokens(*subset, typeBeingDefined, true,
                  [](XkTokenlist& tokens) { tokens.AddSubset(XkToken::WhiteSpaceAndAttrib::NoSpace()); }),
        QStringLiteral("subset[ 1, 2, 3 ]"));
    EXPECT_EQ(Tokens(*Integers({}), typeBeingDefined, true), QStringLiteral("subset [ ]"));
}

TEST(XkSubsetTypeTokens, CategoryWordsAndTheSupersetsName)
{
    FakeNamedObject typeBeingDefined(QStringLiteral("T"));
    EXPECT_EQ(
        Tokens(*Integers({ 1, 2 }, Intervals), typeBeingDefined, true), QStringLiteral("intervals subset [ 1, 2 ]"));
    EXPECT_EQ(Tokens(*Integers({ 1, 2 }, LockedStages), typeBeingDefined, true),
        QStringLiteral("locked stages subset [ 1, 2 ]"));
    EXPECT_EQ(Tokens(*Integers({ 1, 2 }, Stages), typeBeingDefined, false), QStringLiteral("stages [ 1, 2 ]"));

    FakeNamedObject sizes(QStringLiteral("Sizes"));
    XkPtr<FakeList> list = new FakeList(4);
    list->SetLeftHandSide(&sizes);
    XkConstPtr<XkSubsetType<XkEnumeration>> subset = Subset<XkEnumeration>(*list, { 0, 2 });
    EXPECT_EQ(Tokens(*subset, typeBeingDefined, true), QStringLiteral("subset Sizes [ e0, e2 ]"));
}

TEST(XkSubsetTypeTokens, AListSubsetCoveringItsListIsShownByTheListsName)
{
    FakeNamedObject sizes(QStringLiteral("Sizes"));
    FakeVariable variable;
    XkPtr<FakeList> list = new FakeList(3);
    list->SetLeftHandSide(&sizes);
    const auto dimension = [&](const XkType& type) {
        XkTokenlist tokens(variable, false, false);
        type.ValueDimTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
        return tokens.PlainText();
    };
    EXPECT_EQ(dimension(*Subset<XkEnumeration>(*list, { 0, 1, 2 })), QStringLiteral("Sizes"));
    EXPECT_EQ(dimension(*Subset<XkEnumeration>(*list, { 0, 2 })), QStringLiteral("[ e0, e2 ]"));
}

// ---- Shapes ---------------------------------------------------------------------------

TEST(XkSubsetTypeShapes, MidpointsMoveTheLastPointLikeThePointBeforeIt)
{
    EXPECT_EQ(RealsOf<XkReal>(Reals({ 0.0, 10.0, 20.0, 40.0 })->AsMidpoints()), (QVector<double> { 5, 15, 30, 50 }));
    EXPECT_EQ(RealsOf<XkInteger>(Integers({ 1, 4, 6 })->AsMidpoints()), (QVector<double> { 2, 5, 7 }));
    XkConstPtr<XkType> intervals = Reals({ 1.0, 2.0 }, Intervals)->AsMidpoints();
    EXPECT_EQ(RealsOf<XkReal>(intervals), (QVector<double> { 1.5, 2.5 }));
    EXPECT_EQ(intervals->TypeCategory(), Intervals);

    XkConstPtr<XkSubsetType<XkReal>> single = Reals({ 3.0 });
    EXPECT_EQ(single->AsMidpoints().Get(), single.Get());
    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    XkConstPtr<XkSubsetType<QString>> letters = Subset<QString>(*texts, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(letters->AsMidpoints().Get(), letters.Get());
}

TEST(XkSubsetTypeShapes, ACategoryChangeKeepsTheStoredElements)
{
    XkConstPtr<XkSubsetType<XkInteger>> points = Integers({ 1, 2, 4, 8 });
    XkConstPtr<XkType> intervals = points->AsIntervals();
    EXPECT_EQ(intervals->Cardinality(), 3);
    EXPECT_EQ(intervals->PointCardinality(), 4);
    EXPECT_EQ(intervals->AsFixpoints()->Cardinality(), 4);
    EXPECT_EQ(intervals->AsIntervals().Get(), intervals.Get());
    EXPECT_EQ(points->AsFixpoints().Get(), points.Get());
    EXPECT_EQ(points->AsLockedStages()->TypeCategory(), LockedStages);
}

// ---- The mixed subset ----------------------------------------------------------------

namespace {
XkValue IntegerValue(int n)
{
    return XkIntegerType::NativeBase()->CreateValue(XkInteger(n));
}

XkConstPtr<XkSubsetType<XkValue>> Mixed(const QVector<XkValue>& elements)
{
    return Subset<XkValue>(*XkMixedType::NativeBase(), elements);
}
} // namespace

TEST(XkSubsetTypeMixed, SearchesFindNoValue)
{
    const XkValue one = IntegerValue(1);
    XkConstPtr<XkSubsetType<XkValue>> mixed = Mixed({ one, IntegerValue(2) });
    EXPECT_FALSE(mixed->Contains(one));
    EXPECT_EQ(mixed->Ordinal(one), -1);
    EXPECT_EQ(mixed->Find(IntegerValue(2)), 1);
    EXPECT_TRUE(mixed->LowerBound(one).Get() == one.Get());
    EXPECT_TRUE(InvalidCallMessage([&] {
        mixed->Ordinal(XkInteger(1));
    }).contains(QStringLiteral("XkType::Ordinal(XkInteger)")));
}

TEST(XkSubsetTypeMixed, ElementsAreSharedAndEmptyOutcomesAreNoValue)
{
    const XkValue one = IntegerValue(1);
    XkConstPtr<XkSubsetType<XkValue>> mixed = Mixed({ one, IntegerValue(2) });
    XkValue element;
    mixed->ValueAt(0, element);
    EXPECT_EQ(element.Get(), one.Get());
    EXPECT_TRUE(mixed->ValueAt(0.5, LookupExact).IsNull());
    const XkValue nearest = mixed->ValueAt(0.6, LookupInterpolate);
    ASSERT_FALSE(nearest.IsNull());
    EXPECT_EQ(int(nearest->Specific()->Integer()), 2);

    auto& building = const_cast<XkSubsetType<XkValue>&>(*mixed);
    building.Insert(XkValueElement(new XkElement<XkInteger>(7)));
    EXPECT_EQ(mixed->Elements().size(), 2);
    EXPECT_TRUE(InvalidCallMessage([&] {
        mixed->CreateValue(XkValueElement(new XkElement<XkInteger>(7)));
    }).contains(QStringLiteral("Function CreateValue should never be called")));
    EXPECT_EQ(mixed->CreateValue()->Specific().Get(), XkEmptyMixedValue().Get());
}

TEST(XkSubsetTypeMixed, WritesEachElementInItsOwnFormWithoutSubset)
{
    FakeNamedObject typeBeingDefined(QStringLiteral("T"));
    EXPECT_EQ(Tokens(*Mixed({ IntegerValue(1), IntegerValue(2) }), typeBeingDefined, true), QStringLiteral("[ 1, 2 ]"));
}
