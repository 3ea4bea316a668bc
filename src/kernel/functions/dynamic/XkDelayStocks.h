// The stocks of the delay of order n and of the smoothing of order n: a
// chain of stages, each a level that the integrator advances. A delay's
// stage drains at its content over its share of the delay time into the
// next, the last one's outflow being the result (or, in a variable that is
// a stock, the content of the chain); a smoothing's stage moves toward the
// one before it, the first toward the input, and the last is the result.
#pragma once

#include "kernel/functions/dynamic/XkLevelStock.h"
#include "kernel/functions/dynamic/XkMemoryFunctions.h"

#include <vector>

namespace XkModFun {

class DelayFun::DelayStockNoLeak : public LevelStock
{
public:
    using StockSeries = XkModFun::StockSeries;
    explicit DelayStockNoLeak(XkDefinition& definition, unsigned int options);

    // ---- Special stock ----------------------------------------------------------------
    void Advance(RuntimeContext& context) override;
    unsigned int StagedStockCount() const override { return m_Order; }
    XkReal GetStagedStock(unsigned int stage) const override;
    void SetStagedStock(unsigned int stage, const XkReal& value) override;
    XkReal GetStagedInput() const override { return XkReal(m_Input); }
    void SetStagedInput(const XkReal& value) override { m_Input = value; }
    void Integrate(const XkReal& span) override;
    XkReal GetOutflow(RuntimeContext& context) override;
    XkReal GetQuantity(RuntimeContext& context, unsigned int stage) override;
    int GetOrder(RuntimeContext&) override { return int(m_Order); }

    // ---- The delay --------------------------------------------------------------------
    virtual void SetOrder(unsigned int order);
    // At step 0: the stages in the steady state of an outflow of the
    // initial value (or the input).
    virtual void Initialize(RuntimeContext& context, double delayTime);
    // The outflows of the stages; the result.
    virtual double Eval(RuntimeContext& context, double delayTime);
    virtual double NetFlow(unsigned int stage) const;
    virtual double NetFlowExceptInput(unsigned int stage) const;

    // A run-time order, checked ("Invalid delay order", "Delay order does not
    // match initialisation vector"); above 1000 it is 1000.
    void SetOrder(RuntimeContext& context, qint32 order);
    // The stages from an initial value per stage.
    void Initialize(unsigned int count, const double* values);
    void SetInitialValue(double value) { m_InitialValue = value; }
    void SetInput(double value) { m_Input = value; }
    void SetHasInitialValue() { m_HasInitialValue = true; }
    bool HasInitialValue() const { return m_HasInitialValue; }
    unsigned int Order() const { return m_Order; }

protected:
    // The inflow of a stage: the input into the first, the outflow of the
    // one before into the others.
    double Inflow(unsigned int stage) const { return stage == 0 ? m_Input : m_Outflows[stage - 1]; }
    // The value the stages start from.
    double StartValue() const { return m_HasInitialValue ? m_InitialValue : m_Input; }
    // The content of the chain, or the last stage's outflow.
    double Result() const;
    // With an initial value per stage the stages start from it.
    bool StartFromInitialLevels();

    unsigned int m_Order = 0;
    std::vector<double> m_Outflows;
    std::vector<double> m_InitialLevels;
    double m_InitialValue = XkReal::NativeEmpty;
    double m_Input = XkReal::NativeEmpty;
    bool m_HasInitialValue = false;
};

class DelayFun::DelayStockLeak final : public DelayFun::DelayStockNoLeak
{
public:
    using DelayStockNoLeak::DelayStockNoLeak;
    XkReal GetOutflow(RuntimeContext& context) override;
    XkReal GetLeakage(RuntimeContext& context) override;
    void SetOrder(unsigned int order) override;
    void Initialize(RuntimeContext& context, double delayTime) override;
    double Eval(RuntimeContext& context, double delayTime) override;
    double NetFlow(unsigned int stage) const override;
    double NetFlowExceptInput(unsigned int stage) const override;
    // The fraction per time unit; an empty one is 0.
    void SetLeakage(double leakage) { m_Leakage = XkReal::IsEmptyCoded(leakage) ? 0.0 : leakage; }

private:
    std::vector<double> m_LeakFlows;
    double m_Leakage = XkReal::NativeEmpty;
};

class SmoothFun::SmoothStock final : public LevelStock
{
public:
    using StockSeries = XkModFun::StockSeries;
    explicit SmoothStock(XkDefinition& definition);

    void Integrate(const XkReal& span) override;
    virtual void SetOrder(unsigned int order);

    // A run-time order: 1 to 999, else order 0 with "Invalid smooth order".
    void SetOrder(RuntimeContext& context, qint32 order);
    void Initialize(unsigned int count, const double* values);
    // At step 0 every stage starts at the input, or at the initial value
    // given for it.
    void Fill();
    double Eval(RuntimeContext& context, double smoothingTime);
    void SetInput(double value) { m_Input = value; }
    void SetHasInitialValue() { m_HasInitialValue = true; }
    bool HasInitialValue() const { return m_HasInitialValue; }
    unsigned int Order() const { return m_Order; }

private:
    unsigned int m_Order = 0;
    std::vector<double> m_Flows;
    std::vector<double> m_InitialLevels;
    double m_Input = XkReal::NativeEmpty;
    bool m_HasInitialValue = false;
};

// The operations of the delay and the smoothing: each main entry is the
// operation and the owned stock (24 bytes), an input or initial-value
// entry the operation and the stock's address (16 bytes).
namespace DelayOps {
int32_t NoLeakNoOrderOp(XkFunction::RuntimeContext& context);
int32_t NoLeakOrderOp(XkFunction::RuntimeContext& context);
int32_t LeakNoOrderOp(XkFunction::RuntimeContext& context);
int32_t LeakOrderOp(XkFunction::RuntimeContext& context);
int32_t InputOp(XkFunction::RuntimeContext& context);
int32_t InitScalarOp(XkFunction::RuntimeContext& context);
// An initial value per stage (entry of 20 bytes: the stock's address and
// the number of stages).
int32_t InitArrayOp(XkFunction::RuntimeContext& context);
void RegisterEntries();
} // namespace DelayOps

namespace SmoothOps {
int32_t NoOrderOp(XkFunction::RuntimeContext& context);
int32_t OrderOp(XkFunction::RuntimeContext& context);
int32_t InputOp(XkFunction::RuntimeContext& context);
int32_t InitScalarOp(XkFunction::RuntimeContext& context);
int32_t InitArrayOp(XkFunction::RuntimeContext& context);
void RegisterEntries();
} // namespace SmoothOps

} // namespace XkModFun
