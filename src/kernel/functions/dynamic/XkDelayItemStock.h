// The stock of the delay item, a pipeline: what flows in during a step
// leaves as a whole at the step at which the delay time, measured from the
// step, ends, less what leaks away on the way. One record per step holds
// the pipeline's content at the step's start, the amount that leaves during
// the step, and what going back needs to undo the batch the step sent off.
#pragma once

#include "kernel/functions/dynamic/XkLevelStock.h"
#include "kernel/functions/dynamic/XkMemoryFunctions.h"

#include <vector>

namespace XkModFun {

// The one level the integrator advances is the input integrated over the
// current step.
class DelayItemFun::DelayItemStock final : public LevelStock
{
public:
    struct Element
    {
        double content = XkReal::NativeEmpty;
        double exitAmount = XkReal::NativeEmpty;
        double savedExitAmount = XkReal::NativeEmpty;
        int exitLink = -1;
    };

    explicit DelayItemStock(XkDefinition& definition, unsigned int options);

    void AdjustStepCount(unsigned int steps) override;
    // A new run: no batch is under way, and the pipeline is empty.
    void WipeValues() override;
    // Undoes the batches the steps from first on sent off, the latest
    // first: every exit amount is again what it was before them.
    void WipeValues(int first, int count) override;
    void Advance(RuntimeContext& context) override;
    void AllocateTempIntegrData(int slotCount, bool firstStep) override;
    void Integrate(const XkReal& span) override;
    XkReal GetOutflow(RuntimeContext& context) override;
    XkReal GetLeakage(RuntimeContext& context) override;

    // In sub-phase 0 of a step: the step at which a batch entering now
    // leaves (halves upward), and with leakage the share that leaks away on
    // the way.
    void SetExit(double position);
    void SetLeakage(RuntimeContext& context, double leakage, double position);
    // At step 0: the pipeline as if fed at the initial value (or the input)
    // for the whole delay, and nothing else under way.
    void Initialize(RuntimeContext& context);
    double Eval(RuntimeContext& context);
    double CumulativeInput() const { return Levels()[0]; }
    void SetInitialValue(double value) { m_InitialValue = value; }
    void SetInput(double value) { m_Input = value; }
    void SetHasInitialValue() { m_HasInitialValue = true; }
    bool HasInitialValue() const { return m_HasInitialValue; }
    const Element& At(unsigned int step) const { return m_Elements[step]; }

private:
    bool HasElement(qint64 step) const { return step >= 0 && step < qint64(m_Elements.size()); }

    std::vector<Element> m_Elements;
    double m_InitialValue = XkReal::NativeEmpty;
    double m_Input = XkReal::NativeEmpty;
    double m_LeakedFraction = 0.0;
    qint32 m_ExitStep = XkElementCode::Empty;
    bool m_HasInitialValue = false;
};

namespace DelayItemOps {
int32_t NoLeakOp(XkFunction::RuntimeContext& context);
int32_t LeakOp(XkFunction::RuntimeContext& context);
int32_t InputOp(XkFunction::RuntimeContext& context);
int32_t InitOp(XkFunction::RuntimeContext& context);
void RegisterEntries();
} // namespace DelayItemOps

} // namespace XkModFun
