// The analysis levels of the evaluator: optimisation around sensitivity
// around uncertainty around the simulation, each running the next once per
// run of its own. These are the levels' settings, counters and run loops;
// the integrator computes each step.
#pragma once

#include "kernel/model/XkEvaluator.h"
#include "kernel/types/XkType.h"

#include <QList>
#include <vector>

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

class XkEvaluator::SensitivityOptimization
{
public:
    XkSensitivityOptimizationMode Mode() const { return m_Mode; }
    void SetMode(XkSensitivityOptimizationMode mode) { m_Mode = mode; }
    // "MaxRuns": up to 100,000 runs.
    int MaxRuns() const { return m_MaxRuns; }
    void SetMaxRuns(int runs) { m_MaxRuns = runs; }

private:
    XkSensitivityOptimizationMode m_Mode = DefaultValueMode;
    int m_MaxRuns = 100;
};

class XkEvaluator::ParameterVariables
{
public:
    int Count() const { return int(m_Variables.size()); }
    int Index(const XkNamedObject& variable) const;
    void Append(XkNamedObject& variable) { m_Variables.append(&variable); }
    // Drops the variables that no longer vary; sets changed when any went.
    void RemoveUnused(XkUndoManager& manager, bool& implicitDimensionsChanged);
    const QList<XkNamedObject*>& Variables() const { return m_Variables; }

private:
    QList<XkNamedObject*> m_Variables;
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
    int m_MaxResults = 10;
    int m_ObjectiveCount = 0;
    bool m_ObjectivesChanged = false;
};

class XkEvaluator::Sensitivity : public XkAnalysisLevel
{
public:
    using XkAnalysisLevel::XkAnalysisLevel;
    void Initialize(ParameterVariables&) { }
    // One dimension per entry, while the level is active.
    int DimCount() const { return m_Active ? int(m_Dimensions.size()) : 0; }
    int ElemCount(int dimension) const { return m_Dimensions.at(size_t(dimension)); }
    void SetDimensions(std::vector<int> elementCounts) { m_Dimensions = std::move(elementCounts); }
    int RunCounter() const { return m_RunCounter; }
    void SetRunCounter(int counter) { m_RunCounter = counter; }
    void InitCumRuns(int& total) const;
    void NotifyReset() { }
    void Compute();

private:
    std::vector<int> m_Dimensions;
    int m_RunCounter = 0;
};

class XkEvaluator::Uncertainty : public XkAnalysisLevel
{
public:
    using XkAnalysisLevel::XkAnalysisLevel;
    // Sets changed when the dimension came, went or changed its size.
    void Initialize(bool& changed);
    bool HasDimensionType() const { return m_Active && m_Mode > RandomValueMode; }
    int DimCount() const { return HasDimensionType() ? 1 : 0; }
    int RunCount() const { return m_RunCount; }
    void SetRunCount(int runs) { m_RunCount = runs; }
    XkUncertaintyMode Mode() const { return m_Mode; }
    void SetMode(XkUncertaintyMode mode) { m_Mode = mode; }
    int MaxRunCount() const { return m_MaxRunCount; }
    int MaxSamplesPerVariable() const { return m_MaxSamples; }
    // Store the limit and raise the model's analysis-dimensions flag.
    void SetMaxRunCount(int runs);
    void SetMaxSamplesPerVariable(int samples);
    bool FixedSeed() const { return m_FixedSeed; }
    void SetFixedSeed(bool on) { m_FixedSeed = on; }
    qint32 InitialSeed() const { return m_InitialSeed; }
    void SetInitialSeed(qint32 seed) { m_InitialSeed = seed; }
    qint32 CurrentSeed() const { return m_CurrentSeed; }
    // The seed restarts from the initial one when it is fixed; otherwise the
    // running seed becomes the initial one.
    void InitCounters();
    void InitCumRuns(int& total) const;
    void NotifyReset() { }
    void Compute();

private:
    XkUncertaintyMode m_Mode = MeanValueMode;
    int m_Run = 0;
    int m_RunCount = 1;
    int m_MaxRunCount = 1000;
    int m_MaxSamples = 1000;
    bool m_FixedSeed = false;
    qint32 m_InitialSeed = 1;
    qint32 m_CurrentSeed = 1;
    int m_LastDimCount = 0;
    int m_LastRunCount = 0;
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
