// The analysis levels: counters, nested run loops and the simulation's
// stepping with its pause and go-to commands.
#include "kernel/simulation/XkAnalysis.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <bit>
#include <cmath>

// The stepping's trace: pauses, go-tos and the end of each computation.
// Off by default; QT_LOGGING_RULES="zarn.simulation.debug=true" shows it.
Q_LOGGING_CATEGORY(lcSimulation, "zarn.simulation", QtWarningMsg)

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

namespace {

QString SimulationTr(const char* text)
{
    return QCoreApplication::translate("XkEvaluator::Simulation", text, "XkModel");
}

QString SimulationName(const XkModel& model, const XkNamedObject* object, bool capitalised = false)
{
    if (!object)
        return QString();
    const XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo* language = table.Locales().Current();
    QString name = language
        ? table.Name(*object, *language, XkNameFormat::DisplayValueFormat(), nullptr, const_cast<XkNamedObject*>(object))
        : object->Name();
    if (capitalised && !name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

XkNamedVariable* SimulationVariable(const XkModel& model, int id)
{
    return dynamic_cast<XkNamedVariable*>(model.SymbolTable().PredefinedVariable(id));
}

// "seed" takes the uncertainty run's current seed, written into its value
// where the compiled code reads it (a new value object would leave that
// code reading the old one).
void SimulationSetSeed(const XkModel& model, qint32 seed)
{
    XkNamedVariable* variable = SimulationVariable(model, XkBuiltInVariables::SeedId);
    if (!variable)
        return;
    const XkValue& value = variable->VariableDefinition().Value();
    if (value.IsNull() || value->Type().Family() != IntegerFamily || value->DimensionCount() > 0)
        return;
    const_cast<XkValue::RValue&>(*value).AssignElement(0u, XkInteger(seed));
}

bool SimulationWelldefined(const XkNamedObject* object)
{
    return object && object->WelldefinedStructure();
}

// What the predefined objects say of a simulation over the horizon.
struct SimulationFacts
{
    QString error;
    const XkType* horizon = nullptr;
    int steps = 0;
    int startFuture = 0;
    int perPeriod = 1;
    // The horizon's type is countable and nothing is dynamic: one step.
    bool staticModel = false;
    bool dynamicModel = false;
};

// The conditions in their order; the first failure is the error. The
// period conditions do not make the simulation invalid: they only fall back
// to one step per period.
SimulationFacts SimulationCheck(const XkModel& model, bool integratorDynamic)
{
    SimulationFacts facts;
    const XkSymbolTable& table = model.SymbolTable();
    const auto* horizon = dynamic_cast<const XkNamedType*>(table.PredefinedType(XkNamedType::HorizonId));
    const QString horizonName = SimulationName(model, horizon);
    const XkType* type = SimulationWelldefined(horizon) ? horizon->TypePtr() : nullptr;
    if (!type) {
        facts.error = SimulationTr("Simulation horizon type, %1, must be welldefined.").arg(horizonName);
        return facts;
    }
    if (!type->Countable()) {
        facts.error = SimulationTr("Simulation horizon type, %1, must be a countable type.").arg(horizonName);
        return facts;
    }
    if (!integratorDynamic) {
        facts.staticModel = true;
        facts.steps = 1;
        return facts;
    }
    if (type->Cardinality() > XkEvaluator::Simulation::c_MaxSteps) {
        facts.error = SimulationTr("Number of simulation steps exceeds limit %1. Increase limit or alter the "
                                   "definition of %2.")
                          .arg(XkEvaluator::Simulation::c_MaxSteps)
                          .arg(horizonName);
        return facts;
    }
    XkNamedVariable* time = SimulationVariable(model, XkBuiltInVariables::TimeId);
    if (!SimulationWelldefined(time)) {
        facts.error = SimulationTr("Simulation time variable, %1, must be welldefined.").arg(SimulationName(model, time));
        return facts;
    }
    XkNamedVariable* startFuture = SimulationVariable(model, XkBuiltInVariables::StartFutureId);
    const QString startName = SimulationName(model, startFuture);
    if (!SimulationWelldefined(startFuture)) {
        facts.error = SimulationTr("Simulation start future variable, %1, must be welldefined.").arg(startName);
        return facts;
    }
    if (startFuture->PropertyBits() & 0x19EFF) {
        facts.error = SimulationTr("Simulation start future variable, %1, must be static.").arg(startName);
        return facts;
    }
    const XkValue start = startFuture->CurrentValue();
    if (start.IsNull() || start->Dimensions().Count() > 0) {
        facts.error = SimulationTr("Simulation start future variable, %1, must be scalar.").arg(startName);
        return facts;
    }
    if (!start->Type().Compatible(*type)) {
        facts.error = SimulationTr("Simulation start future variable, %1, must be compatible with %2.")
                          .arg(startName, horizonName);
        return facts;
    }
    const double ordinal = type->RealOrdinalEx(start, LookupInterpolate, type->Cardinality());
    if (!std::isfinite(ordinal)) {
        facts.error
            = SimulationTr("Simulation start future variable, %1, must be within %2.").arg(startName, horizonName);
        return facts;
    }
    XkNamedVariable* timeStep = SimulationVariable(model, XkBuiltInVariables::TimeStepId);
    if (!SimulationWelldefined(timeStep)) {
        facts.error = SimulationTr("Simulation time variable, %1, must be welldefined.").arg(SimulationName(model, timeStep));
        return facts;
    }
    XkNamedVariable* decision = SimulationVariable(model, XkBuiltInVariables::DecisionStepId);
    const QString decisionName = SimulationName(model, decision, true);
    if (!SimulationWelldefined(decision)) {
        facts.error = SimulationTr("%1 must be welldefined.").arg(decisionName);
        return facts;
    }
    const XkValue decisionValue = decision->CurrentValue();
    const XkValue stepValue = timeStep->CurrentValue();
    const QString stepName = SimulationName(model, timeStep);
    if (decisionValue.IsNull() || stepValue.IsNull() || !decisionValue->Type().Compatible(stepValue->Type())) {
        facts.error = SimulationTr("%1 must be compatible with %2.").arg(decisionName, stepName);
        return facts;
    }
    // The model can be simulated; the periods follow.
    facts.dynamicModel = true;
    facts.horizon = type;
    facts.steps = type->Cardinality();
    facts.startFuture = int(std::floor(ordinal));
    const double x = double(decisionValue->CastToReal()) / double(stepValue->CastToReal());
    const double r = std::round(x);
    if (!(std::fabs(r - x) < 1e-6)) {
        facts.error = SimulationTr("%1 must be a positive multiple of %2.").arg(decisionName, stepName);
    } else if (!(x > 0)) {
        facts.error = SimulationTr("%1 must be positive.").arg(decisionName);
    } else if (r > facts.steps || std::round(facts.steps / r) <= 0) {
        facts.error = SimulationTr("%1 is too large for this %2.").arg(decisionName, horizonName);
    } else {
        facts.perPeriod = int(r);
    }
    return facts;
}

} // namespace

void XkEvaluator::Simulation::Initialize()
{
    XkModel& model = m_Evaluator.Model();
    if (!model.SymbolTable().PredefinedType(XkNamedType::HorizonId)) {
        // A bare model: the counts stay as they were set.
        model.FireSimulationValid(m_Valid);
        if (m_Enabled)
            model.FireSimulationEnable(m_Active);
        else
            model.FireSimulationDisable();
        return;
    }
    const bool oldValid = m_Valid;
    const bool oldDynamic = m_Active;
    const XkConstPtr<XkType> oldType = m_HorizonType;
    m_HorizonType = XkConstPtr<XkType>();
    m_StepCount = 0;
    m_HistoricalSteps = 0;
    m_StepsPerPeriod = 1;
    const SimulationFacts facts = SimulationCheck(model, m_Evaluator.Integrator().IsDynamic());
    if (facts.staticModel) {
        m_Valid = true;
        m_Active = false;
        m_StepCount = 1;
        const XkType* type = dynamic_cast<XkNamedType*>(model.SymbolTable().PredefinedType(XkNamedType::HorizonId))
                                 ->TypePtr();
        const auto write = [&](int id, bool step) {
            XkNamedVariable* variable = SimulationVariable(model, id);
            if (!SimulationWelldefined(variable) || variable->VariableDefinition().Value().IsNull()
                || type->Cardinality() == 0)
                return;
            auto& value = const_cast<XkValue::RValue&>(*variable->VariableDefinition().Value());
            if (step)
                type->StepAt(0, value);
            else
                type->ValueAt(0, value);
        };
        write(XkBuiltInVariables::TimeId, false);
        write(XkBuiltInVariables::TimeStepId, true);
    } else if (facts.dynamicModel) {
        m_Valid = true;
        m_Active = true;
        m_HorizonType = XkConstPtr<XkType>(facts.horizon);
        m_StepCount = facts.steps;
        m_HistoricalSteps = facts.startFuture + 1;
        m_StepsPerPeriod = facts.perPeriod;
    } else {
        m_Valid = false;
        m_Active = false;
    }
    const bool typeChanged = oldType.Get() != m_HorizonType.Get()
        && (!oldType || !m_HorizonType || !(*oldType == *m_HorizonType));
    if (oldValid != m_Valid || oldDynamic != m_Active || typeChanged)
        model.SetChangeFlag(XkModel::ImplicitDimensionsChanged);
    if (oldDynamic != m_Active) {
        if (m_Active) {
            model.FireSimulationEnable(m_Valid);
            if (m_Valid)
                m_Evaluator.OnSimulationReset(m_CumStepsDone, m_StepCount, XkValue());
        } else {
            model.FireSimulationDisable();
        }
    } else if (oldValid != m_Valid && m_Active) {
        model.FireSimulationValid(m_Valid);
    }
}

QString XkEvaluator::Simulation::GetError() const
{
    const XkModel& model = m_Evaluator.Model();
    return SimulationCheck(model, true).error;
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

XkValue XkEvaluator::Simulation::TimeValue() const
{
    const XkNamedVariable* time = SimulationVariable(m_Evaluator.Model(), XkBuiltInVariables::TimeId);
    return time ? time->CurrentValue() : XkValue();
}

void XkEvaluator::Simulation::Compute()
{
    XkEvaluator& evaluator = m_Evaluator;
    XkIntegrator& integrator = evaluator.Integrator();
    XkModel& model = evaluator.Model();
    const auto storeValues = [&evaluator, &model] {
        const XkImplicitDimensions& dimensions = evaluator.ImplicitDimensions();
        model.Seams().Archive->UpdateValues(dimensions.Count(), dimensions.CounterData());
    };
    if (!Dynamic()) {
        model.UpdateArchivedVariables();
        integrator.Execute(true, false);
        evaluator.Yield(false);
        model.Owner().OnModelComputed();
        storeValues();
        ++m_CumStepsDone;
        return;
    }
    evaluator.OnSimulationReset(m_CumStepsDone, m_StepCount, XkValue());
    // An interactive run that stands at a step goes on after it: that
    // step's state is there already.
    if (m_Stepwise && m_StepIdx > 0 && m_StepIdx < m_StepCount) {
        ++m_StepIdx;
        ++m_CumStepsDone;
    }
    m_StartedAtStepZero = m_StepIdx == 0;
    const bool real = !m_HorizonType || m_HorizonType->Family() == RealFamily;
    const int dimension = evaluator.GetSensitivity().DimCount() + evaluator.GetUncertainty().DimCount();
    for (; m_StepIdx < m_StepCount; ++m_StepIdx) {
        if (real)
            evaluator.BeginTempo();
        if (m_StepIdx == 0) {
            if (real)
                integrator.Reset(StartFutureStep());
            else
                integrator.ResetDiscrete(StartFutureStep());
        } else if (real) {
            integrator.Advance(m_StepIdx, m_StepIdx < m_HistoricalSteps - 1);
        } else {
            integrator.AdvanceDiscrete(m_StepIdx, m_StepIdx < m_HistoricalSteps - 1);
        }
        if (m_Stepwise)
            SimulationSetSeed(model, evaluator.GetUncertainty().CurrentSeed());
        SetCounter(evaluator, dimension, m_StepIdx);
        model.UpdateArchivedVariables();
        integrator.Execute(m_StepIdx == 0, m_StepIdx < m_HistoricalSteps);
        storeValues();
        if (m_StepIdx + 1 == m_StepCount && integrator.ExecuteAfterSimulation())
            storeValues();
        ++m_CumStepsDone;
        evaluator.Yield(m_UpdateViews || m_StepIdx == m_PauseAtStep);
        model.Owner().OnModelComputed();
        evaluator.OnSimulationForward(m_CumStepsDone, m_StepCount, TimeValue());
        for (;;) {
            while ((m_StepIdx == m_PauseAtStep && m_Stepwise) || m_AdvanceBlocked) {
                if (real)
                    qCDebug(lcSimulation) << "Compute" << "m_PauseAtStep:" << m_PauseAtStep << " -> -1 PAUSE";
                else
                    qCDebug(lcSimulation, "%s m_PauseAtStep %d -> -1 PAUSE", "Compute", m_PauseAtStep);
                evaluator.SetGoToPending(false);
                evaluator.Pause();
            }
            if (!Running(evaluator)) {
                qCDebug(lcSimulation) << "Reset called during pause";
                return;
            }
            if (!real || !evaluator.EndTempo())
                break;
        }
    }
    evaluator.SetPauseRequested(false);
    evaluator.OnSimulationComplete(TimeValue());
    qCDebug(lcSimulation) << "done, m_StepIdx: " << m_StepIdx << "m_PauseAtStep:" << m_PauseAtStep << "State:"
                          << int(evaluator.State());
}

void XkEvaluator::Simulation::PauseOn()
{
    qCDebug(lcSimulation) << "PauseOn" << "before lock";
    m_Evaluator.SetPauseRequested(true);
    m_Evaluator.ExitTempoDelay();
    m_Evaluator.MarkStopped();
    m_PauseAtStep = m_StepIdx < m_StepCount ? m_StepIdx : -1;
    m_Evaluator.Model().Owner().OnStop();
}

void XkEvaluator::Simulation::PauseOff()
{
    qCDebug(lcSimulation) << "PauseOff" << "before lock";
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
    qCDebug(lcSimulation) << "ForwardStep" << "Steps: " << steps;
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
    qCDebug(lcSimulation) << "GoToStep" << "step:" << target << ", was: " << current;
    if (target < current && m_Evaluator.State() != XkAnalysisState::Reset) {
        GoToStepBackward(target);
        m_Evaluator.Model().Owner().OnStop();
        m_Evaluator.Model().Seams().Archive->TriggerFeeder(false, false);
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
    if (m_StepIdx < perPeriod * PeriodCount() || PeriodCount() == 0)
        GoToStep(qMin(m_StepCount, (m_StepIdx / perPeriod + 1) * perPeriod));
}

void XkEvaluator::Simulation::ReversePeriod()
{
    const int perPeriod = qMax(1, m_StepsPerPeriod);
    if (m_StepIdx <= 0)
        return;
    int periods = m_StepIdx / perPeriod;
    if (m_StepIdx % perPeriod == 0)
        --periods;
    GoToStep(m_StepCount == perPeriod * periods + 1 ? perPeriod * (periods - 1) : perPeriod * periods);
}

void XkEvaluator::Simulation::GoToStepBackward(int step)
{
    XkEvaluator& evaluator = m_Evaluator;
    XkModel& model = evaluator.Model();
    XkIntegrator& integrator = evaluator.Integrator();
    XkModelArchiveSeam& archive = *model.Seams().Archive;
    qCDebug(lcSimulation) << "GoToStepBackward" << "step:" << step;
    const int old = m_StepIdx;
    evaluator.RescaleElapsed(step, old);
    m_CumStepsDone = step;
    m_StepIdx = step;
    m_PauseAtStep = step;
    const int dimension = evaluator.GetSensitivity().DimCount() + evaluator.GetUncertainty().DimCount();
    SetCounter(evaluator, dimension, step);
    const XkImplicitDimensions& dimensions = evaluator.ImplicitDimensions();
    archive.RestoreStockValues(dimensions.Count(), dimensions.CounterData());
    const int last = qMin(m_StepCount - 1, old);
    if (step < last) {
        archive.WipeValues(step, last - step);
        integrator.GetSpecialStocks().WipeValues(step, last - step);
        if (model.ErrorInfo().RemoveRuntimeErrors(step))
            model.Owner().OnRuntimeErrorChange();
    }
    evaluator.SetState(XkAnalysisState::Running);
    // The time state a forward run leaves at the step.
    if (m_HorizonType && m_HorizonType->Family() == RealFamily) {
        const XkType& horizon = *m_HorizonType;
        const int at = step == 0 ? 0 : step - 1;
        XkReal value;
        XkReal length;
        horizon.ValueAt(at, value);
        horizon.StepAt(at, length);
        const XkReal half(XkReal::IsEmptyCoded(double(length)) ? double(length) : double(length) / 2);
        XkReal start = value;
        if (step == 0)
            start -= half;
        else
            start += half;
        integrator.GotoTime(step, start);
    } else if (m_HorizonType) {
        XkInteger length;
        m_HorizonType->StepAt(step, length);
        integrator.GotoTimeDiscrete(step, XkReal(XkElementDetail::CodeToReal(std::bit_cast<qint32>(length))));
    }
    evaluator.SetGoToPending(false);
    const bool pauseRequested = evaluator.PauseRequested();
    model.UpdateArchivedVariables();
    integrator.Execute(step == 0, step < m_HistoricalSteps);
    archive.UpdateValues(dimensions.Count(), dimensions.CounterData());
    evaluator.ExecuteProbes();
    evaluator.SetPauseRequested(pauseRequested);
    model.Owner().OnModelComputed();
    evaluator.OnSimulationBackward(m_CumStepsDone, m_StepCount, TimeValue());
}
