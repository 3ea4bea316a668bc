// Moving a model from one time step to the next: each flow adds its rate to
// its stock or drains it by the stock's element kind, Euler's method and
// the Runge-Kutta methods of order 2, 3 and 4 over the continuous real
// flows, the stage shift of staged stocks, the special stocks' step and the
// time state of the run.
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

namespace {

using FlowIntegrationFlow = XkVariableDefinition::FlowDefinition;

// The stock's current value, changed in place.
XkValue::RValue* FlowIntegrationStock(const FlowIntegrationFlow& flow)
{
    const XkValue& value = flow.Whole().Variable().CurrentValue();
    return value.IsNull() ? nullptr : const_cast<XkValue::RValue*>(value.Get());
}

// The rate; a flow without a value reads as the empty error.
const XkValue::RValue& FlowIntegrationRate(const FlowIntegrationFlow& flow)
{
    static const XkValue empty = XkErrorType::EmptyValue();
    const XkValue& value = flow.FlowValue();
    return value.IsNull() ? *empty : *value;
}

// dt * weight: the empty real for a marked time step; an indefinite one
// stays indefinite.
XkReal FlowIntegrationSpan(double dt, double weight)
{
    if (XkReal::IsEmptyCoded(dt))
        return XkReal(XkReal::NativeEmpty);
    if (XkReal::IsNaN(dt))
        return XkReal(XkReal::NativeIndefinite);
    return XkReal(dt * weight);
}

} // namespace

// ---- Per element kind ------------------------------------------------------------------------

void FlowIntegrationFlow::IntegrateRealInflow(const double& dt, const double& weight)
{
    XkValue::RValue* stock = FlowIntegrationStock(*this);
    if (!stock)
        return;
    const XkValue::RValue& rate = FlowIntegrationRate(*this);
    const XkReal factor = FlowIntegrationSpan(dt, weight);
    if (rate.Dimensions().Count() > 0 && stock->IsStaged()) {
        unsigned stages = 0;
        unsigned locked = 0;
        rate.Dimensions()->GetStagesBits(stages, locked);
        XkModel* model = Model();
        if (stages != 0 && model) {
            // The inflow enters one stage along: a copy moves, the rate
            // stays as computed.
            XkValue moved = m_Value;
            moved.MakeUnshared();
            const_cast<XkValue::RValue*>(moved.Get())->NextStage(model->Integrator(), XkReal(weight), stages);
            stock->AccumulateReal(*moved, factor);
            return;
        }
    }
    stock->AccumulateReal(rate, factor);
}

void FlowIntegrationFlow::IntegrateRealOutflow(const double& dt, const double& weight)
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainReal(FlowIntegrationRate(*this), FlowIntegrationSpan(dt, weight));
}

void FlowIntegrationFlow::IntegrateDiscreteRealInflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->AccumulateReal(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateDiscreteRealOutflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainReal(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateIntInflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->AccumulateInt(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateIntOutflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainInt(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateLogicalInflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->AccumulateLogical(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateLogicalOutflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainLogical(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateStringInflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->AccumulateString(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateStringOutflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainString(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateErrorInflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->AccumulateError(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateErrorOutflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainError(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateMixedInflow(const XkValue& dt, const XkReal& weight)
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->AccumulateMixed(FlowIntegrationRate(*this), dt.IsNull() ? dt : XkValue::Mul(dt, weight));
}

void FlowIntegrationFlow::IntegrateMixedOutflow(const XkValue& dt, const XkReal& weight)
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainMixed(FlowIntegrationRate(*this), dt.IsNull() ? dt : XkValue::Mul(dt, weight));
}

void FlowIntegrationFlow::IntegrateDiscreteMixedInflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->AccumulateMixed(FlowIntegrationRate(*this));
}

void FlowIntegrationFlow::IntegrateDiscreteMixedOutflow()
{
    if (XkValue::RValue* stock = FlowIntegrationStock(*this))
        stock->DrainMixed(FlowIntegrationRate(*this));
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::AllocateTempIntegrData(int n)
{
    const XkValue& value = m_pWhole->Variable().CurrentValue();
    if (value.IsNull())
        m_Data.Free();
    else
        m_Data.Allocate(value, n);
}

// ---- Temporary data and level operations ------------------------------------------------------

namespace {

// The Runge-Kutta weights as the nearest doubles.
constexpr double c_OneThird = 1.0 / 3.0;
constexpr double c_TwoThirds = 2.0 / 3.0;
constexpr double c_OneSixth = 1.0 / 6.0;

// A level without a value reads as the empty error.
XkValue::RValue& LevelSlot(XkVariableDefinition::IntegrationData& data, int i)
{
    static const XkValue empty = XkErrorType::EmptyValue();
    if (i >= data.Count() || data[i].IsNull())
        return const_cast<XkValue::RValue&>(*empty);
    return const_cast<XkValue::RValue&>(*data[i]);
}

} // namespace

template <class Visit> void XkIntegrator::ForEachLevelData(Visit visit)
{
    if (m_Packed) {
        // The packed levels have their own walk.
        const size_t count = m_Historical ? m_UnpackedLevelsWithoutHistory : m_UnpackedLevels.size();
        for (size_t n = 0; n < count; ++n)
            visit(*m_UnpackedLevels[n]);
    } else {
        const auto levels = [&](LevelList& list) {
            for (auto* level = list.First(); level; level = LevelList::Next(*level))
                visit(level->Data());
        };
        levels(m_ContinuousLevels[0]);
        if (!m_Historical)
            levels(m_ContinuousLevels[1]);
    }
    for (auto* integral = m_AutoIntegrators.First(); integral; integral = AutoIntegratorList::Next(*integral))
        visit(integral->Data());
}

void XkIntegrator::SaveLevels(int i)
{
    ForEachLevelData([i](XkVariableDefinition::IntegrationData& data) { LevelSlot(data, i).AssignNumber(LevelSlot(data, 0)); });
    PackedSave(i);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.SaveLevels(i);
}

void XkIntegrator::RestoreLevels(int i)
{
    ForEachLevelData([i](XkVariableDefinition::IntegrationData& data) { LevelSlot(data, 0).AssignNumber(LevelSlot(data, i)); });
    PackedRestore(i);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.RestoreLevels(i);
}

void XkIntegrator::SetNetFlows(int i, int j)
{
    ForEachLevelData([i, j](XkVariableDefinition::IntegrationData& data) {
        LevelSlot(data, i).AssignDifference(LevelSlot(data, 0), LevelSlot(data, j));
    });
    PackedSetNetFlows(i, j, nullptr);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.SetNetFlows(i, j);
}

void XkIntegrator::SetNetFlows(int i, int j, const XkReal& factor)
{
    ForEachLevelData([&](XkVariableDefinition::IntegrationData& data) {
        LevelSlot(data, i).AssignDifference(LevelSlot(data, 0), LevelSlot(data, j), factor);
    });
    PackedSetNetFlows(i, j, &factor);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.SetNetFlows(i, j, factor);
}

void XkIntegrator::IncNetFlows(int i, int j)
{
    ForEachLevelData([i, j](XkVariableDefinition::IntegrationData& data) {
        LevelSlot(data, i).IntegrateDifference(LevelSlot(data, 0), LevelSlot(data, j));
    });
    PackedIncNetFlows(i, j, nullptr);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.IncNetFlows(i, j);
}

void XkIntegrator::IncNetFlows(int i, int j, const XkReal& factor)
{
    ForEachLevelData([&](XkVariableDefinition::IntegrationData& data) {
        LevelSlot(data, i).IntegrateDifference(LevelSlot(data, 0), LevelSlot(data, j), factor);
    });
    PackedIncNetFlows(i, j, &factor);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.IncNetFlows(i, j, factor);
}

void XkIntegrator::IncLevels(int i)
{
    ForEachLevelData([i](XkVariableDefinition::IntegrationData& data) { LevelSlot(data, 0).AccumulateReal(LevelSlot(data, i)); });
    PackedIncLevels(i, nullptr);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.IncLevels(i);
}

void XkIntegrator::IncLevels(int i, const XkReal& factor)
{
    ForEachLevelData([&](XkVariableDefinition::IntegrationData& data) {
        LevelSlot(data, 0).AccumulateReal(LevelSlot(data, i), factor);
    });
    PackedIncLevels(i, &factor);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.IncLevels(i, factor);
}

int XkIntegrator::TempValCount() const
{
    switch (m_IntegratorIndex) {
    case 0:
        return 1;
    case 1:
    case 2:
        return 2;
    default:
        return 0;
    }
}

int XkIntegrator::SubPhaseCount() const
{
    return m_IntegratorIndex >= 0 && m_IntegratorIndex <= 2 ? m_IntegratorIndex + 2 : 1;
}

void XkIntegrator::BeginIntegrate()
{
    ++m_IntegrateDepth;
    m_Context.subPhase = 0;
    m_Context.subPhaseCount = SubPhaseCount();
    const int slotCount = TempValCount();
    UnpackRun();
    for (int list = 0; list < 2; ++list)
        for (auto* level = m_ContinuousLevels[list].First(); level; level = LevelList::Next(*level)) {
            if (slotCount > 0 && !(m_PackRuns && PackLevel(*level, list, slotCount))) {
                level->AllocateTempIntegrData(slotCount);
                AddUnpackedLevel(level->Data(), list);
            } else {
                level->FreeTempIntegrData();
            }
        }
    for (auto* integral = m_AutoIntegrators.First(); integral; integral = AutoIntegratorList::Next(*integral))
        integral->AllocateTempIntegrData(slotCount);
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.AllocateTempIntegrData(slotCount, m_Context.step == 0);
    if (m_PackRuns)
        PackRun();
}

void XkIntegrator::EndIntegrate()
{
    // The recovery after an exception ends integration whether or not it
    // had begun.
    if (m_IntegrateDepth > 0)
        --m_IntegrateDepth;
    UnpackRun();
    for (LevelList& list : m_ContinuousLevels)
        for (auto* level = list.First(); level; level = LevelList::Next(*level))
            level->FreeTempIntegrData();
    for (auto* integral = m_AutoIntegrators.First(); integral; integral = AutoIntegratorList::Next(*integral))
        integral->FreeTempIntegrData();
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.FreeTempIntegrData();
}

// ---- Flows and auto levels ------------------------------------------------------------------

template <class Integrate> void XkIntegrator::IntegrateLevels(FlowCategory category, Integrate integrate)
{
    if (m_Historical)
        return;
    for (auto* flow = m_Flows[category].First(); flow; flow = FlowList::Next(*flow))
        integrate(*flow);
}

void XkIntegrator::IntegrateAutoLevels(const XkReal& span)
{
    static const XkValue empty = XkErrorType::EmptyValue();
    for (auto* integral = m_AutoIntegrators.First(); integral; integral = AutoIntegratorList::Next(*integral)) {
        const XkValue& value = integral->Value();
        if (value.IsNull())
            continue;
        const XkValue& current = integral->Definition().Variable().CurrentValue();
        const_cast<XkValue::RValue*>(value.Get())->AccumulateReal(current.IsNull() ? *empty : *current, span);
    }
    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.Integrate(span);
}

void XkIntegrator::IntegrateContinuousReal(FlowCategory category, double dt, double weight)
{
    if (m_Historical)
        return;
    if (m_Packed) {
        IntegratePackedFlows(category, FlowIntegrationSpan(dt, weight), dt, weight);
        return;
    }
    if (category == ContinuousRealOutflow)
        IntegrateLevels(category, [dt, weight](FlowIntegrationFlow& flow) { flow.IntegrateRealOutflow(dt, weight); });
    else
        IntegrateLevels(category, [dt, weight](FlowIntegrationFlow& flow) { flow.IntegrateRealInflow(dt, weight); });
}

void XkIntegrator::ContinuousRealFlows(double h, double weight)
{
    IntegrateContinuousReal(ContinuousRealOutflow, h, weight);
    IntegrateContinuousReal(ContinuousRealInflow, h, weight);
    // The last Runge-Kutta span is h / 6 as divided, not h times 1/6.
    IntegrateAutoLevels(weight == c_OneSixth ? FlowIntegrationSpan(h / 6, 1.0) : FlowIntegrationSpan(h, weight));
}

namespace {
// t + d by the time state's rule: a marked sum keeps t unless t is marked.
XkReal IntegratorTimePlus(double t, double d)
{
    const double sum = t + d;
    if (XkReal::IsEmptyCoded(sum) || XkReal::IsEmptyCoded(t) || XkReal::IsEmptyCoded(d))
        return XkReal(XkReal::IsEmptyCoded(t) ? d : t);
    return XkReal(sum);
}
} // namespace

void XkIntegrator::ExecuteSubPhase(int phase)
{
    const double t = m_Context.time;
    const double h = m_Context.timeStep;
    const double half = XkReal::IsEmptyCoded(h) ? h : h / 2;
    switch (m_IntegratorIndex) {
    case 0: // Heun
        if (phase == 0) {
            SaveLevels(1);
            ContinuousRealFlows(h, 1.0);
            SetNetFlows(1, 1, XkReal(-0.5));
        } else {
            ExecuteSubstep(IntegratorTimePlus(t, h));
            IncLevels(1);
            ContinuousRealFlows(h, 0.5);
        }
        break;
    case 1: // Kutta's third order
        if (phase == 0) {
            SaveLevels(2);
            ContinuousRealFlows(h, 0.5);
            SetNetFlows(1, 2, XkReal(6.0));
        } else if (phase == 1) {
            ExecuteSubstep(IntegratorTimePlus(t, half));
            IncLevels(1, XkReal(-0.5));
            ContinuousRealFlows(h, 2.0);
            IncNetFlows(1, 2, XkReal(2.0));
        } else {
            ExecuteSubstep(IntegratorTimePlus(t, h));
            RestoreLevels(2);
            ContinuousRealFlows(h, c_OneSixth);
            IncLevels(1, XkReal(c_OneSixth));
        }
        break;
    case 2: // classical
        if (phase == 0) {
            SaveLevels(2);
            ContinuousRealFlows(h, 0.5);
            SetNetFlows(1, 2, XkReal(c_OneThird));
        } else if (phase == 1) {
            ExecuteSubstep(IntegratorTimePlus(t, half));
            RestoreLevels(2);
            ContinuousRealFlows(h, 0.5);
            IncNetFlows(1, 2, XkReal(c_TwoThirds));
        } else if (phase == 2) {
            ExecuteSubstep(IntegratorTimePlus(t, half));
            RestoreLevels(2);
            ContinuousRealFlows(h, 1.0);
            IncNetFlows(1, 2, XkReal(c_OneThird));
        } else {
            ExecuteSubstep(IntegratorTimePlus(t, h));
            RestoreLevels(2);
            ContinuousRealFlows(h, c_OneSixth);
            IncLevels(1);
        }
        break;
    default:
        break;
    }
}

// ---- Stages -----------------------------------------------------------------------------------

void XkIntegrator::NextStage(bool continuous, const XkReal& factor)
{
    for (auto* level : m_StagedStocks[continuous ? 1 : 0]) {
        const XkValue& value = level->Whole().Variable().CurrentValue();
        if (!value.IsNull())
            const_cast<XkValue::RValue*>(value.Get())->NextStage(*this, factor, 0);
    }
    if (continuous)
        return;
    for (int list = 0; list < 3; ++list)
        for (XkNamedVariable* variable : m_StagedVariables[list])
            variable->VariableDefinition().NextStageSpecialStock(list);
}

// ---- Steps ------------------------------------------------------------------------------------

void XkIntegrator::ReadStep(int step, XkReal& time, XkReal& timeStep)
{
    XkValue::RValue* timeValue = TimeValue();
    XkValue::RValue* stepValue = IntegratorStepValue();
    if (const XkType* horizon = m_Context.horizon; horizon && step < horizon->Cardinality()) {
        if (timeValue)
            horizon->ValueAt(step, *timeValue);
        if (stepValue)
            horizon->StepAt(step, *stepValue);
    }
    time = timeValue ? timeValue->CastToReal() : XkReal(XkReal::NativeEmpty);
    timeStep = stepValue ? stepValue->CastToReal() : XkReal(XkReal::NativeEmpty);
}

void XkIntegrator::Advance(int step, bool historical)
{
    m_Historical = historical;
    const auto discrete = [this](FlowCategory category, auto operation) {
        IntegrateLevels(category, [operation](XkVariableDefinition::FlowDefinition& flow) { (flow.*operation)(); });
    };
    using Flow = XkVariableDefinition::FlowDefinition;
    discrete(DiscreteRealOutflow, &Flow::IntegrateDiscreteRealOutflow);
    discrete(IntegerOutflow, &Flow::IntegrateIntOutflow);
    discrete(LogicalOutflow, &Flow::IntegrateLogicalOutflow);
    discrete(StringOutflow, &Flow::IntegrateStringOutflow);
    discrete(ErrorOutflow, &Flow::IntegrateErrorOutflow);
    discrete(DiscreteMixedOutflow, &Flow::IntegrateDiscreteMixedOutflow);

    XkValue* stepValue = IntegratorStepHandle();
    const XkValue noStep;
    const XkValue& dt = stepValue ? *stepValue : noStep;
    IntegrateLevels(ContinuousMixedOutflow, [&dt](Flow& flow) { flow.IntegrateMixedOutflow(dt, XkReal(1.0)); });

    const double h = m_Context.timeStep;
    if (m_IntegratorIndex >= 0 && m_IntegratorIndex <= 2) {
        const int phases = SubPhaseCount();
        for (int phase = 0; phase < phases; ++phase) {
            m_Context.subPhase = phase;
            ExecuteSubPhase(phase);
        }
        m_Context.subPhase = 0;
    } else {
        IntegrateContinuousReal(ContinuousRealOutflow, h, 1.0);
        NextStage(true, XkReal(1.0));
        IntegrateContinuousReal(ContinuousRealInflow, h, 1.0);
        IntegrateAutoLevels(FlowIntegrationSpan(h, 1.0));
    }

    IntegrateLevels(ContinuousMixedInflow, [&dt](Flow& flow) { flow.IntegrateMixedInflow(dt, XkReal(1.0)); });
    NextStage(false, XkReal(1.0));
    discrete(DiscreteRealInflow, &Flow::IntegrateDiscreteRealInflow);
    discrete(IntegerInflow, &Flow::IntegrateIntInflow);
    discrete(LogicalInflow, &Flow::IntegrateLogicalInflow);
    discrete(StringInflow, &Flow::IntegrateStringInflow);
    discrete(ErrorInflow, &Flow::IntegrateErrorInflow);
    discrete(DiscreteMixedInflow, &Flow::IntegrateDiscreteMixedInflow);

    if (m_SpecialStocks.Count() > 0)
        m_SpecialStocks.Advance(m_Context);

    XkReal time;
    XkReal timeStep;
    ReadStep(step, time, timeStep);
    m_Context.Advance(step, double(time), double(timeStep));
    (this->*m_SetSecondsPerMonth)(time);
}

void XkIntegrator::AdvanceDiscrete(int step, bool historical)
{
    m_Historical = historical;
    using Flow = XkVariableDefinition::FlowDefinition;
    const double h = m_Context.timeStep;
    IntegrateLevels(ContinuousRealOutflow, [h](Flow& flow) { flow.IntegrateRealOutflow(h, 1.0); });
    IntegrateLevels(ContinuousRealInflow, [h](Flow& flow) { flow.IntegrateRealInflow(h, 1.0); });
    XkValue* stepValue = IntegratorStepHandle();
    const XkValue noStep;
    const XkValue& dt = stepValue ? *stepValue : noStep;
    IntegrateLevels(ContinuousMixedOutflow, [&dt](Flow& flow) { flow.IntegrateMixedOutflow(dt, XkReal(1.0)); });
    IntegrateLevels(ContinuousMixedInflow, [&dt](Flow& flow) { flow.IntegrateMixedInflow(dt, XkReal(1.0)); });
    const auto discrete = [this](FlowCategory category, auto operation) {
        IntegrateLevels(category, [operation](Flow& flow) { (flow.*operation)(); });
    };
    discrete(DiscreteRealOutflow, &Flow::IntegrateDiscreteRealOutflow);
    discrete(DiscreteRealInflow, &Flow::IntegrateDiscreteRealInflow);
    discrete(IntegerOutflow, &Flow::IntegrateIntOutflow);
    discrete(IntegerInflow, &Flow::IntegrateIntInflow);
    discrete(LogicalOutflow, &Flow::IntegrateLogicalOutflow);
    discrete(LogicalInflow, &Flow::IntegrateLogicalInflow);

    XkValue::RValue* timeValue = TimeValue();
    XkValue::RValue* stepRep = IntegratorStepValue();
    if (const XkType* horizon = m_Context.horizon; horizon && step < horizon->Cardinality()) {
        if (timeValue)
            horizon->ValueAt(step, *timeValue);
        if (stepRep)
            horizon->StepAt(step, *stepRep);
    }
    const XkInteger length = stepRep ? stepRep->Integer() : XkInteger::Empty;
    m_Context.AdvanceDiscrete(step, std::bit_cast<qint32>(length));
}

void XkIntegrator::GotoTime(int step, const XkReal& intervalStart)
{
    XkReal time;
    XkReal timeStep;
    ReadStep(step, time, timeStep);
    m_Context.GotoTime(step, double(time), TimeValue(), double(time), double(timeStep));
    m_Context.stepStart = double(intervalStart);
}

void XkIntegrator::GotoTimeDiscrete(int step, const XkReal& timeStep)
{
    XkValue::RValue* timeValue = TimeValue();
    XkValue::RValue* stepRep = IntegratorStepValue();
    if (const XkType* horizon = m_Context.horizon; horizon && step < horizon->Cardinality()) {
        if (timeValue)
            horizon->ValueAt(step, *timeValue);
        if (stepRep)
            horizon->StepAt(step, *stepRep);
    }
    m_Context.GotoTimeDiscrete(step, timeValue, double(timeStep));
}

// ---- Stages of special stocks -----------------------------------------------------------------

void XkVariableDefinition::NextStageSpecialStock(int list)
{
    const XkValue& current = Variable().CurrentValue();
    XkModel* model = Model();
    if (current.IsNull() || !model)
        return;
    XkValue stages = current->Type().CreateValue(current->Dimensions());
    XkValue::RValue& work = const_cast<XkValue::RValue&>(*stages);
    const int n = work.CompactElementCount();
    if (n == 0)
        return;
    // The special stock of element e is the one its chunk's code owns.
    std::vector<XkModel::SpecialStock*> stocks(size_t(n), nullptr);
    for (int e = 0; e < n; ++e) {
        const XkFunction::Chunk& chunk = m_Chunks.SubChunkCount() > e ? m_Chunks.SubChunk(e) : m_Chunks.Main();
        if (const XkFunction::OpCodes* code = chunk.CodePtr().Get())
            code->ForEachOwned([&](XkFunction::OpCodes::OwnedObject* object) {
                if (!stocks[size_t(e)])
                    stocks[size_t(e)] = dynamic_cast<XkModel::SpecialStock*>(object);
            });
    }
    if (!stocks[0])
        return;
    const unsigned count = stocks[0]->StagedStockCount();
    if (count == 0)
        return;
    XkIntegrator& integrator = model->Integrator();
    const auto move = [&](auto get, auto set, unsigned bits) {
        for (int e = 0; e < n; ++e)
            work.AssignElement(unsigned(e), stocks[size_t(e)] ? get(*stocks[size_t(e)]) : XkReal(XkReal::NativeEmpty));
        work.NextStage(integrator, XkReal(1.0), bits);
        for (int e = 0; e < n; ++e)
            if (stocks[size_t(e)])
                set(*stocks[size_t(e)], work.ValueElement(unsigned(e))->Real());
    };
    for (unsigned i = 0; i < count; ++i)
        move([i](const XkModel::SpecialStock& stock) { return stock.GetStagedStock(i); },
            [i](XkModel::SpecialStock& stock, const XkReal& value) { stock.SetStagedStock(i, value); }, 0u);
    if (list != 1)
        move([](const XkModel::SpecialStock& stock) { return stock.GetStagedInput(); },
            [](XkModel::SpecialStock& stock, const XkReal& value) { stock.SetStagedInput(value); },
            unsigned(StageBits()));
}
