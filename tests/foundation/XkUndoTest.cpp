#include "foundation/XkUndo.h"

#include "XkUndoFakes.h"
#include "foundation/XkException.h"

#include <gtest/gtest.h>

namespace {

QStringList Descriptions(const QList<XkPtr<XkUndoUnit>>& list)
{
    QStringList names;
    for (const XkPtr<XkUndoUnit>& unit : list)
        names.append(unit->GetDescription());
    return names;
}

// Expects the statement to throw XkSystemException whose message holds the
// detail.
#define EXPECT_SYSTEM_ERROR(statement, detail)                                                                         \
    do {                                                                                                               \
        try {                                                                                                          \
            statement;                                                                                                 \
            ADD_FAILURE() << "no exception";                                                                           \
        } catch (const XkSystemException& error) {                                                                     \
            EXPECT_TRUE(error.Message().contains(detail)) << qPrintable(error.Message());                              \
        }                                                                                                              \
    } while (false)

class UndoManagerTest : public ::testing::Test
{
protected:
    TraceUnit* Unit(const QString& name) { return new TraceUnit(name, &m_Log); }
    void Record(const QString& name) { m_Manager.Add(*Unit(name)); }

    QStringList m_Log;
    FakeWindow m_Window;
    RecordingOwner m_Owner;
    XkUndoManager m_Manager { m_Window, &m_Owner };
};

// A parent that records its children's run around markers.
class MarkedParent : public XkParentCommand
{
public:
    MarkedParent(QString description, QStringList* log)
        : XkParentCommand(std::move(description))
        , m_Log(log)
    { }
    void DoBeforeChildren(XkUndoManager&) override { m_Log->append("before"); }
    void DoAfterChildren(XkUndoManager&) override { m_Log->append("after"); }
    QStringList* m_Log;
};

} // namespace

TEST_F(UndoManagerTest, UndoToOldestRunsNewestFirstAndFillsRedoList)
{
    TraceUnit* a = Unit("A");
    m_Manager.Add(*a);
    Record("B");
    Record("C");

    m_Manager.UndoTo(a);

    EXPECT_EQ(m_Log, QStringList({ "C", "B", "A" }));
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_EQ(Descriptions(m_Manager.RedoList()), QStringList({ "~A", "~B", "~C" }));
    EXPECT_EQ(m_Manager.Mode(), XkUndoManager::Normal);
}

TEST_F(UndoManagerTest, UndoAndRedoMoveInversesBetweenTheLists)
{
    Record("A");
    m_Manager.UndoTo(nullptr);
    EXPECT_EQ(Descriptions(m_Manager.RedoList()), QStringList({ "~A" }));
    m_Manager.RedoTo(nullptr);
    EXPECT_EQ(Descriptions(m_Manager.UndoList()), QStringList({ "A" }));
    EXPECT_TRUE(m_Manager.RedoList().isEmpty());
    EXPECT_EQ(m_Log, QStringList({ "A", "~A" }));
    EXPECT_EQ(m_Manager.GetLastUndoDescription(), "A");
    EXPECT_EQ(m_Manager.GetLastRedoDescription(), QString());
}

TEST_F(UndoManagerTest, DisabledManagerDropsUnitsAndRefusesHistoryOperations)
{
    m_Manager.Enable(false);
    bool destroyed = false;
    m_Manager.Add(*new TraceUnit("A", &m_Log, &destroyed));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());

    XkParentCommand parent("P");
    parent.AddRef();
    m_Manager.Open(parent);
    EXPECT_EQ(m_Manager.GetOpenParentState(), 1);
    EXPECT_TRUE(m_Manager.Close(parent, true));

    EXPECT_SYSTEM_ERROR(m_Manager.UndoTo(nullptr), "UndoTo : Undo manager disabled");
    EXPECT_SYSTEM_ERROR(m_Manager.RedoTo(nullptr), "RedoTo : Undo manager disabled");
    EXPECT_SYSTEM_ERROR(m_Manager.DiscardFrom(nullptr), "DiscardFrom : Undo manager disabled");
    EXPECT_SYSTEM_ERROR(m_Manager.GetLastUndoDescription(), "GetLastUndoDescription : Undo manager disabled");
    EXPECT_SYSTEM_ERROR(m_Manager.GetLastRedoDescription(), "GetLastRedoDescription : Undo manager disabled");
}

TEST_F(UndoManagerTest, UndoOfEmptyListDoesNothing)
{
    m_Manager.UndoTo(nullptr);
    EXPECT_TRUE(m_Log.isEmpty());
    EXPECT_EQ(m_Manager.Mode(), XkUndoManager::Normal);
}

TEST_F(UndoManagerTest, UndoToUnknownTargetThrowsAndRunsNothing)
{
    Record("A");
    TraceUnit stranger("X", &m_Log);
    EXPECT_SYSTEM_ERROR(m_Manager.UndoTo(&stranger), "UndoToCore : Invalid Unit");
    EXPECT_TRUE(m_Log.isEmpty());
    EXPECT_EQ(m_Manager.UndoList().size(), 1);
    EXPECT_EQ(m_Manager.Mode(), XkUndoManager::Normal);
}

TEST_F(UndoManagerTest, FailingUndoRestoresModeAndKeepsOnlyEntriesThatDidNotRun)
{
    Record("A");
    TraceUnit* b = Unit("B");
    b->m_FailingName = "B";
    m_Manager.Add(*b);
    Record("C");
    XkUndoUnit* oldest = m_Manager.UndoList().last().Get();

    EXPECT_THROW(m_Manager.UndoTo(oldest), XkUserException);

    EXPECT_EQ(m_Manager.Mode(), XkUndoManager::Normal);
    EXPECT_EQ(Descriptions(m_Manager.UndoList()), QStringList({ "B", "A" }));
    EXPECT_EQ(Descriptions(m_Manager.RedoList()), QStringList({ "~C" }));
}

TEST_F(UndoManagerTest, RollbackRecordsNothingAndRestoresState)
{
    TraceUnit unit("A", &m_Log);
    m_Manager.Rollback(unit);
    EXPECT_EQ(m_Log, QStringList({ "A" }));
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Manager.Enabled());
    EXPECT_EQ(m_Manager.Mode(), XkUndoManager::Normal);

    unit.m_FailingName = "A";
    EXPECT_THROW(unit.Rollback(m_Manager), XkUserException);
    EXPECT_TRUE(m_Manager.Enabled());
    EXPECT_EQ(m_Manager.Mode(), XkUndoManager::Normal);
    EXPECT_TRUE(m_Owner.Log().isEmpty());
}

TEST_F(UndoManagerTest, RollbackToOnEmptyListTellsNoOwner)
{
    m_Manager.RollbackTo(nullptr);
    EXPECT_TRUE(m_Owner.Log().isEmpty());
    EXPECT_TRUE(m_Manager.Enabled());
}

TEST_F(UndoManagerTest, RollbackToRunsNewestWithoutRecordingAndTellsOwners)
{
    Record("A");
    m_Manager.RollbackTo(nullptr);
    EXPECT_EQ(m_Log, QStringList({ "A" }));
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Manager.RedoList().isEmpty());
    EXPECT_EQ(m_Owner.Log(), QStringList({ "BeginRollback", "Opening", "Closing(true)", "EndRollback" }));
    EXPECT_TRUE(m_Manager.Enabled());
}

TEST_F(UndoManagerTest, ParentsNestAndCloseInnermostFirst)
{
    XkPtr<XkParentUndoUnit> outer(new XkParentCommand("outer"));
    XkPtr<XkParentUndoUnit> middle(new XkParentCommand("middle"));
    XkPtr<XkParentUndoUnit> inner(new XkParentCommand("inner"));
    m_Manager.Open(*outer);
    m_Manager.Open(*middle);
    m_Manager.Open(*inner);
    EXPECT_EQ(m_Manager.GetOpenParentState(), 0);

    Record("A");
    EXPECT_EQ(Descriptions(inner->Children()), QStringList({ "A" }));

    EXPECT_SYSTEM_ERROR(m_Manager.Close(*middle, true), "XkParentUndoUnit::Close - Invalid argument");
    EXPECT_TRUE(m_Manager.Close(*inner, false));
    EXPECT_TRUE(middle->Children().isEmpty());
    EXPECT_TRUE(m_Manager.CloseCurrentOpenParent(true));
    EXPECT_EQ(Descriptions(outer->Children()), QStringList({ "middle" }));

    XkParentCommand stranger("stranger");
    stranger.AddRef();
    EXPECT_SYSTEM_ERROR(m_Manager.Close(stranger, true), "XkUndoManager::Close: Invalid argument");
    EXPECT_TRUE(m_Manager.Close(*outer, true));
    EXPECT_EQ(Descriptions(m_Manager.UndoList()), QStringList({ "outer" }));
    EXPECT_FALSE(m_Manager.Close(*outer, true));
    EXPECT_EQ(m_Manager.GetOpenParentState(), 2);
}

TEST_F(UndoManagerTest, RunningAParentRecordsTheInversesOfItsChildrenAsOneParent)
{
    XkPtr<XkParentUndoUnit> parent(new MarkedParent("edit", &m_Log));
    m_Manager.Open(*parent);
    Record("A");
    Record("B");
    m_Manager.Close(*parent, true);

    m_Manager.UndoTo(nullptr);

    EXPECT_EQ(m_Log, QStringList({ "before", "B", "A", "after" }));
    ASSERT_EQ(m_Manager.RedoList().size(), 1);
    XkParentUndoUnit* inverse = m_Manager.RedoList().first()->CastToParent();
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->GetDescription(), "edit");
    // Run in turn, the inverse replays the children in their first order.
    EXPECT_EQ(Descriptions(inverse->Children()), QStringList({ "~A", "~B" }));
}

TEST_F(UndoManagerTest, ChildThatThrowsLeavesTheInversesOfEarlierChildrenCommitted)
{
    XkPtr<XkParentUndoUnit> parent(new XkParentCommand("edit"));
    m_Manager.Open(*parent);
    TraceUnit* a = Unit("A");
    a->m_FailingName = "A";
    m_Manager.Add(*a);
    Record("B");
    m_Manager.Close(*parent, true);

    EXPECT_THROW(m_Manager.UndoTo(nullptr), XkUserException);
    ASSERT_EQ(m_Manager.RedoList().size(), 1);
    EXPECT_EQ(Descriptions(m_Manager.RedoList().first()->CastToParent()->Children()), QStringList({ "~B" }));
}

TEST_F(UndoManagerTest, UnitsAddedWhileRollingBackGoNowhere)
{
    TraceUnit unit("A", &m_Log);
    m_Manager.Rollback(unit);
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Manager.RedoList().isEmpty());
}

TEST_F(UndoManagerTest, EnableEmptiesHistoriesAndRefusesWhileBusy)
{
    Record("A");
    m_Manager.UndoTo(nullptr);
    Record("B");
    m_Manager.Enable(true);
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Manager.RedoList().isEmpty());

    XkPtr<XkParentUndoUnit> parent(new XkParentCommand("P"));
    m_Manager.Open(*parent);
    EXPECT_SYSTEM_ERROR(m_Manager.Enable(false), "Enable : Open parent");
    m_Manager.Close(*parent, false);

    class EnablingUnit : public XkCommand
    {
    public:
        void Do(XkUndoManager& manager) override { manager.Enable(false); }
    };
    m_Manager.Add(*new EnablingUnit);
    EXPECT_SYSTEM_ERROR(m_Manager.UndoTo(nullptr), "Enable : Undo/Redo is active");
    EXPECT_EQ(m_Manager.Mode(), XkUndoManager::Normal);
    EXPECT_TRUE(m_Manager.Enabled());
}

TEST_F(UndoManagerTest, DiscardFromRemovesTheEntryHoldingTheUnitAndOlderOnes)
{
    Record("Z");
    XkPtr<XkParentUndoUnit> parent(new XkParentCommand("P"));
    m_Manager.Open(*parent);
    TraceUnit* inside = Unit("X");
    m_Manager.Add(*inside);
    m_Manager.Close(*parent, true);
    Record("B");
    Record("C");

    m_Manager.DiscardFrom(inside);

    EXPECT_EQ(Descriptions(m_Manager.UndoList()), QStringList({ "C", "B" }));
    EXPECT_EQ(m_Owner.Log(), QStringList({ "UndoStateChange" }));
    TraceUnit stranger("S", &m_Log);
    EXPECT_SYSTEM_ERROR(m_Manager.DiscardFrom(&stranger), "DiscardFrom : Invalid unit");
}

TEST_F(UndoManagerTest, DiscardFromNullForgetsEverythingAndTheOpenParent)
{
    Record("A");
    m_Manager.UndoTo(nullptr);
    Record("B");
    XkPtr<XkParentUndoUnit> parent(new XkParentCommand("P"));
    m_Manager.Open(*parent);
    m_Manager.DiscardFrom(nullptr);
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Manager.RedoList().isEmpty());
    EXPECT_EQ(m_Manager.GetOpenParentState(), 2);
}

TEST(XkParentUndoUnit, HelperUnitWhenEveryChildHelps)
{
    XkPtr<XkParentCommand> empty(new XkParentCommand("P"));
    EXPECT_TRUE(empty->HelperUnit());

    XkPtr<XkParentCommand> records(new XkParentCommand("P"));
    records->Add(XkPtr<XkUndoUnit>(new FakeSelectionRecord({}, true, nullptr)));
    records->Add(XkPtr<XkUndoUnit>(new FakeDropSetRecord(false)));
    EXPECT_TRUE(records->HelperUnit());

    QStringList log;
    records->Add(XkPtr<XkUndoUnit>(new TraceUnit("A", &log)));
    EXPECT_FALSE(records->HelperUnit());

    class PlainParent : public XkParentUndoUnit
    {
        XkParentUndoUnit* Create() const override { return new PlainParent; }
    };
    XkPtr<XkParentUndoUnit> plain(new PlainParent);
    EXPECT_FALSE(plain->HelperUnit());
}

TEST(XkParentUndoUnit, FindUnitSearchesEveryDepthAndNextAddTellsTheNewestChild)
{
    class CountingUnit : public XkCommand
    {
    public:
        void Do(XkUndoManager&) override { }
        void OnNextAdd() override { ++m_Told; }
        int m_Told = 0;
    };
    XkPtr<XkParentCommand> outer(new XkParentCommand("outer"));
    XkPtr<XkParentCommand> inner(new XkParentCommand("inner"));
    auto* deep = new CountingUnit;
    inner->Add(XkPtr<XkUndoUnit>(deep));
    outer->Add(XkPtr<XkUndoUnit>(inner.Get()));
    EXPECT_TRUE(outer->FindUnit(*deep));
    EXPECT_FALSE(inner->FindUnit(*outer));

    outer->OnNextAdd();
    EXPECT_EQ(deep->m_Told, 1);
    inner->Add(XkPtr<XkUndoUnit>(new CountingUnit));
    EXPECT_EQ(deep->m_Told, 2);
}

TEST(XkUndoUnit, DefaultDescriptionIsTheDemangledClassName)
{
    XkPtr<XkParentUndoUnit> unit(new XkParentCommand("Move"));
    EXPECT_EQ(unit->GetDescription(), "Move");

    FakeDropSetRecord record(true);
    EXPECT_EQ(record.XkUndoUnit::GetDescription(), "FakeDropSetRecord");
}

TEST_F(UndoManagerTest, OwnersAddedDuringANotificationAreToldToo)
{
    class AddingOwner : public RecordingOwner
    {
    public:
        AddingOwner(XkUndoManager& manager, XkUndoManagerOwner& other)
            : m_Manager(manager)
            , m_Other(other)
        { }
        void OnUndoStateChange() override
        {
            RecordingOwner::OnUndoStateChange();
            m_Manager.AddOwner(&m_Other);
        }
        XkUndoManager& m_Manager;
        XkUndoManagerOwner& m_Other;
    };
    RecordingOwner late;
    AddingOwner adding(m_Manager, late);
    m_Manager.RemoveOwner(&m_Owner);
    m_Manager.AddOwner(&adding);
    m_Manager.DiscardFrom(nullptr);
    EXPECT_EQ(late.Log(), QStringList({ "UndoStateChange" }));
    EXPECT_EQ(m_Manager.Owners().size(), 2);
}

TEST_F(UndoManagerTest, StateRestorerSwitchesRecordingBackOnWithEmptyHistory)
{
    QStringList shared;
    RecordingOwner a(&shared), b(&shared);
    a.SetPrefix("a:");
    b.SetPrefix("b:");
    m_Manager.RemoveOwner(&m_Owner);
    m_Manager.AddOwner(&a);
    m_Manager.AddOwner(&b);
    Record("A");
    {
        XkUndoStateRestorer restorer(m_Manager);
        EXPECT_EQ(shared, QStringList({ "b:RestorerCreated", "a:RestorerCreated" }));
        EXPECT_EQ(XkUndoStateRestorer::c_UndoStateRestorerActive, 1);
        m_Manager.Enable(false);
        Record("B");
    }
    EXPECT_TRUE(m_Manager.Enabled());
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_EQ(XkUndoStateRestorer::c_UndoStateRestorerActive, 0);

    m_Manager.Enable(false);
    {
        XkUndoStateRestorer restorer(m_Manager);
        EXPECT_EQ(XkUndoStateRestorer::c_UndoStateRestorerActive, 0);
    }
    EXPECT_FALSE(m_Manager.Enabled());
}
