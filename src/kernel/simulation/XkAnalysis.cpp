// The analysis levels: the parameter variables, the nested run loops of
// optimisation, sensitivity and uncertainty, and the simulation's stepping
// with its pause and go-to commands.
#include "kernel/simulation/XkAnalysis.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/simulation/XkParameterValue.h"
#include "kernel/simulation/XkRandomValue.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <bit>
#include <climits>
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

QString AnalysisTr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// Executes a settings command through the model's undo manager: inside the
// current transaction when there is one.
void AnalysisExecute(XkModel& model, XkUndoUnit& command)
{
    XkUndoManager& manager = model.UndoManager();
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(command);
    else
        command.Do(manager);
}

bool AnalysisReplaying(const XkUndoManager& manager)
{
    return manager.Mode() != XkUndoManager::Normal;
}

// b^e as a count, or -1 when it does not fit an int.
long long AnalysisPower(long long base, int exponent)
{
    long long result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
        if (result > INT_MAX)
            return -1;
    }
    return result;
}
} // namespace

// --- Parameter variables ---------------------------------------------------------

void XkEvaluator::ParameterVariable::SetValue(XkParameterValue& value, XkUndoManager* manager)
{
    if (manager && manager->Enabled() && manager->Mode() == XkUndoManager::Normal)
        manager->Add(XkPtr<XkUndoUnit>(new SetVarCommand(*this, m_Variable)));
    m_Value = &value;
    m_Variable = &value.Variable();
    m_AddressPending = false;
    value.SetSlotNumber(m_Slot);
}

void XkEvaluator::ParameterVariable::Initialize(bool& changed, int& cardinality)
{
    const XkType* type = m_Value ? &m_Value->Type() : nullptr;
    if (!m_Type || !type || !(*m_Type == *type))
        changed = true;
    m_Type = XkConstPtr<XkType>(type);
    cardinality = type ? type->Cardinality() : 0;
}

void XkEvaluator::ParameterVariable::SetVarCommand::Do(XkUndoManager& manager)
{
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new SetVarCommand(m_Slot, m_Slot.Variable())));
    m_Slot.RawSetVariable(m_Variable, false);
    m_Slot.ClearValue();
}

XkEvaluator::ParameterVariables::ParameterVariables(XkModel& model)
    : m_Model(model)
{
    for (int i = 0; i < c_Slots; ++i)
        m_Slots[size_t(i)] = std::make_unique<ParameterVariable>(i);
}

XkEvaluator::ParameterVariables::~ParameterVariables() = default;

void XkEvaluator::ParameterVariables::Register(XkParameterValue& value)
{
    XkUndoManager* manager = &m_Model.UndoManager();
    for (int i = 0; i < c_Slots; ++i) {
        ParameterVariable& slot = At(i);
        if (slot.Variable() == &value.Variable() && (!slot.Value() || slot.Value() == &value)) {
            slot.SetValue(value, manager);
            return;
        }
    }
    for (int k = 0; k < c_Slots; ++k) {
        ParameterVariable& slot = At((m_Count + k) % c_Slots);
        if (!slot.Value()) {
            slot.SetValue(value, manager);
            return;
        }
    }
    value.SetSlotNumber(-1);
}

void XkEvaluator::ParameterVariables::Unregister(XkParameterValue& value)
{
    if (m_Model.UndoManager().Mode() == XkUndoManager::Undoing)
        return;
    for (int i = 0; i < c_Slots; ++i) {
        ParameterVariable& slot = At(i);
        if (slot.Variable() == &value.Variable() && slot.Value() == &value)
            slot.ClearValue();
    }
}

void XkEvaluator::ParameterVariables::UndoSwapCommand::Do(XkUndoManager& manager)
{
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new UndoSwapCommand(m_Variables, m_A, m_B)));
    m_Variables.Swap(m_A, m_B);
}

void XkEvaluator::ParameterVariables::RemoveUnused(XkUndoManager& manager, bool& changed)
{
    int count = 0;
    for (int j = 0; j < c_Slots; ++j) {
        if (!At(j).Value())
            continue;
        if (j != count) {
            Swap(j, count);
            if (manager.Enabled() && !AnalysisReplaying(manager))
                manager.Add(XkPtr<XkUndoUnit>(new UndoSwapCommand(*this, j, count)));
            changed = true;
        }
        ++count;
    }
    if (count != m_Count)
        changed = true;
    m_Count = count;
}

int XkEvaluator::ParameterVariables::Index(const XkNamedObject& variable) const
{
    for (int i = m_Count - 1; i >= 0; --i) {
        if (At(i).Variable() == &variable)
            return At(i).SlotNumber();
    }
    return -1;
}

XkInteger XkEvaluator::ParameterVariables::Combinations() const
{
    long long product = 1;
    for (int i = 0; i < m_Count; ++i) {
        const XkParameterValue* value = At(i).Value();
        const long long cardinality = value ? value->Type().Cardinality() : 0;
        product *= cardinality;
        if (product > INT_MAX || product < 0)
            return XkInteger::Indefinite;
    }
    return XkInteger(qint32(product));
}

void XkEvaluator::ParameterVariables::Initialize(bool& changed, XkInteger& combinations)
{
    long long product = 1;
    bool fits = true;
    for (int i = 0; i < m_Count; ++i) {
        int cardinality = 0;
        At(i).Initialize(changed, cardinality);
        product *= cardinality;
        if (product > INT_MAX || product < 0)
            fits = false;
    }
    combinations = fits ? XkInteger(qint32(product)) : XkInteger::Indefinite;
}

void XkEvaluator::ParameterVariables::AppendPending(XkNamedObject* address)
{
    if (m_Count >= c_Slots)
        return;
    At(m_Count).RawSetVariable(address, true);
    ++m_Count;
}

// --- Analysis modes and the parameters' values -------------------------------------

int XkEvaluator::SensitivityOptimization::StoredLimit(int runs)
{
    return runs >= 1 && runs <= 100000 ? runs : c_DefaultLimit;
}

void XkEvaluator::SensitivityOptimization::SetMode(XkSensitivityOptimizationMode mode)
{
    if (mode == m_Mode)
        return;
    SetSensitivityModeCommand command(m_Evaluator, mode);
    AnalysisExecute(m_Evaluator.Model(), command);
}

void XkEvaluator::SensitivityOptimization::RawSetMode(XkSensitivityOptimizationMode mode)
{
    m_Mode = mode;
}

void XkEvaluator::SensitivityOptimization::SetSensitivityModeCommand::Do(XkUndoManager& manager)
{
    SensitivityOptimization& settings = m_Evaluator.SensOpt();
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new SetSensitivityModeCommand(m_Evaluator, settings.Mode())));
    settings.RawSetMode(m_Mode);
    m_Evaluator.Model().SetChangeFlag(XkModel::EvaluationStructureChanged);
    m_Evaluator.Model().SetChangeFlag(XkModel::RestartEvaluation);
}

void XkEvaluator::SensitivityOptimization::RegisterParameterValue(XkParameterValue& value)
{
    m_Evaluator.GetParameterVariables().Register(value);
    m_Evaluator.Model().SetChangeFlag(XkModel::ImplicitDimensionsChanged);
}

void XkEvaluator::SensitivityOptimization::UnregisterParameterValue(XkParameterValue& value)
{
    m_Evaluator.GetParameterVariables().Unregister(value);
    m_Evaluator.Model().SetChangeFlag(XkModel::ImplicitDimensionsChanged);
}

void XkEvaluator::SensitivityOptimization::SetDefaultValues()
{
    ParameterVariables& variables = m_Evaluator.GetParameterVariables();
    for (int i = 0; i < variables.Count(); ++i) {
        if (XkParameterValue* value = variables.At(i).Value())
            value->SetDefaultValue();
    }
}

// --- Optimisation ------------------------------------------------------------------

void XkEvaluator::Optimization::InitCumRuns(int& total) const
{
    if (m_Active)
        total *= m_RunCount;
}

void XkEvaluator::Optimization::Compute()
{
    m_Evaluator.GetSensitivity().Compute(0);
}

// --- Sensitivity -------------------------------------------------------------------

void XkEvaluator::Sensitivity::Initialize(ParameterVariables& variables)
{
    XkModel& model = m_Evaluator.Model();
    bool changed = false;
    XkInteger product;
    variables.Initialize(changed, product);
    if (changed)
        model.SetChangeFlag(XkModel::ImplicitDimensionsChanged);
    const int n = variables.Count();
    const bool oldValid = m_Valid;
    const bool oldEnabled = m_Enabled;
    const int oldCombinations = m_Combinations;
    m_Enabled = n > 0;
    m_Valid = n == 0;
    m_Combinations = n == 0 ? 1 : 0;
    if (n > 0) {
        switch (m_Evaluator.SensOpt().Mode()) {
        case DefaultValueMode:
            m_Evaluator.SensOpt().SetDefaultValues();
            m_Valid = true;
            m_Combinations = 1;
            break;
        case OptimizationMode:
            m_Enabled = false;
            m_Valid = true;
            m_Combinations = 1;
            break;
        default:
            if (product.IsFinite() && int(product) <= m_Evaluator.SensOpt().MaxRuns()) {
                m_Valid = true;
                m_Combinations = int(product);
            }
            break;
        }
    }
    m_Active = m_Enabled;
    if (oldValid != m_Valid || oldEnabled != m_Enabled || oldCombinations != m_Combinations)
        model.SetChangeFlag(XkModel::ImplicitDimensionsChanged);
    XkModelOwner& owner = model.Owner();
    if (oldEnabled != m_Enabled) {
        if (!m_Enabled) {
            owner.OnSensitivityDisable();
        } else {
            owner.OnSensitivityEnable(m_Valid);
            if (m_Valid)
                owner.OnSensitivityReset(m_Combinations);
        }
    } else if (oldValid != m_Valid && m_Enabled) {
        owner.OnSensitivityValid(m_Valid);
    }
}

int XkEvaluator::Sensitivity::DimCount() const
{
    switch (m_Evaluator.SensOpt().Mode()) {
    case DefaultValueMode:
    case OptimizationMode:
        return 0;
    case SensitivityMode:
        return m_Enabled ? m_Evaluator.GetParameterVariables().Count() : 0;
    }
    XK_INVALID_CASE("DimCount");
}

int XkEvaluator::Sensitivity::ElemCount(int position) const
{
    const XkConstPtr<XkType> type = DimensionType(position);
    return type ? type->Cardinality() : 0;
}

XkConstPtr<XkType> XkEvaluator::Sensitivity::DimensionType(int position) const
{
    return m_Evaluator.GetParameterVariables().At(position).Type();
}

void XkEvaluator::Sensitivity::InitCumRuns(int& total) const
{
    if (m_Enabled)
        total = m_Valid ? m_Combinations : 0;
}

void XkEvaluator::Sensitivity::NotifyReset()
{
    if (m_Enabled && m_Valid)
        m_Evaluator.Model().Owner().OnSensitivityReset(m_Combinations);
}

QString XkEvaluator::Sensitivity::GetError() const
{
    const ParameterVariables& variables = m_Evaluator.GetParameterVariables();
    if (variables.Count() == 0)
        return AnalysisTr("XkEvaluator::Sensitivity", "No independent parameter variables defined.");
    const XkInteger product = variables.Combinations();
    const int limit = m_Evaluator.SensOpt().MaxRuns();
    if (!product.IsFinite() || int(product) > limit)
        return AnalysisTr("XkEvaluator::Sensitivity",
            "Combinations of sensitivity variables exceeds %1. Increase limit or change definitions of parameter "
            "variables.")
            .arg(limit);
    return QString();
}

void XkEvaluator::Sensitivity::Compute(int position)
{
    if (!m_Enabled || m_Evaluator.SensOpt().Mode() != SensitivityMode) {
        m_Evaluator.GetUncertainty().Compute(position);
        return;
    }
    XkModelOwner& owner = m_Evaluator.Model().Owner();
    m_RunCounter = 0;
    owner.OnSensitivityReset(m_Combinations);
    Compute(0, position);
    owner.OnSensitivityComplete();
}

void XkEvaluator::Sensitivity::Compute(int slot, int position)
{
    ParameterVariables& variables = m_Evaluator.GetParameterVariables();
    if (slot >= variables.Count()) {
        m_Evaluator.GetUncertainty().Compute(position);
        m_Evaluator.Model().Owner().OnSensitivityAdvance(m_RunCounter, m_Combinations);
        ++m_RunCounter;
        return;
    }
    ParameterVariable& variable = variables.At(slot);
    XkParameterValue* value = variable.Value();
    const int cardinality = variable.Type() ? variable.Type()->Cardinality() : 0;
    for (int i = 0; value && i < cardinality; ++i) {
        value->SetValueIndex(i);
        SetCounter(m_Evaluator, position, i);
        Compute(slot + 1, position + 1);
        if (!Running(m_Evaluator))
            return;
    }
}

// --- Uncertainty -------------------------------------------------------------------

void XkEvaluator::Uncertainty::RegisterRandomValue(XkRandomValue& value)
{
    (value.IsProcess() ? m_Processes : m_RandomValues).push_back(&value);
}

void XkEvaluator::Uncertainty::UnregisterRandomValue(XkRandomValue& value)
{
    std::erase(m_RandomValues, &value);
    std::erase(m_Processes, &value);
}

qint32 XkEvaluator::Uncertainty::BoundedSeed(qint64 seed)
{
    qint64 rest = seed % 65536;
    if (rest < 0)
        rest += 65536;
    return qint32(rest);
}

double XkEvaluator::Uncertainty::DrawPercentile()
{
    quint32 state = quint32(BoundedSeed(m_CurrentSeed));
    state = (state * 25173u + 13849u) & 0xFFFFu;
    m_CurrentSeed = qint32(state);
    return double(state + 1) / 65537.0;
}

void XkEvaluator::Uncertainty::SetMode(XkUncertaintyMode mode)
{
    if (mode == m_Mode)
        return;
    SetUncertaintyModeCommand command(m_Evaluator, mode);
    AnalysisExecute(m_Evaluator.Model(), command);
}

void XkEvaluator::Uncertainty::SetUncertaintyModeCommand::Do(XkUndoManager& manager)
{
    Uncertainty& uncertainty = m_Evaluator.GetUncertainty();
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new SetUncertaintyModeCommand(m_Evaluator, uncertainty.Mode())));
    uncertainty.RawSetMode(m_Mode);
    m_Evaluator.Model().SetChangeFlag(XkModel::EvaluationStructureChanged);
    m_Evaluator.Model().SetChangeFlag(XkModel::RestartEvaluation);
}

QString XkEvaluator::Uncertainty::ModeName(XkUncertaintyMode mode)
{
    const char* context = "XkEvaluator::Uncertainty";
    switch (mode) {
    case MeanValueMode:
        return AnalysisTr(context, "Mean value");
    case RandomValueMode:
        return AnalysisTr(context, "Random value");
    case IdealDistributionMode:
        return AnalysisTr(context, "Ideal distribution");
    case RandomDistributionMode:
        return AnalysisTr(context, "Random distribution");
    }
    return QStringLiteral("?");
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

int XkEvaluator::Uncertainty::CountedValues() const
{
    return int(m_RandomValues.size()) + (m_ProcessesAtMean ? 0 : int(m_Processes.size()));
}

void XkEvaluator::Uncertainty::UpdateSampleCounts()
{
    const int k = CountedValues();
    if (k > 1) {
        const double root = std::pow(double(m_MaxRunCount), 1.0 / double(k));
        const int n = std::isfinite(root) && root < double(INT_MAX) ? int(root) : INT_MAX;
        m_PercentilesPerValue = qBound(1, n, qMax(1, m_MaxSamples));
    } else {
        m_PercentilesPerValue = m_MaxSamples;
    }
}

long long XkEvaluator::Uncertainty::ExpectedSamples(int& processSamples) const
{
    const int k = CountedValues();
    processSamples = 1;
    if (k == 0 || m_Mode < IdealDistributionMode)
        return 1;
    const long long total = AnalysisPower(m_PercentilesPerValue, k);
    if (total < 0)
        return -1;
    processSamples = int(AnalysisPower(m_PercentilesPerValue, m_ProcessesAtMean ? 0 : int(m_Processes.size())));
    return total;
}

QString XkEvaluator::Uncertainty::GetError() const
{
    const int k = CountedValues();
    if (m_Mode >= IdealDistributionMode && k > 0 && AnalysisPower(m_PercentilesPerValue, k) < 0)
        return AnalysisTr("XkEvaluator::Uncertainty", "Too many random variables");
    return QString();
}

void XkEvaluator::Uncertainty::SetSamplesText(int samples, bool withType)
{
    XkModel& model = m_Evaluator.Model();
    auto* named = dynamic_cast<XkNamedType*>(model.SymbolTable().PredefinedType(XkNamedType::SamplesId));
    const XkLocaleInfo* language = model.SymbolTable().Locales().Current();
    if (!named || !language)
        return;
    XkRTypeDefinition& definition = named->TypeDefinition();
    definition.SetText(QStringLiteral("1 #to %1").arg(qMax(samples, 1)), *language, ParseStored);
    if (withType)
        definition.HoldType(XkConstPtr<XkType>(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(qMax(samples, 1)))));
}

void XkEvaluator::Uncertainty::SetUncertaintyDimensionText()
{
    UpdateSampleCounts();
    int processSamples = 1;
    long long total = ExpectedSamples(processSamples);
    if (total < 0)
        total = 1;
    m_ProcessSamples = processSamples;
    if (total != m_SampleCount)
        SetSamplesText(int(total), false);
}

void XkEvaluator::Uncertainty::Initialize(bool& changed)
{
    XkModel& model = m_Evaluator.Model();
    const bool oldValid = m_Valid;
    const bool oldEnabled = m_Enabled;
    const int oldSamples = m_SampleCount;
    const XkConstPtr<XkType> oldType = m_DimensionType;
    m_DimensionType = XkConstPtr<XkType>();
    m_ProcessSamples = 0;
    const int k = CountedValues();
    m_Enabled = k > 0;
    m_Valid = k == 0;
    m_SampleCount = k == 0 ? 1 : 0;
    if (k > 0) {
        if (m_Mode < IdealDistributionMode) {
            m_SampleCount = 1;
            m_Valid = true;
        } else {
            UpdateSampleCounts();
            int processSamples = 1;
            const long long total = ExpectedSamples(processSamples);
            if (total > 0) {
                m_ProcessSamples = processSamples;
                m_Valid = true;
                m_SampleCount = int(total);
            }
        }
    }
    m_Active = m_Enabled;
    const bool wantsType = m_Enabled && m_Mode >= IdealDistributionMode;
    if (m_SampleCount != oldSamples || oldType.IsNull() == wantsType) {
        SetSamplesText(m_SampleCount, true);
        m_InstructionsRequested = true;
    }
    if (m_Valid && wantsType) {
        const auto* named
            = dynamic_cast<const XkNamedType*>(model.SymbolTable().PredefinedType(XkNamedType::SamplesId));
        if (named && named->TypePtr())
            m_DimensionType = XkConstPtr<XkType>(named->TypePtr());
        else
            m_DimensionType
                = XkConstPtr<XkType>(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(m_SampleCount)));
    }
    const bool typeChanged = oldType.Get() != m_DimensionType.Get()
        && (!oldType || !m_DimensionType || !(*oldType == *m_DimensionType));
    if (oldValid != m_Valid || oldEnabled != m_Enabled || typeChanged) {
        model.SetChangeFlag(XkModel::ImplicitDimensionsChanged);
        changed = true;
    }
    XkModelOwner& owner = model.Owner();
    if (oldEnabled == m_Enabled) {
        if (m_Enabled && oldValid != m_Valid)
            owner.OnUncertaintyValid(m_Valid);
    } else if (!m_Enabled) {
        owner.OnUncertaintyDisable();
    } else {
        owner.OnUncertaintyEnable(m_Valid);
        if (m_Valid)
            owner.OnUncertaintyReset(m_ProgressCounter, m_SampleCount);
    }
}

bool XkEvaluator::Uncertainty::TakeInstructionsRequest()
{
    const bool requested = m_InstructionsRequested;
    m_InstructionsRequested = false;
    return requested;
}

void XkEvaluator::Uncertainty::InitCounters()
{
    m_ProgressCounter = 0;
    XkModelGameSeam& game = *m_Evaluator.Model().Seams().Game;
    if (m_FixedSeed)
        m_CurrentSeed = m_InitialSeed;
    else if (game.Started() && game.IsClient())
        m_CurrentSeed = BoundedSeed(game.Seed());
    else
        m_InitialSeed = m_CurrentSeed;
}

void XkEvaluator::Uncertainty::InitCumRuns(int& total)
{
    total = m_Valid ? total * m_SampleCount : 0;
    m_CumulativeRuns = total;
}

void XkEvaluator::Uncertainty::NotifyReset()
{
    if (m_Enabled && m_Valid)
        m_Evaluator.Model().Owner().OnUncertaintyReset(m_ProgressCounter, m_SampleCount);
}

void XkEvaluator::Uncertainty::RunSimulation(int)
{
    Simulation& simulation = m_Evaluator.GetSimulation();
    // Every run after the first starts the simulation over.
    if (simulation.StepIdx() >= simulation.StepCount()) {
        simulation.SetStepIdx(0);
        m_Evaluator.Integrator().Reset(simulation.StartFutureStep());
    }
    simulation.Compute();
}

void XkEvaluator::Uncertainty::Compute(int position)
{
    Simulation& simulation = m_Evaluator.GetSimulation();
    const unsigned steps = unsigned(qMax(simulation.StepCount(), 0));
    // A run that resumes where it paused keeps its percentiles.
    const bool fresh = simulation.StepIdx() == 0 || simulation.StepIdx() >= simulation.StepCount();
    const bool processesAtMean = m_ProcessesAtMean || m_Mode == MeanValueMode;
    if (fresh) {
        for (XkRandomValue* process : m_Processes) {
            if (processesAtMean)
                process->SetMean();
            else
                process->AllocatePercentiles(steps);
        }
    }
    XkModelOwner& owner = m_Evaluator.Model().Owner();
    if (m_Mode == MeanValueMode) {
        if (fresh)
            for (XkRandomValue* value : m_RandomValues)
                value->SetMean();
        RunSimulation(position);
    } else if (m_Mode == RandomValueMode) {
        if (fresh) {
            for (XkRandomValue* value : m_RandomValues)
                value->SetPercentile(XkReal(DrawPercentile()), true);
            for (XkRandomValue* process : m_Processes)
                process->UpdatePercentiles(steps);
        }
        RunSimulation(position);
    } else if (HasDimensionType()) {
        m_DimensionPosition = position;
        m_RunIndex = 0;
        owner.OnUncertaintyReset(m_ProgressCounter, m_SampleCount);
        Recurse(0);
        if (!Running(m_Evaluator))
            return;
        owner.OnUncertaintyComplete();
    } else {
        RunSimulation(position);
    }
    if (m_Evaluator.Integrator().ExecuteAfterUncertainty()) {
        const XkImplicitDimensions& dimensions = m_Evaluator.ImplicitDimensions();
        m_Evaluator.Model().Seams().Archive->UpdateValues(dimensions.Count(), dimensions.CounterData());
    }
}

void XkEvaluator::Uncertainty::Recurse(size_t index)
{
    qCDebug(lcSimulation) << "Compute" << QStringLiteral("RunIdx=%1").arg(m_RunIndex);
    Simulation& simulation = m_Evaluator.GetSimulation();
    if (index >= m_RandomValues.size()) {
        const bool processesAtMean = m_ProcessesAtMean || m_Mode == MeanValueMode;
        const unsigned steps = unsigned(qMax(simulation.StepCount(), 0));
        for (int s = 0; s < m_ProcessSamples; ++s) {
            SetCounter(m_Evaluator, m_DimensionPosition, m_RunIndex);
            if (!processesAtMean)
                for (XkRandomValue* process : m_Processes)
                    process->UpdatePercentiles(steps);
            RunSimulation(m_DimensionPosition + 1);
            if (!Running(m_Evaluator))
                return;
            m_Evaluator.Model().Owner().OnUncertaintyAdvance(m_ProgressCounter, m_SampleCount);
            ++m_RunIndex;
            ++m_ProgressCounter;
        }
        return;
    }
    XkRandomValue& value = *m_RandomValues[index];
    const int n = m_PercentilesPerValue;
    for (int j = 0; j < n; ++j) {
        if (m_Mode == IdealDistributionMode) {
            // From the outside in: 0, n - 1, 1, n - 2, ..., ending in the middle.
            const int at = j % 2 == 0 ? j / 2 : n - 1 - j / 2;
            value.SetPercentile(XkReal(double(at + 1) / double(n + 1)), false);
        } else {
            value.SetPercentile(XkReal(DrawPercentile()), true);
        }
        Recurse(index + 1);
        if (!Running(m_Evaluator))
            return;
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
