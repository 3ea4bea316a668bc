// XkModel::SpecialStock and XkModel::SpecialStocks: registration, chunk
// hand-over and the forwarding of steps and level operations.
#include "kernel/compiler/XkSpecialStock.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/simulation/XkIntegrator.h"

XkModel::SpecialStock::SpecialStock(XkDefinition& definition, unsigned int options)
    : m_InitialValue(definition)
    , m_Input(definition)
    , m_Options(options)
{
    if (XkModel* model = definition.Owner().Model()) {
        m_Set = &model->Integrator().GetSpecialStocks();
        m_Set->Insert(*this);
    }
}

XkModel::SpecialStock::~SpecialStock()
{
    if (m_Set)
        m_Set->Remove(*this);
}

void XkModel::SpecialStock::PrepareCollectChunks()
{
    constexpr uint32_t walkMarks = Chunk::CircleMark | Chunk::Collected | Chunk::OnWalkPath;
    m_InitialValue.Flags &= ~(walkMarks | XkIntegrator::c_EveryStep | XkIntegrator::c_EverySubPhase);
    m_Input.Flags &= ~walkMarks;
}

void XkModel::SpecialStock::CollectChunks(XkIntegrator& integrator)
{
    for (Chunk* chunk : { &m_InitialValue, &m_Input }) {
        if (!chunk->HasCodeBytes() && !chunk->HasSources())
            continue;
        XkDefinition* definition = chunk->Definition();
        integrator.SetCurrentObject(definition ? &definition->Owner() : nullptr);
        chunk->CollectChunks(integrator, nullptr);
    }
}

void XkModel::SpecialStocks::AdjustStepCount()
{
    const XkEvaluator::Simulation& simulation = m_Model.Evaluator().GetSimulation();
    const unsigned int steps = !simulation.Valid() ? 0u : simulation.Dynamic() ? unsigned(simulation.StepCount()) : 1u;
    ForEach([steps](SpecialStock& stock) { stock.AdjustStepCount(steps); });
}

void XkModel::SpecialStocks::WipeValues()
{
    ForEach([](SpecialStock& stock) { stock.WipeValues(); });
}

void XkModel::SpecialStocks::WipeValues(int first, int count)
{
    ForEach([=](SpecialStock& stock) { stock.WipeValues(first, count); });
}

void XkModel::SpecialStocks::Advance(RuntimeContext& context)
{
    ForEach([&context](SpecialStock& stock) { stock.Advance(context); });
}

void XkModel::SpecialStocks::AllocateTempIntegrData(int slotCount, bool firstStep)
{
    ForEach([=](SpecialStock& stock) { stock.AllocateTempIntegrData(slotCount, firstStep); });
}

void XkModel::SpecialStocks::FreeTempIntegrData()
{
    ForEach([](SpecialStock& stock) { stock.FreeTempIntegrData(); });
}

void XkModel::SpecialStocks::Integrate(const XkReal& span)
{
    ForEach([&span](SpecialStock& stock) { stock.Integrate(span); });
}

void XkModel::SpecialStocks::SaveLevels(int slot)
{
    ForEach([slot](SpecialStock& stock) { stock.SaveLevels(slot); });
}

void XkModel::SpecialStocks::RestoreLevels(int slot)
{
    ForEach([slot](SpecialStock& stock) { stock.RestoreLevels(slot); });
}

void XkModel::SpecialStocks::SetNetFlows(int slot, int from)
{
    ForEach([=](SpecialStock& stock) { stock.SetNetFlows(slot, from); });
}

void XkModel::SpecialStocks::SetNetFlows(int slot, int from, const XkReal& factor)
{
    ForEach([&](SpecialStock& stock) { stock.SetNetFlows(slot, from, factor); });
}

void XkModel::SpecialStocks::IncNetFlows(int slot, int from)
{
    ForEach([=](SpecialStock& stock) { stock.IncNetFlows(slot, from); });
}

void XkModel::SpecialStocks::IncNetFlows(int slot, int from, const XkReal& factor)
{
    ForEach([&](SpecialStock& stock) { stock.IncNetFlows(slot, from, factor); });
}

void XkModel::SpecialStocks::IncLevels(int slot)
{
    ForEach([slot](SpecialStock& stock) { stock.IncLevels(slot); });
}

void XkModel::SpecialStocks::IncLevels(int slot, const XkReal& factor)
{
    ForEach([&](SpecialStock& stock) { stock.IncLevels(slot, factor); });
}

void XkModel::SpecialStocks::PrepareCollectChunks()
{
    ForEach([](SpecialStock& stock) { stock.PrepareCollectChunks(); });
}

void XkModel::SpecialStocks::CollectChunks(XkIntegrator& integrator)
{
    ForEach([&integrator](SpecialStock& stock) { stock.CollectChunks(integrator); });
}
