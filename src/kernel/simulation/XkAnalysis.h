// The analysis levels of the evaluator: optimisation around sensitivity
// around uncertainty around the simulation, each running the next once per
// run of its own and writing its index into the evaluator's implicit
// dimensions (sensitivity dimensions, then samples, then time). These are
// the levels' settings, counters and run loops; the integrator computes
// each step.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValue.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class XkNamedVariable;
class XkObjectiveValue;
class XkParameterValue;
class XkRandomValue;
class XkUndoManager;

// 0 DefaultValue, 1 Sensitivity, 2 Optimisation.
enum XkSensitivityOptimizationMode : qint32
{
    DefaultValueMode = 0,
    SensitivityMode = 1,
    OptimizationMode = 2,
};

// 0 MeanValue, 1 RandomValue, 2 IdealDistribution, 3 RandomDistribution.
enum XkUncertaintyMode : qint32
{
    MeanValueMode = 0,
    RandomValueMode = 1,
    IdealDistributionMode = 2,
    RandomDistributionMode = 3,
};

// What every level keeps: its settings allow a run (valid), it takes part
// (active) and it is switched on in the model (enabled).
class XkAnalysisLevel
{
public:
    explicit XkAnalysisLevel(XkEvaluator& evaluator)
        : m_Evaluator(evaluator)
    { }
    bool Valid() const { return m_Valid; }
    bool Active() const { return m_Active; }
    bool Enabled() const { return m_Enabled; }
    void SetValid(bool on) { m_Valid = on; }
    void SetActive(bool on) { m_Active = on; }
    void SetEnabled(bool on) { m_Enabled = on; }

protected:
    XkEvaluator& m_Evaluator;
    bool m_Valid = true;
    bool m_Active = false;
    bool m_Enabled = false;
};

// One of the eight slots of the parameter variables: the variable last
// registered in it (kept, so that a redefined variable returns to its slot)
// and the value its compiled code holds while registered.
class XkEvaluator::ParameterVariable
{
public:
    class SetVarCommand;

    explicit ParameterVariable(int slot)
        : m_Slot(slot)
    { }

    XkNamedObject* Variable() const { return m_Variable; }
    XkParameterValue* Value() const { return m_Value; }
    const XkConstPtr<XkType>& Type() const { return m_Type; }
    int SlotNumber() const { return m_Slot; }
    bool AddressPending() const { return m_AddressPending; }
    // Takes the value (and its variable); the slot's previous variable is
    // recorded for undo when the manager records.
    void SetValue(XkParameterValue& value, XkUndoManager* manager);
    void ClearValue() { m_Value = nullptr; }
    void RawSetVariable(XkNamedObject* variable, bool pending)
    {
        m_Variable = variable;
        m_AddressPending = pending;
    }
    // Takes the value's type; changed when it differs from the last one.
    void Initialize(bool& changed, int& cardinality);

private:
    XkNamedObject* m_Variable = nullptr;
    XkParameterValue* m_Value = nullptr;
    XkConstPtr<XkType> m_Type;
    int m_Slot;
    bool m_AddressPending = false;
};

// The slots of the model's parameter variables: the first Count() positions
// hold the registered slots in dimension order.
class XkEvaluator::ParameterVariables
{
public:
    static constexpr int c_Slots = 8;
    class UndoSwapCommand;

    explicit ParameterVariables(XkModel& model);
    ~ParameterVariables();

    int Count() const { return m_Count; }
    ParameterVariable& At(int position) const { return *m_Slots[size_t(position)]; }
    // Gives the value the slot that last held its variable, else the first
    // free one after the registered ones; a ninth value gets no slot
    // (slot number -1).
    void Register(XkParameterValue& value);
    // Frees the value's slot (not while undoing: the slot stays for redo).
    void Unregister(XkParameterValue& value);
    // Moves the slots holding a value to the front in their order, undoably;
    // changed when anything moved or the count changed.
    void RemoveUnused(XkUndoManager& manager, bool& changed);
    // The slot number holding the object as its variable, or -1.
    int Index(const XkNamedObject& variable) const;
    void Swap(int a, int b) { std::swap(m_Slots[size_t(a)], m_Slots[size_t(b)]); }
    // The product of the registered slots' cardinalities; saturates to the
    // indefinite integer when it does not fit.
    XkInteger Combinations() const;
    void Initialize(bool& changed, XkInteger& combinations);
    // Reading "vars": one more registered slot holding a stored address.
    void AppendPending(XkNamedObject* address);

private:
    XkModel& m_Model;
    std::array<std::unique_ptr<ParameterVariable>, c_Slots> m_Slots;
    int m_Count = 0;
};

class XkEvaluator::SensitivityOptimization
{
public:
    class SetSensitivityModeCommand;

    // The most combinations a sensitivity run may have by default.
    static constexpr int c_DefaultLimit = 200;

    explicit SensitivityOptimization(XkEvaluator& evaluator)
        : m_Evaluator(evaluator)
    { }

    XkSensitivityOptimizationMode Mode() const { return m_Mode; }
    // Undoable; marks the analysis settings as changed.
    void SetMode(XkSensitivityOptimizationMode mode);
    void RawSetMode(XkSensitivityOptimizationMode mode);
    // The limit of combinations, and of the optimiser's generated states.
    int MaxRuns() const { return m_MaxRuns; }
    void SetMaxRuns(int runs) { m_MaxRuns = runs; }
    // A stored limit outside 1 to 100000 reads as the default.
    static int StoredLimit(int runs);
    void RegisterParameterValue(XkParameterValue& value);
    void UnregisterParameterValue(XkParameterValue& value);
    // Every registered parameter takes its default value.
    void SetDefaultValues();

private:
    XkEvaluator& m_Evaluator;
    XkSensitivityOptimizationMode m_Mode = SensitivityMode;
    int m_MaxRuns = c_DefaultLimit;
};

class XkEvaluator::Optimization : public XkAnalysisLevel
{
public:
    using XkAnalysisLevel::XkAnalysisLevel;
    void Initialize() { }
    void InitCounters() { m_Run = 0; }
    // Multiplies the running total by the run count when active.
    void InitCumRuns(int& total) const;
    void NotifyReset() { }
    // Runs the whole nested analysis.
    void Compute();
    int RunCount() const { return m_RunCount; }
    void SetRunCount(int runs) { m_RunCount = runs; }
    // "MaxResults".
    int MaxResults() const { return m_MaxResults; }
    void SetMaxResults(int results) { m_MaxResults = results; }
    int ObjectiveCount() const { return m_ObjectiveCount; }
    void SetObjectiveCount(int count) { m_ObjectiveCount = count; }
    bool ObjectivesChanged() const { return m_ObjectivesChanged; }
    void SetObjectivesChanged(bool on) { m_ObjectivesChanged = on; }

private:
    int m_RunCount = 1;
    int m_Run = 0;
    int m_MaxResults = 5;
    int m_ObjectiveCount = 0;
    bool m_ObjectivesChanged = false;
};

// All combinations of the parameter variables' values, one run of the
// uncertainty level each, one implicit dimension per parameter variable.
class XkEvaluator::Sensitivity : public XkAnalysisLevel
{
public:
    using XkAnalysisLevel::XkAnalysisLevel;
    void Initialize(ParameterVariables& variables);
    // One dimension per registered slot in sensitivity mode while enabled.
    int DimCount() const;
    int ElemCount(int position) const;
    XkConstPtr<XkType> DimensionType(int position) const;
    int Combinations() const { return m_Combinations; }
    int RunCounter() const { return m_RunCounter; }
    void SetRunCounter(int counter) { m_RunCounter = counter; }
    void InitCumRuns(int& total) const;
    void NotifyReset();
    // "No independent parameter variables defined.", the limit message, or
    // the empty text.
    QString GetError() const;
    void Compute(int position);

private:
    void Compute(int slot, int position);

    int m_Combinations = 0;
    int m_RunCounter = 0;
};

// Monte Carlo over the model's random values: the percentiles of every
// sample by the mode, the samples dimension, one simulation per sample.
class XkEvaluator::Uncertainty : public XkAnalysisLevel
{
public:
    class SetUncertaintyModeCommand;

    using XkAnalysisLevel::XkAnalysisLevel;

    // Random values register in their order of creation, which is the
    // order the runs visit them in.
    void RegisterRandomValue(XkRandomValue& value);
    void UnregisterRandomValue(XkRandomValue& value);
    const std::vector<XkRandomValue*>& RandomValues() const { return m_RandomValues; }
    const std::vector<XkRandomValue*>& Processes() const { return m_Processes; }

    // The model's 16-bit generator: the next state, and its percentile
    // (state + 1) / 65537, strictly between 0 and 1.
    double DrawPercentile();
    // A seed brought into 0 to 65535.
    static qint32 BoundedSeed(qint64 seed);

    XkUncertaintyMode Mode() const { return m_Mode; }
    // Undoable; marks the analysis settings as changed.
    void SetMode(XkUncertaintyMode mode);
    void RawSetMode(XkUncertaintyMode mode) { m_Mode = mode; }
    static QString ModeName(XkUncertaintyMode mode);
    int MaxRunCount() const { return m_MaxRunCount; }
    int MaxSamplesPerVariable() const { return m_MaxSamples; }
    // Store the limit and mark the analysis settings as changed.
    void SetMaxRunCount(int runs);
    void SetMaxSamplesPerVariable(int samples);
    bool FixedSeed() const { return m_FixedSeed; }
    void SetFixedSeed(bool on) { m_FixedSeed = on; }
    qint32 InitialSeed() const { return m_InitialSeed; }
    void SetInitialSeed(qint64 seed) { m_InitialSeed = BoundedSeed(seed); }
    qint32 CurrentSeed() const { return m_CurrentSeed; }
    void SetCurrentSeed(qint64 seed) { m_CurrentSeed = BoundedSeed(seed); }
    bool ProcessesAtMean() const { return m_ProcessesAtMean; }
    void SetProcessesAtMean(bool on) { m_ProcessesAtMean = on; }

    // The values that count towards the samples.
    int CountedValues() const;
    // n: the percentiles of each value in the distribution modes.
    void UpdateSampleCounts();
    int PercentilesPerValue() const { return m_PercentilesPerValue; }
    int SampleCount() const { return m_SampleCount; }
    int RunCount() const { return m_SampleCount; }
    int ProcessSamples() const { return m_ProcessSamples; }
    int RunIndex() const { return m_RunIndex; }
    int ProgressCounter() const { return m_ProgressCounter; }

    // Keeps the definition text of "samples" current (end of a change).
    void SetUncertaintyDimensionText();
    // Decides valid, enabled and the samples dimension; changed when the
    // dimension came, went or changed.
    void Initialize(bool& changed);
    // Whether the samples type changed since the last call: the evaluator
    // then assembles its code again.
    bool TakeInstructionsRequest();
    bool HasDimensionType() const { return !m_DimensionType.IsNull(); }
    int DimCount() const { return HasDimensionType() ? 1 : 0; }
    XkConstPtr<XkType> DimensionType() const { return m_DimensionType; }
    // "Too many random variables" when the samples do not fit an integer.
    QString GetError() const;
    // The seed of the coming run: the configured one when fixed, the
    // game's for a client, otherwise the configured seed records it.
    void InitCounters();
    void InitCumRuns(int& total);
    void NotifyReset();
    // One full run; position: the first implicit dimension that outer runs
    // have not fixed.
    void Compute(int position);

private:
    // The sample count mode and values call for (1 when it does not fit).
    long long ExpectedSamples(int& processSamples) const;
    void Recurse(size_t value);
    void RunSimulation(int position);
    void SetSamplesText(int samples, bool withType);

    std::vector<XkRandomValue*> m_RandomValues;
    std::vector<XkRandomValue*> m_Processes;
    XkUncertaintyMode m_Mode = IdealDistributionMode;
    int m_MaxRunCount = 1000;
    int m_MaxSamples = 19;
    bool m_FixedSeed = false;
    qint32 m_InitialSeed = 0;
    qint32 m_CurrentSeed = 0;
    bool m_ProcessesAtMean = false;
    int m_PercentilesPerValue = 19;
    int m_RunIndex = 0;
    int m_SampleCount = 1;
    int m_ProcessSamples = 1;
    int m_ProgressCounter = 0;
    int m_CumulativeRuns = 0;
    int m_DimensionPosition = 0;
    XkConstPtr<XkType> m_DimensionType;
    bool m_InstructionsRequested = false;
};

class XkEvaluator::Simulation : public XkAnalysisLevel
{
public:
    // At most this many steps per horizon.
    static constexpr int c_MaxSteps = 4000000;

    using XkAnalysisLevel::XkAnalysisLevel;
    // From the predefined objects: whether the model can be simulated, its
    // step count, start-future step and periods; reports the changes to the
    // model and its owner. A model without the predefined horizon (a bare
    // model) keeps the counts set on it.
    void Initialize();
    // Why the model cannot be simulated: the first failing condition, or
    // the empty text.
    QString GetError() const;
    // The type of "horizon" while the simulation is valid and dynamic.
    const XkType* DimensionType() const { return m_HorizonType.Get(); }
    bool Dynamic() const { return m_Active; }
    bool HasDimensionType() const { return m_Active; }
    int DimCount() const { return HasDimensionType() ? 1 : 0; }
    int StepCount() const { return m_StepCount; }
    void SetStepCount(int steps) { m_StepCount = steps; }
    int StepsPerPeriod() const { return m_StepsPerPeriod; }
    void SetStepsPerPeriod(int steps) { m_StepsPerPeriod = steps; }
    int PeriodCount() const { return m_StepsPerPeriod > 0 ? m_StepCount / m_StepsPerPeriod : 0; }
    int StepIdx() const { return m_StepIdx; }
    void SetStepIdx(int step) { m_StepIdx = step; }
    int PauseAtStep() const { return m_PauseAtStep; }
    void SetPauseAtStep(int step) { m_PauseAtStep = step; }
    int HistoricalSteps() const { return m_HistoricalSteps; }
    void SetHistoricalSteps(int steps) { m_HistoricalSteps = steps; }
    // The step of "start future", the last historical one (0 when no step
    // is historical).
    int StartFutureStep() const { return m_HistoricalSteps > 0 ? m_HistoricalSteps - 1 : 0; }
    bool CurrentStepHistorical() const;
    int CumStepsDone() const { return m_CumStepsDone; }
    int CumTotalSteps() const { return m_CumTotalSteps; }
    bool Stepwise() const { return m_Stepwise; }
    bool UpdateViews() const { return m_UpdateViews; }
    void SetUpdateViews(bool on) { m_UpdateViews = on; }
    bool AdvanceIsBlocked() const { return m_AdvanceBlocked; }
    void SetAdvanceBlocked(bool on) { m_AdvanceBlocked = on; }
    bool RunStartedAtStepZero() const { return m_StartedAtStepZero; }
    bool PlainSimulation() const;

    void InitCounters();
    // Multiplies the total by the step count, records it and decides the
    // stepwise flag.
    void InitCumSteps(int& total);
    void NotifyReset();
    // Steps the simulation (one run of the levels around it).
    void Compute();

    // Commands of the user-interface thread (model's mutex held).
    void PauseOn();
    void PauseOff();
    void ForwardStep(unsigned steps);
    void ReverseStep(unsigned steps);
    void GoToStep(int step);
    void ForwardPeriod();
    void ReversePeriod();
    // Restores the state of an earlier step (model mutex held): the
    // archive's stock values, the time state, the step's code run again;
    // what the steps after it stored is wiped.
    void GoToStepBackward(int step);

private:
    // The value of "time" (null without one).
    XkValue TimeValue() const;

    int m_StepCount = 1;
    int m_StepsPerPeriod = 1;
    int m_StepIdx = 0;
    int m_PauseAtStep = -1;
    int m_HistoricalSteps = 0;
    int m_CumStepsDone = 0;
    int m_CumTotalSteps = 0;
    bool m_Stepwise = false;
    bool m_UpdateViews = false;
    bool m_AdvanceBlocked = false;
    bool m_StartedAtStepZero = true;
    XkConstPtr<XkType> m_HorizonType;
};

// The undo units of the analysis settings.
class XkEvaluator::Uncertainty::SetUncertaintyModeCommand : public XkUndoUnit
{
public:
    SetUncertaintyModeCommand(XkEvaluator& evaluator, XkUncertaintyMode mode)
        : m_Evaluator(evaluator)
        , m_Mode(mode)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkEvaluator& m_Evaluator;
    XkUncertaintyMode m_Mode;
};

class XkEvaluator::SensitivityOptimization::SetSensitivityModeCommand : public XkUndoUnit
{
public:
    SetSensitivityModeCommand(XkEvaluator& evaluator, XkSensitivityOptimizationMode mode)
        : m_Evaluator(evaluator)
        , m_Mode(mode)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkEvaluator& m_Evaluator;
    XkSensitivityOptimizationMode m_Mode;
};

class XkEvaluator::ParameterVariable::SetVarCommand : public XkUndoUnit
{
public:
    SetVarCommand(ParameterVariable& slot, XkNamedObject* variable)
        : m_Slot(slot)
        , m_Variable(variable)
    { }
    void Do(XkUndoManager& manager) override;

private:
    ParameterVariable& m_Slot;
    XkNamedObject* m_Variable;
};

class XkEvaluator::ParameterVariables::UndoSwapCommand : public XkUndoUnit
{
public:
    UndoSwapCommand(ParameterVariables& variables, int a, int b)
        : m_Variables(variables)
        , m_A(a)
        , m_B(b)
    { }
    void Do(XkUndoManager& manager) override;

private:
    ParameterVariables& m_Variables;
    int m_A;
    int m_B;
};
