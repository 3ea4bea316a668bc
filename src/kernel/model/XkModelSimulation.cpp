// XkModel: the evaluator's start and suspension, code assembly, and the
// simulation control the user interface drives - commands, tempo, drag
// edits, interactive input, the reference scenario and the painting
// hand-shake.
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkRefreshTimer.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/simulation/XkIntegrator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

namespace {
bool OnUserInterfaceThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}
} // namespace

// --- The evaluator's thread and its suspension ------------------------------------

XkIntegrator& XkModel::Integrator() const
{
    return m_Evaluator->Integrator();
}

void XkModel::StartEvaluator()
{
    if (m_ThreadsStarted)
        return;
    m_ThreadsStarted = true;
    m_Evaluator->StartThread();
}

XkModel::LocalSuspendEvaluator::LocalSuspendEvaluator(XkModel& model)
    : m_Model(model)
{
    ++m_Model.m_SuspensionCount;
}

XkModel::LocalSuspendEvaluator::~LocalSuspendEvaluator()
{
    // The parked evaluator gets its permit directly: a trigger gives none
    // while a forward go-to is pending, and the evaluator would then sleep
    // until the model closes.
    if (m_Model.m_SuspensionCount.fetch_sub(1) == 1 && m_Model.m_EvaluatorSuspended.exchange(0) != 0)
        m_Model.m_Evaluator->WakeSemaphore().release();
}

void XkModel::CheckSuspendEvaluator()
{
    if (m_SuspensionCount.load() == 0)
        return;
    while (!IsClosing()) {
        qDebug() << "CheckSuspendEvaluator"
                 << "SUSPEND";
        m_EvaluatorSuspended.store(1);
        m_Evaluator->WakeSemaphore().acquire();
        m_EvaluatorSuspended.store(0);
        qDebug() << "CheckSuspendEvaluator"
                 << "RESUME";
        if (m_SuspensionCount.load() == 0)
            return;
    }
}

bool XkModel::BlockYield() const
{
    if (OnUserInterfaceThread())
        return true;
    if (m_RefreshTimer->BlockCount() > 0 && m_Evaluator->GetSimulation().CumStepsDone() == 0)
        return true;
    return m_Evaluator->ProbeNesting() != 0;
}

void XkModel::SetMustRunAnalysis()
{
    if (m_MustRunAnalysis.exchange(true))
        return;
    m_Owner->OnMustRunAnalysis();
}

void XkModel::OnTypeChanging(XkTypeClientNotification& notification)
{
    m_SymbolTable.FireOnTypeChanging(notification);
    m_Seams.Game->OnTypeChanging(notification);
}

// --- Implicit dimensions and code assembly ------------------------------------------

void XkModel::DetermineFlows()
{
    m_Seams.Variables->DetermineTreatAsFlow();
}

void XkModel::BuildCode(XkIntegrator& integrator)
{
    m_ArchivedVariablesToUpdate.clear();
    for (XkNamedObject* probe = m_SymbolTable.FirstOfKind(XkNamedObject::ProbeObject); probe;
         probe = probe->NextOfKind()) {
        integrator.SetCurrentObject(probe);
        XkDefinition* definition = probe->DefinitionPtr();
        if (definition && definition->PartOfModelOrView())
            definition->CollectChunks(integrator);
    }
    const auto forEachVariable = [this](const std::function<void(XkNamedObject&, XkDefinition&)>& visit) {
        for (XkNamedObject* variable = m_SymbolTable.FirstOfKind(XkNamedObject::VariableObject); variable;
             variable = variable->NextOfKind()) {
            if (XkDefinition* definition = variable->DefinitionPtr())
                visit(*variable, *definition);
        }
    };
    forEachVariable([](XkNamedObject&, XkDefinition& definition) { definition.InitSortChunks(); });
    // The stocks that this compilation made keep records for the steps of
    // the simulation as it now stands.
    integrator.GetSpecialStocks().AdjustStepCount();
    integrator.PrepareSpecialStocks();
    // The variables with an explicit history first, so that the others find
    // their chunks already sorted in.
    integrator.SetExplicitHistoryPhase(true);
    forEachVariable([&integrator](XkNamedObject& variable, XkDefinition& definition) {
        if (!definition.HasExplicitHistory())
            return;
        integrator.SetCurrentObject(&variable);
        definition.CollectChunks(integrator);
    });
    integrator.SetExplicitHistoryPhase(false);
    forEachVariable([&integrator](XkNamedObject& variable, XkDefinition& definition) {
        if (definition.HasExplicitHistory())
            return;
        integrator.SetCurrentObject(&variable);
        definition.CollectChunks(integrator);
    });
    integrator.CollectSpecialStocks();
}

void XkModel::UpdateArchivedVariables()
{
    const XkImplicitDimensions& dimensions = m_Evaluator->ImplicitDimensions();
    for (XkNamedObject* variable : std::as_const(m_ArchivedVariablesToUpdate))
        m_Seams.Archive->UpdateArchiveVariable(*variable, dimensions.Count(), dimensions.CounterData());
}

// --- User commands ------------------------------------------------------------------

void XkModel::Start()
{
    QMutexLocker lock(&m_Mutex);
    if (m_Seams.Game->Started())
        m_Seams.Game->Accept();
    else
        m_Evaluator->Start();
}

void XkModel::Stop()
{
    // A script that runs on the evaluator holds the mutex: it is ended
    // first, and the engine takes calls again once the evaluator stopped.
    XkModelScriptEngine* engine = m_ScriptEngine.load();
    if (engine)
        engine->Interrupt(QString());
    QMutexLocker lock(&m_Mutex);
    if (!m_Seams.Game->Started())
        m_Evaluator->Stop(1);
    if (engine)
        engine->Resume();
}

void XkModel::ForwardStep()
{
    QMutexLocker lock(&m_Mutex);
    if (m_Seams.Game->Started()) {
        m_Seams.Game->Forward();
        return;
    }
    const int mode = m_Owner->UserMode();
    if (mode == 1 || mode == 2)
        m_Evaluator->ForwardStep(1);
    else
        m_Evaluator->ForwardPeriod();
}

void XkModel::ReverseStep()
{
    QMutexLocker lock(&m_Mutex);
    if (m_Seams.Game->Started()) {
        m_Seams.Game->Reverse();
        return;
    }
    const int mode = m_Owner->UserMode();
    if (mode == 1 || mode == 2)
        m_Evaluator->ReverseStep(1);
    else
        m_Evaluator->ReversePeriod();
}

void XkModel::Reset()
{
    QMutexLocker lock(&m_Mutex);
    m_Evaluator->Reset(1, false);
}

void XkModel::GoToStep(int step)
{
    QMutexLocker lock(&m_Mutex);
    m_Evaluator->SetPauseRequested(true);
    m_Evaluator->GoToStep(step);
}

// --- Integration method and tempo ------------------------------------------------------

int XkModel::IntegratorIndex() const
{
    return m_Evaluator->Integrator().IntegratorIndex();
}

void XkModel::SetIntegratorIndex(int index)
{
    XkIntegrator& integrator = m_Evaluator->Integrator();
    if (index == integrator.IntegratorIndex())
        return;
    integrator.SetIntegratorIndex(index);
    SetChangeFlag(RestartEvaluation);
    SetChangeFlag(InstructionsChanged);
}

XkModel::SetIntegratorIndexCommmand::SetIntegratorIndexCommmand(XkModel& model, int index)
    : m_Model(model)
    , m_Index(index)
{ }

void XkModel::SetIntegratorIndexCommmand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new SetIntegratorIndexCommmand(m_Model, m_Model.IntegratorIndex())));
    m_Model.SetIntegratorIndex(m_Index);
}

void XkModel::SetIntegratorIndex(XkUndoManager& manager, int index)
{
    SetIntegratorIndexCommmand command(*this, index);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(command);
    else
        command.Do(manager);
}

void XkModel::SetTempo(unsigned milliseconds)
{
    QMutexLocker lock(&m_Mutex);
    m_Evaluator->SetTempo(milliseconds);
}

unsigned XkModel::Tempo()
{
    QMutexLocker lock(&m_Mutex);
    return m_Evaluator->Tempo();
}

// --- Drag edits and interactive input --------------------------------------------------

void XkModel::BeginDragEdit(XkNamedObject& variable)
{
    const bool saveCompleteValue = m_Owner->UserMode() == 3;
    m_DragEdits.insert(&variable, m_Seams.Variables->BeginDragEdit(variable, saveCompleteValue));
}

void XkModel::EndDragEdit(XkNamedObject& variable)
{
    const auto found = m_DragEdits.constFind(&variable);
    if (found == m_DragEdits.constEnd())
        return;
    const bool toldBegin = found.value();
    m_DragEdits.erase(found);
    if (m_DragEdits.isEmpty())
        m_Evaluator->SetValueInputChanged(variable, false, true);
    if (toldBegin)
        m_Seams.Variables->EndDragEdit(variable, true);
}

void XkModel::ClearInteractiveInput(bool apply)
{
    m_InteractiveInput = false;
    if (!apply) {
        m_Seams.Variables->ClearInteractiveInput(false);
        return;
    }
    const auto applyInChange = [this] {
        LocalChange change(*this);
        m_Seams.Variables->ClearInteractiveInput(true);
        change.End();
    };
    if (m_UndoManager->CurrentTransaction()) {
        applyInChange();
        return;
    }
    XkTransactionCloser closer(*m_UndoManager);
    new XkModifyTransaction(*m_UndoManager, {}, XkModel::Tr("Apply value changes to equations."));
    applyInChange();
}

bool XkModel::ClearInteractiveInputIfUserPermits(bool withCancel)
{
    if (!m_InteractiveInput)
        return true;
    const QString text
        = XkModel::Tr("Values are modified during analysis.") + QLatin1Char('\n') + XkModel::Tr("Apply changes to equations?");
    switch (m_Owner->AskQuestion(text, withCancel, XkModelOwner::No)) {
    case XkModelOwner::Yes:
        ClearInteractiveInput(true);
        break;
    case XkModelOwner::No:
        ClearInteractiveInput(false);
        break;
    case XkModelOwner::Cancel:
        break;
    }
    return !m_InteractiveInput;
}

// --- Reference scenario -------------------------------------------------------------------

void XkModel::SetReferenceScenario(const XkNamedObject* scenario)
{
    if (scenario)
        SetReferenceScenario(scenario, false);
    else
        SetReferenceScenario(ActiveScenarioPtr(), true);
}

void XkModel::SetReferenceScenario(const XkNamedObject* scenario, bool followsActive)
{
    QMutexLocker lock(&m_Mutex);
    m_ReferenceFollowsActive = followsActive;
    if (scenario == m_ReferenceScenario)
        return;
    // The listeners of the scenarios learn of the new reference once
    // scenarios send that notification; the values shown are refreshed.
    m_ReferenceScenario = scenario;
    m_Evaluator->ExecuteProbes();
    m_Seams.Archive->TriggerFeeder(false, false);
}

XkNamedObject* XkModel::ActiveScenarioPtr() const
{
    return m_Seams.Archive->ActiveScenario();
}

bool XkModel::HasScenarios() const
{
    return !m_Seams.Archive->Scenarios().isEmpty();
}

// --- Painting hand-shake and value listeners -----------------------------------------------

void XkModel::PaintDiagram()
{
    m_Owner->PaintDiagram();
}

void XkModel::WaitDiagramPainted()
{
    // The permit comes from an event the user-interface thread handles: a
    // wait there would never end.
    if (OnUserInterfaceThread())
        return;
    m_Owner->NotifyWhenDiagramPainted(*this);
    m_DiagramPainted.acquire();
}

void XkModel::DiagramPainted()
{
    m_DiagramPainted.release();
}

void XkModel::UpdateTextDocumentValues()
{
    const bool keep = m_Owner->SetTextCursorKeepsPosition(true);
    m_ValueSinks.FireOnValuesUpdated();
    m_Owner->SetTextCursorKeepsPosition(keep);
}

XkModel::ValueSink::~ValueSink()
{
    Unregister();
}

void XkModel::ValueSink::Register(ValueSink*& head)
{
    if (m_pBack)
        return;
    m_pNext = head;
    m_pBack = &head;
    if (head)
        head->m_pBack = &m_pNext;
    head = this;
}

void XkModel::ValueSink::Unregister()
{
    if (!m_pBack)
        return;
    *m_pBack = m_pNext;
    if (m_pNext)
        m_pNext->m_pBack = m_pBack;
    m_pBack = nullptr;
    m_pNext = nullptr;
}

void XkModel::ValueSinks::FireOnValuesUpdated()
{
    for (ValueSink* sink = Head; sink;) {
        ValueSink* next = sink->Next();
        sink->OnValuesUpdated();
        sink = next;
    }
}

// --- Archive feeder, copies and relays ---------------------------------------------------

void XkModel::TriggerFeeder(bool force, bool waitPainted)
{
    const bool allowed = FeederAllowed();
    if (force)
        SetFeederAllowed(true);
    m_Mutex.unlock();
    struct Relock
    {
        XkModel& model;
        bool allowed;
        ~Relock()
        {
            model.m_Mutex.lock();
            model.SetFeederAllowed(allowed);
        }
    } relock { *this, allowed };
    m_Seams.Archive->TriggerFeeder(force, waitPainted);
}

void XkModel::TriggerArchiveFeeder(bool force, bool waitPainted)
{
    m_Seams.Archive->TriggerFeeder(force, waitPainted);
}

void XkModel::RegisterChangedAccessor(XkAccessor& accessor)
{
    m_Seams.Accessors->RegisterChangedAccessor(accessor);
}

void XkModel::UnregisterChangedAccessor(XkAccessor& accessor)
{
    m_Seams.Accessors->UnregisterChangedAccessor(accessor);
}

void XkModel::CopyCompleteValuesToArchive()
{
    const XkImplicitDimensions& dimensions = m_Evaluator->ImplicitDimensions();
    m_Seams.Variables->CopyCompleteValuesToArchive(dimensions.CounterData(), dimensions.Count());
}

void XkModel::CopyStaticValuesFromArchive(bool flag)
{
    m_Seams.Variables->CopyStaticValuesFromArchive(flag);
    m_Seams.Game->AssignGameVariablesToModel();
}

void XkModel::FireSimulationEnable(bool enabled)
{
    m_Owner->OnSimulationEnable(enabled);
}

void XkModel::FireSimulationDisable()
{
    m_Owner->OnSimulationDisable();
}

void XkModel::FireSimulationValid(bool valid)
{
    m_Owner->OnSimulationValid(valid);
}
