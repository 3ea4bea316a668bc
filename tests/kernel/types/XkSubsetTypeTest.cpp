// Subset types: building element vectors, growth and contraction, and the
// set relations (union, equality, order, subset and compact-subset tests).
#include "kernel/types/XkSubsetType.h"

#include "XkSubsetTypeTestSupport.h"
#include "XkTypeTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {
template <class T>
XkConstPtr<XkSubsetType<T>> NewSubset(
    const XkType& superset, const QVector<T>& elements, XkTypeCategory category = Fixpoints)
{
    return new XkSubsetType<T>(superset, elements, category, nullptr);
}

XkConstPtr<XkSubsetType<XkInteger>> NewIntegers(const QVector<XkInteger>& elements, XkTypeCategory category = Fixpoints)
{
    return NewSubset(*XkIntegerType::NativeBase(), elements, category);
}

XkConstPtr<XkSubsetType<XkReal>> NewReals(const QVector<XkReal>& elements, XkTypeCategory category = Fixpoints)
{
    return NewSubset(*XkRealType::NativeBase(), elements, category);
}

// The elements of any countable type, read as integer codes.
QVector<int> Codes(const XkType& type)
{
    QVector<int> codes;
    for (int i = 0; i < type.PointCardinality(); ++i)
        codes.append(type.Family() == EnumerationFamily ? int(type.EnumerationAt(i)) : int(type.IntegerAt(i)));
    return codes;
}

template <class T> QVector<int> Codes(const XkConstPtr<XkType>& type)
{
    const auto* subset = dynamic_cast<const XkSubsetType<T>*>(type.Get());
    if (!subset)
        return { -1 };
    QVector<int> codes;
    for (const T& element : subset->Elements())
        codes.append(int(element));
    return codes;
}

QString SubsetCallMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const XkSystemException& exception) {
        return exception.Message();
    }
    return QString();
}

quint64 Bits(XkReal x)
{
    return x.Bits();
}
} // namespace

// ---- Building element vectors ---------------------------------------------------

TEST(XkSubsetTypeBuilding, EnteringKeepsAscendingOrderWithoutDuplicates)
{
    XkConstPtr<XkSubsetType<XkInteger>> subset = NewIntegers({});
    auto& building = const_cast<XkSubsetType<XkInteger>&>(*subset);
    for (int element : { 5, 1, 3, 1 })
        building.Enter(element);
    EXPECT_EQ(Codes<XkInteger>(subset), (QVector<int> { 1, 3, 5 }));
}

TEST(XkSubsetTypeBuilding, TheRealEmptyGoesFirstAndTheDefaultIsTheSameElement)
{
    XkConstPtr<XkSubsetType<XkReal>> subset = NewReals({ 1.0, 2.0 });
    auto& building = const_cast<XkSubsetType<XkReal>&>(*subset);
    building.Enter(XkReal::Empty);
    building.Enter(XkReal::Default);
    ASSERT_EQ(subset->Elements().size(), 3);
    EXPECT_EQ(Bits(subset->Elements().at(0)), XkReal::c_EmptyBits);
    EXPECT_EQ(double(subset->Elements().at(1)), 1.0);
}

TEST(XkSubsetTypeBuilding, InsertConvertsOrIgnoresOtherKinds)
{
    XkConstPtr<XkSubsetType<XkReal>> reals = NewReals({});
    auto& realBuilder = const_cast<XkSubsetType<XkReal>&>(*reals);
    realBuilder.Insert(XkInteger(2));
    realBuilder.Insert(QStringLiteral("text"));
    realBuilder.Insert(XkLogical::True);
    realBuilder.Insert(XkValue());
    ASSERT_EQ(reals->Elements().size(), 2);
    EXPECT_EQ(Bits(reals->Elements().at(0)), XkReal::c_EmptyBits);
    EXPECT_EQ(double(reals->Elements().at(1)), 2.0);

    XkConstPtr<XkSubsetType<XkInteger>> integers = NewIntegers({});
    auto& integerBuilder = const_cast<XkSubsetType<XkInteger>&>(*integers);
    integerBuilder.Insert(XkReal(2.0));
    integerBuilder.Insert(XkValueElement(new XkElement<XkInteger>(7)));
    EXPECT_EQ(Codes<XkInteger>(integers), (QVector<int> { 7 }));
}

TEST(XkSubsetTypeBuilding, InsertOfAnErrorCodeIsRefusedEvenByTheErrorSubset)
{
    XkConstPtr<XkType> superset = new FakeType({}, { .family = ErrorFamily });
    XkConstPtr<XkSubsetType<XkError>> errors = NewSubset<XkError>(*superset, {});
    auto& builder = const_cast<XkSubsetType<XkError>&>(*errors);
    EXPECT_TRUE(SubsetCallMessage([&] {
        builder.Insert(XkError::DivZero);
    }).contains(QStringLiteral("Function XkType::Insert(XkError) should never be called")));
    builder.Insert(XkValueElement(new XkElement<XkError>(XkError::DivZero)));
    EXPECT_EQ(Codes<XkError>(errors), (QVector<int> { XkError::DivZero }));
}

TEST(XkSubsetTypeBuilding, ContractionSavesTheRemovedCodesAndExpansionRestoresThem)
{
    XkConstPtr<FakeList> list = new FakeList(10);
    XkConstPtr<XkSubsetType<XkEnumeration>> subset = NewSubset<XkEnumeration>(*list, { 2, 4, 7, 9 });
    QByteArray saved;
    XkConstPtr<XkType> contracted = subset->CreateContracted(1, 2, saved);
    EXPECT_EQ(Codes<XkEnumeration>(contracted), (QVector<int> { 2, 9 }));
    ASSERT_EQ(saved.size(), 8);
    qint32 savedCodes[2];
    std::memcpy(savedCodes, saved.constData(), sizeof savedCodes);
    EXPECT_EQ(savedCodes[0], 4);
    EXPECT_EQ(savedCodes[1], 7);

    XkConstPtr<XkType> restored = contracted->CreateExpanded(1, 2, saved);
    EXPECT_EQ(Codes<XkEnumeration>(restored), (QVector<int> { 2, 4, 7, 9 }));
    XkConstPtr<XkType> blank = contracted->CreateExpanded(1, 2, QByteArray());
    EXPECT_EQ(Codes<XkEnumeration>(blank), (QVector<int> { 2, XkEnumeration::Empty, XkEnumeration::Empty, 9 }));
}

TEST(XkSubsetTypeBuilding, SubsetsAndSubrangesByPositionAndValue)
{
    XkConstPtr<XkSubsetType<XkInteger>> subset = NewIntegers({ 10, 20, 30 });
    EXPECT_EQ(Codes<XkInteger>(subset->CreateSubset(QVector<unsigned> { 0, 2 })), (QVector<int> { 10, 30 }));
    EXPECT_EQ(Codes<XkInteger>(subset->CreateSubset(QVector<unsigned> { 2, 0 })), (QVector<int> { 30, 10 }));

    const XkValue from = XkIntegerType::NativeBase()->CreateValue(XkInteger(20));
    const XkValue to = XkIntegerType::NativeBase()->CreateValue(XkInteger(10));
    XkConstPtr<XkType> backwards = subset->CreateSubrange(from, to);
    ASSERT_TRUE(backwards);
    EXPECT_TRUE(backwards->IsSubset());
    EXPECT_EQ(backwards->Cardinality(), 0);
    EXPECT_EQ(backwards->Superset(), subset->Superset());
    EXPECT_EQ(Codes<XkInteger>(subset->CreateSubrange(to, subset->Last())), (QVector<int> { 10, 20, 30 }));
}

// ---- Growth ------------------------------------------------------------------------

TEST(XkSubsetTypeGrowth, IntegersGrowByOneAndStopAtTheInfinity)
{
    EXPECT_EQ(Codes<XkInteger>(NewIntegers({ 10, 12 })->GrowHead(2)), (QVector<int> { 8, 9, 10, 12 }));
    EXPECT_EQ(Codes<XkInteger>(NewIntegers({ 0x7FFFFFFC })->GrowTail(2)),
        (QVector<int> { 0x7FFFFFFC, 0x7FFFFFFD, XkInteger::PlusInfinity }));
    EXPECT_EQ(Codes<XkInteger>(NewIntegers({ 0x7FFFFFFC })->GrowTail(3)).last(), int(XkInteger::PlusInfinity));
    XkConstPtr<XkSubsetType<XkInteger>> subset = NewIntegers({ 1 });
    EXPECT_EQ(subset->GrowTail(0).Get(), subset.Get());
}

TEST(XkSubsetTypeGrowth, AnEmptySubsetHasNoEndToGrowFrom)
{
    XkConstPtr<FakeList> list = new FakeList(10);
    EXPECT_FALSE(NewIntegers({})->GrowHead(1));
    EXPECT_FALSE(NewIntegers({})->GrowTail(1));
    EXPECT_FALSE(NewSubset<XkEnumeration>(*list, {})->GrowTail(1));
    EXPECT_FALSE(NewIntegers({})->AppendSubsets(*NewIntegers({ 1 })));
    EXPECT_FALSE(NewReals({})->Append(*NewReals({ 1.0 })));
}

TEST(XkSubsetTypeGrowth, ListCodesGrowWithinTheList)
{
    XkConstPtr<FakeList> list = new FakeList(10);
    XkConstPtr<XkSubsetType<XkEnumeration>> subset = NewSubset<XkEnumeration>(*list, { 3, 4 });
    EXPECT_EQ(Codes<XkEnumeration>(subset->GrowHead(3)), (QVector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_FALSE(subset->GrowHead(4));
    EXPECT_EQ(Codes<XkEnumeration>(subset->GrowTail(5)), (QVector<int> { 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_FALSE(subset->GrowTail(6));
    EXPECT_EQ(NewSubset<XkEnumeration>(*list, { 0, 1, 2, 3, 4 })->GrowTail(5).Get(), list.Get());
}

TEST(XkSubsetTypeGrowth, LogicalsGrowTowardsFalseTrueAndIndefinite)
{
    XkConstPtr<XkType> logicals = new FakeType({}, { .family = LogicalFamily });
    const auto grow = [&](const QVector<XkLogical>& elements, bool head, unsigned n) {
        XkConstPtr<XkSubsetType<XkLogical>> subset = NewSubset<XkLogical>(*logicals, elements);
        return head ? subset->GrowHead(n) : subset->GrowTail(n);
    };
    const XkLogical f = XkLogical::False;
    const XkLogical t = XkLogical::True;
    const XkLogical i = XkLogical::Indefinite;
    EXPECT_EQ(grow({ f }, false, 2).Get(), logicals.Get());
    EXPECT_EQ(Codes<XkLogical>(grow({ f }, false, 1)), (QVector<int> { f, t }));
    EXPECT_EQ(grow({ f, t }, false, 1).Get(), logicals.Get());
    EXPECT_EQ(Codes<XkLogical>(grow({ t }, false, 1)), (QVector<int> { t, i }));
    EXPECT_FALSE(grow({ i }, false, 1));
    EXPECT_FALSE(grow({ f }, true, 1));
    EXPECT_EQ(grow({ t, i }, true, 1).Get(), logicals.Get());
    EXPECT_EQ(Codes<XkLogical>(grow({ t }, true, 1)), (QVector<int> { f, t }));
    EXPECT_EQ(grow({ i }, true, 2).Get(), logicals.Get());
    EXPECT_FALSE(grow({ t }, true, 3));
}

TEST(XkSubsetTypeGrowth, AppendedSubsetsMustFollowAndMayCloseTheSuperset)
{
    EXPECT_FALSE(NewIntegers({ 1, 2 })->AppendSubsets(*NewIntegers({ 2, 3 })));

    XkConstPtr<XkType> oneToFour = new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(4));
    XkConstPtr<XkSubsetType<XkInteger>> head = NewSubset<XkInteger>(*oneToFour, { 1, 2 });
    EXPECT_EQ(head->AppendSubsets(*NewSubset<XkInteger>(*oneToFour, { 3, 4 })).Get(), oneToFour.Get());

    XkConstPtr<XkType> range = NewIntegers({ 1, 2 })->Append(*NewIntegers({ 3, 4 }));
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->IsSubset());
    EXPECT_EQ(Codes(*range), (QVector<int> { 1, 2, 3, 4 }));
}

TEST(XkSubsetTypeGrowth, AppendingARangeListsItsValues)
{
    XkConstPtr<XkType> grid = new XkIntegerType(XkInteger(10), XkInteger(5), XkInteger(3));
    EXPECT_EQ(Codes<XkInteger>(NewIntegers({ 1, 3 })->Append(*grid)), (QVector<int> { 1, 3, 10, 15, 20 }));
    EXPECT_FALSE(NewIntegers({ 1, 30 })->Append(*grid));
    XkConstPtr<XkType> texts = new FakeType({}, { .family = StringFamily });
    EXPECT_FALSE(NewSubset<QString>(*texts, { QStringLiteral("a") })->Append(*texts));
    XkConstPtr<XkType> errors = new FakeType({}, { .family = ErrorFamily });
    EXPECT_FALSE(
        NewSubset<XkError>(*errors, { XkError::DivZero })->Append(*NewSubset<XkError>(*errors, { XkError::RefError })));
}

// ---- Set relations -----------------------------------------------------------------

TEST(XkSubsetTypeRelations, UnionMergesAndReturnsAnOperandThatContainsTheOther)
{
    XkConstPtr<XkType> merged = *NewIntegers({ 1, 3 }) | *NewIntegers({ 2, 3, 4 });
    ASSERT_TRUE(merged);
    EXPECT_EQ(Codes(*merged), (QVector<int> { 1, 2, 3, 4 }));

    XkConstPtr<XkSubsetType<XkInteger>> wider = NewIntegers({ 1, 2, 3 });
    EXPECT_EQ((*NewIntegers({ 1, 3 }) | *wider).Get(), wider.Get());
    EXPECT_EQ((*NewIntegers({ 1, 3 }) | *XkIntegerType::NativeBase()).Get(), XkIntegerType::NativeBase());
}

TEST(XkSubsetTypeRelations, RealUnionTreatsTheIndefiniteAgainstANumberAsOneElement)
{
    XkConstPtr<XkType> merged = NewReals({ 1.0, 2.0 })->DerivedUnion(*NewReals({ 1.0, XkReal::Indefinite, 4.0 }));
    ASSERT_TRUE(merged->IsSubset());
    const QVector<XkReal>& elements = merged->CastToRealSubset()->Elements();
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(double(elements.at(1)), 2.0);
    EXPECT_EQ(double(elements.at(2)), 4.0);
}

TEST(XkSubsetTypeRelations, EmptyAndDefaultRealsAreTheSameElement)
{
    EXPECT_TRUE(NewReals({ XkReal::Empty, 1.0 })->IsEqual(*NewReals({ XkReal::Default, 1.0 }), false));
    EXPECT_TRUE(*NewReals({ XkReal::Empty, 1.0 }) == *NewReals({ XkReal::Default, 1.0 }));
    EXPECT_FALSE(*NewReals({ XkReal::Indefinite, 1.0 }) == *NewReals({ XkReal::Empty, 1.0 }));
    EXPECT_FALSE(*NewReals({ 1.0, 2.0 }) == *NewReals({ 1.0, 2.0 }, Intervals));
}

TEST(XkSubsetTypeRelations, OrderBySizeThenElementsThenCategory)
{
    EXPECT_TRUE(NewIntegers({ 5 })->IsLessThan(*NewIntegers({ 1, 2 })));
    EXPECT_FALSE(NewIntegers({ 1, 2 })->IsLessThan(*NewIntegers({ 5 })));
    EXPECT_TRUE(NewIntegers({ 1, 2 })->IsLessThan(*NewIntegers({ 1, 3 })));
    EXPECT_FALSE(NewIntegers({ 1, 3 })->IsLessThan(*NewIntegers({ 1, 2 })));
    EXPECT_TRUE(NewIntegers({ 1, 2 }, Intervals)->IsLessThan(*NewIntegers({ 1, 2 })));
    EXPECT_FALSE(NewIntegers({ 1, 2 })->IsLessThan(*NewIntegers({ 1, 2 })));
}

TEST(XkSubsetTypeRelations, SameElementsIgnoreTheEndBoundaryAndTheCategory)
{
    EXPECT_TRUE(NewIntegers({ 1, 2, 3 }, Intervals)->DerivedHasSameElements(*NewIntegers({ 1, 2, 4 }, Intervals)));
    EXPECT_FALSE(NewIntegers({ 1, 2, 3 })->DerivedHasSameElements(*NewIntegers({ 1, 2, 4 })));
    EXPECT_FALSE(NewIntegers({ 1, 2 })->DerivedHasSameStep(*NewIntegers({ 1, 2 })));
}

TEST(XkSubsetTypeRelations, SubsetAndCompactSubsetTests)
{
    struct Case
    {
        const char* name;
        QVector<XkInteger> mine;
        QVector<XkInteger> theirs;
        bool subset;
        bool compact;
    };
    const Case cases[] = {
        { "inner pair", { 2, 3 }, { 1, 2, 3, 4 }, true, true },
        { "gap", { 2, 4 }, { 1, 2, 3, 4 }, true, false },
        { "head run", { 1, 2 }, { 1, 2, 3 }, true, true },
        { "beyond the last", { 3, 4, 5 }, { 1, 2, 3, 4 }, false, false },
        { "missing element", { 2, 5 }, { 1, 2, 3, 4, 5, 6 }, true, false },
        { "absent element", { 2, 7 }, { 1, 2, 3, 4, 5, 6 }, false, false },
        { "odd middle", { 1, 3, 5 }, { 1, 2, 4, 5 }, false, false },
        { "empty", {}, { 1, 2 }, true, true },
        { "into empty", { 1 }, {}, false, false },
    };
    for (const Case& c : cases) {
        XkConstPtr<XkSubsetType<XkInteger>> mine = NewIntegers(c.mine);
        XkConstPtr<XkSubsetType<XkInteger>> theirs = NewIntegers(c.theirs);
        EXPECT_EQ(mine->DerivedIsSubset(*theirs), c.subset) << c.name;
        EXPECT_EQ(mine->DerivedIsCompactSubset(*theirs), c.compact) << c.name;
    }
    EXPECT_FALSE(NewIntegers({ 3, 4, 5 })->IsCompactSubset(*NewIntegers({ 1, 2, 3, 4 })));
}

TEST(XkSubsetTypeRelations, PositionsInAnotherSubsetLeaveMissingEntriesAlone)
{
    QVector<int> positions { -7, -7 };
    NewIntegers({ 2, 4 })->ElementPositionsInOther(*NewIntegers({ 1, 2, 3 }), positions);
    EXPECT_EQ(positions, (QVector<int> { 1, -7 }));
}

TEST(XkSubsetTypeRelations, ANewSupersetKeepsTheElementsOrNumbersListCodes)
{
    XkConstPtr<FakeList> list = new FakeList(10);
    XkConstPtr<XkType> renumbered
        = NewSubset<XkEnumeration>(*list, { 2, 5, 7 })->WithNewSuperset(*XkIntegerType::NativeBase());
    EXPECT_EQ(Codes<XkInteger>(renumbered), (QVector<int> { 0, 1, 2 }));
    EXPECT_EQ(renumbered->Superset(), XkIntegerType::NativeBase());

    XkConstPtr<XkType> grid = new XkIntegerType(XkInteger(0), XkInteger(1), XkInteger(10));
    XkConstPtr<XkSubsetType<XkInteger>> subset = NewIntegers({ 2, 3 });
    XkConstPtr<XkType> moved = subset->WithNewSuperset(*grid);
    EXPECT_EQ(moved->Superset(), grid.Get());
    EXPECT_EQ(subset->WithNewSuperset(*XkIntegerType::NativeBase()).Get(), subset.Get());
}

TEST(XkSubsetTypeRelations, ALeftHandSideChangesASharedSubsetOnlyInACopy)
{
    FakeNamedObject name(QStringLiteral("Sizes"));
    XkConstPtr<XkSubsetType<XkInteger>> first = NewIntegers({ 1, 2 });
    XkConstPtr<XkSubsetType<XkInteger>> second = first;
    XkConstPtr<XkType> named = first->WithLeftHandSide(name);
    EXPECT_NE(named.Get(), first.Get());
    EXPECT_EQ(first->LeftHandSidePtr(), nullptr);
    EXPECT_EQ(named->LeftHandSidePtr(), &name);

    second = nullptr;
    XkConstPtr<XkType> inPlace = first->WithLeftHandSide(name);
    EXPECT_EQ(inPlace.Get(), first.Get());
    EXPECT_EQ(first->LeftHandSidePtr(), &name);
}

TEST(XkSubsetTypeRelations, LevelsOfAHierarchicalList)
{
    XkConstPtr<FakeList> countries = new FakeList(3);
    XkConstPtr<FakeList> regions = new FakeList(4, countries.Get(), { 0, 0, 1, 2 });
    XkConstPtr<XkSubsetType<XkEnumeration>> subset = NewSubset<XkEnumeration>(*regions, { 0, 1, 3 });
    EXPECT_TRUE(subset->Hierarchical());
    EXPECT_EQ(subset->Levels(), 2);
    EXPECT_EQ(subset->MinLevels(), 2);

    XkConstPtr<XkType> level = subset->CreateLevel(0);
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->IsSubset());
    EXPECT_EQ(Codes<XkEnumeration>(level), (QVector<int> { 0, 2 }));
    EXPECT_FALSE(subset->CreateLevel(5));

    // Consecutive ancestors form a run of the level list.
    XkConstPtr<XkType> run = NewSubset<XkEnumeration>(*regions, { 0, 1, 2 })->CreateLevel(0);
    ASSERT_TRUE(run);
    EXPECT_FALSE(run->IsSubset());
    EXPECT_TRUE(run->IsListSubrange(0, 1));
    EXPECT_FALSE(NewIntegers({ 1 })->CreateLevel(0));
}

TEST(XkSubsetTypeRelations, OnlyTheListSubsetHasAnAncestor)
{
    const QString message = SubsetCallMessage([] { NewIntegers({ 1 })->AncestorPtr(); });
    EXPECT_TRUE(message.contains(QStringLiteral("Function AncestorPtr should never be called")));
}

// ---- Real subsets made by the real type ---------------------------------------------

namespace {
XkConstPtr<XkType> SubsetPoints(double first, double step, int count, XkTypeCategory category = Fixpoints)
{
    return new XkRealType(
        XkUnit::DefaultUnit(), first, XkUnit::DefaultUnit().DeriveNormalUnit(step), XkInteger(count), category);
}

QVector<double> RealElements(const XkConstPtr<XkType>& type)
{
    QVector<double> elements;
    if (type && type->IsSubset()) {
        for (const XkReal& element : type->CastToRealSubset()->Elements())
            elements.append(double(element));
    }
    return elements;
}
} // namespace

TEST(XkSubsetTypeOfRealType, GridsWithAGapJoinAsSubsets)
{
    const XkConstPtr<XkType> appended = SubsetPoints(0, 1, 5)->Append(*SubsetPoints(6, 1, 4));
    EXPECT_EQ(RealElements(appended), (QVector<double> { 0, 1, 2, 3, 4, 6, 7, 8, 9 }));
    const XkConstPtr<XkType> misaligned = *SubsetPoints(0, 1, 2) | *SubsetPoints(5.5, 1, 2);
    EXPECT_EQ(RealElements(misaligned), (QVector<double> { 0, 1, 5.5, 6.5 }));
    const XkConstPtr<XkType> withSubset = SubsetPoints(0, 1, 2)->Append(*NewReals({ 5.0, 7.0 }));
    EXPECT_EQ(RealElements(withSubset), (QVector<double> { 0, 1, 5, 7 }));
    EXPECT_FALSE(SubsetPoints(0, 1, 2)->Append(*NewReals({ 1.0, 7.0 })));
}

TEST(XkSubsetTypeOfRealType, SubsetsOfAGrid)
{
    const XkConstPtr<XkType> grid = SubsetPoints(0, 0.5, 5);
    const XkConstPtr<XkType> empty = grid->CreateSubset();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsSubset());
    EXPECT_EQ(empty->Superset(), grid.Get());
    EXPECT_EQ(RealElements(grid->CreateSubset(QVector<unsigned> { 0, 1, 3 })), (QVector<double> { 0, 0.5, 1.5 }));
    // Two points are always a range of one step.
    EXPECT_FALSE(grid->CreateSubset(QVector<unsigned> { 0, 3 })->IsSubset());
    EXPECT_EQ(RealElements(grid->AsSubset()), (QVector<double> { 0, 0.5, 1, 1.5, 2 }));
    EXPECT_FALSE(XkRealType::NativeBase()->AsSubset());
}

TEST(XkSubsetTypeOfListSubrange, ARunListsItsCodesAsASubsetOfItsList)
{
    XkConstPtr<FakeList> list = new FakeList(10);
    XkConstPtr<XkType> run = new XkListSubrangeType(const_cast<FakeList&>(*list), 2, 3, nullptr);
    const XkConstPtr<XkType> listed = run->AsSubset();
    EXPECT_EQ(Codes<XkEnumeration>(listed), (QVector<int> { 2, 3, 4 }));
    EXPECT_EQ(listed->Superset(), list.Get());
    EXPECT_EQ(Codes<XkEnumeration>(run->CreateSubset(QVector<unsigned> { 0, 2 })), (QVector<int> { 2, 4 }));
    EXPECT_TRUE(run->CreateSubset(QVector<unsigned> { 0, 1 })->IsListSubrange(2, 3));
    EXPECT_EQ(run->CreateSubset()->Cardinality(), 0);

    const XkConstPtr<XkType> joined = *NewSubset<XkEnumeration>(*list, { 0, 7 }) | *run;
    EXPECT_EQ(Codes<XkEnumeration>(joined), (QVector<int> { 0, 2, 3, 4, 7 }));
    EXPECT_EQ(NewSubset<XkEnumeration>(*list, { 0, 3 })->ElementPtrAt(1), list->Element(3));
}
