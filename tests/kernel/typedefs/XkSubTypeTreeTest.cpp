// Subtype trees: the walks over the groups, groups compiled into subgroup
// types defined as "first to last", unchanged recompiles that reuse them,
// and groups that are no longer written.
#include "kernel/typedefs/XkSubTypeTree.h"

#include "XkListCompileTestSupport.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/typedefs/XkElementListType.h"

#include <gtest/gtest.h>

namespace {
class XkSubTypeTreeTest : public ::testing::Test
{
protected:
    // The list "[a, G = [p, q], z]" with G's definition compiled, as the
    // model's compile pass leaves it.
    XkNamedType& GroupedList()
    {
        XkNamedType& list = c.NewType("L");
        EXPECT_EQ(c.Set(list, "[a, G = [p, q], z]"), "");
        if (XkNamedObject* group = c.Child(list, "G"))
            static_cast<XkNamedType*>(group)->TypeDefinition().Compile();
        return list;
    }
    QString TextOf(XkNamedType& type)
    {
        return XkDefinitionCommands::InputText(type.TypeDefinition(), c.t.m.english).simplified();
    }

    XkListCompileTestModel c;
};

TEST_F(XkSubTypeTreeTest, ReplayWalkVisitsTheGroupsAsTheyWereRead)
{
    XkNamedType& owner = c.NewType("L");
    XkSubTypeTree tree(owner, nullptr, false);
    // [a, G = [H = [b, c]], K = [d]]
    tree.Push(XkToken(), nullptr, 1, 0);
    tree.Push(XkToken(), nullptr, 1, 0);
    tree.Close(2);
    tree.Close(2);
    tree.Push(XkToken(), nullptr, 3, 0);
    tree.Close(3);
    EXPECT_EQ(tree.LevelCount(), 2);
    EXPECT_TRUE(tree.Changed()); // groups without objects
    EXPECT_EQ(&tree.Current(), &tree.Root());

    tree.Reset();
    tree.Enter();
    const XkSubTypeTree::SubType* g = &tree.Current();
    EXPECT_EQ(g->First(), 1);
    EXPECT_EQ(g->Last(), 2);
    tree.Enter();
    EXPECT_EQ(tree.Depth(), 2);
    EXPECT_EQ(tree.Current().Parent(), g);
    tree.Leave();
    tree.Leave();
    tree.Enter();
    EXPECT_EQ(tree.Current().First(), 3);
    EXPECT_EQ(tree.Current().Last(), 3);
    EXPECT_EQ(tree.Depth(), 1);
}

TEST_F(XkSubTypeTreeTest, GroupsBecomeSubtypesDefinedFromFirstToLast)
{
    XkNamedType& list = GroupedList();
    auto* group = static_cast<XkNamedType*>(c.Child(list, "G"));
    ASSERT_TRUE(group);
    EXPECT_EQ(c.Names(list), QStringList({ "a", "p", "q", "z" }));
    EXPECT_EQ(c.At(list, 1)->Parent(), group);
    EXPECT_EQ(c.At(list, 2)->LevelInList(), 1);
    EXPECT_EQ(c.At(list, 3)->Parent(), &list);
    EXPECT_EQ(TextOf(*group), "p to q");
    ASSERT_TRUE(group->TypePtr());
    EXPECT_TRUE(group->TypePtr()->IsListSubrange(1, 2));
    const auto* elements = list.TypePtr()->CastToElementDerivedList();
    ASSERT_EQ(elements->LevelTypes().size(), 1);
    EXPECT_EQ(elements->LevelTypes().first()->ElementPtrAt(0), group);
    EXPECT_EQ(TextOf(list), "[ a, G=[ p, q], z]");
}

TEST_F(XkSubTypeTreeTest, UnchangedRecompileReusesEverySubtype)
{
    XkNamedType& list = GroupedList();
    auto* group = static_cast<XkNamedType*>(c.Child(list, "G"));
    ASSERT_TRUE(group);
    const XkType* type = list.TypePtr();
    const XkType* range = group->TypePtr();
    const XkType* level = type->CastToElementDerivedList()->LevelTypes().first().Get();
    const int types = c.CountOfKind(XkNamedObject::TypeObject);
    c.client->heard.clear();

    ASSERT_EQ(c.Set(list, "[a, G = [p, q], z]"), "");
    EXPECT_EQ(list.TypePtr(), type);
    EXPECT_EQ(c.Child(list, "G"), group);
    EXPECT_EQ(group->TypePtr(), range);
    EXPECT_EQ(type->CastToElementDerivedList()->LevelTypes().first().Get(), level);
    EXPECT_EQ(c.CountOfKind(XkNamedObject::TypeObject), types);
    EXPECT_TRUE(c.client->heard.isEmpty());
}

TEST_F(XkSubTypeTreeTest, GroupWhoseRangeChangedIsRedefined)
{
    XkNamedType& list = GroupedList();
    auto* group = static_cast<XkNamedType*>(c.Child(list, "G"));
    ASSERT_TRUE(group);
    XkNamedObject* z = c.At(list, 3);

    ASSERT_EQ(c.Set(list, "[a, G = [p, q, z]]"), "");
    EXPECT_EQ(c.Child(list, "G"), group);
    EXPECT_EQ(z->Parent(), group);
    EXPECT_EQ(z->LevelInList(), 1);
    EXPECT_EQ(TextOf(*group), "p to z");
}

// Two groups that name one old subgroup equally well: neither keeps it by
// name; the free subgroup serves one of them and the other gets a new one.
TEST_F(XkSubTypeTreeTest, GroupsTiedOverOneSubtypeEachGetTheirOwn)
{
    XkNamedType& list = GroupedList();
    XkNamedObject* group = c.Child(list, "G");
    ASSERT_TRUE(group);
    const int types = c.CountOfKind(XkNamedObject::TypeObject);

    ASSERT_EQ(c.Set(list, "[G = [a, p], G = [q, z]]"), "");
    EXPECT_EQ(c.CountOfKind(XkNamedObject::TypeObject), types + 1);
    XkNamedObject* first = c.At(list, 0)->Parent();
    XkNamedObject* second = c.At(list, 3)->Parent();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first == group || second == group);
    EXPECT_EQ(c.At(list, 1)->Parent(), first);
    EXPECT_EQ(c.At(list, 2)->Parent(), second);
    const auto& levels = list.TypePtr()->CastToElementDerivedList()->LevelTypes();
    ASSERT_EQ(levels.size(), 1);
    EXPECT_EQ(levels.first()->Cardinality(), 2);
}

TEST_F(XkSubTypeTreeTest, GroupNoLongerWrittenGoesAndItsLevelBecomesIntegers)
{
    XkNamedType& list = GroupedList();
    XkNamedObject* group = c.Child(list, "G");
    ASSERT_TRUE(group);
    XkNamedObject* p = c.At(list, 1);
    const XkType* level = list.TypePtr()->CastToElementDerivedList()->LevelTypes().first().Get();
    c.client->heard.clear();

    ASSERT_EQ(c.Set(list, "[a, p, q, z]"), "");
    EXPECT_EQ(c.At(list, 1), p);
    EXPECT_EQ(p->Parent(), &list);
    EXPECT_EQ(p->LevelInList(), 0);
    EXPECT_TRUE(group->InDeleteSet());
    EXPECT_TRUE(list.TypePtr()->CastToElementDerivedList()->LevelTypes().isEmpty());
    bool integers = false;
    for (const XkListCompileTestHeard& told : c.client->heard)
        integers = integers || (told.oldType == level && told.newFamily == IntegerFamily && told.newCount == 1);
    EXPECT_TRUE(integers);
}
} // namespace
