#include "foundation/XkPropertyTree.h"

#include <gtest/gtest.h>

namespace {

QString Compact(const XkPropertyTree& tree)
{
    return tree.toString(-1).trimmed();
}

} // namespace

TEST(XkPropertyTree, StartsWithOnlyTheSetPropertyElement)
{
    XkPropertyTree tree;
    EXPECT_EQ(Compact(tree), "<_SetProp/>");
}

TEST(XkPropertyTree, OneStepPutsTheValueOnTheObjectItself)
{
    XkPropertyTree tree;
    tree.Add("Width", "00000001");
    tree.Add("Width", "00000002");
    EXPECT_EQ(tree.documentElement().attribute("Width"), "00000002");
    EXPECT_TRUE(tree.documentElement().firstChildElement().isNull());
}

TEST(XkPropertyTree, PathsThroughTheSameMembersShareTheirElements)
{
    XkPropertyTree tree;
    tree.Add("A#3.B#1.Width", "v");
    tree.Add("A#3.Height", "w");
    const QDomElement a = tree.documentElement().firstChildElement();
    EXPECT_EQ(a.tagName(), "A");
    EXPECT_EQ(a.attribute("_ID"), "3");
    EXPECT_EQ(a.attribute("Height"), "w");
    EXPECT_TRUE(a.nextSiblingElement().isNull());
    const QDomElement b = a.firstChildElement();
    EXPECT_EQ(b.tagName(), "B");
    EXPECT_EQ(b.attribute("_ID"), "1");
    EXPECT_EQ(b.attribute("Width"), "v");
}

TEST(XkPropertyTree, AStepWithoutMemberIdTakesTheFirstElementOfItsTag)
{
    XkPropertyTree tree;
    tree.Add("A#2.Y", "y");
    tree.Add("A.X", "x");
    tree.Add("A#5.Z", "z");
    const QDomElement first = tree.documentElement().firstChildElement("A");
    EXPECT_EQ(first.attribute("X"), "x");
    EXPECT_EQ(first.attribute("_ID"), "2");
    EXPECT_EQ(first.nextSiblingElement("A").attribute("_ID"), "5");
}

TEST(XkPropertyTree, StepsWithSeveralSeparatorsHaveNoMemberIdAndEmptyStepsAreDropped)
{
    XkPropertyTree tree;
    tree.Add("A#2#9..X", "x");
    const QDomElement a = tree.documentElement().firstChildElement();
    EXPECT_EQ(a.tagName(), "A");
    EXPECT_FALSE(a.hasAttribute("_ID"));
    EXPECT_EQ(a.attribute("X"), "x");
}

TEST(XkPropertyTree, ClearLeavesOnlyTheSetPropertyElement)
{
    XkPropertyTree tree;
    tree.Add("A#1.X", "x");
    tree.Add("Y", "y");
    tree.Clear();
    EXPECT_EQ(Compact(tree), "<_SetProp/>");
    tree.Add("", "ignored");
    EXPECT_EQ(Compact(tree), "<_SetProp/>");
}
