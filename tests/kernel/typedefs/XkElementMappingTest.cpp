// Element mapping of recompiled lists: candidates settled by priority into
// the two position maps, renames in place, and the finder's match classes
// for elements and group types.
#include "kernel/typedefs/XkElementMapping.h"

#include "XkListCompileTestSupport.h"
#include "kernel/typedefs/XkElementListType.h"

#include <gtest/gtest.h>

namespace {
class XkElementMappingTest : public ::testing::Test
{
protected:
    XkToken Name(const QString& text)
    {
        return XkToken(XkToken::WhiteSpaceAndAttrib(), text, c.t.m.english, false, true);
    }

    XkListCompileTestModel c;
    // An old list of three positions.
    XkPtr<XkElementListType> old { new XkElementListType(nullptr, 3) };
};

TEST_F(XkElementMappingTest, ReorderedReferencesGiveBothPositionMaps)
{
    // a, b, d written as d, a, b: each name refers to its element.
    XkElementMapping mapping(old.Get());
    const int written[] = { 2, 0, 1 };
    for (int position = 0; position < 3; ++position)
        mapping.Register(XkToken(), position, written[position], nullptr, true, true);
    QVector<int> oldToNew;
    QVector<int> newToOld;
    mapping.Prioritize(oldToNew, newToOld);
    EXPECT_EQ(oldToNew, QVector<int>({ 1, 2, 0 }));
    EXPECT_EQ(newToOld, QVector<int>({ 2, 0, 1 }));
    EXPECT_FALSE(mapping.PotentialRename());
}

TEST_F(XkElementMappingTest, BetterCandidatesWinEachOldElementAndEachPosition)
{
    XkElementMapping mapping(old.Get());
    // Position 0 may take old 0 (other parent) or old 1 (same parent and
    // language); old 2 is found for position 1 only in another language and
    // for position 2 in its own.
    mapping.Register(XkToken(), 0, 0, nullptr, false, true);
    mapping.Register(XkToken(), 0, 1, nullptr, true, true);
    mapping.Register(XkToken(), 1, 2, nullptr, true, false);
    mapping.Register(XkToken(), 2, 2, nullptr, true, true);
    QVector<int> oldToNew;
    QVector<int> newToOld;
    mapping.Prioritize(oldToNew, newToOld);
    EXPECT_EQ(newToOld, QVector<int>({ 1, -1, 2 }));
    EXPECT_EQ(oldToNew, QVector<int>({ -1, 0, 2 }));

    // Without an old list nothing is settled: each position keeps its first
    // candidate.
    XkElementMapping first(nullptr);
    first.Register(XkToken(), 0, 0, nullptr, false, false);
    first.Register(XkToken(), 0, 1, nullptr, true, true);
    first.Prioritize(oldToNew, newToOld);
    EXPECT_EQ(newToOld, QVector<int>({ 0 }));
}

TEST_F(XkElementMappingTest, NewNameInPlaceIsARenameUnlessAPositionMoved)
{
    // x written in place of b in a, b, c.
    XkElementMapping rename(old.Get());
    rename.Register(Name("a"), 0, 0, nullptr, true, true);
    rename.RegisterToken(1, Name("x"));
    rename.Register(Name("c"), 2, 2, nullptr, true, true);
    QVector<int> oldToNew;
    QVector<int> newToOld;
    rename.Prioritize(oldToNew, newToOld);
    EXPECT_EQ(newToOld, QVector<int>({ 0, -1, 2 }));
    EXPECT_TRUE(rename.PotentialRename());

    // Renamed and reordered at once: no rename, the new name is new.
    XkElementMapping moved(old.Get());
    moved.Register(Name("c"), 0, 2, nullptr, true, true);
    moved.RegisterToken(1, Name("x"));
    moved.Register(Name("a"), 2, 0, nullptr, true, true);
    moved.Prioritize(oldToNew, newToOld);
    EXPECT_FALSE(moved.PotentialRename());
    EXPECT_EQ(moved.ElementPtr(1), nullptr);
    EXPECT_EQ(moved.ElementPtr(7), nullptr);
}

TEST_F(XkElementMappingTest, FinderPrefersTheGroupTheNameStandsIn)
{
    XkNamedType& list = c.NewType("L");
    ASSERT_EQ(c.Set(list, "[a, G = [b]]"), "");
    XkNamedObject* group = c.Child(list, "G");
    ASSERT_TRUE(group);
    XkNamedObject* b = c.Child(*group, "b");
    ASSERT_TRUE(b);

    // "b" written at the top (position 0) and inside G (position 1).
    XkElementMapping mapping(list.TypePtr());
    const XkToken top = Name("b");
    const XkToken inside = Name("b");
    XkListObjectFinder(list, &list, top, mapping, 0, false).Find();
    XkListObjectFinder(list, group, inside, mapping, 1, false).Find();
    QVector<int> oldToNew;
    QVector<int> newToOld;
    mapping.Prioritize(oldToNew, newToOld);
    EXPECT_EQ(newToOld, QVector<int>({ -1, 1 }));
    EXPECT_EQ(mapping.ElementPtr(1), b);

    // Once G is a subrange of the list its name finds it as a group type:
    // best where G stands, one class lower elsewhere.
    auto& groupType = static_cast<XkNamedType&>(*group);
    groupType.TypeDefinition().Compile();
    ASSERT_TRUE(groupType.TypePtr());
    const XkToken name = Name("G");
    XkListObjectFinder here(list, &list, name, mapping, 2, true);
    here.Find();
    unsigned priority = 0;
    EXPECT_EQ(here.SelectType(priority), group);
    EXPECT_EQ(priority, 4u);
    XkListObjectFinder elsewhere(list, c.t.m.root, name, mapping, 2, true);
    elsewhere.Find();
    EXPECT_EQ(elsewhere.SelectType(priority), group);
    EXPECT_EQ(priority, 2u);
}
} // namespace
