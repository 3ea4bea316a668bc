// The analysis levels: counters, nested run loops and the simulation's
// stepping with its pause and go-to commands.
#include "kernel/simulation/XkAnalysis.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/values/XkValue.h"

namespace {
// Positions of the levels' dimensions among the implicit dimensions.
void SetCounter(XkEvaluator& evaluator, int dimension, int index)
{
    std::vector<int>& counters = evaluator.ImplicitDimensions().Counters();
    if (dimension >= 0 && size_t(dimension) < counters.size())
        counters[size_t(dimension)] = index;
}

bool Running(const XkEvaluator& evaluator)
{
    return evaluator.State() == XkAnalysisState::Running;
}
} // namespace

// --- Parameter variables ---------------------------------------------------------

int XkEvaluator::ParameterVariables::Index(const XkNamedObject& variable) const
{
    for (int i = 0; i < m_Variables.size(); ++i) {
        if (m_Variables.at(i) == &variable)
            return i;
    }
    return -1;
}

void XkEvaluator::ParameterVariables::RemoveUnused(XkUndoManager&, bool&)
{
    // Which parameter variables are unused is known once variables record
    // their analysis roles; until then every entry stays.
}

// --- Optimisation ------------------------------------------------------------------

void XkEvaluator::Optimization::InitCumRuns(int& total) const
{
    if (m_Active)
        total *= m_RunCount;
}

void XkEvaluator::Optimization::Compute()
{
    const int runs = m_Active ? m_RunCount : 1;
    for (; m_Run < runs; ++m_Run) {
        if (m_Run > 0)
            m_Evaluator.GetSensitivity().SetRunCounter(0);
        m_Evaluator.GetSensitivity().Compute();
        if (!Running(m_Evaluator))
            return;
    }
}

// --- Sensitivity -------------------------------------------------------------------

void XkEvaluator::Sensitivity::InitCumRuns(int& total) const
{
    for (int i = 0; i < DimCount(); ++i)
        total *= ElemCount(i);
}

void XkEvaluator::Sensitivity::Compute()
{
    int runs = 1;
    for (int i = 0; i < DimCount(); ++i)
        runs *= ElemCount(i);
    Uncertainty& uncertainty = m_Evaluator.GetUncertainty();
    for (; m_RunCounter < runs; ++m_RunCounter) {
        // The run's position in every dimension, the last one fastest.
        int rest = m_RunCounter;
        for (int i = DimCount() - 1; i >= 0; --i) {
            SetCounter(m_Evaluator, i, rest % ElemCount(i));
            rest /= ElemCount(i);
        }
        if (m_RunCounter > 0)
            uncertainty.InitCounters();
        uncertainty.Compute();
        if (!Running(m_Evaluator))
            return;
    }
}

// --- Uncertainty -------------------------------------------------------------------

void XkEvaluator::Uncertainty::Initialize(bool& changed)
{
    const int dimensions = DimCount();
    if (dimensions != m_LastDimCount || (dimensions > 0 && m_RunCount != m_LastRunCount))
        changed = true;
    m_LastDimCount = dimensions;
    m_LastRunCount = m_RunCount;
}

void XkEvaluator::Uncertainty::SetMaxRunCount(int runs)
{
    m_MaxRunCount = runs;
    m_Evaluator.Model().SetChangeFlag(XkModel::EvaluationStructureChanged);
}

void XkEvaluator::Uncertainty::SetMaxSamplesPerVariable(int samples)
{
    m_MaxSamples = samples;
    m_Evaluator.Model().SetChangeFlag(XkModel::EvaluationStructureChanged);
}

void XkEvaluator::Uncertainty::InitCounters()
{
    m_Run = 0;
    if (m_FixedSeed)
        m_CurrentSeed = m_InitialSeed;
    else
        m_InitialSeed = m_CurrentSeed;
}

void XkEvaluator::Uncertainty::InitCumRuns(int& total) const
{
    if (m_Active)
        total *= m_RunCount;
}

void XkEvaluator::Uncertainty::Compute()
{
    const int runs = m_Active ? m_RunCount : 1;
    Simulation& simulation = m_Evaluator.GetSimulation();
    const int dimension = m_Evaluator.GetSensitivity().DimCount();
    for (; m_Run < runs; ++m_Run) {
        if (HasDimensionType())
            SetCounter(m_Evaluator, dimension, m_Run);
        // Every run after the first starts the simulation over.
        if (simulation.StepIdx() >= simulation.StepCount()) {
            simulation.SetStepIdx(0);
            m_Evaluator.Integrator().Reset(simulation.StartFutureStep());
        }
        simulation.Compute();
        if (!Running(m_Evaluator))
            return;
        // The next run draws with the next seed.
        ++m_CurrentSeed;
    }
}

// --- Simulation --------------------------------------------------------------------

void XkEvaluator::Simulation::Initialize()
{
    XkModel& model = m_Evaluator.Model();
    model.FireSimulationValid(m_Valid);
    if (m_Enabled)
        model.FireSimulationEnable(m_Active);
    else
        model.FireSimulationDisable();
}

bool XkEvaluator::Simulation::CurrentStepHistorical() const
{
    return m_Evaluator.CurrentStep() < m_HistoricalSteps;
}

bool XkEvaluator::Simulation::PlainSimulation() const
{
    return Dynamic() && !m_Evaluator.GetUncertainty().Active() && !m_Evaluator.GetSensitivity().Active()
        && !m_Evaluator.GetOptimization().Active();
}

void XkEvaluator::Simulation::InitCounters()
{
    m_StepIdx = 0;
    m_CumStepsDone = 0;
}

void XkEvaluator::Simulation::InitCumSteps(int& total)
{
    const int runs = total;
    if (Dynamic())
        total *= m_StepCount;
    m_CumTotalSteps = total;
    // Only a simulation that no other level repeats can be paused and
    // stepped.
    m_Stepwise = Dynamic() && runs == 1;
    if (m_Evaluator.AutoEvaluate() || m_Evaluator.Model().ChangeFlag(XkModel::RestartEvaluation)
        || m_PauseAtStep >= m_StepCount)
        m_PauseAtStep = -1;
}

void XkEvaluator::Simulation::NotifyReset()
{
    m_Evaluator.OnSimulationReset(0, m_StepCount, XkValue());
}

void XkEvaluator::Simulation::Compute()
{
    XkEvaluator& evaluator = m_Evaluator;
    XkIntegrator& integrator = evaluator.Integrator();
    if (!Dynamic()) {
        integrator.Execute(true, false);
        ++m_CumStepsDone;
        evaluator.Model().Owner().OnModelComputed();
        return;
    }
    m_StartedAtStepZero = m_StepIdx == 0;
    const int dimension = evaluator.GetSensitivity().DimCount() + evaluator.GetUncertainty().DimCount();
    for (; m_StepIdx < m_StepCount; ++m_StepIdx) {
        evaluator.BeginTempo();
        SetCounter(evaluator, dimension, m_StepIdx);
        integrator.Execute(false, CurrentStepHistorical());
        ++m_CumStepsDone;
        evaluator.Yield(m_UpdateViews || m_StepIdx == m_PauseAtStep);
        evaluator.Model().Owner().OnModelComputed();
        evaluator.OnSimulationForward(m_CumStepsDone, m_StepCount, XkValue());
        for (;;) {
            while ((m_StepIdx == m_PauseAtStep && m_Stepwise) || m_AdvanceBlocked) {
                evaluator.SetGoToPending(false);
                evaluator.Pause();
            }
            if (!Running(evaluator))
                return;
            if (!evaluator.EndTempo())
                break;
        }
    }
    evaluator.OnSimulationComplete(XkValue());
}

void XkEvaluator::Simulation::PauseOn()
{
    m_Evaluator.SetPauseRequested(true);
    m_Evaluator.ExitTempoDelay();
    m_Evaluator.MarkStopped();
    m_PauseAtStep = m_StepIdx < m_StepCount ? m_StepIdx : -1;
    m_Evaluator.Model().Owner().OnStop();
}

void XkEvaluator::Simulation::PauseOff()
{
    m_Evaluator.SetPauseRequested(false);
    m_Evaluator.ExitTempoDelay();
    m_Evaluator.AddPausedTime();
    m_PauseAtStep = -1;
    if (m_Evaluator.isRunning())
        m_Evaluator.Model().Owner().OnStart();
    m_Evaluator.Trigger();
}

void XkEvaluator::Simulation::ForwardStep(unsigned steps)
{
    GoToStep(m_Evaluator.CurrentStep() + int(steps));
}

void XkEvaluator::Simulation::ReverseStep(unsigned steps)
{
    GoToStep(qMax(0, m_Evaluator.CurrentStep() - int(steps)));
}

void XkEvaluator::Simulation::GoToStep(int step)
{
    const int target = qBound(0, step, m_StepCount - 1);
    const int current = m_Evaluator.CurrentStep();
    if (target < current && m_Evaluator.State() != XkAnalysisState::Reset) {
        StepBackTo(target);
        return;
    }
    m_PauseAtStep = target;
    if (target == current && m_Evaluator.State() == XkAnalysisState::Running)
        return;
    m_Evaluator.ExitTempoDelay();
    m_Evaluator.Trigger();
    m_Evaluator.SetGoToPending(true);
}

void XkEvaluator::Simulation::ForwardPeriod()
{
    const int perPeriod = qMax(1, m_StepsPerPeriod);
    GoToStep((m_Evaluator.CurrentStep() / perPeriod + 1) * perPeriod);
}

void XkEvaluator::Simulation::ReversePeriod()
{
    const int perPeriod = qMax(1, m_StepsPerPeriod);
    const int current = m_Evaluator.CurrentStep();
    GoToStep(qMax(0, ((current + perPeriod - 1) / perPeriod - 1) * perPeriod));
}

void XkEvaluator::Simulation::StepBackTo(int step)
{
    // The values of earlier steps come from the archive: the run stays
    // where it is paused, and the display goes back.
    m_StepIdx = step;
    m_PauseAtStep = step;
    m_Evaluator.OnSimulationBackward(step, m_StepCount, XkValue());
}
