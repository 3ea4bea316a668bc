// The model: construction, unit ids, the change transaction and its queues.
#include "kernel/model/XkModel.h"

#include "XkModelTestSupport.h"
#include "foundation/XkException.h"
#include "foundation/XkThreadHandOver.h"
#include "kernel/units/XkLocale.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace XkModelTest;

TEST(XkModel, AcquireUnitIdAllocatesInNormalModeAndKeepsIdsWhileUndoing)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    model.RegisterUnitID(8);
    ASSERT_EQ(model.NextUnitId(), 9);
    EXPECT_EQ(model.AcquireUnitID(5), 9);
    EXPECT_EQ(model.NextUnitId(), 10);
    EXPECT_EQ(model.AcquireUnitID(-7), -7);
    EXPECT_EQ(model.NextUnitId(), 10);
}

namespace {
// Runs the unit ids of an undo: the manager is in its undoing mode while the
// unit runs.
class AcquireWhileUndoing : public XkUndoUnit
{
public:
    AcquireWhileUndoing(XkModel& model, QList<int>& results)
        : m_Model(model)
        , m_Results(results)
    { }
    void Do(XkUndoManager& manager) override
    {
        if (manager.Mode() == XkUndoManager::Undoing) {
            m_Results.append(m_Model.AcquireUnitID(5));
            m_Results.append(m_Model.NextUnitId());
            m_Results.append(m_Model.AcquireUnitID(12));
            m_Results.append(m_Model.NextUnitId());
        }
        manager.Add(XkPtr<XkUndoUnit>(new AcquireWhileUndoing(m_Model, m_Results)));
    }

private:
    XkModel& m_Model;
    QList<int>& m_Results;
};
} // namespace

TEST(XkModel, AcquireUnitIdWhileUndoingKeepsTheGivenId)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    f.Owner.Manager.Enable(true);
    model.RegisterUnitID(8);
    QList<int> results;
    f.Owner.Manager.Add(XkPtr<XkUndoUnit>(new AcquireWhileUndoing(model, results)));
    f.Owner.Manager.UndoTo(nullptr);
    EXPECT_EQ(results, (QList<int> { 5, 9, 12, 13 }));
}

TEST(XkModel, ConstructorLeavesAChangeOpenWithTheMutexHeld)
{
    FakeOwner owner;
    XkElementDirectory directory;
    QList<int> steps;
    // The kernel has started, so the steps swapped here stay swapped until
    // they are put back.
    XkKernelStartUp();
    const auto registered = XkPredefinedRegistry::c_Steps;
    for (int step = 0; step < XkPredefinedRegistry::StepCount; ++step)
        XkPredefinedRegistry::c_Steps[step] = [&steps, step](XkModel& model) {
            EXPECT_GT(model.InternalOperationDepth(), 0);
            steps.append(step);
        };
    XkModel model(owner, directory, true);
    EXPECT_EQ(model.ChangeDepth(), 1);
    EXPECT_EQ(XkModel::c_pCurrentlyChangingModel, &model);
    bool lockedElsewhere = true;
    std::unique_ptr<QThread> probe(XkHandOver::CreateThread([&] {
        lockedElsewhere = !model.Mutex().tryLock();
        if (!lockedElsewhere)
            model.Mutex().unlock();
    }));
    probe->start();
    ASSERT_TRUE(XkHandOver::Join(*probe, QDeadlineTimer(10000)));
    EXPECT_TRUE(lockedElsewhere);
    EXPECT_EQ(steps, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));

    XkLocale::Init();
    model.WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
    EXPECT_EQ(model.ChangeDepth(), 0);
    EXPECT_EQ(XkModel::c_pCurrentlyChangingModel, nullptr);
    EXPECT_FALSE(model.UnderConstruction());

    steps.clear();
    {
        XkModel loaded(owner, directory, false);
        EXPECT_TRUE(loaded.UnderConstruction());
        loaded.EndChange(true);
    }
    // Without create all only submodels, functions and reserved words.
    EXPECT_EQ(steps, (QList<int> { 0, 1, 2 }));
    XkPredefinedRegistry::c_Steps = registered;
}

TEST(XkModel, QueueRegistrationRules)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    XkModel::LocalChange change(model, true);
    TestObject a(model, "a");

    model.RegisterForCompilation(a);
    model.RegisterForParsing(a);
    EXPECT_EQ(a.ObjectListIdx(), ParsingList);
    EXPECT_EQ(model.ObjectListSize(CompilationList), 0);

    model.RegisterForBreaking(a);
    model.RegisterForDefinitionPropertyCheck(a);
    EXPECT_EQ(a.ObjectListIdx(), BreakingList);
    EXPECT_TRUE(a.Def.HasMark(XkDefinition::c_PropertyCheck));

    model.RegisterInObjectList(LaterDestructionList, a);
    model.RegisterForCollectiveDestruction(a);
    EXPECT_EQ(a.ObjectListIdx(), LaterDestructionList);
    model.UnregisterFromObjectLists(a);
    EXPECT_EQ(model.ObjectListHead(LaterDestructionList), nullptr);
}

namespace {
// Registers another object for compilation when it is compiled.
class RequeueingDefinition : public CountingDefinition
{
public:
    using CountingDefinition::CountingDefinition;
    void Refresh() override
    {
        CountingDefinition::Refresh();
        if (Other && Compiled == 1) {
            Other->Model()->RegisterForCompilation(*Other);
            CompileDepthSeen = Other->Model()->CompileDepth();
            ListSeen = Other->ObjectListIdx();
        }
    }
    XkNamedObject* Other = nullptr;
    int CompileDepthSeen = -1;
    int ListSeen = -2;
};

class RequeueingObject : public TestObject
{
public:
    using TestObject::TestObject;
    XkDefinition* DefinitionPtr() override { return &Requeueing; }
    RequeueingDefinition Requeueing { *this };
};
} // namespace

TEST(XkModel, CompileRegistrationDuringTheCompilePassGoesToTheRecompileList)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject other(model, "other");
    RequeueingObject first(model, "first");
    first.Requeueing.Other = &other;
    {
        XkModel::LocalChange change(model, true);
        model.RegisterForCompilation(first);
        model.RegisterForCompilation(other);
    }
    EXPECT_EQ(first.Requeueing.CompileDepthSeen, 1);
    EXPECT_EQ(first.Requeueing.ListSeen, RecompilationList);
    // Compiled once, and once more through the recompile list.
    EXPECT_EQ(other.Def.Compiled, 2);
    EXPECT_EQ(other.ObjectListIdx(), -1);
}

TEST(XkModel, DependantsCompileAfterTheirSourcesAndCirclesAreBroken)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject a(model, "a"), b(model, "b"), c(model, "c"), d(model, "d");
    b.Def.AddSource(a.Def);
    c.Def.AddSource(a.Def);
    c.Def.AddSource(d.Def);
    d.Def.AddSource(c.Def);
    {
        XkModel::LocalChange change(model, true);
        model.RegisterForCompilation(a);
        model.RegisterForCompilation(b);
        model.RegisterForCompilation(c);
        model.RegisterForCompilation(d);
    }
    EXPECT_EQ(a.Def.Compiled, 1);
    EXPECT_EQ(b.Def.Compiled, 1);
    EXPECT_EQ(a.Def.DirtyCount(), 0);
    // c and d refer to each other: they stay dirty and the circle sweep
    // breaks the circle.
    EXPECT_EQ(c.Def.Compiled, 0);
    EXPECT_GE(c.Def.Broken + d.Def.Broken, 1);
}

TEST(XkModel, NameChangeOnlyTellsTheOwnerOnceAndRunsNoPass)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject a(model, "a");
    {
        XkModel::LocalChange outer(model);
        {
            XkModel::LocalChange nested(model);
            model.SetChangeFlag(XkModel::NameChanged);
        }
        EXPECT_TRUE(f.Owner.Changes.isEmpty());
    }
    ASSERT_EQ(f.Owner.Changes.size(), 1);
    EXPECT_EQ(f.Owner.Changes.constFirst(), (QList<bool> { false, false, false, false, true, false, false }));
    EXPECT_FALSE(model.ChangeFlag(XkModel::NameChanged));
    EXPECT_EQ(model.ChangeDepth(), 0);
}

TEST(XkModel, TheOwnerHearsOnceOfCodeRebuiltByTheChangeThatEnds)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    {
        XkModel::LocalChange change(model);
        model.SetChangeFlag(XkModel::NameChanged);
    }
    EXPECT_EQ(f.Owner.CodeRebuilds, 0) << "no new instructions";
    {
        XkModel::LocalChange change(model);
        model.SetChangeFlag(XkModel::InstructionsChanged);
    }
    EXPECT_EQ(f.Owner.CodeRebuilds, 1);
    EXPECT_FALSE(model.ChangeFlag(XkModel::CodeRebuilt));
    {
        XkModel::LocalChange change(model);
        model.SetChangeFlag(XkModel::TextChanged);
    }
    EXPECT_EQ(f.Owner.CodeRebuilds, 1) << "the flag does not outlive its change";
}

TEST(XkModel, CurrencyWizardRequestSurvivesAnEndWithWizardsSuppressed)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject a(model, "a");
    {
        XkModel::LocalChange change(model, true);
        model.TriggerCurrencyWizard();
        model.RegisterForCompilation(a);
    }
    EXPECT_TRUE(model.CurrencyWizardRequested());
    EXPECT_EQ(f.Owner.CurrencyStatusChanges, 1);
    EXPECT_EQ(f.Owner.CurrencyWizards, 0);
    model.PerformPendingChanges(model.UndoManager());
    EXPECT_FALSE(model.CurrencyWizardRequested());
    EXPECT_EQ(f.Owner.CurrencyWizards, 1);
}

TEST(XkModel, ChangeAfterPrepareToDieRunsNoPass)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject a(model, "a");
    model.BeginChange();
    model.PrepareToDie();
    model.RegisterForParsing(a);
    model.EndChange(false);
    EXPECT_EQ(a.Def.Parsed, 0);
    EXPECT_TRUE(model.Mutex().tryLock());
    model.Mutex().unlock();
    model.ClearObjectLists();
}

TEST(XkModelMutex, AHandOverFreesEveryLevelAndTakesThemBack)
{
    XkModelMutex mutex;
    EXPECT_EQ(mutex.HeldByThisThread(), 0);
    mutex.lock();
    mutex.lock();
    EXPECT_EQ(mutex.HeldByThisThread(), 2);
    bool takenElsewhere = false;
    {
        const XkModelMutex::Released released(mutex);
        EXPECT_EQ(mutex.HeldByThisThread(), 0);
        std::unique_ptr<QThread> other(XkHandOver::CreateThread([&] {
            takenElsewhere = mutex.try_lock();
            if (takenElsewhere)
                mutex.unlock();
        }));
        other->start();
        ASSERT_TRUE(XkHandOver::Join(*other, QDeadlineTimer(10000)));
    }
    EXPECT_TRUE(takenElsewhere);
    EXPECT_EQ(mutex.HeldByThisThread(), 2);
    mutex.unlock();
    mutex.unlock();
    // A thread that holds nothing hands over nothing.
    const XkModelMutex::Released nothing(mutex);
    EXPECT_EQ(mutex.HeldByThisThread(), 0);
}

TEST(XkModel, PrepareToDieStopsTheThreadsWhetherOrNotTheCallerHoldsTheModel)
{
    for (const int held : { 0, 1, 2 }) {
        ModelFixture f;
        XkModel& model = *f.Model;
        model.StartEvaluator();
        for (int level = 0; level < held; ++level)
            model.Mutex().lock();
        model.PrepareToDie();
        EXPECT_TRUE(model.Evaluator().isFinished()) << held;
        EXPECT_EQ(model.Mutex().HeldByThisThread(), held);
        for (int level = 0; level < held; ++level)
            model.Mutex().unlock();
        model.ClearObjectLists();
    }
}

TEST(XkModel, UnresolvableRoleSelectionIsAUserError)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    TestObject component(model, "component");
    model.SetRoleSelectionLater(component, 42);
    XkDeserializeContext context;
    try {
        model.PerformDeserialize(context);
        FAIL() << "no exception";
    } catch (const XkUserException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Role selection does not refer to an object"));
    }
}

TEST(XkModelDestruction, OneObjectUsedByExternalDataIsNamedInTheMessage)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    XkModelSeams::c_UsedByExternalData = [](const XkNamedObject& object) { return object.Name() != "free"; };
    for (const QStringList& names : { QStringList { "Sales" }, QStringList { "Stock", "Cost", "free" } }) {
        SCOPED_TRACE(qPrintable(names.join(',')));
        f.Owner.Messages.clear();
        f.Owner.AllowDeletion = false;
        QList<TestObject*> objects;
        {
            XkModel::LocalChange change(model, true);
            for (const QString& name : names) {
                objects.append(new TestObject(model, name));
                objects.constLast()->CollectForDeletion();
            }
        }
        ASSERT_EQ(f.Owner.Messages.size(), 1);
        if (names.size() == 1) {
            EXPECT_EQ(f.Owner.Messages.constFirst(), QStringLiteral("Sales is used by «External data»."));
            EXPECT_TRUE(f.Owner.Names.isEmpty());
        } else {
            EXPECT_EQ(
                f.Owner.Messages.constFirst(), QStringLiteral("The following objects are used by «External data»:"));
            EXPECT_EQ(f.Owner.Names, (QStringList { "Cost", "Stock" }));
        }
        // Refused: every queued object stays, out of the delete set.
        for (TestObject* object : std::as_const(objects)) {
            EXPECT_FALSE(object->InDeleteSet());
            EXPECT_EQ(object->ObjectListIdx(), -1);
            delete object;
        }
    }
    XkModelSeams::c_UsedByExternalData = nullptr;
}

TEST(XkModelDestruction, AChildOfADeletedParentGoesOnlyThroughTheParent)
{
    ModelFixture f;
    XkModel& model = *f.Model;
    auto* parent = new TestObject(model, "parent");
    auto* child = new TestObject(model, "child", parent);
    {
        XkModel::LocalChange change(model, true);
        child->CollectForDeletion();
        parent->CollectForDeletion();
        EXPECT_EQ(model.ObjectListSize(CollectiveDestructionList), 2);
        model.PerformDestruction();
    }
    EXPECT_EQ(model.ObjectListHead(CollectiveDestructionList), nullptr);
    EXPECT_EQ(model.ObjectListHead(LaterDestructionList), nullptr);
    // The parent went; the child was dropped from the collective list
    // because its parent was in the delete set.
    EXPECT_EQ(child->ObjectListIdx(), -1);
    delete child;
}
