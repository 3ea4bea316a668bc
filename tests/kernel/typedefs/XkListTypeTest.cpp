// Lists: the hierarchy build, the written forms of a list and its values,
// ordinal queries at the edges, the XML form of elements, and the element,
// object and level classes.
#include "XkListTypeTestSupport.h"
#include "foundation/XkSerializable.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <QDomElement>
#include <gtest/gtest.h>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

int ListTypeTestOrdinalOf(const XkValue& value)
{
    return value.IsNull() ? XkElementCode::Empty : int(value->Enumeration());
}

QStringList ListTypeTestDeepTokens(const XkType& type)
{
    XkTokenlist tokens(*type.AncestorPtr(), false, false);
    type.GetTokensDeep(tokens, Space::NoSpace());
    return XkListTestTokenTexts(tokens);
}

QString ListTypeTestWritten(
    const XkListTestModel& fixture, XkEnumeration ordinal, bool parseable, bool omitCast = false)
{
    XkTokenlist tokens(*fixture.top, parseable, false);
    tokens.SetOmitSpecialCast(omitCast);
    fixture.list->ValueAsTokens(tokens, Space::NoSpace(), ordinal);
    return XkListTestTokenTexts(tokens).join(QString());
}
} // namespace

// ---- Hierarchy -----------------------------------------------------------------------

TEST(ListHierarchy, GroupGetsTheRunOfItsLeavesAndTheListOneLevel)
{
    XkListTestModel fixture(QStringLiteral("a G[p q] z"));
    fixture.list->BuildListHierarchy();

    XkListTestNode* group = fixture.Find(QStringLiteral("G"));
    const XkListSubrangeType* run = group->ListTypePtr()->CastToListSubrange();
    EXPECT_EQ(&run->List(), fixture.list.Get());
    EXPECT_EQ(run->FirstCode(), 1);
    EXPECT_EQ(run->Cardinality(), 2);
    EXPECT_EQ(run->LeftHandSidePtr(), nullptr);

    ASSERT_EQ(fixture.list->LevelTypes().size(), 1);
    const XkLevelInListType& level = *fixture.list->LevelTypes().first();
    EXPECT_EQ(level.Cardinality(), 1);
    EXPECT_EQ(level.ElementPtrAt(0), group);
    EXPECT_EQ(int(group->Ordinal()), 0);
    EXPECT_EQ(group->LevelInList(), 0);
    EXPECT_EQ(level.Toplevel(), fixture.list.Get());
    EXPECT_EQ(level.AncestorPtr(), fixture.top);

    EXPECT_EQ(fixture.list->Levels(), 2);
    EXPECT_EQ(fixture.list->MinLevels(), 1);
    EXPECT_TRUE(fixture.list->Hierarchical());
    EXPECT_EQ(fixture.list->LevelPtr(0), &level);
    EXPECT_EQ(fixture.list->LevelPtr(1), fixture.list.Get());
    EXPECT_EQ(fixture.list->LevelPtr(2), nullptr);
}

TEST(ListHierarchy, NestedAndNeighbouringGroupsCloseWhereTheirLeavesEnd)
{
    XkListTestModel fixture(QStringLiteral("G[H[x y] p] K[q] z"));
    fixture.list->BuildListHierarchy();

    struct Case
    {
        const char* group;
        int first;
        int count;
        int level;
        int ordinal;
    };
    const Case cases[] = {
        { "G", 0, 3, 0, 0 },
        { "H", 0, 2, 1, 0 },
        { "K", 3, 1, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const XkListTestNode* group = fixture.Find(QString::fromLatin1(c.group));
        const XkListSubrangeType* run = group->ListTypePtr()->CastToListSubrange();
        EXPECT_EQ(run->FirstCode(), c.first);
        EXPECT_EQ(run->Cardinality(), c.count);
        EXPECT_EQ(group->LevelInList(), c.level);
        EXPECT_EQ(int(group->Ordinal()), c.ordinal);
    }
    ASSERT_EQ(fixture.list->LevelTypes().size(), 2);
    EXPECT_EQ(fixture.list->LevelTypes().at(0)->Cardinality(), 2); // G, K
    EXPECT_EQ(fixture.list->LevelTypes().at(1)->Cardinality(), 1); // H
    EXPECT_EQ(fixture.list->Levels(), 3);
    EXPECT_EQ(fixture.list->MinLevels(), 1);
}

TEST(ListHierarchy, ExternalLoadKeepsUnchangedLevelObjects)
{
    XkListTestModel fixture(QStringLiteral("G[p q] z"));
    fixture.list->BuildListHierarchy();
    const XkLevelInListType* before = fixture.list->LevelTypes().first().Get();
    const int typeSets = fixture.Find(QStringLiteral("G"))->typeSets;

    fixture.list->BuildListHierarchy();
    EXPECT_NE(fixture.list->LevelTypes().first().Get(), before);
    EXPECT_EQ(fixture.Find(QStringLiteral("G"))->typeSets, typeSets + 1);

    before = fixture.list->LevelTypes().first().Get();
    int document = 0;
    XkSerializable::c_LoadingExternal = reinterpret_cast<XkExternalDocument*>(&document);
    fixture.list->BuildListHierarchy();
    XkSerializable::c_LoadingExternal = nullptr;
    EXPECT_EQ(fixture.list->LevelTypes().first().Get(), before);
    // The group's run has the same elements: it keeps the one it has.
    EXPECT_EQ(fixture.Find(QStringLiteral("G"))->typeSets, typeSets + 1);
}

// ---- Written forms ----------------------------------------------------------------------

TEST(ListTokens, WholeListIsWrittenAsNestedBrackets)
{
    XkListTestModel fixture(QStringLiteral("a b G[p q] z"));
    EXPECT_EQ(ListTypeTestDeepTokens(*fixture.list),
        QStringList({ "[", "a", ",", "b", ",", "G", "=", "[", "p", ",", "q", "]", ",", "z", "]" }));

    XkListTestModel nested(QStringLiteral("G[H[x] y] K[q]"));
    EXPECT_EQ(ListTypeTestDeepTokens(*nested.list),
        QStringList({ "[", "G", "=", "[", "H", "=", "[", "x", "]", ",", "y", "]", ",", "K", "=", "[", "q", "]", "]" }));

    XkListTestModel empty;
    XkTokenlist tokens(*empty.top, false, false);
    empty.list->GetTokensDeep(tokens, Space::NoSpace());
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("[ ]"));
}

TEST(ListTokens, SpecialValuesNameTheirListOnlyWhenParseable)
{
    XkListTestModel fixture(QStringLiteral("a b"));
    struct Case
    {
        const char* name;
        XkEnumeration ordinal;
        bool parseable;
        bool omitCast;
        const char* written;
    };
    const Case cases[] = {
        { "element", XkEnumeration(1), false, false, "b" },
        { "indefinite shown", XkEnumeration::Indefinite, false, false, "?" },
        { "empty shown", XkEnumeration::Empty, false, false, "" },
        { "out of range shown", XkEnumeration(2), false, false, "" },
        { "indefinite parseable", XkEnumeration::Indefinite, true, false, "indefinite(L)" },
        { "empty parseable", XkEnumeration::Empty, true, false, "empty(L)" },
        { "out of range parseable", XkEnumeration(-1), true, false, "empty(L)" },
        { "inside a typed literal", XkEnumeration::Empty, true, true, "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListTypeTestWritten(fixture, c.ordinal, c.parseable, c.omitCast), QString::fromLatin1(c.written));
    }
}

TEST(ListTokens, IntervalOverTheWholeListIsTheListName)
{
    XkListTestModel fixture(QStringLiteral("a b c"));
    struct Case
    {
        int from;
        int to;
        const char* tokens;
        const char* text;
    };
    const Case cases[] = {
        { 0, 2, "L", "L" },
        { 1, 1, "b", "b" },
        { 0, 1, "a to b", "a to b" },
    };
    const XkLocaleInfo& english = fixture.fixture.english;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens);
        XkTokenlist tokens(*fixture.top, false, false);
        fixture.list->IntervalAsTokens(tokens, fixture.Value(c.from), fixture.Value(c.to));
        EXPECT_EQ(XkListTestTokenTexts(tokens).join(QLatin1Char(' ')), QString::fromLatin1(c.tokens));
        EXPECT_EQ(fixture.list->IntervalAsText(fixture.Value(c.from), fixture.Value(c.to), english,
                      XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Standard(), *fixture.top, false),
            QString::fromLatin1(c.text));
    }
}

// ---- Ordinals, limits and values -------------------------------------------------------

TEST(ListOrdinals, EmptyListHasNoLevelsNoLimitsAndLastMinusOne)
{
    XkListTestModel fixture;
    const XkElementListType& list = *fixture.list;
    EXPECT_EQ(list.Levels(), 0);
    EXPECT_EQ(list.MinLevels(), 0);
    EXPECT_EQ(ListTypeTestOrdinalOf(list.First()), 0);
    EXPECT_EQ(ListTypeTestOrdinalOf(list.Last()), -1);
    EXPECT_FALSE(list.HasLowerLimit() || list.HasUpperLimit() || list.HasMin() || list.HasMax());
    EXPECT_EQ(list.AsSubset()->Cardinality(), 0);
}

TEST(ListOrdinals, OnlyOrdinalsInsideTheListAreFound)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 3));
    struct Case
    {
        const char* name;
        XkEnumeration ordinal;
        int expected;
    };
    const Case cases[] = {
        { "last", XkEnumeration(2), 2 },
        { "one past the last", XkEnumeration(3), -1 },
        { "negative", XkEnumeration(-1), -1 },
        { "empty", XkEnumeration::Empty, -1 },
        { "indefinite", XkEnumeration::Indefinite, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list->Ordinal(c.ordinal), c.expected);
        EXPECT_EQ(list->OrdinalLowerBound(c.ordinal), c.expected);
        EXPECT_EQ(list->Contains(c.ordinal), c.expected >= 0);
        EXPECT_EQ(double(list->RealOrdinalEx(c.ordinal, LookupInterpolate, 3)), double(c.expected));
    }
    EXPECT_EQ(list->Ordinal(XkValue()), -1);
}

TEST(ListOrdinals, NonMembersAreTheFirstTenMetInAscendingOrder)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 2));
    const XkEnumeration ordinals[] = { 1, 30, 21, XkEnumeration::Empty, 29, 28, 27, 26, 25, 24, 23, 22, 2, 3 };
    const QList<XkValue> nonMembers = list->NonMembers(ordinals, 14);
    QList<int> found;
    for (const XkValue& value : nonMembers)
        found.append(ListTypeTestOrdinalOf(value));
    EXPECT_EQ(found, QList<int>({ 21, 22, 23, 24, 25, 26, 27, 28, 29, 30 }));
    EXPECT_FALSE(list->Contains(ordinals, 3));
    EXPECT_TRUE(list->Contains(ordinals, 1));
}

TEST(ListOrdinals, SortPutsEmptyFirstAndIndefiniteLast)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 5));
    XkEnumeration ordinals[] = { 3, XkEnumeration::Indefinite, 0, XkEnumeration::Empty, 2 };
    list->Sort(ordinals, 5);
    const int expected[] = { XkElementCode::Empty, 0, 2, 3, XkElementCode::Indefinite };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(int(ordinals[i]), expected[i]) << i;
}

TEST(ListValues, ListsHaveNoInfinitiesAndStepByTheIntegerOne)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 4));
    EXPECT_EQ(ListTypeTestOrdinalOf(list->CreatePlusInfinityValue()), XkElementCode::Indefinite);
    EXPECT_EQ(ListTypeTestOrdinalOf(list->CreateMinusInfinityValue()), XkElementCode::Indefinite);
    EXPECT_EQ(ListTypeTestOrdinalOf(list->CreateEmptyValue()), XkElementCode::Empty);
    XkValue step;
    list->StepAt(0, step);
    EXPECT_EQ(step->Type().Family(), IntegerFamily);
    EXPECT_TRUE(list->StepIs(step));
    EXPECT_EQ(list->DistanceType().Get(), XkIntegerType::NativeBase());
}

TEST(ListValues, ConversionKeepsTheOrdinalOfValuesOfTheSameList)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 6));
    const XkPtr<XkElementListType> other(new XkElementListType(nullptr, 6));
    const XkConstPtr<XkType> run = list->CreateSubrange(2, 3);

    const XkValue converted = list->CreateValue(*list, run->CreateValue((*run)[1]));
    ASSERT_FALSE(converted.IsNull());
    EXPECT_EQ(&converted->Type(), list.Get());
    EXPECT_EQ(ListTypeTestOrdinalOf(converted), 3);

    const XkValue same = (*list)[4];
    EXPECT_EQ(list->CreateValue(*list, same).operator->(), same.operator->());
    EXPECT_EQ(ListTypeTestOrdinalOf(list->CreateValue(*run, XkValue())), XkElementCode::Empty);
    EXPECT_TRUE(list->CreateValue(*list, (*other)[1]).IsNull());
}

// ---- Subsets and expansion ---------------------------------------------------------------

TEST(ListRelations, ListLiesOnlyInRunsThatCoverItFromTheStart)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 4));
    EXPECT_TRUE(list->IsSubset(*list->CreateSubrange(0, 4)));
    EXPECT_FALSE(list->IsSubset(*list->CreateSubrange(1, 3)));
    EXPECT_FALSE(list->IsSubset(*list->CreateSubrange(0, 3)));
    EXPECT_TRUE(list->CreateSubrange(1, 3)->IsSubset(*list));
}

TEST(ListRelations, ExpandedListsGetEmptySlotsAndKeepTheirClass)
{
    XkListTestModel fixture(QStringLiteral("G[p q] z"));
    fixture.list->BuildListHierarchy();

    const XkConstPtr<XkType> expanded = fixture.list->CreateExpanded(1, 2, QByteArray());
    ASSERT_TRUE(expanded->IsElementList());
    EXPECT_EQ(expanded->Cardinality(), 5);
    EXPECT_EQ(expanded->ElementPtrAt(0), fixture.Find(QStringLiteral("p")));
    EXPECT_EQ(expanded->ElementPtrAt(1), nullptr);
    EXPECT_EQ(expanded->ElementPtrAt(3), fixture.Find(QStringLiteral("q")));
    EXPECT_FALSE(expanded->Hierarchical());
    EXPECT_EQ(expanded->CastToList()->ToplevelLeftHandSide(), fixture.top);

    QByteArray removed;
    const XkConstPtr<XkType> contracted = fixture.list->CreateContracted(0, 2, removed);
    EXPECT_EQ(contracted->Cardinality(), 1);
    EXPECT_EQ(contracted->ElementPtrAt(0), fixture.Find(QStringLiteral("z")));

    const XkLevelInListType& level = *fixture.list->LevelTypes().first();
    const XkConstPtr<XkType> levelExpanded = level.CreateExpanded(0, 1, QByteArray());
    ASSERT_TRUE(levelExpanded->IsLevelInList());
    EXPECT_EQ(levelExpanded->Cardinality(), 2);
    EXPECT_EQ(levelExpanded->Toplevel(), fixture.list.Get());
}

// ---- Element XML --------------------------------------------------------------------------

TEST(ListElementXml, UnreadableTextBecomesIndefinite)
{
    const XkPtr<XkElementListType> list(new XkElementListType(nullptr, 3));
    struct Case
    {
        const char* text;
        int ordinal;
    };
    const Case cases[] = {
        { "?", XkElementCode::Indefinite },
        { "", XkElementCode::Empty },
        { "-1", XkElementCode::Indefinite },
        { "abc", XkElementCode::Indefinite },
        { "3", XkElementCode::Indefinite },
        { " 2 ", 2 },
    };
    QDomDocument document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QDomElement element = document.createElement(QStringLiteral("element"));
        element.appendChild(document.createTextNode(QString::fromLatin1(c.text)));
        const XkValueElement read = list->CreateElement(element);
        EXPECT_EQ(int(read->Enumeration()), c.ordinal);
        const QDomElement written = list->AsDomElement(document, read);
        EXPECT_EQ(written.tagName(), QStringLiteral("element"));
        EXPECT_EQ(int(list->CreateElement(written)->Enumeration()), c.ordinal);
    }
    EXPECT_EQ(list->AsDomElement(document, list->CreateElement(1)).text(), QStringLiteral("1"));
    EXPECT_EQ(list->AsDomElement(document, list->CreateEmptyElement()).text(), QString());
}

// ---- Object lists ---------------------------------------------------------------------------

TEST(ObjectList, DetachesEntriesThenGroupsEachFromTheLast)
{
    XkListTestModel fixture(QStringLiteral("G[p q] z"), true);
    fixture.list->BuildListHierarchy();
    EXPECT_TRUE(fixture.list->IsObjectList());
    EXPECT_FALSE(fixture.list->IsElementList());
    EXPECT_EQ(fixture.list->AncestorPtr(), fixture.top); // the parent of the first group

    XkDefinition definition(*fixture.top);
    XkListTestNode::detachOrder.clear();
    fixture.list->DetachElements(definition);
    QStringList order;
    for (const XkNamedObject* node : XkListTestNode::detachOrder)
        order.append(node->Name());
    EXPECT_EQ(order, QStringList({ "z", "q", "p", "G" }));
    // Nothing is deleted: the entries are still in the list's hands.
    EXPECT_EQ(fixture.list->Cardinality(), 3);
}

TEST(ObjectList, MarksPassOverEntriesWaitingForCompilation)
{
    XkListTestModel fixture(QStringLiteral("a b c"), true);
    XkDefinition& a = *fixture.Find(QStringLiteral("a"))->DefinitionPtr();
    XkDefinition& b = *fixture.Find(QStringLiteral("b"))->DefinitionPtr();
    XkDefinition& c = *fixture.Find(QStringLiteral("c"))->DefinitionPtr();
    a.AddSink(b);
    fixture.fixture.model.RegisterInObjectList(CompilationList, *fixture.Find(QStringLiteral("b")));

    fixture.list->MakeElementsDirty();
    EXPECT_EQ(a.DirtyCount(), 1);
    EXPECT_EQ(b.DirtyCount(), 0);
    EXPECT_EQ(c.DirtyCount(), 1);
    EXPECT_FALSE(b.TestFlag(XkDefinition::Propagating));

    fixture.fixture.model.UnregisterFromObjectLists(*fixture.Find(QStringLiteral("b")));
    fixture.list->MakeElementsDirty();
    EXPECT_EQ(b.DirtyCount(), 1);
    a.RemoveSink(b);
}
