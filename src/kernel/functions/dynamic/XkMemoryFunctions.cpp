// The fixed answers of the functions with memory, one row each, and the
// making of their objects for the registry.
#include "kernel/functions/dynamic/XkMemoryFunctions.h"

#include "kernel/functions/dynamic/XkDelayItemStock.h"
#include "kernel/functions/dynamic/XkDelayStocks.h"
#include "kernel/functions/dynamic/XkMemoryCompile.h"
#include "kernel/functions/dynamic/XkTrendStocks.h"
#include "kernel/language/XkCompilerException.h"

#include <iterator>

namespace XkModFun {

namespace {

// One function's answers: the delays, smoothing and queue feed a special
// stock from a delayed first argument (the four marked feed one the
// compiler's outermost-call rule counts), and can be terms; the read-outs
// "output", "leakage" and "max waiting time" stand before their operand.
struct MemoryRow
{
    int id;
    int help;
    unsigned minArguments;
    unsigned maxArguments;
    bool specialStock;
    bool delayedFirst;
    bool prefix;
};

constexpr MemoryRow c_MemoryRows[] = {
    { 373, 10528, 2, 5, true, true, false }, // delay
    { 374, 10529, 2, 4, true, true, false }, // delay material
    { 375, 10532, 2, 4, true, true, false }, // delay item
    { 376, 10533, 2, 4, false, true, false }, // smooth
    { 377, 10535, 2, 3, false, true, false }, // delay message
    { 378, 10534, 2, 3, false, true, false }, // delay information
    { 379, 10537, 1, 1, false, false, true }, // output
    { 380, 10538, 1, 1, false, false, true }, // leakage
    { 382, 10539, 2, 3, false, false, false }, // quantity
    { 383, 10541, 2, 3, true, true, false }, // queue
    { 384, 10543, 1, 1, false, false, true }, // max waiting time
    { 385, 10542, 1, 2, false, false, false }, // average waiting time
    { 392, 10660, 2, 5, false, false, false }, // trend dynamic
    { 393, 10659, 2, 3, false, false, false }, // slope dynamic
    { 394, 10658, 3, 4, false, false, false }, // linear forecast
    { 395, 10661, 3, 6, false, false, false }, // exponential forecast
};

const MemoryRow* MemoryRowOf(int id)
{
    for (const MemoryRow& row : c_MemoryRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

const MemoryRow& MemoryRowOf(const XkBuiltInFunction& function)
{
    return *MemoryRowOf(function.FunctionIdentifier());
}

} // namespace

MemoryFun::MemoryFun(XkModel& model, int id)
    : XkBuiltInFunction(model, id)
{
    Q_ASSERT(MemoryRowOf(id));
}

int MemoryFun::HelpID() const
{
    return MemoryRowOf(*this).help;
}

bool MemoryFun::CanBeTerm() const
{
    // The functions that delay their first argument; the read-outs, trends
    // and forecasts keep the answer of built-in functions.
    return MemoryRowOf(*this).delayedFirst || XkBuiltInFunction::CanBeTerm();
}

bool MemoryFun::IsSpecialStockFunction() const
{
    return MemoryRowOf(*this).specialStock;
}

bool MemoryFun::HasDelayedFirstPar() const
{
    return MemoryRowOf(*this).delayedFirst;
}

bool MemoryFun::IsPrefix() const
{
    return MemoryRowOf(*this).prefix;
}

unsigned MemoryFun::MinParCount() const
{
    return MemoryRowOf(*this).minArguments;
}

unsigned MemoryFun::MaxParCount() const
{
    return MemoryRowOf(*this).maxArguments;
}

XkFunction::Parameter MemoryFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters&, unsigned) const
{
    ThrowCompilerMessage(location, "%s(function) not implemented yet");
}

void RegisterMemoryEntries()
{
    DelayOps::RegisterEntries();
    SmoothOps::RegisterEntries();
    DelayItemOps::RegisterEntries();
    TrendOps::RegisterEntries();
    MemoryRun::RegisterEntries();
}

XkBuiltInFunction* MakeMemoryFunction(XkModel& model, int id)
{
    switch (id) {
    case 373:
        return new DelayFun(model);
    case 374:
        return new DelayMaterialFun(model);
    case 375:
        return new DelayItemFun(model);
    case 376:
        return new SmoothFun(model);
    case 377:
        return new DelayMessageFun(model);
    case 378:
        return new DelayInformationFun(model);
    case 379:
        return new OutputFun(model);
    case 380:
        return new LeakageFun(model);
    case 382:
        return new QuantityFun(model);
    case 383:
        return new QueueFun(model);
    case 384:
        return new MaxWaitingTimeFun(model);
    case 385:
        return new AverageWaitingTimeFun(model);
    case 392:
        return new TrendDynamicFun(model);
    case 393:
        return new SlopeDynamicFun(model);
    case 394:
        return new LinearForecastFun(model);
    case 395:
        return new ExponentialForecastFun(model);
    default:
        return nullptr;
    }
}

} // namespace XkModFun
