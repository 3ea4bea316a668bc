// The op of a test plug-in function: doubles the real on top of the stack.
#pragma once

#include "kernel/scripting/XkPluginInterface.h"

#include <atomic>

class XkTestPluginDoubleOp final : public Xkx::AOpCode
{
public:
    void AddRef() const override { m_Count.fetch_add(1); }
    void Release() const override
    {
        if (m_Count.fetch_sub(1) == 1)
            delete this;
    }
    int32_t RefCount() const override { return m_Count.load(); }
    void Evaluate(Xkx::AEvaluatorContext& context) const override
    {
        const double x = context.PopReal();
        context.PushReal(XkxReal(2 * x));
    }

private:
    mutable std::atomic<int32_t> m_Count { 0 };
};
