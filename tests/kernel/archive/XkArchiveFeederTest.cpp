// The value archive's feeder thread: which accessors it fills and when,
// how triggers collapse, waiting callers, hidden tables, second passes,
// accessors that go away, and the model's end during a fill.
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/archive/XkArchive.h"
#include "kernel/archive/XkBasicVariableAccessor.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/units/XkLocale.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for a condition, polling with a bounded timeout.
bool FeederEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5000ms)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A log the feeder thread writes and the test reads.
class FeederLog
{
public:
    void Add(const QString& entry)
    {
        const std::lock_guard lock(m_Mutex);
        m_Entries.append(entry);
    }
    QStringList Entries() const
    {
        const std::lock_guard lock(m_Mutex);
        return m_Entries;
    }

private:
    mutable std::mutex m_Mutex;
    QStringList m_Entries;
};

class FeederOwner : public XkModelOwner
{
public:
    FeederOwner()
        : m_Manager(m_Window, nullptr)
    {
        m_Manager.Enable(false);
    }
    XkUndoManager& UndoManager() override { return m_Manager; }
    void PaintDiagram() override { ++Paints; }
    std::atomic<int> Paints { 0 };

private:
    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
};

class FakeTable : public XkMultiAccessor
{
public:
    FakeTable(XkModel& model, FeederLog& log, QString name, bool constant = false)
        : m_Model(model)
        , m_Log(log)
        , m_Name(std::move(name))
        , m_Constant(constant)
    { }
    void OnValuesUpdated(bool) override { m_Log.Add(m_Name + QStringLiteral(" updated")); }
    XkModel& Model() const override { return m_Model; }
    bool Hidden() const override { return HiddenFlag.load(); }
    bool IsConstantAccessor() const override { return m_Constant; }
    std::atomic<bool> HiddenFlag { false };

private:
    XkModel& m_Model;
    FeederLog& m_Log;
    QString m_Name;
    bool m_Constant;
};

// Records its fills; the first fill answers FirstAnswer; a fill may be held
// until the test lets it go.
class FakeAccessor : public XkBasicVariableAccessor
{
public:
    FakeAccessor(XkArchive& archive, FakeTable& table, FeederLog& log, QString name)
        : m_Archive(archive)
        , m_Table(table)
        , m_Log(log)
        , m_Name(std::move(name))
    { }
    ~FakeAccessor() override { m_Archive.Feeder().UnregisterDirtyAccessor(*this); }
    int Fill(bool first) override
    {
        SetFillState(first ? FirstFillRunning : SecondFillRunning);
        m_Log.Add(m_Name + (first ? QStringLiteral(" fill") : QStringLiteral(" second")));
        Started.store(true);
        if (Hold.load()) {
            std::unique_lock lock(m_Mutex);
            m_Released.wait_for(lock, 5s, [this] { return !Hold.load(); });
        }
        const int answer = first ? FirstAnswer : 0;
        SetFillState(answer == c_NeedsSecondPass ? SecondPassNeeded : Clean);
        return answer;
    }
    XkMultiAccessor& MultiAccessor() const override { return m_Table; }
    void OnSourceDefinitionChange(bool) override { }
    void Release()
    {
        {
            const std::lock_guard lock(m_Mutex);
            Hold.store(false);
        }
        m_Released.notify_all();
    }

    int FirstAnswer = 0;
    std::atomic<bool> Hold { false };
    std::atomic<bool> Started { false };

private:
    XkArchive& m_Archive;
    FakeTable& m_Table;
    FeederLog& m_Log;
    QString m_Name;
    std::mutex m_Mutex;
    std::condition_variable m_Released;
};

class XkArchiveFeederTest : public ::testing::Test
{
protected:
    XkArchiveFeederTest()
        : model(std::make_unique<XkModel>(owner, directory, false))
        , archive(XkArchive::Of(*model))
    {
        // The change the construction opened ends here.
        model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
        // The cycle the end of that change triggered is over before a test
        // registers its accessors.
        EXPECT_TRUE(FeederEventually([this] { return Idle(); }));
    }
    ~XkArchiveFeederTest() override
    {
        if (model) {
            model->BeginChange();
            model->PrepareToDie();
            model->EndChange(true);
        }
    }
    void Dirty(XkBasicVariableAccessor& accessor)
    {
        const std::lock_guard lock(model->Mutex());
        archive->Feeder().RegisterDirtyAccessor(accessor);
    }
    bool Idle() const { return archive->Feeder().Sleeping() && !archive->Feeder().WakePending(); }

    FeederOwner owner;
    XkElementDirectory directory;
    std::unique_ptr<XkModel> model;
    XkArchive* archive;
    FeederLog log;
};

} // namespace

TEST_F(XkArchiveFeederTest, EveryModelGetsAnArchiveWhoseFeederSleepsUntilTriggered)
{
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(FeederEventually([this] { return Idle(); }));
    EXPECT_TRUE(log.Entries().isEmpty());
}

TEST_F(XkArchiveFeederTest, ATriggerThatWaitsReturnsOnceTheCycleEnded)
{
    FakeTable table(*model, log, QStringLiteral("T"));
    FakeAccessor accessor(*archive, table, log, QStringLiteral("A"));
    Dirty(accessor);
    archive->TriggerFeeder(true, false);
    EXPECT_EQ(log.Entries(), (QStringList { QStringLiteral("A fill"), QStringLiteral("T updated") }));
    EXPECT_FALSE(archive->Feeder().IsDirty(accessor));
}

TEST_F(XkArchiveFeederTest, ManyTriggersDuringOneCycleGiveExactlyOneMoreCycle)
{
    FakeTable table(*model, log, QStringLiteral("T"));
    FakeAccessor accessor(*archive, table, log, QStringLiteral("A"));
    accessor.Hold.store(true);
    ASSERT_TRUE(FeederEventually([this] { return Idle(); }));
    const int paints = owner.Paints.load();
    Dirty(accessor);
    archive->TriggerFeeder(false, false);
    ASSERT_TRUE(FeederEventually([&] { return accessor.Started.load(); }));
    for (int i = 0; i < 10; ++i)
        archive->TriggerFeeder(false, false);
    accessor.Release();
    ASSERT_TRUE(FeederEventually([&] { return owner.Paints.load() >= paints + 2 && Idle(); }));
    EXPECT_EQ(owner.Paints.load(), paints + 2);
    EXPECT_EQ(log.Entries(), (QStringList { QStringLiteral("A fill"), QStringLiteral("T updated") }));
}

TEST_F(XkArchiveFeederTest, AHiddenTableIsFilledOnlyOnceItIsShownAgain)
{
    FakeTable table(*model, log, QStringLiteral("T"));
    FakeAccessor accessor(*archive, table, log, QStringLiteral("A"));
    table.HiddenFlag.store(true);
    Dirty(accessor);
    archive->TriggerFeeder(true, false);
    archive->TriggerFeeder(true, false);
    EXPECT_TRUE(log.Entries().isEmpty());
    EXPECT_TRUE(archive->Feeder().IsHeld(accessor));
    table.HiddenFlag.store(false);
    archive->TriggerFeeder(true, false);
    EXPECT_EQ(log.Entries(), (QStringList { QStringLiteral("A fill"), QStringLiteral("T updated") }));
    EXPECT_FALSE(archive->Feeder().IsHeld(accessor));
}

TEST_F(XkArchiveFeederTest, AFirstFillThatAsksForASecondPassIsFilledAgainBeforeItsTableHears)
{
    FakeTable first(*model, log, QStringLiteral("T"));
    FakeTable second(*model, log, QStringLiteral("U"));
    FakeAccessor a(*archive, first, log, QStringLiteral("A"));
    FakeAccessor b(*archive, first, log, QStringLiteral("B"));
    FakeAccessor c(*archive, second, log, QStringLiteral("C"));
    a.FirstAnswer = XkBasicVariableAccessor::c_NeedsSecondPass;
    Dirty(a);
    Dirty(b);
    Dirty(c);
    archive->TriggerFeeder(true, false);
    const QStringList entries = log.Entries();
    ASSERT_EQ(entries.size(), 6) << qPrintable(entries.join(QLatin1Char('/')));
    // Every first fill, then the second pass, then each table once.
    EXPECT_EQ(entries.indexOf(QStringLiteral("A second")), 3);
    EXPECT_EQ(entries.mid(4).size(), 2);
    EXPECT_TRUE(entries.mid(4).contains(QStringLiteral("T updated")));
    EXPECT_TRUE(entries.mid(4).contains(QStringLiteral("U updated")));
}

TEST_F(XkArchiveFeederTest, AnAccessorDestroyedWhileDirtyIsNeverFilled)
{
    FakeTable table(*model, log, QStringLiteral("T"));
    auto accessor = std::make_unique<FakeAccessor>(*archive, table, log, QStringLiteral("A"));
    Dirty(*accessor);
    {
        const std::lock_guard lock(model->Mutex());
        accessor.reset();
    }
    archive->TriggerFeeder(true, false);
    EXPECT_TRUE(log.Entries().isEmpty());
}

TEST_F(XkArchiveFeederTest, AnAccessorDestroyedDuringItsFillLeavesTheFeederSound)
{
    FakeTable table(*model, log, QStringLiteral("T"));
    auto accessor = std::make_unique<FakeAccessor>(*archive, table, log, QStringLiteral("A"));
    accessor->Hold.store(true);
    accessor->FirstAnswer = XkBasicVariableAccessor::c_NeedsSecondPass;
    Dirty(*accessor);
    archive->TriggerFeeder(false, false);
    ASSERT_TRUE(FeederEventually([&] { return accessor->Started.load(); }));
    // The destroyer waits for the model's mutex, which the fill holds.
    FakeAccessor* filling = accessor.get();
    std::atomic<int> entriesAtDestruction { -1 };
    auto destroyed = std::async(std::launch::async, [&] {
        const std::lock_guard lock(model->Mutex());
        accessor.reset();
        entriesAtDestruction.store(int(log.Entries().size()));
    });
    filling->Release();
    ASSERT_EQ(destroyed.wait_for(1s), std::future_status::ready);
    archive->TriggerFeeder(true, false);
    archive->TriggerFeeder(true, false);
    // Nothing reaches the accessor or reports it once it is gone.
    EXPECT_EQ(log.Entries().size(), entriesAtDestruction.load());
    EXPECT_EQ(log.Entries().value(0), QStringLiteral("A fill"));
}

TEST_F(XkArchiveFeederTest, TheModelEndsDuringAFillWithinASecond)
{
    FakeTable table(*model, log, QStringLiteral("T"));
    FakeAccessor accessor(*archive, table, log, QStringLiteral("A"));
    accessor.Hold.store(true);
    Dirty(accessor);
    archive->TriggerFeeder(false, false);
    ASSERT_TRUE(FeederEventually([&] { return accessor.Started.load(); }));
    // A caller waits for the cycle meanwhile.
    auto waiting = std::async(std::launch::async, [&] { archive->TriggerFeeder(true, false); });
    auto ended = std::async(std::launch::async, [&] {
        model->BeginChange();
        model->PrepareToDie();
        model->EndChange(true);
    });
    accessor.Release();
    EXPECT_EQ(ended.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(waiting.wait_for(1s), std::future_status::ready);
    EXPECT_TRUE(archive->Feeder().isFinished());
    archive->Feeder().UnregisterDirtyAccessor(accessor);
}

TEST_F(XkArchiveFeederTest, AtTheStartOfAnAnalysisOnlyTablesOfConstantsAreFilled)
{
    FakeTable chart(*model, log, QStringLiteral("Chart"));
    FakeTable constants(*model, log, QStringLiteral("Constants"), true);
    FakeAccessor variable(*archive, chart, log, QStringLiteral("V"));
    FakeAccessor constant(*archive, constants, log, QStringLiteral("C"));
    {
        const std::lock_guard lock(model->Mutex());
        model->Evaluator().InitCounters();
        ASSERT_GT(model->Evaluator().CumTotalSteps(), 0);
        ASSERT_EQ(model->Evaluator().CumStepsDone(), 0);
        model->Evaluator().SetState(XkAnalysisState::Running);
    }
    Dirty(variable);
    Dirty(constant);
    archive->TriggerFeeder(true, false);
    // The chart's accessor is dropped unfilled: it comes back when its
    // variable's values change.
    EXPECT_EQ(log.Entries(), (QStringList { QStringLiteral("C fill"), QStringLiteral("Constants updated") }));
    EXPECT_FALSE(archive->Feeder().IsDirty(variable));
    {
        const std::lock_guard lock(model->Mutex());
        model->Evaluator().SetState(XkAnalysisState::Finished);
    }
    Dirty(variable);
    archive->TriggerFeeder(true, false);
    EXPECT_EQ(log.Entries().mid(2), (QStringList { QStringLiteral("V fill"), QStringLiteral("Chart updated") }));
}
