// XkEvaluator: the model's worker thread that runs every analysis - a
// simulation over time and the uncertainty, sensitivity and optimisation
// runs nested around it - under the model's mutex, and hands the mutex back
// to the user-interface thread only where it yields, pauses, waits out the
// tempo or has finished. XkImplicitDimensions is the position in the
// dimensions that the analyses add to every result.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "foundation/XkThreadHandOver.h"
#include "kernel/units/XkTime.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class XkIntegrator;
class XkModel;
class XkModelOwner;
class XkNamedObject;
class XkType;
class XkValue;
class XkEvaluator;

// The state the document is told: 2 means the evaluator finished.
enum class XkAnalysisState : qint32
{
    Reset = 0,
    Running = 1, // also while paused
    Finished = 2,
};

// The dimensions the analyses add to the values of variables: the
// sensitivity's dimensions in its order, then the uncertainty's samples,
// then the simulation's steps; and the current position in each.
class XkImplicitDimensions
{
public:
    explicit XkImplicitDimensions(XkEvaluator& evaluator);

    // Rebuilds the dimensions from the analysis parts; the counters restart
    // at 0. Runs inside the outermost end of a change.
    void Update();

    int Count() const { return int(m_ElementCounts.size()); }
    const std::vector<int>& ElementCounts() const { return m_ElementCounts; }
    const std::vector<int>& Counters() const { return m_Counters; }
    std::vector<int>& Counters() { return m_Counters; }
    const int* CounterData() const { return m_Counters.data(); }
    void ResetCounters();
    // The type along each dimension: the simulation's horizon for the
    // steps, a range 1 ... n for the sensitivity parameters and the samples.
    const std::vector<XkConstPtr<XkType>>& Types() const { return m_Types; }
    // How many dimensions the sensitivity parameters lead with, and whether
    // the samples and the steps follow them.
    int SensitivityCount() const { return m_SensitivityCount; }
    bool HasSamples() const { return m_HasSamples; }
    bool HasSimulation() const { return m_HasSimulation; }

private:
    XkEvaluator& m_Evaluator;
    std::vector<int> m_ElementCounts;
    std::vector<int> m_Counters;
    std::vector<XkConstPtr<XkType>> m_Types;
    int m_SensitivityCount = 0;
    bool m_HasSamples = false;
    bool m_HasSimulation = false;
};

class XkEvaluator : public QThread
{
public:
    // The analysis levels; they belong to the simulation engine.
    class SensitivityOptimization;
    class Optimization;
    class Sensitivity;
    class Uncertainty;
    class Simulation;
    class ParameterVariables;
    class ParameterVariable;

    // Makes the evaluator's integrator (the simulation engine installs its
    // own; by default the plain XkIntegrator).
    static std::function<std::unique_ptr<XkIntegrator>(XkModel&)> c_CreateIntegrator;

    explicit XkEvaluator(XkModel& model);
    ~XkEvaluator() override;
    XkEvaluator(const XkEvaluator&) = delete;
    XkEvaluator& operator=(const XkEvaluator&) = delete;

    XkModel& Model() const { return m_Model; }
    XkIntegrator& Integrator() const { return *m_Integrator; }
    XkImplicitDimensions& ImplicitDimensions() { return m_ImplicitDimensions; }
    const XkImplicitDimensions& ImplicitDimensions() const { return m_ImplicitDimensions; }
    SensitivityOptimization& SensOpt() const { return *m_SensitivityOptimization; }
    Optimization& GetOptimization() const { return *m_Optimization; }
    Sensitivity& GetSensitivity() const { return *m_Sensitivity; }
    Uncertainty& GetUncertainty() const { return *m_Uncertainty; }
    Simulation& GetSimulation() const { return *m_Simulation; }
    ParameterVariables& GetParameterVariables() const { return *m_ParameterVariables; }

    // --- State.
    XkAnalysisState State() const { return m_State.load(); }
    // Stores the state and tells the owner.
    void SetState(XkAnalysisState state);
    bool AutoEvaluate() const { return m_AutoEvaluate.load(); }
    void SetAutoEvaluate(bool on);
    // All four levels' settings allow a run.
    bool Runnable() const;
    // 4 optimisation, 3 sensitivity, 2 uncertainty, 1 simulation over time,
    // 0 a static model (or an invalid simulation).
    int ToplevelIterativeAnalysis() const;
    // At least one level takes part / at least one level is valid.
    bool AnyLevelActive() const;
    bool AnyLevelValid() const;
    // The current step: the simulation's step index, at most its last step.
    int CurrentStep() const;
    int TotalSteps() const { return m_TotalSteps; }
    // What the value archive's feeder asks of the run: no sensitivity or
    // uncertainty level repeats the simulation; the step at which it
    // pauses (-1 none); the steps planned and counted over all runs.
    bool SingleRun() const;
    int PauseAtStep() const;
    int CumStepsDone() const;
    int CumTotalSteps() const;
    bool PauseRequested() const { return m_PauseRequested.load(); }
    void SetPauseRequested(bool on) { m_PauseRequested.store(on); }
    bool GoToPending() const { return m_GoToPending.load(); }
    void SetGoToPending(bool on) { m_GoToPending.store(on); }
    bool GameInputPending() const { return m_GameInputPending.load(); }
    int ProbeNesting() const { return m_ProbeNesting.load(); }
    XkSemaphore& WakeSemaphore() { return m_Wake; }
    // The thread waits for work and no request to wake it is pending: no run
    // starts until someone triggers one.
    bool Idle() const { return m_Sleeping.load() && m_Wake.available() == 0; }
    // Processor-clock ticks; -1 when not set.
    qint64 StartClock() const { return m_StartClock; }
    qint64 StopClock() const { return m_StopClock; }
    // Sets the stop clock unless it is set.
    void MarkStopped();
    // Moves the start clock forward by the time spent since the stop clock.
    void AddPausedTime();
    // Going back from step `from` to step `to`: the run's elapsed time is
    // scaled by to / from, and the pause clock starts now.
    void RescaleElapsed(int to, int from);

    // --- The thread.
    // Starts the thread (and the model's refresh timer after it).
    void StartThread();
    // Wakes the thread; nothing while the simulation's advance is blocked or
    // a forward go-to has already woken it.
    void Trigger();
    // Frees every wait of the thread (the model's shut-down).
    void Terminate();

    // --- Called on the evaluator thread by the analysis levels.
    // Sleeps at the pause step until woken; throws when the model closes or
    // the analysis was reset meanwhile.
    void Pause();
    // Lets the user-interface thread in between two steps (and refreshes the
    // views withProbes); nothing on the user-interface thread.
    void Yield(bool withProbes);
    void BeginTempo();
    // Waits out the tempo delay; true when a pause was requested during it
    // at the current step, so that the caller checks for the pause again.
    bool EndTempo();
    void UpdateArchiveDuringAnalysis();
    void OnSimulationForward(int step, int steps, const XkValue& time);
    void OnSimulationBackward(int step, int steps, const XkValue& time);
    void OnSimulationReset(int step, int steps, const XkValue& time);
    void OnSimulationComplete(const XkValue& time);

    // --- Probes and code.
    // Runs the probes; a nested call is refused.
    void ExecuteProbes();
    void ExecuteInitialCode();
    void ExecuteConstants();
    // Assembles the integrator's code again.
    void PrepareInstructions();
    // Total steps of the whole analysis.
    void InitCounters();

    // --- Resets and the end of a change.
    void ResetInitialize();
    void ResetAndEval();
    void ResetAndInit();
    void ResetAndWipe();
    // 0 from the model's change, 1 from the game engine, 2 from a reset or
    // stop command.
    void EndChange(int level);

    // --- Commands (user-interface thread, model's mutex held).
    void Start();
    void Stop(int level);
    void ForwardStep(unsigned steps);
    void ForwardPeriod();
    void ReverseStep(unsigned steps);
    void ReversePeriod();
    void GoToStep(int step);
    // Takes the mutex itself.
    void Reset(int level, bool keepDecisions);

    // --- Tempo.
    unsigned Tempo() const { return m_Tempo.load(); }
    void SetTempo(unsigned milliseconds);
    void ExitTempoDelay();
    bool InTempoDelay() const { return m_InTempoDelay.load(); }

    // --- Timing and progress (seconds of processor time).
    XkTimeSpan UsedTime() const;
    XkReal FractionCompleted() const;
    XkTimeSpan TimeLeft() const;
    // Takes the model's mutex itself.
    bool AcceptAutoSave();

    // --- What the end of a change asks (wizard conditions, value bounds).
    bool HasDynamicCode() const;
    bool HasStochasticCode() const;
    bool SimulationEnabled() const;
    bool UncertaintyEnabled() const;
    void SetUncertaintyDimensionText();
    bool OptimizationObjectivesChanged() const;
    void ClearOptimizationObjectivesChanged();
    int OptimizationObjectiveCount() const;
    bool OptimizationEnabled() const;
    int ParameterVariableCount() const;
    bool SensitivityEnabled() const;
    int SensitivityOptimizationMode() const;
    void SetSensitivityOptimizationMode(int mode);
    bool PlainSimulation() const;
    // Views refresh after every step.
    bool ForcedDisplayUpdates() const;
    bool AnyAnalysisEnabled() const;
    int StepCount() const;
    bool RunStartedAtStepZero() const;

    // A value was changed by the user (a game decision wakes a paused run).
    void SetValueInputChanged(XkNamedObject& variable, bool gameDecision, bool wake);

protected:
    void run() override;

private:
    XkModelOwner& Owner() const;
    // One round of the run loop from the lock of the mutex on; false when
    // the thread must end. waitNext tells whether the loop sleeps before the
    // next round.
    bool RunOnce(bool& waitNext);
    // The recovery after an exception, with the mutex held (the caller's
    // guard releases it).
    bool Recover(bool& waitNext);
    void ExecuteProbesUnconditionally();
    void Sleep();
    void ReexecuteCurrentStep();
    bool IsUserInterfaceThread() const;

    XkModel& m_Model;
    std::atomic<unsigned> m_Tempo { 0 };
    std::atomic<bool> m_PauseRequested { false };
    std::atomic<bool> m_InTempoDelay { false };
    std::atomic<bool> m_TempoInterrupted { false };
    QElapsedTimer m_TempoTimer;
    std::atomic<int> m_ProbeNesting { 0 };
    XkSemaphore m_Wake { 0 };
    std::atomic<bool> m_Sleeping { false };
    std::atomic<XkAnalysisState> m_State { XkAnalysisState::Reset };
    std::atomic<bool> m_AutoEvaluate { true };
    qint64 m_StartClock = -1;
    qint64 m_StopClock = -1;
    int m_TotalSteps = 0;
    std::unique_ptr<SensitivityOptimization> m_SensitivityOptimization;
    std::unique_ptr<Optimization> m_Optimization;
    std::unique_ptr<Sensitivity> m_Sensitivity;
    std::unique_ptr<Uncertainty> m_Uncertainty;
    std::unique_ptr<Simulation> m_Simulation;
    std::unique_ptr<ParameterVariables> m_ParameterVariables;
    std::atomic<bool> m_GoToPending { false };
    XkImplicitDimensions m_ImplicitDimensions;
    std::unique_ptr<XkIntegrator> m_Integrator;
    std::atomic<bool> m_GameInputPending { false };
};
