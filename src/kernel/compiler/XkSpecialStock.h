// XkModel::SpecialStock: the memory over simulated time of one compiled call
// of a function with memory (delays, queues, smoothing, trends, forecasts),
// owned by the op code of that call. The integrator and the simulation drive
// every stock through this interface; each stock holds the code chunks of
// its initial value and of its input, and registers in its model's set,
// XkModel::SpecialStocks, which forwards every level operation and every
// step to all live stocks.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/model/XkModel.h"

#include <QHash>

class XkDefinition;
class XkIntegrator;

// Option flags of a special stock.
enum XkDelayOption : unsigned int
{
    ContentValue = 1,
    VectorInitialised = 2,
    StagedInput = 4,
};

class XkModel::SpecialStock : public XkFunction::OpCodes::OwnedObject
{
public:
    using Chunk = XkFunction::Chunk;
    using RuntimeContext = XkFunction::RuntimeContext;

    // Leaves the set, then releases the input chunk and the initial-value
    // chunk.
    ~SpecialStock() override;

    // Op code that owns a stock is never shared between elements.
    bool CanShare() const final { return false; }

    Chunk& InitialValueChunk() { return m_InitialValue; }
    Chunk& InputChunk() { return m_Input; }
    unsigned int Options() const { return m_Options; }
    bool TestOption(XkDelayOption option) const { return (m_Options & option) != 0; }
    void SetOption(XkDelayOption option, bool on) { m_Options = on ? (m_Options | option) : (m_Options & ~option); }

    // Clears the walk marks of both chunks, and on the initial-value chunk
    // the bits that would run it per step or per sub-phase.
    void PrepareCollectChunks();
    // Hands the initial-value chunk, then the input chunk, to the
    // integrator when it has code or sources.
    void CollectChunks(XkIntegrator& integrator);

    // ---- Steps ----------------------------------------------------------------
    // The per-step storage follows the simulation's step count.
    virtual void AdjustStepCount(unsigned int steps) = 0;
    // A new run: forget every stored value.
    virtual void WipeValues() = 0;
    // The run went back to step first: forget what leaving steps first to
    // first + count - 1 recorded, the latest first.
    virtual void WipeValues(int first, int count) = 0;
    // The end of a time step; the context's current step is the one ending.
    virtual void Advance(RuntimeContext& context) = 0;

    // ---- Stages of a staged variable's stocks ------------------------------------
    virtual unsigned int StagedStockCount() const { return 0; }
    virtual XkReal GetStagedStock(unsigned int) const { return XkReal(XkReal::NativeEmpty); }
    virtual void SetStagedStock(unsigned int, const XkReal&) { }
    virtual XkReal GetStagedInput() const { return XkReal(XkReal::NativeEmpty); }
    virtual void SetStagedInput(const XkReal&) { }

    // ---- Integration of the continuous levels ------------------------------------
    // Slot i (1 to slotCount) is the stock's i-th temporary copy of its levels;
    // firstStep: the run starts at its first step.
    virtual void AllocateTempIntegrData(int slotCount, bool firstStep) = 0;
    virtual void FreeTempIntegrData() = 0;
    // Integrates the continuous flows over the span given.
    virtual void Integrate(const XkReal& span) = 0;
    virtual void SaveLevels(int slot) = 0;
    virtual void RestoreLevels(int slot) = 0;
    // slot := levels - from (times factor).
    virtual void SetNetFlows(int slot, int from) = 0;
    virtual void SetNetFlows(int slot, int from, const XkReal& factor) = 0;
    // slot += levels - from (times factor).
    virtual void IncNetFlows(int slot, int from) = 0;
    virtual void IncNetFlows(int slot, int from, const XkReal& factor) = 0;
    // levels += slot (times factor).
    virtual void IncLevels(int slot) = 0;
    virtual void IncLevels(int slot, const XkReal& factor) = 0;

    // ---- Read-outs; a stock without such a notion answers the defaults -------
    virtual XkReal GetOutflow(RuntimeContext&) { return XkReal(XkReal::NativeIndefinite); }
    virtual XkReal GetLeakage(RuntimeContext&) { return XkReal(XkReal::NativeEmpty); }
    virtual XkReal GetQuantity(RuntimeContext&, unsigned int) { return XkReal(XkReal::NativeIndefinite); }
    virtual int GetOrder(RuntimeContext&) { return 0; }
    virtual XkReal GetAverageWaitingTime(RuntimeContext&) { return XkReal(XkReal::NativeIndefinite); }
    virtual XkReal GetAverageWaitingTime(RuntimeContext&, const XkReal&) { return XkReal(XkReal::NativeIndefinite); }
    virtual XkReal GetMaxWaitingTime(RuntimeContext&) { return XkReal(XkReal::NativeIndefinite); }
    virtual XkReal GetQuantityInWaitingTimeRange(RuntimeContext&, int, int)
    {
        return XkReal(XkReal::NativeIndefinite);
    }

protected:
    // Both chunks empty and of the definition; joins the set of the model of
    // the definition's owner.
    SpecialStock(XkDefinition& definition, unsigned int options);

private:
    Chunk m_InitialValue;
    Chunk m_Input;
    unsigned int m_Options;
    SpecialStocks* m_Set = nullptr;
};

// The model's set of live special stocks. Every forwarding operation walks
// a snapshot (an implicitly shared copy) of the set, so that stocks created
// or destroyed by the walk's own calls do not disturb it; a stock destroyed
// meanwhile is skipped, never called (each registration carries a serial
// number, so that a new stock at a freed address is not taken for it).
class XkModel::SpecialStocks
{
public:
    using RuntimeContext = XkFunction::RuntimeContext;

    explicit SpecialStocks(XkModel& model)
        : m_Model(model)
    { }
    SpecialStocks(const SpecialStocks&) = delete;
    SpecialStocks& operator=(const SpecialStocks&) = delete;

    void Insert(SpecialStock& stock) { m_Stocks.insert(&stock, ++m_LastSerial); }
    void Remove(SpecialStock& stock) { m_Stocks.remove(&stock); }
    bool Contains(const SpecialStock& stock) const { return m_Stocks.contains(const_cast<SpecialStock*>(&stock)); }
    int Count() const { return int(m_Stocks.size()); }

    // The simulation's step count: 1 for a static model, the horizon's
    // points for a dynamic one, 0 while the simulation is not valid.
    void AdjustStepCount();
    void WipeValues();
    void WipeValues(int first, int count);
    void Advance(RuntimeContext& context);
    void AllocateTempIntegrData(int slotCount, bool firstStep);
    void FreeTempIntegrData();
    void Integrate(const XkReal& span);
    void SaveLevels(int slot);
    void RestoreLevels(int slot);
    void SetNetFlows(int slot, int from);
    void SetNetFlows(int slot, int from, const XkReal& factor);
    void IncNetFlows(int slot, int from);
    void IncNetFlows(int slot, int from, const XkReal& factor);
    void IncLevels(int slot);
    void IncLevels(int slot, const XkReal& factor);
    void PrepareCollectChunks();
    void CollectChunks(XkIntegrator& integrator);

private:
    template <class Operation> void ForEach(Operation operation) const
    {
        const QHash<SpecialStock*, quint64> snapshot = m_Stocks;
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
            if (m_Stocks.value(it.key()) == it.value())
                operation(*it.key());
        }
    }

    XkModel& m_Model;
    QHash<SpecialStock*, quint64> m_Stocks;
    quint64 m_LastSerial = 0;
};
