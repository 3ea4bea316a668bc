// The sixteen functions with memory over simulated time: delays of several
// kinds, smoothing, queues, trends and forecasts, and the read-outs that look
// into a delay or queue. Each answers the parser as the language fixes it
// (its id, arity, fixity, precedence, whether it feeds a special stock and
// whether its first argument is delayed); their compile steps, which give
// each call a special stock of its own, are not built yet and refuse.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// The common frame of the family: the fixed answers of the function's row.
class MemoryFun : public XkBuiltInFunction
{
public:
    int HelpID() const override;
    bool CanBeTerm() const override;
    bool IsSpecialStockFunction() const override;
    bool HasDelayedFirstPar() const override;
    bool IsPrefix() const override;
    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override
    {
        return XkFunctionSignatures::c_FunctionPrecedence;
    }
    unsigned MinParCount() const override;
    unsigned MaxParCount() const override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

protected:
    MemoryFun(XkModel& model, int id);
};

// The function object of a memory function's id; null for any other id.
XkBuiltInFunction* MakeMemoryFunction(XkModel& model, int id);

#define XK_MEMORY_FUNCTION(Name, id)                                                                                   \
    class Name final : public MemoryFun                                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(XkModel& model)                                                                                  \
            : MemoryFun(model, id)                                                                                     \
        { }                                                                                                            \
    };
XK_MEMORY_FUNCTION(DelayFun, 373)
XK_MEMORY_FUNCTION(DelayMaterialFun, 374)
XK_MEMORY_FUNCTION(DelayItemFun, 375)
XK_MEMORY_FUNCTION(SmoothFun, 376)
XK_MEMORY_FUNCTION(DelayMessageFun, 377)
XK_MEMORY_FUNCTION(DelayInformationFun, 378)
XK_MEMORY_FUNCTION(OutputFun, 379)
XK_MEMORY_FUNCTION(LeakageFun, 380)
XK_MEMORY_FUNCTION(QuantityFun, 382)
XK_MEMORY_FUNCTION(QueueFun, 383)
XK_MEMORY_FUNCTION(MaxWaitingTimeFun, 384)
XK_MEMORY_FUNCTION(AverageWaitingTimeFun, 385)
XK_MEMORY_FUNCTION(TrendDynamicFun, 392)
XK_MEMORY_FUNCTION(SlopeDynamicFun, 393)
XK_MEMORY_FUNCTION(LinearForecastFun, 394)
XK_MEMORY_FUNCTION(ExponentialForecastFun, 395)
#undef XK_MEMORY_FUNCTION

} // namespace XkModFun
