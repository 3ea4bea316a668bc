// The sixteen functions with memory over simulated time: delays of several
// kinds, smoothing, queues, trends and forecasts, and the read-outs that look
// into a delay or queue. Each answers the parser as the language fixes it
// (its id, arity, fixity, precedence, whether it feeds a special stock and
// whether its first argument is delayed). The delay of order n, the delay
// item, the smoothing, the trends and the forecasts compile into code that
// owns a special stock of the call (XkDelayStocks.h, XkTrendStocks.h); the
// compile steps of the others are not built yet and refuse.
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
// The entry sizes of the operations of the functions with memory.
void RegisterMemoryEntries();

#define XK_MEMORY_FUNCTION(Name, id)                                                                                   \
    class Name final : public MemoryFun                                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(XkModel& model)                                                                                  \
            : MemoryFun(model, id)                                                                                     \
        { }                                                                                                            \
    };
XK_MEMORY_FUNCTION(DelayMaterialFun, 374)
XK_MEMORY_FUNCTION(DelayMessageFun, 377)
XK_MEMORY_FUNCTION(DelayInformationFun, 378)
XK_MEMORY_FUNCTION(OutputFun, 379)
XK_MEMORY_FUNCTION(LeakageFun, 380)
XK_MEMORY_FUNCTION(QuantityFun, 382)
XK_MEMORY_FUNCTION(QueueFun, 383)
XK_MEMORY_FUNCTION(MaxWaitingTimeFun, 384)
XK_MEMORY_FUNCTION(AverageWaitingTimeFun, 385)
#undef XK_MEMORY_FUNCTION

// The functions whose first argument, the input, the first compile phase
// leaves out when every argument is given (the last is the initial value).
class DelayingFun : public MemoryFun
{
public:
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;

protected:
    // The argument that may be an array (an initial value per stage); -1
    // for none.
    DelayingFun(XkModel& model, int id, int arrayArgument)
        : MemoryFun(model, id)
        , m_ArrayArgument(arrayArgument)
    { }

private:
    int m_ArrayArgument;
};

class DelayFun final : public DelayingFun
{
public:
    class DelayStockNoLeak;
    class DelayStockLeak;
    explicit DelayFun(XkModel& model)
        : DelayingFun(model, 373, 4)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class DelayItemFun final : public DelayingFun
{
public:
    class DelayItemStock;
    explicit DelayItemFun(XkModel& model)
        : DelayingFun(model, 375, -1)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class SmoothFun final : public DelayingFun
{
public:
    class SmoothStock;
    explicit SmoothFun(XkModel& model)
        : DelayingFun(model, 376, 3)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// The trends and forecasts compile every argument as a scalar, in one
// phase.
class TrendFun : public MemoryFun
{
public:
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

protected:
    using MemoryFun::MemoryFun;
};

class TrendDynamicFun final : public TrendFun
{
public:
    class GrowthDynamicStock;
    explicit TrendDynamicFun(XkModel& model)
        : TrendFun(model, 392)
    { }
};

class SlopeDynamicFun final : public TrendFun
{
public:
    explicit SlopeDynamicFun(XkModel& model)
        : TrendFun(model, 393)
    { }
};

class LinearForecastFun final : public TrendFun
{
public:
    explicit LinearForecastFun(XkModel& model)
        : TrendFun(model, 394)
    { }
};

class ExponentialForecastFun final : public TrendFun
{
public:
    explicit ExponentialForecastFun(XkModel& model)
        : TrendFun(model, 395)
    { }
};

// No function: the operations and the one-level stock of the trends and
// forecasts that measure against a single average.
namespace SimpleTrendDynamicFun {
class TrendDynamicStock;
}

} // namespace XkModFun
