// The value archive: the evaluator's requests carried to every archive
// variable, and the feeder thread that refills tables and charts.
#include "kernel/archive/XkArchive.h"

#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/archive/XkBasicVariableAccessor.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QLoggingCategory>
#include <map>

namespace {
Q_LOGGING_CATEGORY(lcArchiveFeeder, "zarn.archive.feeder")
} // namespace

XkMultiAccessor::~XkMultiAccessor() = default;

void XkMultiAccessor::OnValuesUpdated(bool)
{ }

XkBasicVariableAccessor::~XkBasicVariableAccessor() = default;

// ---- XkArchive --------------------------------------------------------------------------------

XkArchive::XkArchive(XkModel& model)
    : m_Model(model)
    , m_Feeder(std::make_unique<AccessorFeeder>(*this))
{
    m_Feeder->start(QThread::InheritPriority);
}

XkArchive::~XkArchive()
{
    // A model normally stops the feeder before; a stand-in that replaces
    // the archive ends it here. Whatever levels of the model's mutex this
    // thread holds are free while the thread ends.
    m_Feeder->Terminate();
    const XkModelMutex::Released released(m_Model.Mutex());
    XkHandOver::Join(*m_Feeder);
}

XkArchive* XkArchive::Of(XkModel& model)
{
    return dynamic_cast<XkArchive*>(model.Seams().Archive.get());
}

XkModelMutex& XkArchive::Mutex() const
{
    return m_Model.Mutex();
}

void XkArchive::Lock() const
{
    m_Model.Mutex().lock();
}

void XkArchive::Unlock() const
{
    m_Model.Mutex().unlock();
}

bool XkArchive::TryLock() const
{
    return m_Model.Mutex().try_lock();
}

void XkArchive::TriggerFeeder(bool wait, bool waitPainted)
{
    m_Feeder->Trigger(wait);
    if (waitPainted)
        m_Model.WaitDiagramPainted();
}

void XkArchive::TerminateFeeder()
{
    m_Feeder->Terminate();
}

void XkArchive::WaitFeeder()
{
    XkHandOver::Join(*m_Feeder);
}

template <class Visit> void XkArchive::ForEachArchived(Visit visit)
{
    XkNamedObject* first = m_Model.SymbolTable().FirstArchivedVariablePtr();
    for (XkNamedVariable* variable = first ? &first->CastToVariable() : nullptr; variable;) {
        // The visit may free the record, which takes the variable out of
        // the walk.
        XkNamedVariable* next = variable->NextArchivedPtr();
        visit(*variable);
        variable = next;
    }
}

void XkArchive::UpdateValues(int count, const int* indices)
{
    const bool firstOfSequence = m_Model.Evaluator().CumStepsDone() == 0;
    ForEachArchived([&](XkNamedVariable& variable) {
        if (firstOfSequence)
            variable.TryFreeArchiveVariable();
        if (XkArchiveVariable* archive = variable.ArchiveVariable())
            archive->UpdateValue(count, indices);
    });
}

void XkArchive::RestoreStockValues(int count, const int* indices)
{
    ForEachArchived([&](XkNamedVariable& variable) { variable.ArchiveVariable()->RestoreStock(count, indices); });
}

void XkArchive::WipeValues()
{
    ForEachArchived([](XkNamedVariable& variable) { variable.ArchiveVariable()->WipeValue(); });
}

void XkArchive::WipeValues(int first, int count)
{
    WipeTimeSeriesTail(first + 1, count);
}

void XkArchive::WipeTimeSeriesTail(int first, int count)
{
    ForEachArchived([&](XkNamedVariable& variable) {
        if (!variable.TestFlag(XkNamedObject::c_ScenarioObject) && !variable.VariableDefinition().HasExplicitHistory())
            variable.ArchiveVariable()->WipeTimeSeriesTail(first, count);
    });
}

void XkArchive::MaintainConsistency()
{
    ForEachArchived([](XkNamedVariable& variable) {
        XkArchiveVariable& archive = *variable.ArchiveVariable();
        archive.MakeConsistant();
        archive.ConditionalNotifyClients();
    });
}

void XkArchive::UpdateArchiveVariables()
{
    ForEachArchived([](XkNamedVariable& variable) { variable.ArchiveVariable()->ConditionalNotifyClients(); });
}

void XkArchive::UpdateArchiveVariable(XkNamedObject& variable, int count, const int* indices)
{
    if (variable.ObjectType() != XkNamedObject::VariableObject)
        return;
    if (XkArchiveVariable* archive = variable.CastToVariable().ArchiveVariable())
        archive->UpdateArchiveVariable(count, indices);
}

const void* XkArchive::CurrentIntrospectiveValue(XkNamedObject& variable, int64_t offset)
{
    if (variable.ObjectType() != XkNamedObject::VariableObject)
        return nullptr;
    const XkArchiveVariable* archive = variable.CastToVariable().ArchiveVariable();
    return archive ? archive->CurrentIntrospectiveValue(offset) : nullptr;
}

const void* XkArchive::PreviousIntrospectiveValue(XkNamedObject& variable, int64_t offset)
{
    if (variable.ObjectType() != XkNamedObject::VariableObject)
        return nullptr;
    const XkArchiveVariable* archive = variable.CastToVariable().ArchiveVariable();
    return archive ? archive->PreviousIntrospectiveValue(offset) : nullptr;
}

void XkArchive::NotifyTypeStructureChange()
{
    while (!m_TypeStructureChanges.empty()) {
        XkBasicVariableAccessor* accessor = *m_TypeStructureChanges.begin();
        m_TypeStructureChanges.erase(m_TypeStructureChanges.begin());
        accessor->OnSourceDefinitionChange(true);
    }
}

int XkArchive::SensitivityDimensionCount() const
{
    return m_Model.Evaluator().ImplicitDimensions().SensitivityCount();
}

const XkType* XkArchive::SensitivityDimensionType(int index) const
{
    const XkImplicitDimensions& run = m_Model.Evaluator().ImplicitDimensions();
    return index >= 0 && index < run.SensitivityCount() ? run.Types()[size_t(index)].Get() : nullptr;
}

bool XkArchive::HasUncertaintyDimension() const
{
    return m_Model.Evaluator().ImplicitDimensions().HasSamples();
}

const XkType* XkArchive::UncertaintyDimensionType() const
{
    const XkImplicitDimensions& run = m_Model.Evaluator().ImplicitDimensions();
    return run.HasSamples() ? run.Types()[size_t(run.SensitivityCount())].Get() : nullptr;
}

bool XkArchive::HasSimulationDimension() const
{
    return m_Model.Evaluator().ImplicitDimensions().HasSimulation();
}

const XkType* XkArchive::SimulationDimensionType() const
{
    const XkImplicitDimensions& run = m_Model.Evaluator().ImplicitDimensions();
    return run.HasSimulation() ? run.Types().back().Get() : nullptr;
}

// ---- The feeder ---------------------------------------------------------------------------------

XkArchive::AccessorFeeder::AccessorFeeder(XkArchive& archive)
    : m_Archive(archive)
{ }

XkArchive::AccessorFeeder::~AccessorFeeder()
{
    Terminate();
    XkHandOver::Join(*this);
}

void XkArchive::AccessorFeeder::Trigger(bool wait)
{
    if (m_Terminating.load())
        return;
    if (wait)
        DrainDone();
    {
        const std::lock_guard permits(m_PermitLock);
        if (m_Wake.available() == 0)
            m_Wake.release();
    }
    if (wait)
        m_Done.acquire();
}

void XkArchive::AccessorFeeder::Terminate()
{
    m_Terminating.store(true);
    const std::lock_guard permits(m_PermitLock);
    if (m_Done.available() == 0)
        m_Done.release();
    if (m_Wake.available() == 0)
        m_Wake.release();
}

void XkArchive::AccessorFeeder::ReleaseDoneOnce()
{
    const std::lock_guard permits(m_PermitLock);
    if (m_Done.available() == 0)
        m_Done.release();
}

void XkArchive::AccessorFeeder::DrainDone()
{
    while (m_Done.tryAcquire()) { }
}

void XkArchive::AccessorFeeder::SleepOnWake()
{
    m_Sleeping.store(true);
    m_Wake.acquire();
    m_Sleeping.store(false);
}

void XkArchive::AccessorFeeder::RegisterDirtyAccessor(XkBasicVariableAccessor& accessor)
{
    const std::lock_guard lock(m_Lock);
    switch (accessor.GetFillState()) {
    case XkBasicVariableAccessor::Clean:
        m_Dirty.insert(&accessor);
        break;
    case XkBasicVariableAccessor::SecondPassNeeded:
        m_SecondPass.remove(&accessor);
        accessor.SetFillState(XkBasicVariableAccessor::Clean);
        m_Dirty.insert(&accessor);
        break;
    case XkBasicVariableAccessor::NoStoredValues: {
        const bool analysisStarted = m_Archive.Model().Evaluator().State() != XkAnalysisState::Reset;
        if (analysisStarted && accessor.PartOfConstantAccessor() && m_Dirty.contains(&accessor))
            break;
        accessor.SetFillState(XkBasicVariableAccessor::Clean);
        m_Dirty.insert(&accessor);
        break;
    }
    default:
        // A fill is running: it reads the newest values anyway.
        break;
    }
}

void XkArchive::AccessorFeeder::RegisterDirtyAccessors(const QSet<XkBasicVariableAccessor*>& accessors)
{
    for (XkBasicVariableAccessor* accessor : accessors) {
        const std::lock_guard model(m_Archive.Mutex());
        RegisterDirtyAccessor(*accessor);
    }
}

void XkArchive::AccessorFeeder::UnregisterDirtyAccessor(XkBasicVariableAccessor& accessor)
{
    const std::lock_guard lock(m_Lock);
    m_Held.remove(&accessor);
    m_Dirty.remove(&accessor);
    m_SecondPass.remove(&accessor);
    m_Filled.remove(&accessor);
}

bool XkArchive::AccessorFeeder::IsDirty(XkBasicVariableAccessor& accessor) const
{
    const std::lock_guard lock(m_Lock);
    return m_Dirty.contains(&accessor) || m_SecondPass.contains(&accessor);
}

bool XkArchive::AccessorFeeder::IsHeld(XkBasicVariableAccessor& accessor) const
{
    const std::lock_guard lock(m_Lock);
    return m_Held.contains(&accessor);
}

bool XkArchive::AccessorFeeder::ModelDying() const
{
    return m_Terminating.load() || m_Archive.Model().IsClosing();
}

bool XkArchive::AccessorFeeder::LockModel()
{
    // A terminating feeder never waits for the mutex: its terminator may
    // hold it.
    if (m_Terminating.load())
        return false;
    m_Archive.Mutex().lock();
    if (ModelDying()) {
        m_Archive.Mutex().unlock();
        return false;
    }
    return true;
}

void XkArchive::AccessorFeeder::run()
{
    const XkHandOver::ThreadEnd end(*this);
    SleepOnWake();
    while (LockModel())
        Turn();
    // A caller still waiting for a cycle is let go.
    ReleaseDoneOnce();
}

XkArchive::AccessorFeeder::TurnEnd XkArchive::AccessorFeeder::Turn()
{
    XkModel& model = m_Archive.Model();
    XkModelMutex& mutex = m_Archive.Mutex();
    // The evaluator released the mutex only to let other threads run: the
    // feeder looks again at once instead of filling.
    if (model.EvaluatorYielding() && !model.FeederAllowed()) {
        qCDebug(lcArchiveFeeder) << "blocked by the evaluator";
        mutex.unlock();
        QThread::yieldCurrentThread();
        return TurnEnd::NextTurn;
    }
    const XkEvaluator& evaluator = model.Evaluator();
    bool restricted = false;
    if (evaluator.State() == XkAnalysisState::Running) {
        // A run without a pause step (-1) never stands at it, also when its
        // current step reads -1 (no steps).
        const bool atPause = evaluator.PauseAtStep() >= 0 && evaluator.CurrentStep() == evaluator.PauseAtStep();
        const bool full = evaluator.SingleRun() && (evaluator.ForcedDisplayUpdates() || atPause);
        if (!full) {
            if (evaluator.CumTotalSteps() > 0 && evaluator.CumStepsDone() == 0) {
                restricted = true;
            } else {
                mutex.unlock();
                ReleaseDoneOnce();
                SleepOnWake();
                return TurnEnd::Slept;
            }
        }
    }
    DrainDone();
    std::unique_lock lock(m_Lock);
    for (auto held = m_Held.begin(); held != m_Held.end();) {
        XkBasicVariableAccessor* accessor = *held;
        const int state = accessor->GetFillState();
        if (!accessor->MultiAccessor().Hidden()
            && (state == XkBasicVariableAccessor::SecondPassNeeded || state == XkBasicVariableAccessor::Clean)) {
            (state == XkBasicVariableAccessor::Clean ? m_Dirty : m_SecondPass).insert(accessor);
            held = m_Held.erase(held);
        } else {
            ++held;
        }
    }
    const auto takeOne = [](QSet<XkBasicVariableAccessor*>& set) {
        const auto first = set.begin();
        XkBasicVariableAccessor* accessor = *first;
        set.erase(first);
        return accessor;
    };
    if (!m_Dirty.isEmpty()) {
        XkBasicVariableAccessor* accessor = takeOne(m_Dirty);
        if (accessor->MultiAccessor().Hidden()) {
            m_Held.insert(accessor);
            lock.unlock();
        } else if (restricted && !accessor->PartOfConstantAccessor()) {
            // Dropped until its variable's values change again.
            lock.unlock();
        } else {
            m_Filled.insert(accessor);
            lock.unlock();
            if (accessor->Fill(true) == XkBasicVariableAccessor::c_NeedsSecondPass) {
                lock.lock();
                // Destroyed meanwhile? Only a registered accessor goes on.
                if (m_Filled.contains(accessor))
                    m_SecondPass.insert(accessor);
                lock.unlock();
            }
        }
        mutex.unlock();
        return TurnEnd::NextTurn;
    }
    if (!m_SecondPass.isEmpty()) {
        XkBasicVariableAccessor* accessor = takeOne(m_SecondPass);
        if (accessor->MultiAccessor().Hidden()) {
            m_Held.insert(accessor);
            lock.unlock();
        } else {
            m_Filled.insert(accessor);
            lock.unlock();
            accessor->Fill(false);
        }
        mutex.unlock();
        return TurnEnd::NextTurn;
    }
    // The filling cycle ends: each table or chart is told once.
    std::set<XkMultiAccessor*> tables;
    for (XkBasicVariableAccessor* accessor : std::as_const(m_Filled))
        tables.insert(&accessor->MultiAccessor());
    m_Filled.clear();
    lock.unlock();
    const bool finished = evaluator.State() == XkAnalysisState::Finished;
    for (XkMultiAccessor* table : tables)
        table->OnValuesUpdated(finished);
    mutex.unlock();
    ReleaseDoneOnce();
    model.PaintDiagram();
    SleepOnWake();
    return TurnEnd::Slept;
}
