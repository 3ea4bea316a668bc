// The element tree of a displayed dimension: re-keying from the
// dimension's keys, totals, grouping, traversal, searches, copies, casts
// and the property-XML round trip.
#include "kernel/accessors/XkAccessorElement.h"

#include "foundation/XkException.h"
#include "kernel/values/XkDimensionsTestSupport.h"

#include <QTextStream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Dimension = XkAccessorVariable::AccessorDimension;
using XkDimensionsTest::Positions;

XkPtr<Dimension::Element> TreeTestLeaf(bool visible = true)
{
    return XkPtr<Dimension::Element>(new Dimension::LeafElement(visible));
}

XkValue TreeTestInteger(int element)
{
    XkValue value = Positions(100)->CreateValue();
    value.MakeUnshared();
    value->AssignElement(0u, XkInteger(element));
    return value;
}

// The integer keys 0 ... count - 1; the iterator borrows its type, which
// lives as long as the test program.
XkDimension::KeyIterator TreeTestKeys(int count)
{
    static QMap<int, XkConstPtr<XkType>> types;
    if (!types.contains(count))
        types.insert(count, Positions(count));
    return XkDimension::KeyIterator(new XkDimension::CompactKeyIterator(*types.value(count)));
}

int TreeTestKeyOf(const Dimension::Element& element)
{
    return element.Key() ? int((*element.Key())[0]->ValueElement()->Integer()) : -1;
}

// The leaves' keys of a level, groups as their children's in brackets and
// totals as T.
QString TreeTestShape(const Dimension::Elements& level)
{
    QStringList parts;
    for (const XkPtr<Dimension::Element>& element : level.Items()) {
        if (element->IsGroup())
            parts.append(QStringLiteral("[") + TreeTestShape(*element->Children()) + QStringLiteral("]"));
        else if (element->IsTotal())
            parts.append(QStringLiteral("T"));
        else
            parts.append(QString::number(TreeTestKeyOf(*element)));
    }
    return parts.join(QLatin1Char(' '));
}

class TreeTestRecorder final : public Dimension::IteratorFun
{
public:
    void operator()(Dimension::Element&, int position, int depth, int span, int levels, int index) override
    {
        Calls.push_back({ position, depth, span, levels, index });
    }
    std::vector<std::vector<int>> Calls;
};

} // namespace

TEST(XkAccessorElements, ADimensionThatLosesItsKeysEmptiesTheRootAndLaterRefills)
{
    Dimension::Elements root;
    auto three = TreeTestKeys(3);
    root.Update(three, 0);
    root.SetTotal(true, true);
    EXPECT_EQ(TreeTestShape(root), QStringLiteral("0 1 2 T"));
    auto none = TreeTestKeys(0);
    EXPECT_TRUE(root.Update(none, 0));
    EXPECT_EQ(root.Count(), 0);
    EXPECT_FALSE(root.HasTotal());
    auto again = TreeTestKeys(2);
    EXPECT_TRUE(root.Update(again, 0));
    EXPECT_EQ(TreeTestShape(root), QStringLiteral("0 1"));
    EXPECT_TRUE(root.At(1).Visible());
}

TEST(XkAccessorElements, ExtraKeysBecomeLeavesOfTheRootBeforeItsTotal)
{
    Dimension::Elements root;
    root += TreeTestLeaf();
    root += TreeTestLeaf();
    root += TreeTestLeaf();
    root.GroupElements(1, 2);
    root.SetTotal(true, false);
    auto five = TreeTestKeys(5);
    EXPECT_TRUE(root.Update(five, 0));
    EXPECT_EQ(TreeTestShape(root), QStringLiteral("0 [1 2] 3 4 T"));
    // Fewer keys cut the levels; a group whose whole list is cut goes.
    auto one = TreeTestKeys(1);
    EXPECT_TRUE(root.Update(one, 0));
    EXPECT_EQ(TreeTestShape(root), QStringLiteral("0 T"));
}

TEST(XkAccessorElements, UngroupingDropsTheGroupsTotalAndKeepsItsChildrenInOrder)
{
    Dimension::Elements root;
    for (int i = 0; i < 4; ++i)
        root += TreeTestLeaf();
    auto keys = TreeTestKeys(4);
    root.Update(keys, 0);
    Dimension::GroupElement& group = root.GroupElements(1, 2);
    EXPECT_TRUE(group.Expanded());
    EXPECT_TRUE(group.Visible());
    group.Children()->SetTotal(true, true);
    EXPECT_EQ(TreeTestShape(root), QStringLiteral("0 [1 2 T] 3"));
    root.UngroupElement(1);
    EXPECT_EQ(TreeTestShape(root), QStringLiteral("0 1 2 3"));
    // Appending to a level with a total keeps the total last.
    root.SetTotal(true, false);
    root += TreeTestLeaf();
    EXPECT_TRUE(root.At(root.Count() - 1).IsTotal());
    // Switching on what is on and off what is off changes nothing.
    root.SetTotal(true, true);
    EXPECT_EQ(root.Count(), 6);
    root.SetTotal(false, false);
    root.SetTotal(false, false);
    EXPECT_EQ(root.Count(), 5);
}

TEST(XkAccessorElements, AWrongCastIsAnInternalFault)
{
    Dimension::LeafElement leaf;
    Dimension::TotalElement total;
    Dimension::GroupElement group;
    const auto message = [](const std::function<void()>& cast) {
        try {
            cast();
        } catch (const XkSystemException& error) {
            return error.Message();
        }
        return QString();
    };
    EXPECT_TRUE(message([&] { leaf.CastToGroup(); }).contains(QStringLiteral("Leaf element is not a group")));
    EXPECT_TRUE(message([&] { leaf.CastToTotal(); }).contains(QStringLiteral("Leaf element is not a total")));
    EXPECT_TRUE(message([&] { total.CastToGroup(); }).contains(QStringLiteral("Total element is not a group")));
    EXPECT_TRUE(message([&] { total.CastToLeaf(); }).contains(QStringLiteral("Total element is not a leaf")));
    EXPECT_FALSE(message([&] { group.CastToLeaf(); }).isEmpty());
    EXPECT_EQ(&group.CastToGroup(), &group);
}

TEST(XkAccessorElements, ACopiedTreeSharesNothingButKeys)
{
    Dimension::Elements root;
    for (int i = 0; i < 3; ++i)
        root += TreeTestLeaf();
    auto keys = TreeTestKeys(3);
    root.Update(keys, 0);
    root.GroupElements(0, 2);
    Dimension::Elements copy(root);
    copy.At(0).SetExpanded(false);
    copy.At(0).Children()->At(1).SetVisible(false);
    copy.At(1).SetIndent(3);
    EXPECT_TRUE(root.At(0).Expanded());
    EXPECT_TRUE(root.At(0).Children()->At(1).Visible());
    EXPECT_EQ(root.At(1).Indent(), 0);
    EXPECT_EQ(copy.At(1).Key().Get(), root.At(1).Key().Get());
}

TEST(XkAccessorElements, EnumerationSkipsHiddenElementsAndSpansClosedGroups)
{
    Dimension::Elements root;
    root += TreeTestLeaf();
    root += TreeTestLeaf(false);
    root += TreeTestLeaf();
    root += TreeTestLeaf();
    root += TreeTestLeaf();
    Dimension::GroupElement& group = root.GroupElements(3, 2);
    group.SetExpanded(false);
    TreeTestRecorder recorder;
    EXPECT_EQ(root.EnumerateAll(recorder, 3), 3);
    // position, depth, span, levels, index
    const std::vector<std::vector<int>> expected { { 0, 0, 1, 3, 0 }, { 1, 0, 1, 3, 2 }, { 2, 0, 1, 3, 3 } };
    EXPECT_EQ(recorder.Calls, expected);
    group.SetExpanded(true);
    TreeTestRecorder open;
    EXPECT_EQ(root.EnumerateAll(open, 3), 4);
    // The children come before their group, which spans them.
    const std::vector<std::vector<int>> opened { { 0, 0, 1, 3, 0 }, { 1, 0, 1, 3, 2 }, { 2, 1, 1, 2, 0 },
        { 3, 1, 1, 2, 1 }, { 2, 0, 2, 1, 3 } };
    EXPECT_EQ(open.Calls, opened);
}

TEST(XkAccessorElements, SearchesCountShownPositionsAndSkipKeysWithoutValues)
{
    Dimension::Elements root;
    for (int i = 0; i < 4; ++i)
        root += TreeTestLeaf();
    auto keys = TreeTestKeys(4);
    root.Update(keys, 0);
    root.GroupElements(2, 2);
    root.SetTotal(true, false);
    // The group is shown closed; its key is built from its children.
    root.At(2).SetExpanded(false);
    root.CollectAllKeys();
    EXPECT_EQ(root.GetVisibleElementIndex(TreeTestInteger(1)), 1);
    EXPECT_EQ(root.GetVisibleElementIndex(TreeTestInteger(3)), 2);
    // Above every key: every shown position.
    EXPECT_EQ(root.GetVisibleElementIndex(TreeTestInteger(50)), 4);
    // A total without key and a group whose leaves are all hidden count
    // as absent keys.
    root.ClearTotal();
    root.SetTotal(true, false);
    root.At(2).Children()->At(0).SetVisible(false);
    root.At(2).Children()->At(1).SetVisible(false);
    root.CollectAllKeys();
    EXPECT_EQ(root.At(2).Key()->Count(), 0u);
    EXPECT_EQ(root.GetVisibleElementIndex(TreeTestInteger(50)), 4);
    XkAccessorVariable::RelativePath path(XkAccessorVariable::RelativePath::Visible, QVector<int>(2, -1));
    int counter = 0;
    root.SearchPos(counter, 0, 2, 1, path);
    EXPECT_EQ(path.Indices().value(0), 2);
}

TEST(XkAccessorElements, KeyBuildsSkipHiddenTotalsAndStopAtHiddenGroups)
{
    Dimension::Elements root;
    for (int i = 0; i < 4; ++i)
        root += TreeTestLeaf();
    auto keys = TreeTestKeys(4);
    root.Update(keys, 0);
    Dimension::GroupElement& outer = root.GroupElements(0, 3);
    outer.Children()->GroupElements(0, 2);
    root.SetTotal(true, false);
    root.At(root.Count() - 1).SetVisible(false);
    outer.SetVisible(false);
    root.CollectAllKeys();
    EXPECT_FALSE(root.At(root.Count() - 1).Key());
    ASSERT_TRUE(outer.Key());
    EXPECT_EQ(outer.Key()->Count(), 3u);
    EXPECT_FALSE(outer.Children()->At(0).Key());
}

TEST(XkAccessorElements, ATreeWritesItsShapeAndFlagsAsPropertyXml)
{
    Dimension::Elements root;
    for (int i = 0; i < 3; ++i)
        root += TreeTestLeaf();
    root.GroupElements(1, 2);
    root.At(0).SetVisible(false);
    root.At(0).SetIndent(2);
    root.SetTotal(true, false);
    QString text;
    QTextStream stream(&text);
    root.Serialize(stream);
    stream.flush();
    EXPECT_TRUE(text.contains(QStringLiteral("<Elems")));
    EXPECT_TRUE(text.contains(QStringLiteral("LeafElem")));
    EXPECT_TRUE(text.contains(QStringLiteral("GrElem")));
    EXPECT_TRUE(text.contains(QStringLiteral("TotElem")));
    EXPECT_TRUE(text.contains(QStringLiteral("Indent=")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total=")));
}
