// XkIntegrator: the packed run. A run's steps repeat the same chunks, flows
// and level operations; gathered into arrays when the run begins, a step
// walks them without visiting the definitions, flows and values they hang
// from. Every operation keeps the order and the element rule of the walk it
// replaces: the plain IEEE arithmetic where its result is a number (there
// it is the rule's result), the full rule of special values elsewhere.
#include "kernel/simulation/XkIntegrator.h"

#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueRules_impl.h"
#include "kernel/variables/XkNamedVariable.h"

namespace {

// A step touches a few scattered objects per chunk, flow and level, each a
// likely cache miss when the model is large: the walks ask for them some
// entries ahead, so that the misses overlap instead of following each other.
constexpr size_t c_PackingLookAhead = 4;

// The level n entries ahead, when there is one.
inline void IntegratorPackingPrefetchLevel(const std::vector<XkReal*>& levels, size_t n)
{
    if (n + 2 * c_PackingLookAhead < levels.size())
        __builtin_prefetch(levels[n + 2 * c_PackingLookAhead]);
}

// A value's one real element, or null when the value is not a scalar of
// the real family (every value of that family stores reals).
XkReal* IntegratorPackingScalarReal(const XkValue& value)
{
    if (value.IsNull() || value->Type().Family() != RealFamily || value->DimensionCount() != 0)
        return nullptr;
    return static_cast<XkReal*>(const_cast<XkValue::RValue*>(value.Get())->AddressCompact());
}

// The element takes the plain result when it is a number, else the full
// rule's.
template <class Full> [[gnu::always_inline]] inline void IntegratorPackingStore(XkReal& element, double plain, Full full)
{
    if (plain == plain) [[likely]]
        element = XkReal(plain);
    else
        full(element);
}

} // namespace

void XkIntegrator::UnpackRun()
{
    m_Packed = false;
    for (std::vector<Chunk*>& pass : m_StepChunks)
        pass.clear();
    for (std::vector<PackedFlow>& flows : m_PackedFlows)
        flows.clear();
    m_PackedLevels.clear();
    m_PackedLevelsWithoutHistory = 0;
    m_UnpackedLevels.clear();
    m_UnpackedLevelsWithoutHistory = 0;
    m_PackedSlots.clear();
    m_PackedHolds.clear();
}

void XkIntegrator::AddUnpackedLevel(XkVariableDefinition::IntegrationData& data, int list)
{
    m_UnpackedLevels.push_back(&data);
    if (list == 0)
        m_UnpackedLevelsWithoutHistory = m_UnpackedLevels.size();
}

bool XkIntegrator::PackLevel(XkVariableDefinition::FlowDefinitions::RFlowDefinitions& level, int list, int slotCount)
{
    const XkValue& value = level.Whole().Variable().CurrentValue();
    XkReal* element = IntegratorPackingScalarReal(value);
    // The levels that keep no explicit history come first: historical steps
    // integrate only those.
    if (!element || slotCount <= 0)
        return false;
    m_PackedHolds.push_back(value);
    m_PackedLevels.push_back(element);
    if (list == 0)
        m_PackedLevelsWithoutHistory = m_PackedLevels.size();
    return true;
}

void XkIntegrator::PackRun()
{
    const auto gather = [this](ChunkListId list, StepPass pass, auto test) {
        for (Chunk* chunk = m_Lists[list].First(); chunk; chunk = ChunkList::Next(*chunk))
            if (test(chunk->Flags))
                m_StepChunks[pass].push_back(chunk);
    };
    const auto everyStep = [](uint32_t flags) { return (flags & c_EveryStep) != 0; };
    const auto subPhase = [](uint32_t flags) { return (flags & c_EverySubPhase) != 0; };
    gather(IndependentList, IndependentEveryStep, everyStep);
    gather(StaticDependentList, StaticDependentEveryStep,
        [](uint32_t flags) { return (flags & c_EveryStep) && !(flags & Chunk::ExplicitHistory); });
    gather(DynamicDependentList, DynamicDependentEveryStep, everyStep);
    gather(DependentFlowList, DependentFlowEveryStep, everyStep);
    gather(IndependentList, IndependentSubPhase, subPhase);
    gather(DynamicDependentList, DynamicDependentSubPhase, subPhase);
    gather(DependentFlowList, DependentFlowSubPhase, subPhase);

    for (FlowCategory category : { ContinuousRealInflow, ContinuousRealOutflow }) {
        std::vector<PackedFlow>& packed = m_PackedFlows[category == ContinuousRealOutflow ? 1 : 0];
        for (auto* flow = m_Flows[category].First(); flow; flow = FlowList::Next(*flow)) {
            const XkValue& stock = flow->Whole().Variable().CurrentValue();
            const XkValue& rate = flow->FlowValue();
            XkReal* level = IntegratorPackingScalarReal(stock);
            const XkReal* element = IntegratorPackingScalarReal(rate);
            if (level && element) {
                m_PackedHolds.push_back(stock);
                m_PackedHolds.push_back(rate);
                packed.push_back({ level, element, flow });
            } else {
                packed.push_back({ nullptr, nullptr, flow });
            }
        }
    }

    // Each slot starts as a copy of the level, as a level's own copies do.
    const size_t levelCount = m_PackedLevels.size();
    m_PackedSlots.resize(size_t(TempValCount()) * levelCount);
    for (size_t slot = 0; slot < m_PackedSlots.size(); slot += levelCount)
        for (size_t k = 0; k < levelCount; ++k)
            m_PackedSlots[slot + k] = *m_PackedLevels[k];
    m_Packed = true;
}

void XkIntegrator::RunPass(StepPass pass)
{
    const std::vector<Chunk*>& chunks = m_StepChunks[pass];
    const size_t count = chunks.size();
    for (size_t n = 0; n < count; ++n) {
        // The chunk three steps ahead, its code object two, its bytes one.
        if (n + 3 * c_PackingLookAhead < count)
            __builtin_prefetch(chunks[n + 3 * c_PackingLookAhead]);
        if (n + 2 * c_PackingLookAhead < count)
            __builtin_prefetch(chunks[n + 2 * c_PackingLookAhead]->CodePtr().Get());
        if (n + c_PackingLookAhead < count)
            if (const XkFunction::OpCodes* code = chunks[n + c_PackingLookAhead]->CodePtr().Get())
                __builtin_prefetch(code->Data());
        chunks[n]->Execute(m_Context);
    }
}

// ---- Flows ------------------------------------------------------------------------------------

void XkIntegrator::IntegratePackedFlows(FlowCategory category, const XkReal& factor, double dt, double weight)
{
    const double k = double(factor);
    const auto prefetch = [](const std::vector<PackedFlow>& flows, size_t n) {
        if (n + 2 * c_PackingLookAhead < flows.size()) {
            __builtin_prefetch(flows[n + 2 * c_PackingLookAhead].level);
            __builtin_prefetch(flows[n + 2 * c_PackingLookAhead].rate);
        }
    };
    if (category == ContinuousRealOutflow) {
        const std::vector<PackedFlow>& flows = m_PackedFlows[1];
        for (size_t n = 0; n < flows.size(); ++n) {
            prefetch(flows, n);
            const PackedFlow& entry = flows[n];
            if (entry.level) {
                const double result = double(*entry.level) - double(*entry.rate) * k;
                if (result == result) [[likely]] {
                    *entry.level = XkReal(result);
                    continue;
                }
            }
            // The flow's own path: the stock is still as it was.
            entry.flow->IntegrateRealOutflow(dt, weight);
        }
        return;
    }
    const std::vector<PackedFlow>& flows = m_PackedFlows[0];
    for (size_t n = 0; n < flows.size(); ++n) {
        prefetch(flows, n);
        const PackedFlow& entry = flows[n];
        if (entry.level) {
            const double result = double(*entry.level) + double(*entry.rate) * k;
            if (result == result) [[likely]] {
                *entry.level = XkReal(result);
                continue;
            }
        }
        entry.flow->IntegrateRealInflow(dt, weight);
    }
}

// ---- Levels -----------------------------------------------------------------------------------
// Slot i of packed level n is m_PackedSlots[(i - 1) * levels + n]; the rules
// are those of XkValueStock's real level operations. A slot the block does
// not hold (none: the method's slots were sized when the run began) is left
// alone, as a level's missing copy is.

void XkIntegrator::PackedSave(int i)
{
    if (!PackedSlotExists(i))
        return;
    const size_t count = PackedLevelCount();
    XkReal* slot = PackedSlot(i);
    for (size_t n = 0; n < count; ++n) {
        IntegratorPackingPrefetchLevel(m_PackedLevels, n);
        slot[n] = *m_PackedLevels[n];
    }
}

void XkIntegrator::PackedRestore(int i)
{
    if (!PackedSlotExists(i))
        return;
    const size_t count = PackedLevelCount();
    const XkReal* slot = PackedSlot(i);
    for (size_t n = 0; n < count; ++n) {
        IntegratorPackingPrefetchLevel(m_PackedLevels, n);
        *m_PackedLevels[n] = slot[n];
    }
}

void XkIntegrator::PackedSetNetFlows(int i, int j, const XkReal* factor)
{
    if (!PackedSlotExists(i) || !PackedSlotExists(j))
        return;
    using namespace XkValueRules;
    const size_t count = PackedLevelCount();
    XkReal* target = PackedSlot(i);
    const XkReal* earlier = PackedSlot(j);
    for (size_t n = 0; n < count; ++n) {
        IntegratorPackingPrefetchLevel(m_PackedLevels, n);
        const double level = double(*m_PackedLevels[n]);
        const double before = double(earlier[n]);
        if (!factor) {
            IntegratorPackingStore(target[n], level - before, [&](XkReal& s) { s = Difference(level, before); });
            continue;
        }
        IntegratorPackingStore(target[n], (level - before) * double(*factor),
            [&](XkReal& s) { s = Scaled(Difference(level, before), double(*factor)); });
    }
}

void XkIntegrator::PackedIncNetFlows(int i, int j, const XkReal* factor)
{
    if (!PackedSlotExists(i) || !PackedSlotExists(j))
        return;
    using namespace XkValueRules;
    const size_t count = PackedLevelCount();
    XkReal* target = PackedSlot(i);
    const XkReal* earlier = PackedSlot(j);
    for (size_t n = 0; n < count; ++n) {
        IntegratorPackingPrefetchLevel(m_PackedLevels, n);
        const double level = double(*m_PackedLevels[n]);
        const double before = double(earlier[n]);
        const double sum = double(target[n]);
        if (!factor) {
            IntegratorPackingStore(
                target[n], sum + (level - before), [&](XkReal& s) { s = Sum(s, Difference(level, before)); });
            continue;
        }
        IntegratorPackingStore(target[n], sum + (level - before) * double(*factor),
            [&](XkReal& s) { s = Sum(s, Scaled(Difference(level, before), double(*factor))); });
    }
}

void XkIntegrator::PackedIncLevels(int i, const XkReal* factor)
{
    if (!PackedSlotExists(i))
        return;
    using namespace XkValueRules;
    const size_t count = PackedLevelCount();
    const XkReal* slot = PackedSlot(i);
    for (size_t n = 0; n < count; ++n) {
        IntegratorPackingPrefetchLevel(m_PackedLevels, n);
        XkReal& level = *m_PackedLevels[n];
        const double change = double(slot[n]);
        if (!factor) {
            IntegratorPackingStore(level, double(level) + change, [&](XkReal& s) { s = Sum(s, change); });
            continue;
        }
        IntegratorPackingStore(level, double(level) + change * double(*factor),
            [&](XkReal& s) { s = Sum(s, Scaled(change, double(*factor))); });
    }
}
