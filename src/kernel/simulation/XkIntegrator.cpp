// XkIntegrator: filing of chunks, the execution passes and the time state.
#include "kernel/simulation/XkIntegrator.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "kernel/variables/XkNamedVariable.h"

#include <utility>

XkIntegrator::XkIntegrator(XkModel& model)
    : m_Model(&model)
    , m_Context(model)
    , m_SpecialStocks(model)
{ }

XkIntegrator::~XkIntegrator() = default;

QString XkIntegrator::IntegratorName(int index)
{
    switch (index) {
    case 0:
        return QCoreApplication::translate("XkIntegrator", "RK-2", "Integrator");
    case 1:
        return QCoreApplication::translate("XkIntegrator", "RK-3", "Integrator");
    case 2:
        return QCoreApplication::translate("XkIntegrator", "RK-4", "Integrator");
    default:
        return QCoreApplication::translate("XkIntegrator", "Euler", "Integrator");
    }
}

// ---- Predefined objects -------------------------------------------------------------------

void XkIntegrator::InitializePredefined(XkNamedType& horizon, XkNamedVariable& time, XkNamedVariable& timeStep,
    XkNamedVariable& startTime, XkNamedVariable& startFuture, XkNamedVariable& exchangeRate)
{
    m_HorizonType = &horizon;
    m_TimeVariable = &time;
    m_TimeStepVariable = &timeStep;
    m_StartTimeVariable = &startTime;
    m_StartFutureVariable = &startFuture;
    m_ExchangeRateVariable = &exchangeRate;
}

void XkIntegrator::FetchPredefined()
{
    if (m_TimeVariable)
        return;
    const XkSymbolTable& table = m_Model->SymbolTable();
    const auto variable = [&table](int id) { return dynamic_cast<XkNamedVariable*>(table.PredefinedVariable(id)); };
    m_HorizonType = dynamic_cast<XkNamedType*>(table.PredefinedType(XkNamedType::HorizonId));
    m_TimeVariable = variable(XkBuiltInVariables::TimeId);
    m_TimeStepVariable = variable(XkBuiltInVariables::TimeStepId);
    m_StartTimeVariable = variable(XkBuiltInVariables::StartTimeId);
    m_StartFutureVariable = variable(XkBuiltInVariables::StartFutureId);
    m_ExchangeRateVariable = variable(XkBuiltInVariables::ExchangeRateId);
}

namespace {

const XkType* IntegratorWelldefinedType(const XkNamedType* type)
{
    return type && type->WelldefinedStructure() ? type->TypePtr() : nullptr;
}

bool IntegratorWelldefined(const XkNamedVariable* variable)
{
    return variable && variable->WelldefinedStructure();
}

// The private representation of a variable's value, written in place.
XkValue::RValue* IntegratorValueOf(const XkNamedVariable* variable)
{
    if (!variable)
        return nullptr;
    return const_cast<XkValue::RValue*>(variable->VariableDefinition().Value().Get());
}

XkReal IntegratorReadReal(const XkValue::RValue* value)
{
    return value ? value->CastToReal() : XkReal(XkReal::NativeEmpty);
}

} // namespace

XkValue::RValue* XkIntegrator::IntegratorStepValue() const
{
    return IntegratorValueOf(m_TimeStepVariable);
}

XkValue* XkIntegrator::IntegratorStepHandle() const
{
    return m_TimeStepVariable ? const_cast<XkValue*>(&m_TimeStepVariable->VariableDefinition().Value()) : nullptr;
}

XkValue::RValue* XkIntegrator::TimeValue() const
{
    return IntegratorWelldefined(m_TimeVariable) ? IntegratorValueOf(m_TimeVariable) : nullptr;
}

void XkIntegrator::StoreStepZero(XkReal& time, XkReal& timeStep)
{
    XkValue::RValue* timeValue = TimeValue();
    XkValue::RValue* stepValue = IntegratorValueOf(m_TimeStepVariable);
    if (const XkType* horizon = m_Context.horizon) {
        if (timeValue && horizon->Cardinality() > 0)
            horizon->ValueAt(0, *timeValue);
        if (stepValue && horizon->Cardinality() > 0)
            horizon->StepAt(0, *stepValue);
    }
    time = IntegratorReadReal(timeValue);
    timeStep = IntegratorReadReal(stepValue);
}

void XkIntegrator::ChooseSetterAndWriteStartTime()
{
    m_SetSecondsPerMonth = &XkIntegrator::SetSecondsPerMonth_Dummy;
    if (!IntegratorWelldefined(m_TimeVariable))
        return;
    const XkValue& time = m_TimeVariable->VariableDefinition().Value();
    const XkUnit unit = time.IsNull() ? XkUnit() : time->Type().Unit();
    if (!unit.IsNull() && unit->IsPoint()) {
        if (unit->Compatible(XkUnit::c_MonthId, true))
            m_SetSecondsPerMonth = &XkIntegrator::SetSecondsPerMonth_XkMonth;
        else if (unit->Compatible(XkUnit::c_SecondId, true))
            m_SetSecondsPerMonth = &XkIntegrator::SetSecondsPerMonth_XkTime;
    }
    const XkType* horizon = m_Context.horizon;
    if (!horizon || horizon->Cardinality() == 0)
        return;
    if (XkValue::RValue* value = IntegratorValueOf(m_TimeVariable))
        horizon->ValueAt(0, *value);
    if (XkValue::RValue* value = IntegratorValueOf(m_TimeStepVariable))
        horizon->StepAt(0, *value);
    if (XkValue::RValue* value = IntegratorValueOf(m_StartTimeVariable))
        horizon->ValueAt(0, *value);
}

// ---- Collection -----------------------------------------------------------------------------

void XkIntegrator::Initialize()
{
    FetchPredefined();
    m_Context.SetHorizon(IntegratorWelldefinedType(m_HorizonType));
    InitializeExchangeRates(m_Context, *m_Model);
    ChooseSetterAndWriteStartTime();
    if (IntegratorWelldefined(m_TimeVariable)) {
        if (m_Context.horizon && m_Context.horizon->Family() == RealFamily)
            Reset(0);
        else
            ResetDiscrete(0);
    }
    m_Dynamic = false;
    m_RandomValues = false;
    m_GameDecisions = false;
    for (ChunkList& list : m_Lists)
        list.Restart();
    for (LevelList& list : m_ContinuousLevels)
        list.Restart();
    for (FlowList& list : m_Flows)
        list.Restart();
    m_AutoIntegrators.Restart();
    // The packed run holds what the old filing listed.
    UnpackRun();
    for (auto& list : m_StagedStocks)
        list.clear();
    for (auto& list : m_StagedVariables)
        list.clear();
    m_CurrentObject = nullptr;
    m_ExplicitHistoryPhase = false;
}

void XkIntegrator::Finalize()
{
    // The lists are terminated at every append.
    FetchPredefined();
    ChooseSetterAndWriteStartTime();
    bool staged = false;
    for (const auto& list : m_StagedStocks)
        staged = staged || !list.isEmpty();
    for (const auto& list : m_StagedVariables)
        staged = staged || !list.isEmpty();
    // Staged stocks are integrated by Euler only.
    if (staged)
        SetIntegratorIndex(-1);
    m_CurrentObject = nullptr;
}

bool XkIntegrator::AddAfterRun(Chunk& chunk)
{
    if (chunk.Flags & c_AfterUncertainty) {
        m_Lists[AfterUncertaintyList].Append(chunk);
        return true;
    }
    if (chunk.Flags & c_AfterSimulation) {
        m_Lists[AfterSimulationList].Append(chunk);
        return true;
    }
    return false;
}

void XkIntegrator::NoteFlags(const Chunk& chunk)
{
    m_RandomValues = m_RandomValues || (chunk.Flags & Chunk::Stochastic);
    m_GameDecisions = m_GameDecisions || (chunk.Flags & c_GameDecisions);
}

void XkIntegrator::AddConstant(Chunk& chunk)
{
    if (!AddAfterRun(chunk))
        m_Lists[ConstantList].Append(chunk);
    if (chunk.Flags & Chunk::ExplicitHistory)
        SetDynamic();
}

void XkIntegrator::AddIndependant(Chunk& chunk)
{
    if (!AddAfterRun(chunk))
        m_Lists[IndependentList].Append(chunk);
    NoteFlags(chunk);
    if (chunk.Flags & (Chunk::ExplicitHistory | Chunk::Dynamic))
        SetDynamic();
}

void XkIntegrator::NoteHistoryDependence(const Chunk& chunk)
{
    if (!(chunk.Flags & c_NonStaticForHistory) || !m_CurrentObject)
        return;
    XkDefinition* definition = m_CurrentObject->DefinitionPtr();
    if (!definition)
        return;
    XkNamedObject* owner = chunk.Definition() ? &chunk.Definition()->Owner() : m_CurrentObject;
    const XkSymbolTable& table = m_Model->SymbolTable();
    const QString name = table.Locales().Current()
        ? table.Name(*owner, *table.Locales().Current(), XkNameFormat::InputDefinitionFormat(), nullptr, owner)
        : owner->Name();
    definition->AddErrorInfo(XkDefinitionErrorInfo(definition,
        tr("Explicit time series depends on non-static variable %1").arg(name), XkSourceLocation(), c_NoteCategory,
        -1));
}

void XkIntegrator::AddDependant(Chunk& chunk)
{
    if (m_ExplicitHistoryPhase) {
        NoteHistoryDependence(chunk);
        m_Lists[StaticDependentList].Append(chunk);
        SetDynamic();
    } else {
        if (!AddAfterRun(chunk))
            m_Lists[DynamicDependentList].Append(chunk);
        if (chunk.Flags & Chunk::Dynamic)
            SetDynamic();
    }
    NoteFlags(chunk);
}

void XkIntegrator::AddDependantFlow(Chunk& chunk)
{
    m_Lists[DependentFlowList].Append(chunk);
    NoteFlags(chunk);
}

void XkIntegrator::AddProbe(Chunk& chunk)
{
    m_Lists[ProbeList].Append(chunk);
}

void XkIntegrator::SetDynamic()
{
    if (m_Dynamic)
        return;
    m_Dynamic = true;
    if (!m_Model->Evaluator().GetSimulation().Dynamic())
        m_Model->SetChangeFlag(XkModel::ImplicitDimensionsChanged);
}

void XkIntegrator::AddFlow(XkVariableDefinition::FlowDefinition& flow, FlowCategory category)
{
    if (!flow.Welldefined())
        return;
    m_Flows[category].Append(flow);
    SetDynamic();
    flow.SetFlag(c_FlowOfExplicitHistory, flow.Whole().HasExplicitHistory());
}

void XkIntegrator::AddContinuousLevel(XkVariableDefinition::FlowDefinitions::RFlowDefinitions& level, bool history)
{
    m_ContinuousLevels[history ? 1 : 0].Append(level);
}

void XkIntegrator::AddStagedStock(bool continuous, XkVariableDefinition::FlowDefinitions::RFlowDefinitions& level)
{
    m_StagedStocks[continuous ? 1 : 0].append(&level);
    SetDynamic();
}

void XkIntegrator::AddStagedVariable(int list, XkNamedVariable& variable)
{
    Q_ASSERT(list >= 0 && list < 3);
    m_StagedVariables[list].append(&variable);
}

// ---- Circles ----------------------------------------------------------------------------------

void XkIntegrator::AddDefinitionToUnshare(XkDefinition& definition)
{
    m_ToUnshare.push_back(&definition);
}

void XkIntegrator::AddDefinitionToRemoveVectorOp(XkDefinition& definition)
{
    m_ToRemoveVectorOp.insert(&definition);
}

namespace {

// Calls the operation on every element definition the filed definition
// stands for (an element definition, or a variable's whole element part).
template <class Operation> void IntegratorForEachElement(XkDefinition& definition, Operation operation)
{
    if (auto* element = dynamic_cast<XkVariableDefinition::ElementDefinition*>(&definition)) {
        operation(*element);
    } else if (auto* variable = dynamic_cast<XkVariableDefinition*>(&definition)) {
        for (const auto& part : variable->ElementPart().Definitions())
            operation(*part);
    }
}

// Dirty marks on every definition (last filed first), the operation on
// each, then clean marks; the switch is set throughout and restored on
// every exit.
template <class Operation>
void IntegratorRecompile(const std::vector<XkDefinition*>& definitions, bool& flag, Operation operation)
{
    const bool saved = std::exchange(flag, true);
    try {
        for (auto it = definitions.rbegin(); it != definitions.rend(); ++it)
            (*it)->ImplicitSinksBecomeDirty();
        for (XkDefinition* definition : definitions)
            IntegratorForEachElement(*definition, operation);
        for (XkDefinition* definition : definitions)
            definition->ImplicitSinksBecomeClean(64);
    } catch (...) {
        flag = saved;
        throw;
    }
    flag = saved;
}

} // namespace

bool XkIntegrator::CompiledWithVectorOp(const XkDefinition& definition) const
{
    bool found = false;
    IntegratorForEachElement(const_cast<XkDefinition&>(definition),
        [&found](XkVariableDefinition::ElementDefinition& element) { found = found || element.VectorOp() != 0; });
    return found;
}

void XkIntegrator::UnshareCode()
{
    const std::vector<XkDefinition*> filed = std::exchange(m_ToUnshare, {});
    IntegratorRecompile(filed, XkVariableDefinition::s_UnsharingCode,
        [](XkVariableDefinition::ElementDefinition& element) { element.CompileIndividualChunks(); });
}

void XkIntegrator::RemoveVectorOp()
{
    const QSet<XkDefinition*> filed = std::exchange(m_ToRemoveVectorOp, {});
    IntegratorRecompile(std::vector<XkDefinition*>(filed.cbegin(), filed.cend()),
        XkFunction::ExpressionDimensions::c_BreakingVectorOpCircle,
        [](XkVariableDefinition::ElementDefinition& element) {
            if (element.VectorOp())
                element.RemoveVectorOp();
        });
}

// ---- Execution ------------------------------------------------------------------------------

namespace {

// Runs the chunks of a list that pass the test; the walk allocates nothing.
template <class Test> void IntegratorRun(const XkIntegrator::ChunkList& list, XkFunction::RuntimeContext& context,
    Test test)
{
    for (XkFunction::Chunk* chunk = list.First(); chunk; chunk = XkIntegrator::ChunkList::Next(*chunk)) {
        if (test(chunk->Flags))
            chunk->Execute(context);
    }
}

void IntegratorRunAll(const XkIntegrator::ChunkList& list, XkFunction::RuntimeContext& context)
{
    IntegratorRun(list, context, [](uint32_t) { return true; });
}

constexpr uint32_t c_IntegratorGameInput = XkFunction::Chunk::DependsOnGameInput;
constexpr uint32_t c_IntegratorStockInitial = XkFunction::Chunk::StockInitialValue;

} // namespace

void XkIntegrator::ExecuteConstants()
{
    ++m_Counts.Constants;
    m_Historical = true;
    IntegratorRunAll(m_Lists[ConstantList], m_Context);
}

void XkIntegrator::ExecuteInitialCode()
{
    ++m_Counts.InitialCode;
    m_Historical = true;
    IntegratorRunAll(m_Lists[ConstantList], m_Context);
    IntegratorRunAll(m_Lists[IndependentList], m_Context);
    IntegratorRunAll(m_Lists[StaticDependentList], m_Context);
    m_Model->CopyCompleteValuesToArchive();
    m_Model->CopyStaticValuesFromArchive(true);
    IntegratorRunAll(m_Lists[DynamicDependentList], m_Context);
}

void XkIntegrator::Execute(bool firstPass, bool historical)
{
    ++m_Counts.Executed;
    m_Historical = historical;
    XkFunction::RuntimeContext& context = m_Context;
    if (firstPass) {
        m_Model->SymbolTable().ResetExecutionTimes();
        context.initialPass = false;
        IntegratorRunAll(m_Lists[ConstantList], context);
        IntegratorRunAll(m_Lists[IndependentList], context);
        IntegratorRunAll(m_Lists[StaticDependentList], context);
        context.initialPass = true;
        m_Model->CopyCompleteValuesToArchive();
        m_Model->CopyStaticValuesFromArchive(true);
        IntegratorRunAll(m_Lists[IndependentList], context);
        IntegratorRunAll(m_Lists[StaticDependentList], context);
        m_Model->CopyCompleteValuesToArchive();
        IntegratorRunAll(m_Lists[IndependentList], context);
        IntegratorRunAll(m_Lists[DynamicDependentList], context);
        IntegratorRunAll(m_Lists[DependentFlowList], context);
        return;
    }
    const auto everyStep = [](uint32_t flags) { return (flags & c_EveryStep) != 0; };
    const bool game = m_Model->Seams().Game->Started();
    // A historical step also runs the stocks' initial values, whose mark
    // the game's set-up moves: those steps walk the lists.
    if (m_Packed && !game && !historical) {
        RunPass(IndependentEveryStep);
        RunPass(StaticDependentEveryStep);
        m_Model->CopyStaticValuesFromArchive(historical);
        RunPass(DynamicDependentEveryStep);
        RunPass(DependentFlowEveryStep);
        return;
    }
    if (game) {
        // Chunks fed by players' decisions run again in every step.
        const auto gameStep = [](uint32_t flags) {
            return (flags & c_EveryStep)
                || ((flags & c_IntegratorGameInput) && !(flags & c_IntegratorStockInitial));
        };
        IntegratorRun(m_Lists[IndependentList], context, gameStep);
        IntegratorRun(m_Lists[StaticDependentList], context,
            [&](uint32_t flags) { return gameStep(flags) && !(flags & Chunk::ExplicitHistory); });
        m_Model->CopyStaticValuesFromArchive(historical);
        IntegratorRun(m_Lists[DynamicDependentList], context, gameStep);
        IntegratorRun(m_Lists[DependentFlowList], context, gameStep);
        return;
    }
    IntegratorRun(m_Lists[IndependentList], context, everyStep);
    IntegratorRun(m_Lists[StaticDependentList], context,
        [](uint32_t flags) { return (flags & c_EveryStep) && !(flags & Chunk::ExplicitHistory); });
    m_Model->CopyStaticValuesFromArchive(historical);
    // In historical steps the stocks' initial values are computed again.
    const uint32_t dependentBits = historical ? (c_EveryStep | c_IntegratorStockInitial) : c_EveryStep;
    IntegratorRun(m_Lists[DynamicDependentList], context,
        [dependentBits](uint32_t flags) { return (flags & dependentBits) != 0; });
    IntegratorRun(m_Lists[DependentFlowList], context, everyStep);
}

void XkIntegrator::ExecuteSubstep(const XkReal& time)
{
    if (XkValue::RValue* value = TimeValue())
        *value = time;
    if (m_Packed) {
        RunPass(IndependentSubPhase);
        RunPass(DynamicDependentSubPhase);
        RunPass(DependentFlowSubPhase);
        return;
    }
    const auto subPhase = [](uint32_t flags) { return (flags & c_EverySubPhase) != 0; };
    IntegratorRun(m_Lists[IndependentList], m_Context, subPhase);
    IntegratorRun(m_Lists[DynamicDependentList], m_Context, subPhase);
    IntegratorRun(m_Lists[DependentFlowList], m_Context, subPhase);
}

void XkIntegrator::ExecuteProbes()
{
    ++m_Counts.ProbeRuns;
    IntegratorRunAll(m_Lists[ProbeList], m_Context);
}

bool XkIntegrator::ExecuteAfterSimulation()
{
    IntegratorRunAll(m_Lists[AfterSimulationList], m_Context);
    return !m_Lists[AfterSimulationList].IsEmpty();
}

bool XkIntegrator::ExecuteAfterUncertainty()
{
    IntegratorRunAll(m_Lists[AfterUncertaintyList], m_Context);
    return !m_Lists[AfterUncertaintyList].IsEmpty();
}

// ---- Time state -------------------------------------------------------------------------------

void XkIntegrator::Reset(int startFutureStep)
{
    FetchPredefined();
    XkReal time;
    XkReal timeStep;
    StoreStepZero(time, timeStep);
    m_Context.Reset(TimeValue(), startFutureStep, double(time), double(timeStep));
    (this->*m_SetSecondsPerMonth)(time);
}

void XkIntegrator::ResetDiscrete(int startFutureStep)
{
    FetchPredefined();
    XkReal time;
    XkReal timeStep;
    StoreStepZero(time, timeStep);
    m_Context.ResetDiscrete(TimeValue(), startFutureStep, double(time), double(timeStep));
    m_Context.eraStep = startFutureStep;
}

void XkIntegrator::SetSecondsPerMonth_Dummy(const XkReal&)
{
    m_Context.secondsPerMonth = XkReal::NativeIndefinite;
}

void XkIntegrator::SetSecondsPerMonth_XkMonth(const XkReal& time)
{
    SetSecondsPerMonth_XkMonth(m_Context, double(time));
}

void XkIntegrator::SetSecondsPerMonth_XkTime(const XkReal& time)
{
    SetSecondsPerMonth_XkTime(m_Context, double(time));
}

// ---- Game input -------------------------------------------------------------------------------

template <class Visit> void XkIntegrator::ForEachListed(Visit visit)
{
    for (ChunkListId list : { ConstantList, IndependentList, StaticDependentList, DynamicDependentList,
             DependentFlowList })
        m_Lists[list].ForEach(visit);
}

void XkIntegrator::SetDependsOnGameInput()
{
    ClearDependsOnGameInput();
    const XkSymbolTable& table = m_Model->SymbolTable();
    for (XkNamedObject* object = table.FirstOfKind(XkNamedObject::VariableObject); object;
         object = object->NextOfKind()) {
        auto* variable = dynamic_cast<XkNamedVariable*>(object);
        if (!variable)
            continue;
        XkVariableDefinition& definition = variable->VariableDefinition();
        if (definition.DecisionMaker() >= 0)
            definition.Chunks().SetDependsOnGameInput();
        if (definition.Flows() || definition.TestFlag(XkVariableDefinition::c_SpecialStock))
            definition.Chunks().SetStockInit();
    }
    ForEachListed([](Chunk& chunk) { chunk.ComputeDependsOnGameInput(); });
}

void XkIntegrator::ClearDependsOnGameInput()
{
    ForEachListed([](Chunk& chunk) { chunk.Flags &= ~c_GameInputMarks; });
}

// ---- Inspection -------------------------------------------------------------------------------

QList<XkFunction::Chunk*> XkIntegrator::ChunksOf(ChunkListId list) const
{
    QList<Chunk*> result;
    m_Lists[list].ForEach([&result](Chunk& chunk) { result.append(&chunk); });
    return result;
}

QList<XkVariableDefinition::FlowDefinition*> XkIntegrator::FlowsOf(FlowCategory category) const
{
    QList<XkVariableDefinition::FlowDefinition*> result;
    m_Flows[category].ForEach([&result](XkVariableDefinition::FlowDefinition& flow) { result.append(&flow); });
    return result;
}

QList<XkVariableDefinition::AutoIntegrator*> XkIntegrator::AutoIntegrators() const
{
    QList<XkVariableDefinition::AutoIntegrator*> result;
    m_AutoIntegrators.ForEach([&result](XkVariableDefinition::AutoIntegrator& integral) { result.append(&integral); });
    return result;
}

QList<XkVariableDefinition::FlowDefinitions::RFlowDefinitions*> XkIntegrator::ContinuousLevels(bool history) const
{
    QList<XkVariableDefinition::FlowDefinitions::RFlowDefinitions*> result;
    m_ContinuousLevels[history ? 1 : 0].ForEach(
        [&result](XkVariableDefinition::FlowDefinitions::RFlowDefinitions& level) { result.append(&level); });
    return result;
}
