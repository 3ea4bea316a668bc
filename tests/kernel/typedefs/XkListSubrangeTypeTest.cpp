// List subranges: element access, growth and appending, sliding into a
// shrunk base, real-valued ordinals, unions, levels and the written forms.
#include "XkListTypeTestSupport.h"
#include "kernel/types/XkIntegerType.h"

#include <gtest/gtest.h>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

XkConstPtr<XkType> ListSubrangeTestRun(const XkListType& list, int first, int count)
{
    return new XkListSubrangeType(list, first, count, nullptr);
}

const XkListSubrangeType& ListSubrangeTestAsRun(const XkConstPtr<XkType>& type)
{
    return *type->CastToListSubrange();
}

int ListSubrangeTestOrdinalOf(const XkValue& value)
{
    return value.IsNull() ? XkElementCode::Empty : int(value->Enumeration());
}

// The members of a list type, as base ordinals.
QList<int> ListSubrangeTestMembers(const XkType& type)
{
    QList<int> members;
    for (int i = 0; i < type.Cardinality(); ++i)
        members.append(int(type.EnumerationAt(i)));
    return members;
}
} // namespace

TEST(ListSubrange, PositionsCountFromTheFirstBaseOrdinal)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 8));
    const XkConstPtr<XkType> run = ListSubrangeTestRun(*list, 3, 3);
    EXPECT_EQ(ListSubrangeTestOrdinalOf(run->First()), 3);
    EXPECT_EQ(ListSubrangeTestOrdinalOf(run->Last()), 5);
    EXPECT_EQ(ListSubrangeTestOrdinalOf((*run)[0]), 3);
    EXPECT_EQ(run->Ordinal(XkEnumeration(4)), 1);
    EXPECT_EQ(run->Ordinal(XkEnumeration(2)), -1);
    EXPECT_EQ(run->Ordinal(XkEnumeration(6)), -1);
    EXPECT_EQ(run->OrdinalLowerBound(XkEnumeration(7)), -1);
    EXPECT_FALSE(run->Contains(XkEnumeration::Indefinite));
    EXPECT_EQ(run->Base(), list.Get());
    EXPECT_EQ(run->CastToList(), list.Get());
    EXPECT_EQ(ListSubrangeTestOrdinalOf(run->CreatePlusInfinityValue()), XkElementCode::Indefinite);
    EXPECT_EQ(run->DistanceType().Get(), XkIntegerType::NativeBase());
}

TEST(ListSubrange, GrowsOnlyWithinItsBase)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 6));
    const XkConstPtr<XkType> run = ListSubrangeTestRun(*list, 1, 3); // 1 to 3
    EXPECT_EQ(run->GrowHead(0).Get(), run.Get());
    EXPECT_FALSE(run->GrowHead(2));
    EXPECT_EQ(ListSubrangeTestMembers(*run->GrowHead(1)), QList<int>({ 0, 1, 2, 3 }));
    EXPECT_EQ(ListSubrangeTestMembers(*run->GrowTail(2)), QList<int>({ 1, 2, 3, 4, 5 }));
    EXPECT_FALSE(run->GrowTail(3));
}

TEST(ListSubrange, AppendJoinsWhatFollowsIt)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 10));
    const XkPtr<XkElementListType> other(new XkElementListType(nullptr, 10));
    const XkConstPtr<XkType> run = ListSubrangeTestRun(*list, 2, 2); // 2 to 3
    struct Case
    {
        const char* name;
        XkConstPtr<XkType> tail;
        bool subrange;
        QList<int> members; // empty: no result
    };
    const Case cases[] = {
        { "adjacent run", ListSubrangeTestRun(*list, 4, 3), true, { 2, 3, 4, 5, 6 } },
        { "run after a gap", ListSubrangeTestRun(*list, 5, 2), false, { 2, 3, 5, 6 } },
        { "overlapping run", ListSubrangeTestRun(*list, 3, 4), false, {} },
        { "subset after it", list->CreateSubset({ 5, 7 }), false, { 2, 3, 5, 7 } },
        { "subset reaching back", list->CreateSubset({ 0, 7 }), false, {} },
        { "another list", ListSubrangeTestRun(*other, 4, 2), false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XkConstPtr<XkType> joined = run->Append(*c.tail);
        if (c.members.isEmpty()) {
            EXPECT_FALSE(joined);
            continue;
        }
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->IsSubrange(), c.subrange);
        EXPECT_EQ(joined->IsSubset(), !c.subrange);
        EXPECT_EQ(ListSubrangeTestMembers(*joined), c.members);
    }
    EXPECT_EQ(run->Append(*ListSubrangeTestRun(*list, 6, 0)).Get(), run.Get());
}

TEST(ListSubrange, SlidesBackIntoAShrunkBase)
{
    struct Case
    {
        int baseSize;
        int first;
        int count;
        int newFirst;
        int newCount;
    };
    const Case cases[] = {
        { 10, 8, 4, 6, 4 },
        { 3, 8, 4, 0, 3 },
        { 10, -1, 2, 0, 2 },
        { 10, 2, 4, 2, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseSize * 100 + c.first);
        const XkPtr<XkElementListType> list(new XkElementListType(nullptr, c.baseSize));
        XkListTestModel owner;
        const XkConstPtr<XkType> run = new XkListSubrangeType(*list, c.first, c.count, owner.top);
        const XkConstPtr<XkType> slid = run->SlideIntoSuperset();
        EXPECT_EQ(ListSubrangeTestAsRun(slid).FirstCode(), c.newFirst);
        EXPECT_EQ(slid->Cardinality(), c.newCount);
        EXPECT_EQ(slid->LeftHandSidePtr(), owner.top);
        if (c.first == c.newFirst && c.count == c.newCount) {
            EXPECT_EQ(slid.Get(), run.Get());
        }
    }
}

TEST(ListSubrange, RealOrdinalsOutsideTheRunFollowTheLookupRules)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 10));
    const XkConstPtr<XkType> run = ListSubrangeTestRun(*list, 3, 4); // 3 to 6
    const double empty = XkReal::NativeEmpty;
    struct Case
    {
        const char* name;
        XkEnumeration ordinal;
        int option;
        double expected;
    };
    const Case cases[] = {
        { "inside", XkEnumeration(5), LookupExact, 2.0 },
        { "below, exact", XkEnumeration(1), LookupExact, empty },
        { "below, clamped", XkEnumeration(1), LookupBelowClamp, 0.0 },
        { "below, forward", XkEnumeration(1), LookupUpper, 0.0 },
        { "above, exact", XkEnumeration(8), LookupExact, empty },
        { "above, clamped", XkEnumeration(8), LookupAboveClamp, 3.0 },
        { "negative", XkEnumeration(-2), LookupBelowClamp, empty },
        { "beyond the base", XkEnumeration(11), LookupAboveClamp, empty },
        { "empty", XkEnumeration::Empty, LookupBelowClamp | LookupAboveClamp, empty },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XkReal position = run->RealOrdinalEx(c.ordinal, c.option, 4);
        if (XkReal::IsNaN(XkReal(c.expected)))
            EXPECT_TRUE(XkReal::IsNaN(position));
        else
            EXPECT_EQ(double(position), c.expected);
    }
}

TEST(ListSubrange, TouchingRunsUniteIntoOneRunOthersIntoASubset)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 10));
    const XkConstPtr<XkType> touching = *ListSubrangeTestRun(*list, 2, 2) | *ListSubrangeTestRun(*list, 4, 2);
    ASSERT_TRUE(touching);
    EXPECT_TRUE(touching->IsSubrange());
    EXPECT_EQ(ListSubrangeTestMembers(*touching), QList<int>({ 2, 3, 4, 5 }));

    const XkConstPtr<XkType> apart = *ListSubrangeTestRun(*list, 2, 2) | *ListSubrangeTestRun(*list, 6, 1);
    ASSERT_TRUE(apart);
    EXPECT_TRUE(apart->IsSubset());
    EXPECT_EQ(ListSubrangeTestMembers(*apart), QList<int>({ 2, 3, 6 }));

    EXPECT_EQ((*ListSubrangeTestRun(*list, 2, 2) | *list).Get(), list.Get());
    const XkConstPtr<XkType> inner = ListSubrangeTestRun(*list, 3, 1);
    const XkConstPtr<XkType> outer = ListSubrangeTestRun(*list, 2, 4);
    EXPECT_EQ((*inner | *outer).Get(), outer.Get());
}

TEST(ListSubrange, ComparesByBaseFirstAndCount)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 10));
    EXPECT_TRUE(*ListSubrangeTestRun(*list, 2, 3) == *ListSubrangeTestRun(*list, 2, 3));
    EXPECT_FALSE(*ListSubrangeTestRun(*list, 2, 3) == *ListSubrangeTestRun(*list, 2, 4));
    EXPECT_TRUE(*ListSubrangeTestRun(*list, 2, 3) < *ListSubrangeTestRun(*list, 2, 4));
    EXPECT_TRUE(*ListSubrangeTestRun(*list, 1, 5) < *ListSubrangeTestRun(*list, 2, 1));
    EXPECT_TRUE(ListSubrangeTestRun(*list, 2, 2)->IsSubset(*ListSubrangeTestRun(*list, 1, 4)));
    EXPECT_FALSE(ListSubrangeTestRun(*list, 2, 4)->IsSubset(*ListSubrangeTestRun(*list, 1, 4)));
    EXPECT_TRUE(ListSubrangeTestRun(*list, 0, 10)->HasSameElements(*list));
}

TEST(ListSubrange, NewSupersetOfIntegersGivesTheIntegersOfTheRun)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 10));
    const XkPtr<XkElementListType> other(new XkElementListType(nullptr, 10));
    const XkConstPtr<XkType> run = ListSubrangeTestRun(*list, 2, 3);
    const XkConstPtr<XkType> integers = run->WithNewSuperset(*XkIntegerType::NativeBase());
    ASSERT_TRUE(integers);
    EXPECT_EQ(integers->Family(), IntegerFamily);
    EXPECT_EQ(integers->Cardinality(), 3);
    EXPECT_EQ(int(integers->IntegerAt(0)), 2);
    EXPECT_EQ(int(integers->IntegerAt(2)), 4);
    EXPECT_EQ(run->WithNewSuperset(*list).Get(), run.Get());
    EXPECT_EQ(run->WithNewSuperset(*other)->Base(), other.Get());
}

TEST(ListSubrange, LeftHandSideIsSetInPlaceOnlyWhileUnshared)
{
    XkListTestModel fixture(QStringLiteral("a b c"));
    XkListTestNode* group = fixture.Node(XkNamedObject::TypeObject, fixture.top, QStringLiteral("G"), 0);
    const XkConstPtr<XkType> run = ListSubrangeTestRun(*fixture.list, 0, 2);
    EXPECT_EQ(run->WithLeftHandSide(*group).Get(), run.Get());
    EXPECT_EQ(run->LeftHandSidePtr(), group);

    const XkConstPtr<XkType> second = run;
    const XkConstPtr<XkType> copy = run->WithLeftHandSide(*fixture.top);
    EXPECT_NE(copy.Get(), run.Get());
    EXPECT_EQ(copy->LeftHandSidePtr(), fixture.top);
    EXPECT_EQ(run->LeftHandSidePtr(), group);
}

TEST(ListSubrange, LevelOfARunCoversTheGroupsAboveItsElements)
{
    XkListTestModel fixture(QStringLiteral("a G[p q] H[r s] z"));
    fixture.list->BuildListHierarchy();
    const XkConstPtr<XkType> run = ListSubrangeTestRun(*fixture.list, 2, 2); // q, r
    EXPECT_EQ(run->Levels(), 2);
    EXPECT_EQ(run->MinLevels(), 2);
    EXPECT_TRUE(run->Hierarchical());

    const XkConstPtr<XkType> groups = run->CreateLevel(0);
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->Base(), fixture.list->LevelTypes().first().Get());
    EXPECT_EQ(groups->ElementPtrAt(0), fixture.Find(QStringLiteral("G")));
    EXPECT_EQ(groups->ElementPtrAt(1), fixture.Find(QStringLiteral("H")));
    EXPECT_EQ(groups->Cardinality(), 2);
    EXPECT_FALSE(ListSubrangeTestRun(*fixture.list, 0, 0)->CreateLevel(0));
    EXPECT_FALSE(run->CreateLevel(2));
}

TEST(ListSubrange, PositionsInAnotherTypeOfTheSameBase)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 10));
    QVector<int> positions(4, -9);
    ListSubrangeTestRun(*list, 2, 4)
        ->ElementPositionsInOther(*ListSubrangeTestRun(*list, 4, 5), positions); // 2..5 in 4..8
    EXPECT_EQ(positions, QVector<int>({ -9, -9, 0, 1 }));

    positions.fill(-9);
    ListSubrangeTestRun(*list, 2, 4)->ElementPositionsInOther(*list->CreateSubset({ 3, 5, 7, 9, 1 }), positions);
    EXPECT_EQ(positions, QVector<int>({ -1, 0, -1, 1 }));

    positions.fill(-9);
    ListSubrangeTestRun(*list, 2, 4)->ElementPositionsInOther(*list->CreateSubset({ 5, 2 }), positions);
    EXPECT_EQ(positions, QVector<int>({ 1, -9, -9, 0 }));
}

TEST(ListSubrangeTokens, RunIsWrittenFirstToLastOrByTheGroupThatDefinesIt)
{
    XkListTestModel fixture(QStringLiteral("a G[p q] z"));
    fixture.list->BuildListHierarchy();
    auto deep = [&](const XkType& type) {
        XkTokenlist tokens(*fixture.top, false, false);
        type.GetTokensDeep(tokens, Space::NoSpace());
        return XkListTestTokenTexts(tokens).join(QLatin1Char(' '));
    };
    auto dimension = [&](const XkType& type, bool parseable = true) {
        XkTokenlist tokens(*fixture.top, parseable, false);
        type.ValueDimTokens(tokens, Space::NoSpace());
        return XkListTestTokenTexts(tokens).join(QLatin1Char(' '));
    };
    EXPECT_EQ(deep(*ListSubrangeTestRun(*fixture.list, 0, 0)), QStringLiteral("[ ]"));
    EXPECT_EQ(deep(*ListSubrangeTestRun(*fixture.list, 3, 1)), QStringLiteral("z to z"));
    EXPECT_EQ(deep(*ListSubrangeTestRun(*fixture.list, 0, 2)), QStringLiteral("a to p"));

    EXPECT_EQ(dimension(*ListSubrangeTestRun(*fixture.list, 1, 2)), QStringLiteral("G"));
    EXPECT_EQ(dimension(*ListSubrangeTestRun(*fixture.list, 0, 2)), QStringLiteral("a to p"));
    // A single grouped element is named by itself on display only.
    EXPECT_EQ(dimension(*ListSubrangeTestRun(*fixture.list, 1, 1), false), QStringLiteral("p"));
    EXPECT_EQ(dimension(*ListSubrangeTestRun(*fixture.list, 1, 1)), QStringLiteral("p to p"));

    // The interval over the whole base names the list; a shorter one its ends.
    XkTokenlist tokens(*fixture.top, false, false);
    const XkConstPtr<XkType> whole = ListSubrangeTestRun(*fixture.list, 0, 4);
    whole->IntervalAsTokens(tokens, whole->First(), whole->Last());
    EXPECT_EQ(XkListTestTokenTexts(tokens), QStringList({ "L" }));
}
