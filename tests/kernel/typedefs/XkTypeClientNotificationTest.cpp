#include "kernel/typedefs/XkTypeClientNotification.h"

#include "XkListTypeTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkSubsetType.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// A client that records what it hears and replays it on its own data: one
// slot per position of its type, holding the old position whose data it
// keeps (-1 for data of a new element).
class XkTypeClientNotificationRecorder : public XkTypeClient
{
public:
    XkTypeClientNotificationRecorder(const XkType* type, int positions)
        : type(type)
    {
        for (int i = 0; i < positions; ++i)
            data.append(i);
    }

    const XkType* NotifiedType(void*) const override { return type; }
    void UpdateDefinition(const QVector<int>& newToOld) override { updated.append(newToOld); }
    void OnTypeElementInserted(void* d, int position, int count, bool after, int level) override
    {
        Check(d);
        calls << QStringLiteral("inserted %1 %2 %3 %4").arg(position).arg(count).arg(after).arg(level);
        data.insert(position, count, -1);
    }
    void OnTypeElementMoved(void* d, int destination, int source, int count) override
    {
        Check(d);
        calls << QStringLiteral("moved %1 %2 %3").arg(destination).arg(source).arg(count);
        const QVector<int> run = data.mid(source, count);
        data.remove(source, count);
        for (int k = 0; k < count; ++k)
            data.insert(destination + k, run.at(k));
    }
    void OnTypeElementDeleted(void* d, int position, int count) override
    {
        Check(d);
        calls << QStringLiteral("deleted %1 %2").arg(position).arg(count);
        data.remove(position, count);
    }
    void OnTypeElementReplaced(void* d, int position, int count) override
    {
        Check(d);
        calls << QStringLiteral("replaced %1 %2").arg(position).arg(count);
        for (int k = 0; k < count; ++k)
            data[position + k] = -1;
    }
    void OnTypeStructureChanged(void* d) override
    {
        Check(d);
        calls << QStringLiteral("structure");
    }
    void OnBeginTypeChange(void* d, const XkType& oldType, const XkType* newType) override
    {
        Check(d);
        calls << QStringLiteral("begin");
        beginOld = &oldType;
        beginNew = newType;
    }
    void OnEndTypeChange(void* d, const XkType&, const XkType*, int shift, int count) override
    {
        Check(d);
        calls << QStringLiteral("end %1 %2").arg(shift).arg(count);
    }

    void Check(void* d) const { EXPECT_EQ(d, static_cast<const void*>(this)); }
    void Hear(XkTypeClientNotification& notification) { notification.Notify(*this, this); }

    const XkType* type;
    QVector<int> data;
    QStringList calls;
    QList<QVector<int>> updated;
    const XkType* beginOld = nullptr;
    const XkType* beginNew = nullptr;
};

// The old-to-new map that belongs to a new-to-old map.
QVector<int> XkTypeClientNotificationInverse(const QVector<int>& newToOld, int oldCount)
{
    QVector<int> oldToNew(oldCount, -1);
    for (int i = 0; i < newToOld.size(); ++i) {
        if (newToOld.at(i) >= 0)
            oldToNew[newToOld.at(i)] = i;
    }
    return oldToNew;
}

class XkTypeClientNotificationTest : public ::testing::Test
{
protected:
    // Lists of n positions defined by the test list's owner.
    XkPtr<XkElementListType> List(int n) { return XkPtr<XkElementListType>(new XkElementListType(lists.top, n)); }

    XkListTestModel lists { QStringLiteral("a b c d e") };
};

} // namespace

TEST_F(XkTypeClientNotificationTest, AClientOfTheWholeListHearsRunsThatTurnTheOldOrderIntoTheNew)
{
    const struct
    {
        const char* change;
        int oldCount;
        QVector<int> newToOld;
        QStringList calls;
    } cases[] = {
        { "two inserted at 2 of 5", 5, { 0, 1, -1, -1, 2, 3, 4 }, { "begin", "inserted 2 2 0 -1", "end 0 -1" } },
        { "positions 1 and 2 of 5 removed", 5, { 0, 3, 4 }, { "begin", "moved 1 3 2", "deleted 3 2", "end 0 -1" } },
        { "E1 E2 E3 reordered to E3 E1 E2", 3, { 2, 0, 1 }, { "begin", "moved 0 2 1", "end 0 -1" } },
        { "a new element in the slot of a removed one", 3, { 0, -1, 2 }, { "begin", "end 0 -1" } },
        { "the last removed", 4, { 0, 1, 2 }, { "begin", "deleted 3 1", "end 0 -1" } },
        { "one appended", 2, { 0, 1, -1 }, { "begin", "inserted 2 1 0 -1", "end 0 -1" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const XkPtr<XkElementListType> oldList = List(c.oldCount);
        const XkPtr<XkElementListType> newList = List(int(c.newToOld.size()));
        const QVector<int> oldToNew = XkTypeClientNotificationInverse(c.newToOld, c.oldCount);
        XkTypeClientNotification notification(c.newToOld, oldToNew, *oldList, newList.Get(), XkLogical::False, true);
        XkTypeClientNotificationRecorder client(oldList.Get(), c.oldCount);
        client.Hear(notification);
        EXPECT_EQ(client.calls, c.calls);
        EXPECT_EQ(client.beginOld, oldList.Get());
        EXPECT_EQ(client.beginNew, newList.Get());
        // A client of the whole list is not asked to rewrite a definition.
        EXPECT_TRUE(client.updated.isEmpty());
    }
}

TEST_F(XkTypeClientNotificationTest, ReplayedRunsLeaveEveryKeptElementsDataAtItsNewPosition)
{
    std::mt19937 random(27);
    for (int round = 0; round < 300; ++round) {
        const int oldCount = int(random() % 9);
        QVector<int> newToOld;
        for (int u = 0; u < oldCount; ++u) {
            if (random() % 3 != 0)
                newToOld.append(u);
        }
        const int inserted = int(random() % 4);
        for (int k = 0; k < inserted; ++k)
            newToOld.insert(int(random() % (newToOld.size() + 1)), -1);
        std::shuffle(newToOld.begin(), newToOld.end(), random);
        if (newToOld.isEmpty() && oldCount == 0)
            continue;
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const QVector<int> oldToNew = XkTypeClientNotificationInverse(newToOld, oldCount);
        const XkPtr<XkElementListType> oldList = List(oldCount);
        const XkPtr<XkElementListType> newList = List(int(newToOld.size()));
        for (const XkLogical side : { XkLogical::False, XkLogical::True }) {
            XkTypeClientNotification notification(newToOld, oldToNew, *oldList, newList.Get(), side, true);
            XkTypeClientNotificationRecorder client(oldList.Get(), oldCount);
            client.Hear(notification);
            ASSERT_EQ(client.data.size(), newToOld.size());
            for (int i = 0; i < newToOld.size(); ++i) {
                if (newToOld.at(i) >= 0)
                    EXPECT_EQ(client.data.at(i), newToOld.at(i)) << "position " << i;
                else // new: no data, or the reused slot of an element that is gone
                    EXPECT_TRUE(client.data.at(i) == -1 || oldToNew.at(client.data.at(i)) == -1) << "position " << i;
            }
        }
    }
}

TEST_F(XkTypeClientNotificationTest, ReplacementsAreToldOnlyWhenTheOldTypeIsASubset)
{
    const XkConstPtr<XkType> subset(
        new XkSubsetType<XkEnumeration>(*lists.list, QVector<XkEnumeration> { 0, 2, 4 }, Fixpoints, nullptr));
    const XkConstPtr<XkType> newSubset(
        new XkSubsetType<XkEnumeration>(*lists.list, QVector<XkEnumeration> { 0, 3, 4 }, Fixpoints, nullptr));
    const QVector<int> newToOld { 0, -1, 2 };
    const QVector<int> oldToNew { 0, -1, 2 };
    XkTypeClientNotification notification(newToOld, oldToNew, *subset, newSubset.Get(), XkLogical::False, true);
    XkTypeClientNotificationRecorder client(subset.Get(), 3);
    client.Hear(notification);
    EXPECT_EQ(client.calls, (QStringList { "begin", "replaced 1 1", "end 0 -1" }));
    EXPECT_EQ(client.data, (QVector<int> { 0, -1, 2 }));
}

TEST_F(XkTypeClientNotificationTest, WithoutPositionMapsClientsRebuildTheirData)
{
    // A list turned into a non-list type: the integers 1 to n take its place.
    const XkConstPtr<XkType> integers = XkIntegerType::Create(1, 1, lists.list->Cardinality());
    const QVector<int> none;
    XkTypeClientNotification notification(none, none, *lists.list, integers.Get(), XkLogical::True, true);
    XkTypeClientNotificationRecorder client(lists.list.Get(), 5);
    client.Hear(notification);
    EXPECT_EQ(client.calls, (QStringList { "begin", "structure", "end 0 -1" }));
    ASSERT_EQ(client.beginNew, integers.Get());
    EXPECT_EQ(client.beginNew->Cardinality(), 5);
    EXPECT_EQ(int(client.beginNew->First()->Integer()), 1);
    EXPECT_EQ(client.data.size(), 5);
}

TEST_F(XkTypeClientNotificationTest, WithoutElementNotificationClientsOnlyHearTheEnd)
{
    const XkPtr<XkElementListType> newList = List(4);
    const QVector<int> newToOld { 1, 2, 3, 4 };
    const QVector<int> oldToNew { -1, 0, 1, 2, 3 };
    for (const XkType* newType : { static_cast<const XkType*>(newList.Get()), static_cast<const XkType*>(nullptr) }) {
        XkTypeClientNotification notification(newToOld, oldToNew, *lists.list, newType, XkLogical::False, false);
        XkTypeClientNotificationRecorder client(lists.list.Get(), 5);
        client.Hear(notification);
        EXPECT_EQ(client.calls, newType ? QStringList { "end 0 -1" } : QStringList());
    }
}

TEST_F(XkTypeClientNotificationTest, ASubrangeClientHearsOnlyOfItsOwnPart)
{
    XkListTestNode* part = lists.Node(XkNamedObject::TypeObject, lists.top, QStringLiteral("S"), 0);
    const XkConstPtr<XkType> subrange(new XkListSubrangeType(*lists.list, 1, 3, part));

    {
        SCOPED_TRACE("the first of five removed: the subrange over the 2nd to the 4th only moves");
        const XkPtr<XkElementListType> newList = List(4);
        const QVector<int> newToOld { 1, 2, 3, 4 };
        const QVector<int> oldToNew { -1, 0, 1, 2, 3 };
        XkTypeClientNotification notification(newToOld, oldToNew, *lists.list, newList.Get(), XkLogical::False, true);
        XkTypeClientNotificationRecorder client(subrange.Get(), 3);
        client.Hear(notification);
        EXPECT_EQ(client.calls, (QStringList { "begin", "end -1 -1" }));
        ASSERT_EQ(client.updated.size(), 1);
        EXPECT_EQ(client.updated.first(), (QVector<int> { 0, 1, 2 }));
        // Every client starts from the notification's own shift and count.
        EXPECT_EQ(notification.Shift(), 0);
        EXPECT_EQ(notification.Count(), -1);
    }
    {
        SCOPED_TRACE("the last of five removed: the subrange keeps its place");
        const XkPtr<XkElementListType> newList = List(4);
        const QVector<int> newToOld { 0, 1, 2, 3 };
        const QVector<int> oldToNew { 0, 1, 2, 3, -1 };
        XkTypeClientNotification notification(newToOld, oldToNew, *lists.list, newList.Get(), XkLogical::False, true);
        XkTypeClientNotificationRecorder client(subrange.Get(), 3);
        client.Hear(notification);
        EXPECT_EQ(client.calls, (QStringList { "begin", "end 0 -1" }));
    }
    {
        SCOPED_TRACE("two inserted at 2 of 5, the subrange's new extent known: 1 to 5");
        const XkPtr<XkElementListType> newList = List(7);
        const QVector<int> newToOld { 0, 1, -1, -1, 2, 3, 4 };
        const QVector<int> oldToNew { 0, 1, 4, 5, 6 };
        XkTypeClientNotification::SubrangeMap extents;
        extents.insert(part, qMakePair(1, 5));
        XkTypeClientNotification notification(
            newToOld, oldToNew, *lists.list, newList.Get(), XkLogical::False, true, extents);
        XkTypeClientNotificationRecorder client(subrange.Get(), 3);
        client.Hear(notification);
        EXPECT_EQ(client.calls, (QStringList { "begin", "inserted 1 2 0 -1", "end 0 5" }));
        EXPECT_EQ(client.data, (QVector<int> { 0, -1, -1, 1, 2 }));
    }
}

TEST_F(XkTypeClientNotificationTest, ASubsetClientHearsNeitherOfOutsidersNorOfNewElements)
{
    const XkConstPtr<XkType> subset(
        new XkSubsetType<XkEnumeration>(*lists.list, QVector<XkEnumeration> { 0, 2, 4 }, Fixpoints, nullptr));
    // "c" (old 2) removed, a new element put at new position 1.
    const XkPtr<XkElementListType> newList = List(5);
    const QVector<int> newToOld { 0, -1, 1, 3, 4 };
    const QVector<int> oldToNew { 0, 2, -1, 3, 4 };
    XkTypeClientNotification notification(newToOld, oldToNew, *lists.list, newList.Get(), XkLogical::False, true);
    XkTypeClientNotificationRecorder client(subset.Get(), 3);
    client.Hear(notification);
    EXPECT_EQ(client.calls, (QStringList { "begin", "moved 1 2 1", "deleted 2 1", "end 0 -1" }));
    // The subset's slots held a, c and e; a and e stay.
    EXPECT_EQ(client.data, (QVector<int> { 0, 2 }));
    ASSERT_EQ(client.updated.size(), 1);
    EXPECT_EQ(client.updated.first(), (QVector<int> { 0, 2 }));
}

TEST_F(XkTypeClientNotificationTest, AnIndefiniteSideFollowsTheGroupOfTheElementBefore)
{
    XkListTestModel grouped(QStringLiteral("a G[p q] z"));
    XkListTestNode* group = grouped.Find(QStringLiteral("G"));
    const struct
    {
        const char* change;
        int at;
        XkNamedObject* parent;
        int level;
        const char* told;
    } cases[] = {
        { "after the last of G", 3, group, 1, "inserted 3 1 1 1" },
        { "before the first of G", 1, group, 1, "inserted 1 1 0 1" },
        { "at the top after G", 3, grouped.top, 0, "inserted 3 1 0 0" },
        { "at the top after a", 1, grouped.top, 0, "inserted 1 1 1 0" },
    };
    const QVector<XkNamedObject*> old = grouped.list->GetElements().Vector();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        XkListTestNode* added = grouped.Node(XkNamedObject::ElementObject, c.parent, QStringLiteral("n"), c.level);
        XkPtr<XkElementListType> newList(new XkElementListType(grouped.top));
        QVector<int> newToOld;
        for (int u = 0; u <= old.size(); ++u) {
            if (u == c.at) {
                newList->EditElements().Append(*added);
                newToOld.append(-1);
            }
            if (u < old.size()) {
                newList->EditElements().Append(*old.at(u));
                newToOld.append(u);
            }
        }
        const QVector<int> oldToNew = XkTypeClientNotificationInverse(newToOld, int(old.size()));
        XkTypeClientNotification notification(
            newToOld, oldToNew, *grouped.list, newList.Get(), XkLogical::Indefinite, true);
        XkTypeClientNotificationRecorder client(grouped.list.Get(), int(old.size()));
        client.Hear(notification);
        EXPECT_EQ(client.calls.value(1), QString::fromLatin1(c.told));
    }
}

TEST_F(XkTypeClientNotificationTest, ClientsAreTheUsersOfTheOldTypeOrOfTypesOverIt)
{
    const XkConstPtr<XkType> subrange(new XkListSubrangeType(*lists.list, 1, 2, nullptr));
    const XkPtr<XkElementListType> sameDefiner = List(2);
    XkListTestModel other(QStringLiteral("x y"));
    const XkConstPtr<XkType> otherSubrange(new XkListSubrangeType(*other.list, 0, 1, nullptr));
    const XkConstPtr<XkType> integers = XkIntegerType::Create(1, 1, 5);
    const QVector<int> none;
    XkTypeClientNotification elements(none, none, *lists.list, nullptr, XkLogical::False, true);
    XkTypeClientNotification endOnly(none, none, *lists.list, nullptr, XkLogical::False, false);
    const struct
    {
        const char* use;
        const XkType* type;
        bool client;
    } cases[] = {
        { "the old type", lists.list.Get(), true },
        { "a subrange of it", subrange.Get(), true },
        { "another list of its definer", sameDefiner.Get(), true },
        { "another list", other.list.Get(), false },
        { "a subrange of another list", otherSubrange.Get(), false },
        { "integers", integers.Get(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.use);
        EXPECT_EQ(elements.IsClient(*c.type), c.client);
        EXPECT_EQ(elements.IsClient(*c.type, true), c.client);
        EXPECT_EQ(endOnly.IsClient(*c.type), c.client);
        EXPECT_FALSE(endOnly.IsClient(*c.type, true));
    }
}

TEST_F(XkTypeClientNotificationTest, ARollingForecastKeepsTheShiftAndCountItSet)
{
    struct XkTypeClientNotificationRolling
    {
        XkTypeClientNotificationRolling() { XkModel::c_RollingForecast = true; }
        ~XkTypeClientNotificationRolling() { XkModel::c_RollingForecast = false; }
    } rolling;
    const XkPtr<XkElementListType> newList = List(5);
    const QVector<int> newToOld { 1, 2, 3, 4, -1 };
    const QVector<int> oldToNew { -1, 0, 1, 2, 3 };
    XkTypeClientNotification notification(newToOld, oldToNew, *lists.list, newList.Get(), XkLogical::False, true);
    notification.SetShift(-1);
    notification.SetCount(5);
    XkTypeClientNotificationRecorder client(lists.list.Get(), 5);
    client.Hear(notification);
    EXPECT_EQ(client.calls, (QStringList { "begin", "moved 0 1 4", "end -1 5" }));
    EXPECT_EQ(notification.Shift(), -1);
    EXPECT_EQ(notification.Count(), 5);
}
