// XkEvaluator: the run loop, the hand-over with the user-interface thread,
// pausing, yielding, tempo, probes, resets and progress.
#include "kernel/model/XkEvaluator.h"

#include "foundation/XkException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkRefreshTimer.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkIntegerType.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>
#include <utility>

std::function<std::unique_ptr<XkIntegrator>(XkModel&)> XkEvaluator::c_CreateIntegrator;

namespace {
QString EvaluatorTr(const char* text)
{
    return QCoreApplication::translate("XkEvaluator", text);
}

// Processor time in clock ticks (microseconds on Linux).
qint64 Now()
{
    return qint64(std::clock());
}

double Seconds(qint64 ticks)
{
    return double(quint64(ticks)) / double(CLOCKS_PER_SEC);
}

// The predefined type "samples": the definitions that use it depend on the
// uncertainty dimension.
constexpr int c_SamplesType = 9;

// Hands the model's mutex to other threads for a scope and takes it back on
// every way out, then runs restore (for flags set while the mutex is away).
// A call that throws meanwhile - a seam of another layer, the suspension -
// leaves the mutex held as before, so the run loop's guard releases it once.
template <class Restore> class EvaluatorMutexHandedBack
{
public:
    EvaluatorMutexHandedBack(XkModelMutex& mutex, Restore restore)
        : m_Restore(std::move(restore))
    {
        m_Released.emplace(mutex);
    }
    ~EvaluatorMutexHandedBack()
    {
        m_Released.reset();
        m_Restore();
    }
    EvaluatorMutexHandedBack(const EvaluatorMutexHandedBack&) = delete;
    EvaluatorMutexHandedBack& operator=(const EvaluatorMutexHandedBack&) = delete;

private:
    Restore m_Restore;
    std::optional<XkModelMutex::Released> m_Released;
};

void EvaluatorNothingToRestore()
{ }
} // namespace

// --- XkImplicitDimensions ----------------------------------------------------

XkImplicitDimensions::XkImplicitDimensions(XkEvaluator& evaluator)
    : m_Evaluator(evaluator)
{ }

void XkImplicitDimensions::ResetCounters()
{
    std::fill(m_Counters.begin(), m_Counters.end(), 0);
}

void XkImplicitDimensions::Update()
{
    XkModel& model = m_Evaluator.Model();
    bool changed = false;
    XkNamedObject* samples = model.SymbolTable().PredefinedType(c_SamplesType);
    XkDefinition* samplesDefinition = samples ? samples->DefinitionPtr() : nullptr;
    if (samplesDefinition) {
        for (XkDefinition* sink : samplesDefinition->Sinks())
            sink->BecomeDirty();
    }

    XkEvaluator::Sensitivity& sensitivity = m_Evaluator.GetSensitivity();
    XkEvaluator::Uncertainty& uncertainty = m_Evaluator.GetUncertainty();
    XkEvaluator::Simulation& simulation = m_Evaluator.GetSimulation();
    sensitivity.Initialize(m_Evaluator.GetParameterVariables());
    m_Evaluator.GetOptimization().Initialize();
    uncertainty.Initialize(changed);
    simulation.Initialize();
    model.Seams().Game->Initialize();

    m_ElementCounts.clear();
    m_Types.clear();
    const auto range = [](int count) {
        return XkConstPtr<XkType>(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(std::max(count, 0))));
    };
    m_SensitivityCount = sensitivity.DimCount();
    for (int i = 0; i < sensitivity.DimCount(); ++i) {
        m_ElementCounts.push_back(sensitivity.ElemCount(i));
        m_Types.push_back(range(sensitivity.ElemCount(i)));
    }
    m_HasSamples = uncertainty.HasDimensionType();
    if (m_HasSamples) {
        m_ElementCounts.push_back(uncertainty.RunCount());
        m_Types.push_back(range(uncertainty.RunCount()));
    }
    m_HasSimulation = simulation.HasDimensionType();
    if (m_HasSimulation) {
        m_ElementCounts.push_back(simulation.StepCount());
        const XkType* horizon = simulation.DimensionType();
        m_Types.push_back(horizon && horizon->Cardinality() == simulation.StepCount() ? XkConstPtr<XkType>(horizon)
                                                                                      : range(simulation.StepCount()));
    }
    m_Counters.assign(m_ElementCounts.size(), 0);

    m_Evaluator.InitCounters();

    if (samplesDefinition) {
        for (XkDefinition* sink : samplesDefinition->Sinks())
            sink->BecomeClean(changed ? quint32(XkDefinition::c_StructureChanged) : 0u);
    }
    // The definitions over "samples" compiled again: their code is new.
    if (uncertainty.TakeInstructionsRequest() && !model.UnderConstruction())
        m_Evaluator.PrepareInstructions();
    if (model.ChangeFlag(XkModel::ImplicitDimensionsChanged) && !model.UnderConstruction())
        model.Owner().OnImplicitDimensionChanged();
}

// --- Construction ------------------------------------------------------------

XkEvaluator::XkEvaluator(XkModel& model)
    : m_Model(model)
    , m_SensitivityOptimization(std::make_unique<SensitivityOptimization>(*this))
    , m_Optimization(std::make_unique<Optimization>(*this))
    , m_Sensitivity(std::make_unique<Sensitivity>(*this))
    , m_Uncertainty(std::make_unique<Uncertainty>(*this))
    , m_Simulation(std::make_unique<Simulation>(*this))
    , m_ParameterVariables(std::make_unique<ParameterVariables>(model))
    , m_ImplicitDimensions(*this)
    , m_Integrator(c_CreateIntegrator ? c_CreateIntegrator(model) : std::make_unique<XkIntegrator>(model))
{ }

XkEvaluator::~XkEvaluator() = default;

XkModelOwner& XkEvaluator::Owner() const
{
    return m_Model.Owner();
}

// --- State -------------------------------------------------------------------

void XkEvaluator::SetState(XkAnalysisState state)
{
    m_State.store(state);
    Owner().OnAnalysisStateChanged(state);
}

void XkEvaluator::SetAutoEvaluate(bool on)
{
    if (m_AutoEvaluate.load() == on)
        return;
    m_AutoEvaluate.store(on);
    if (on && State() != XkAnalysisState::Finished && AnyLevelActive() && AnyLevelValid())
        Trigger();
}

bool XkEvaluator::Runnable() const
{
    return m_Optimization->Valid() && m_Sensitivity->Valid() && m_Uncertainty->Valid() && m_Simulation->Valid();
}

int XkEvaluator::ToplevelIterativeAnalysis() const
{
    const XkSensitivityOptimizationMode mode = m_SensitivityOptimization->Mode();
    if (m_Optimization->Active() && m_Optimization->Valid() && mode == OptimizationMode)
        return 4;
    if (m_Sensitivity->Active() && m_Sensitivity->Valid() && mode == SensitivityMode)
        return 3;
    if (m_Uncertainty->Active() && m_Uncertainty->Valid() && m_Uncertainty->Mode() > RandomValueMode)
        return 2;
    if (m_Simulation->Dynamic() && m_Simulation->Valid())
        return 1;
    return 0;
}

bool XkEvaluator::AnyLevelActive() const
{
    return m_Optimization->Active() || m_Sensitivity->Active() || m_Uncertainty->Active() || m_Simulation->Dynamic();
}

bool XkEvaluator::AnyLevelValid() const
{
    return m_Optimization->Valid() || m_Sensitivity->Valid() || m_Uncertainty->Valid() || m_Simulation->Valid();
}

int XkEvaluator::CurrentStep() const
{
    return qMin(m_Simulation->StepIdx(), m_Simulation->StepCount() - 1);
}

void XkEvaluator::MarkStopped()
{
    if (m_StopClock == -1)
        m_StopClock = Now();
}

void XkEvaluator::AddPausedTime()
{
    if (m_StopClock == -1)
        return;
    if (m_StartClock != -1)
        m_StartClock += Now() - m_StopClock;
    m_StopClock = -1;
}

void XkEvaluator::RescaleElapsed(int to, int from)
{
    const qint64 now = Now();
    if (m_StartClock != -1 && from > 0) {
        const qint64 end = m_StopClock != -1 ? m_StopClock : now;
        const double elapsed = double(end - m_StartClock) * double(to) / double(from);
        m_StartClock = now - qint64(elapsed);
    }
    m_StopClock = now;
}

// --- The thread --------------------------------------------------------------

void XkEvaluator::StartThread()
{
    start(QThread::InheritPriority);
    m_Model.RefreshTimer().start(QThread::InheritPriority);
}

void XkEvaluator::Trigger()
{
    if (m_Simulation->AdvanceIsBlocked() || m_GoToPending.load())
        return;
    m_Wake.release();
}

void XkEvaluator::Terminate()
{
    m_Wake.release(1000);
}

bool XkEvaluator::IsUserInterfaceThread() const
{
    if (const QCoreApplication* application = QCoreApplication::instance())
        return QThread::currentThread() == application->thread();
    return QThread::currentThread() != this;
}

void XkEvaluator::Sleep()
{
    m_Model.RefreshTimer().Pause();
    m_Sleeping.store(true);
    m_Wake.acquire();
    m_Sleeping.store(false);
    m_Model.RefreshTimer().Resume();
}

void XkEvaluator::run()
{
    const XkHandOver::ThreadEnd end(*this);
    m_Wake.acquire();
    m_Model.RefreshTimer().Resume();
    bool waitNext = false;
    for (;;) {
        if (waitNext)
            Sleep();
        if (!RunOnce(waitNext))
            return;
    }
}

bool XkEvaluator::RunOnce(bool& waitNext)
{
    std::unique_lock lock(m_Model.Mutex());
    if (m_Model.IsClosing())
        return false;
    bool completed = false;
    bool failed = false;
    try {
        if (Runnable()) {
            Owner().OnStart();
            if (State() != XkAnalysisState::Running) {
                m_Optimization->InitCounters();
                m_Sensitivity->SetRunCounter(0);
                m_Uncertainty->InitCounters();
                m_Simulation->InitCounters();
                m_Model.Seams().Game->InitCounters();
                m_StartClock = Now();
                m_StopClock = -1;
                if (m_Model.ErrorInfo().RemoveRuntimeErrors(-1))
                    Owner().OnRuntimeErrorChange();
                SetState(XkAnalysisState::Running);
            }
            if (m_Simulation->Dynamic()) {
                m_Integrator->BeginIntegrate();
                if (CurrentStep() == 0)
                    ExecuteInitialCode();
            } else if (m_Uncertainty->Active()) {
                ExecuteInitialCode();
            }
            m_Model.ClearMustRunAnalysis();
            m_Optimization->Compute();
            qDebug() << "run"
                     << "analysis finisned, state:" << int(State());
            if (m_Simulation->Dynamic())
                m_Integrator->EndIntegrate();
            ExecuteProbes();
            m_Model.SetChangeFlag(XkModel::RestartEvaluation, false);
            SetState(XkAnalysisState::Finished);
            m_StopClock = Now();
            Owner().OnStop();
            m_GoToPending.store(false);
            completed = true;
        } else {
            m_StartClock = m_StopClock = -1;
            Owner().OnStop();
        }
    } catch (const XkResetEvaluatorException& error) {
        qDebug() << "run"
                 << "catch reset" << error.Message();
        failed = true;
    } catch (const XkException& error) {
        qDebug() << "run"
                 << "catch except" << error.Message();
        failed = true;
    } catch (...) {
        qDebug() << "run"
                 << "catch unknown";
        failed = true;
    }
    if (failed)
        return Recover(waitNext);
    lock.unlock();
    if (completed)
        m_Model.Seams().Archive->TriggerFeeder(false, false);
    Owner().OnEvaluationStatusChange(true);
    waitNext = true;
    return true;
}

bool XkEvaluator::Recover(bool& waitNext)
{
    qDebug() << "run"
             << "continuing after catching exception";
    m_Integrator->EndIntegrate();
    if (m_Model.IsClosing())
        return false;
    waitNext = false;
    if (AutoEvaluate()) {
        ResetAndEval();
    } else {
        switch (ToplevelIterativeAnalysis()) {
        case 1:
            if (State() == XkAnalysisState::Running && m_Simulation->PauseAtStep() != 0)
                ResetAndEval();
            else
                ResetAndInit();
            break;
        case 0:
            ResetAndEval();
            break;
        default:
            // An iterative analysis waits for an explicit start.
            ResetAndWipe();
            waitNext = true;
            break;
        }
    }
    return true;
}

// --- Pause, yield, tempo -------------------------------------------------------

void XkEvaluator::Pause()
{
    qDebug() << "Pause";
    const auto closing
        = [] { return XkException(EvaluatorTr("%1 : ClosingModel is true").arg(QStringLiteral("Pause"))); };
    m_PauseRequested.store(false);
    MarkStopped();
    Owner().OnStop();
    for (;;) {
        // Permits that piled up while the run computed are dropped.
        while (m_Wake.tryAcquire()) {
            if (m_Model.IsClosing())
                throw closing();
        }
        m_GoToPending.store(false);
        {
            EvaluatorMutexHandedBack handedBack(m_Model.Mutex(), &EvaluatorNothingToRestore);
            m_Model.RefreshTimer().Pause();
            m_Wake.acquire();
            m_Model.CheckSuspendEvaluator();
            m_Model.RefreshTimer().Resume();
        }
        if (m_GameInputPending.load() && !m_Model.IsClosing()) {
            qDebug("%s GAME INPUT. Execute model and update archive.", "Pause");
            m_GameInputPending.store(false);
            ReexecuteCurrentStep();
            Yield(true);
            if (CurrentStep() == m_Simulation->PauseAtStep())
                continue;
        }
        break;
    }
    if (State() != XkAnalysisState::Reset && !m_Model.MustRunAnalysis()) {
        if (m_Model.IsClosing())
            throw closing();
        AddPausedTime();
        qDebug() << "Pause"
                 << "done";
        return;
    }
    throw XkResetEvaluatorException(EvaluatorTr("%1 : Evaluator is reset").arg(QStringLiteral("Pause")));
}

void XkEvaluator::ReexecuteCurrentStep()
{
    m_Integrator->Execute(false, m_Simulation->CurrentStepHistorical());
    m_Model.Seams().Archive->UpdateValues(m_ImplicitDimensions.Count(), m_ImplicitDimensions.CounterData());
}

void XkEvaluator::Yield(bool withProbes)
{
    if (IsUserInterfaceThread())
        return;
    if (m_Model.IsClosing())
        throw XkException(EvaluatorTr("Closing model"));
    XkModelMutex& mutex = m_Model.Mutex();
    if (withProbes && m_Simulation->CumStepsDone() + 1 < m_Simulation->CumTotalSteps()) {
        ExecuteProbes();
        const bool allowed = m_Model.FeederAllowed();
        m_Model.SetFeederAllowed(true);
        EvaluatorMutexHandedBack handedBack(mutex, [this, allowed] { m_Model.SetFeederAllowed(allowed); });
        m_Model.Seams().Archive->TriggerFeeder(true, true);
        m_Model.CheckSuspendEvaluator();
    } else {
        const bool yielding = m_Model.EvaluatorYielding();
        m_Model.SetEvaluatorYielding(true);
        EvaluatorMutexHandedBack handedBack(mutex, [this, yielding] { m_Model.SetEvaluatorYielding(yielding); });
        QThread::yieldCurrentThread();
        m_Model.CheckSuspendEvaluator();
    }
    if (State() == XkAnalysisState::Reset)
        throw XkResetEvaluatorException(EvaluatorTr("%1 : Evaluator is reset").arg(QStringLiteral("Yield")));
    m_Model.CheckValueBounds(false);
}

void XkEvaluator::SetTempo(unsigned milliseconds)
{
    m_Tempo.store(milliseconds);
    ExitTempoDelay();
}

void XkEvaluator::ExitTempoDelay()
{
    if (!m_InTempoDelay.load())
        return;
    m_Wake.release();
    if (m_PauseRequested.load())
        m_TempoInterrupted.store(true);
}

void XkEvaluator::BeginTempo()
{
    m_TempoTimer.start();
}

bool XkEvaluator::EndTempo()
{
    if (!m_Simulation->Stepwise())
        return false;
    const XkModelGameSeam& game = *m_Model.Seams().Game;
    // Asked afresh after every wake-up, so that a new tempo counts at once.
    const auto delay
        = [&] { return game.Started() ? qint64(game.Tempo() / qMax(1u, game.PeriodSteps())) : qint64(Tempo()); };
    if (!m_TempoTimer.isValid() || m_TempoTimer.elapsed() >= delay() || m_PauseRequested.load())
        return false;
    m_InTempoDelay.store(true);
    m_TempoInterrupted.store(false);
    // The delay ends on every way out, so that no later command releases a
    // permit for a wait that is over.
    struct EndDelay
    {
        XkEvaluator& evaluator;
        ~EndDelay()
        {
            evaluator.m_InTempoDelay.store(false);
            evaluator.m_TempoInterrupted.store(false);
        }
    } endDelay { *this };

    const int perPeriod = m_Simulation->StepsPerPeriod();
    const int step = m_Simulation->StepIdx();
    const bool withProbes = m_Simulation->UpdateViews() || (perPeriod > 0 && step - step % perPeriod == CurrentStep());
    Yield(withProbes);
    qint64 remaining = delay() - m_TempoTimer.elapsed();
    if (remaining > 0) {
        EvaluatorMutexHandedBack handedBack(m_Model.Mutex(), &EvaluatorNothingToRestore);
        while (remaining > 0 && m_Wake.tryAcquire(1, int(remaining))) {
            m_Model.CheckSuspendEvaluator();
            if (m_Model.IsClosing())
                break;
            remaining = delay() - m_TempoTimer.elapsed();
        }
    }
    return m_TempoInterrupted.load() && m_Simulation->PauseAtStep() == CurrentStep();
}

void XkEvaluator::UpdateArchiveDuringAnalysis()
{
    ExecuteProbes();
    const bool allowed = m_Model.FeederAllowed();
    m_Model.SetFeederAllowed(true);
    EvaluatorMutexHandedBack handedBack(m_Model.Mutex(), [this, allowed] { m_Model.SetFeederAllowed(allowed); });
    m_Model.Seams().Archive->TriggerFeeder(true, true);
    m_Model.CheckSuspendEvaluator();
}

void XkEvaluator::OnSimulationForward(int step, int steps, const XkValue& time)
{
    m_Model.Seams().Game->OnSimulationForward(step);
    Owner().OnSimulationAdvance(step, steps, time);
}

void XkEvaluator::OnSimulationBackward(int step, int steps, const XkValue& time)
{
    m_Model.Seams().Game->OnSimulationBackward(step);
    Owner().OnSimulationAdvance(step, steps, time);
}

void XkEvaluator::OnSimulationReset(int step, int steps, const XkValue& time)
{
    m_Model.Seams().Game->OnSimulationReset();
    Owner().OnSimulationReset(step, steps, time);
}

void XkEvaluator::OnSimulationComplete(const XkValue& time)
{
    m_Model.Seams().Game->OnSimulationComplete();
    Owner().OnSimulationComplete(time);
}

// --- Probes and code -----------------------------------------------------------

void XkEvaluator::ExecuteProbes()
{
    if (m_ProbeNesting.fetch_add(1) != 0) {
        qDebug() << "ExecuteProbes"
                 << "Cannot execute probes recursively";
        --m_ProbeNesting;
        return;
    }
    struct Leave
    {
        std::atomic<int>& nesting;
        ~Leave() { --nesting; }
    } leave { m_ProbeNesting };
    // On the user-interface thread the probes run between two steps of a
    // paused evaluator; the integrator keeps no run position of its own that
    // they could disturb, so both threads take the same way.
    ExecuteProbesUnconditionally();
}

void XkEvaluator::ExecuteProbesUnconditionally()
{
    const XkSymbolTable& table = m_Model.SymbolTable();
    m_Integrator->InitializeProbes();
    for (XkNamedObject* probe = table.FirstOfKind(XkNamedObject::ProbeObject); probe; probe = probe->NextOfKind()) {
        XkDefinition* definition = probe->DefinitionPtr();
        m_Integrator->SetCurrentObject(probe);
        if (definition && definition->PartOfModelOrView())
            definition->CollectChunks(*m_Integrator);
    }
    m_Integrator->FinalizeProbes();
    m_Integrator->ExecuteProbes();
    for (XkNamedObject* probe = table.FirstOfKind(XkNamedObject::ProbeObject); probe; probe = probe->NextOfKind()) {
        XkDefinition* definition = probe->DefinitionPtr();
        if (definition && !definition->TreatAsStatic())
            definition->OnEvaluated();
    }
}

void XkEvaluator::ExecuteInitialCode()
{
    m_Integrator->Reset(0);
    m_ImplicitDimensions.ResetCounters();
    if (!m_Simulation->Stepwise())
        m_Integrator->ExecuteInitialCode();
}

void XkEvaluator::ExecuteConstants()
{
    const bool dynamic = m_Simulation->Dynamic();
    if (dynamic)
        m_Integrator->BeginIntegrate();
    m_Integrator->Reset(0);
    m_ImplicitDimensions.ResetCounters();
    m_Integrator->ExecuteConstants();
    if (dynamic)
        m_Integrator->EndIntegrate();
}

void XkEvaluator::PrepareInstructions()
{
    m_Model.RequestFullValueBoundsCheck();
    XkIntegrator& integrator = *m_Integrator;
    const auto assemble = [&] {
        integrator.Initialize();
        m_Model.BuildCode(integrator);
        integrator.Finalize();
    };
    assemble();
    while (integrator.HasSharedCode()) {
        integrator.UnshareCode();
        assemble();
    }
    while (integrator.HasCircularVectorOps()) {
        integrator.RemoveVectorOp();
        assemble();
    }
    m_Model.SetChangeFlag(XkModel::CodeRebuilt);
}

void XkEvaluator::InitCounters()
{
    int total = 1;
    m_Optimization->InitCumRuns(total);
    m_Sensitivity->InitCumRuns(total);
    m_Uncertainty->InitCumRuns(total);
    m_Simulation->InitCumSteps(total);
    m_TotalSteps = total;
}

// --- Resets and the end of a change -------------------------------------------

void XkEvaluator::ResetInitialize()
{
    qDebug() << "ResetInitialize";
    const int currentStep = CurrentStep();
    const int stepsDone = m_Simulation->CumStepsDone();
    if (State() != XkAnalysisState::Reset && Owner().UserMode() == 3)
        m_Model.ClearInteractiveInputIfUserPermits(false);
    SetState(XkAnalysisState::Reset);
    m_StartClock = m_StopClock = -1;
    m_Sensitivity->SetRunCounter(0);
    m_Uncertainty->InitCounters();
    m_Simulation->InitCounters();
    m_Model.Seams().Game->InitCounters();
    m_Optimization->NotifyReset();
    m_Sensitivity->NotifyReset();
    m_Uncertainty->NotifyReset();
    m_Simulation->NotifyReset();
    Owner().OnStop();
    // The memory of the functions with memory starts afresh with the run.
    m_Integrator->GetSpecialStocks().WipeValues();
    if (stepsDone > 0) {
        XkModelArchiveSeam& archive = *m_Model.Seams().Archive;
        if (stepsDone == currentStep && m_Simulation->Stepwise() && currentStep < m_Simulation->StepCount())
            archive.WipeTimeSeriesTail(0, currentStep + 1);
        else
            archive.WipeValues();
    }
}

void XkEvaluator::ResetAndEval()
{
    ResetInitialize();
    m_Simulation->SetPauseAtStep(-1);
}

void XkEvaluator::ResetAndInit()
{
    ResetInitialize();
    if (m_Simulation->Stepwise())
        m_Simulation->SetPauseAtStep(0);
}

void XkEvaluator::ResetAndWipe()
{
    ResetInitialize();
    ExecuteProbes();
    m_Model.Seams().Archive->TriggerFeeder(false, false);
    Owner().OnEvaluationStatusChange(false);
}

void XkEvaluator::EndChange(int level)
{
    if (XkModel::c_InsideSetDefinition)
        return;
    const auto initialCode = [this, level] {
        if (!Runnable())
            return;
        m_Integrator->BeginIntegrate();
        ExecuteInitialCode();
        m_Integrator->EndIntegrate();
        if (level <= 1)
            m_Model.TriggerFeeder(true, false);
    };
    if (AutoEvaluate()) {
        ResetAndEval();
        initialCode();
        Trigger();
        return;
    }
    switch (ToplevelIterativeAnalysis()) {
    case 0:
        // A static model is evaluated at once.
        ResetAndEval();
        Trigger();
        break;
    case 1: {
        ResetAndInit();
        const XkModelGameSeam& game = *m_Model.Seams().Game;
        if (!(game.Started() && game.IsPlayback()))
            Trigger();
        break;
    }
    default:
        // An iterative analysis waits for an explicit start.
        ResetAndWipe();
        initialCode();
        break;
    }
}

// --- Commands ------------------------------------------------------------------

void XkEvaluator::Start()
{
    if (m_Simulation->Stepwise())
        m_Simulation->PauseOff();
    else
        Trigger();
}

void XkEvaluator::Stop(int level)
{
    if (!m_Simulation->Stepwise()) {
        Reset(level, false);
        return;
    }
    switch (Owner().UserMode()) {
    case 1:
        m_Simulation->PauseOn();
        break;
    case 0:
    case 3: {
        const int perPeriod = m_Simulation->StepsPerPeriod();
        if (perPeriod < 2) {
            m_Simulation->PauseOn();
            break;
        }
        // To the end of the current period.
        const int current = CurrentStep();
        const int period = qMin(m_Simulation->PeriodCount(), (current + perPeriod - 1) / perPeriod);
        GoToStep(period * perPeriod);
        break;
    }
    default:
        break;
    }
}

void XkEvaluator::ForwardStep(unsigned steps)
{
    if (m_GameInputPending.exchange(false))
        ReexecuteCurrentStep();
    if (steps != 0)
        m_Simulation->ForwardStep(steps);
}

void XkEvaluator::ForwardPeriod()
{
    m_Simulation->ForwardPeriod();
}

void XkEvaluator::ReverseStep(unsigned steps)
{
    m_Simulation->ReverseStep(steps);
}

void XkEvaluator::ReversePeriod()
{
    m_Simulation->ReversePeriod();
}

void XkEvaluator::GoToStep(int step)
{
    const XkModelGameSeam& game = *m_Model.Seams().Game;
    if (!game.Started()) {
        m_Simulation->GoToStep(step);
        return;
    }
    // The nearest period boundary, within the periods the players allow.
    const int perPeriod = m_Simulation->StepsPerPeriod();
    const int period = perPeriod > 0 ? (step + perPeriod / 2) / perPeriod : 0;
    int target = period * perPeriod;
    if (game.IsPlayback()) {
        const int accepted = game.MinAcceptedPeriodIdx();
        if (accepted + 1 < period)
            target = (accepted + 1) * perPeriod;
    } else {
        const int periodStart
            = perPeriod > 0 ? int(unsigned(m_Simulation->StepIdx()) / unsigned(perPeriod) * unsigned(perPeriod)) : 0;
        const int acceptedEnd = perPeriod * game.PeriodLimit();
        if (acceptedEnd < periodStart)
            return;
        target = qBound(periodStart, target, acceptedEnd);
    }
    m_Simulation->GoToStep(target);
}

void XkEvaluator::Reset(int level, bool keepDecisions)
{
    QMutexLocker lock(&m_Model.Mutex());
    if (State() == XkAnalysisState::Reset)
        return;
    XkModelGameSeam& game = *m_Model.Seams().Game;
    game.Reset(keepDecisions);
    if (!game.IsPlayback() && !game.Strategic())
        EndChange(level + 1);
}

// --- Timing and progress --------------------------------------------------------

XkTimeSpan XkEvaluator::UsedTime() const
{
    if (m_StartClock == -1)
        return XkTimeSpan(0.0);
    const qint64 end = m_StopClock == -1 ? Now() : m_StopClock;
    return XkTimeSpan(Seconds(end - m_StartClock));
}

XkReal XkEvaluator::FractionCompleted() const
{
    switch (State()) {
    case XkAnalysisState::Reset:
        return XkReal::Empty;
    case XkAnalysisState::Finished:
        return XkReal(1.0);
    case XkAnalysisState::Running:
        break;
    }
    const int done = m_Simulation->CumStepsDone();
    if (m_TotalSteps == 0 || m_TotalSteps < done)
        return XkReal::Indefinite;
    return XkReal(double(done) / double(m_TotalSteps));
}

XkTimeSpan XkEvaluator::TimeLeft() const
{
    if (State() == XkAnalysisState::Finished)
        return XkTimeSpan(0.0);
    const int done = m_Simulation->CumStepsDone();
    if (State() != XkAnalysisState::Running || done <= 0 || m_StartClock == -1 || m_TotalSteps < done)
        return XkTimeSpan(XkReal::NativeIndefinite);
    const double used = UsedTime().Value();
    if (XkReal::IsNaN(used))
        return XkTimeSpan(XkReal::NativeEmpty);
    return XkTimeSpan(used * double(m_TotalSteps - done) / double(done));
}

bool XkEvaluator::AcceptAutoSave()
{
    QMutexLocker lock(&m_Model.Mutex());
    bool accept = false;
    switch (State()) {
    case XkAnalysisState::Reset:
    case XkAnalysisState::Finished:
        accept = true;
        break;
    case XkAnalysisState::Running:
        accept = AutoEvaluate() ? m_Simulation->CumTotalSteps() == 1
                                : (m_Simulation->CumStepsDone() == 0 || m_Simulation->CumTotalSteps() == 1);
        break;
    }
    if (accept && Owner().UserMode() == 3 && m_Model.HasInteractiveInput())
        accept = false;
    return accept;
}

void XkEvaluator::SetValueInputChanged(XkNamedObject& variable, bool gameDecision, bool wake)
{
    if (gameDecision) {
        m_GameInputPending.store(true);
        m_Model.Seams().Game->CopyValueToDecision(variable);
    }
    if (m_GameInputPending.load() && wake)
        m_Wake.release();
    if (Owner().UserMode() == 3) {
        m_Model.Seams().Variables->RecordInteractiveInput(variable);
        m_Model.SetSetInteractiveInput();
    }
}

// --- What the end of a change asks -----------------------------------------------

bool XkEvaluator::HasDynamicCode() const
{
    return m_Integrator->HasDynamicCode();
}

bool XkEvaluator::HasStochasticCode() const
{
    return m_Integrator->HasStochasticCode();
}

bool XkEvaluator::SimulationEnabled() const
{
    return m_Simulation->Enabled();
}

void XkEvaluator::SetUncertaintyDimensionText()
{
    m_Uncertainty->SetUncertaintyDimensionText();
}

bool XkEvaluator::UncertaintyEnabled() const
{
    return m_Uncertainty->Enabled();
}

bool XkEvaluator::OptimizationObjectivesChanged() const
{
    return m_Optimization->ObjectivesChanged();
}

void XkEvaluator::ClearOptimizationObjectivesChanged()
{
    m_Optimization->SetObjectivesChanged(false);
}

int XkEvaluator::OptimizationObjectiveCount() const
{
    return m_Optimization->ObjectiveCount();
}

bool XkEvaluator::OptimizationEnabled() const
{
    return m_Optimization->Enabled();
}

int XkEvaluator::ParameterVariableCount() const
{
    return m_ParameterVariables->Count();
}

bool XkEvaluator::SensitivityEnabled() const
{
    return m_Sensitivity->Enabled();
}

int XkEvaluator::SensitivityOptimizationMode() const
{
    return m_SensitivityOptimization->Mode();
}

void XkEvaluator::SetSensitivityOptimizationMode(int mode)
{
    m_SensitivityOptimization->SetMode(XkSensitivityOptimizationMode(mode));
}

bool XkEvaluator::PlainSimulation() const
{
    return m_Simulation->PlainSimulation();
}

bool XkEvaluator::ForcedDisplayUpdates() const
{
    return m_Simulation->UpdateViews();
}

bool XkEvaluator::AnyAnalysisEnabled() const
{
    return m_Simulation->Enabled() || m_Uncertainty->Enabled() || m_Sensitivity->Enabled() || m_Optimization->Enabled();
}

bool XkEvaluator::SingleRun() const
{
    return m_Sensitivity->DimCount() == 0 && m_Uncertainty->DimCount() == 0;
}

int XkEvaluator::PauseAtStep() const
{
    return m_Simulation->PauseAtStep();
}

int XkEvaluator::CumStepsDone() const
{
    return m_Simulation->CumStepsDone();
}

int XkEvaluator::CumTotalSteps() const
{
    return m_Simulation->CumTotalSteps();
}

int XkEvaluator::StepCount() const
{
    return m_Simulation->StepCount();
}

bool XkEvaluator::RunStartedAtStepZero() const
{
    return m_Simulation->RunStartedAtStepZero();
}
