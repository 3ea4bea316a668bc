// What the compile steps and the run-time operations of the functions with
// memory share: the time axis and its checks, the checks of the input, the
// order and the leakage, the placeholder of the first compile phase, the
// code chunks of a stock, the run-time warnings, and the operations that
// turn a time span into a step position.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkSpecialStock.h"

class XkBuiltInFunction;
class XkDefinition;

namespace XkModFun {

namespace MemoryCompile {
using Parameter = XkFunction::Parameter;
using Parameters = XkFunction::Parameters;
using Node = XkFunction::Parameter::RParameter;

// The simulation's time axis as a call sees it: its type, the type of a
// span of it, and whether time runs continuously.
struct TimeAxis
{
    const XkType* type = nullptr;
    XkConstPtr<XkType> span;
    bool continuous = false;
    bool realValued = false;
};
// Makes the horizon a source of the definition ("Name %1 is not
// welldefined." when its structure is not).
TimeAxis ReadTimeAxis(XkDefinition& definition, const XkSourceLocation& location);
// "%1 requires continuous time horizon", the function named.
void RequireContinuous(
    const TimeAxis& axis, const XkBuiltInFunction& function, XkDefinition& definition, const XkSourceLocation& location);

// The name of the built-in function with the id, as the definition writes it.
QString FunctionName(const XkDefinition& definition, int id);
[[noreturn]] void ThrowWithNames(const XkSourceLocation& location, const char* text, const QString& first,
    const QString& second = QString());

// The input or initial value of a delay or a smoothing: an integer becomes
// real; another kind than real is refused with nonNumeric, a real of
// a point unit with point (both with the names given).
void VerifyDelayable(Parameter& argument, const char* nonNumeric, const char* point, const QString& first,
    const QString& second = QString());
// An order argument: compatible with integer; a constant lies in 1 to
// 1000 ("Delay order must be in the range 1 to %1") and is returned, an
// order computed at run time gives 0.
unsigned int ConstantOrder(Parameter& order, XkDefinition& definition);
// A leakage that is a constant exactly zero, or empty, or without value:
// no leakage at all.
bool NoLeakage(const Parameter& leakage);
// A leakage: continuous time ("Leakage not supported with discrete time
// horizon") and a fraction per time unit.
void VerifyLeakage(Parameter& leakage, const TimeAxis& axis);
// "Input to %1 is normally a rate, i.e., quantity per time unit." and
// "Consider using %2 instead." as a compile warning at the input, when the
// flow type is no quantity per time unit.
void WarnUnlessRate(XkDefinition& definition, const TimeAxis& axis, const XkType& flowType,
    const XkSourceLocation& location, const QString& function, const QString& instead);

// Whether the definition is that of a variable that is a stock through its
// special-stock function: the stocks of the delays then yield their
// content.
bool StockDefinedBySpecialStock(const XkDefinition& definition);
// The marks of a result that changes from step to step and sub-phase to
// sub-phase.
constexpr uint32_t c_ContinuousResult = Node::ReadsLevel | Node::ReadsContinuousLevel;

// The type of the content of a flow of the type over a span of time: its
// unit times the time unit.
XkConstPtr<XkType> ContentType(const XkType& flowType, const TimeAxis& axis);
// The type of the flow that fills a content of the type over a span of
// time: its unit over the time unit.
XkConstPtr<XkType> FlowType(const XkType& contentType, const TimeAxis& axis);

// A stock made by a compile, released at the end unless code took it.
template <class Stock> struct PendingStock
{
    explicit PendingStock(Stock* made)
        : stock(made)
    {
        stock->AddRef();
    }
    ~PendingStock() { stock->Release(); }
    PendingStock(const PendingStock&) = delete;
    PendingStock& operator=(const PendingStock&) = delete;
    Stock* operator->() const { return stock; }
    Stock* stock;
};

// The result of the first phase of a call with all its arguments: a value
// of the type, computed later, carrying the marks and sources of every
// argument but the input; the model is told to compile the second phase.
Parameter Placeholder(const XkSourceLocation& location, const XkType& type, const Parameters& arguments,
    XkDefinition& definition);
// The result node of a call: a value of the type, the marks and sources of
// the arguments given (an input computed in the stock's own chunk left out)
// and the marks of a result read from a stock.
Parameter StockResult(const XkSourceLocation& location, const XkType& type, const Parameters& arguments,
    bool inputInChunk, uint32_t resultBits);
// The result node of a call with its stock: the code of the arguments
// that the operation pops, in the order given, then the operation and the
// owned stock.
Parameter StockCall(const XkSourceLocation& location, const XkType& type, Parameters& parameters,
    const QList<int>& onStack, bool inputInChunk, uint32_t resultBits, XkFunction::Operation operation,
    XkModel::SpecialStock* stock);
// The number of values of an initial value given one per stage ("Scalar or
// vector expected" beyond one dimension; "Dimension must be 1 to %1." when
// it differs from a constant order); 0 for a scalar.
unsigned int InitialVectorCount(const Parameter& initial, unsigned int order);
// The argument's code, then the operation with the stock's address (and a
// count of values when it is not 0) and an end entry, becomes the chunk's
// code; the chunk's sources are the argument's.
void SetStockChunk(XkFunction::Chunk& chunk, XkDefinition& definition, Parameter& argument,
    XkFunction::Operation operation, const void* stock, unsigned int count = 0);
// The compile of a call whose input the first phase leaves out: the input
// is compiled only when an argument is missing or the second phase runs;
// the argument at arrayArgument (none: -1) may be an array.
Parameter CompileDelayed(const XkFunction& function, XkFunction::ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, int arrayArgument);
} // namespace MemoryCompile

namespace MemoryRun {
using Context = XkFunction::RuntimeContext;
// Step 0 outside the sub-phases of an integration: where a stock starts.
inline bool FirstEvaluation(const Context& context)
{
    return context.step == 0 && context.subPhase == 0;
}
// A run-time warning of the definition being computed, at the current step;
// the definition keeps only its first.
void Warn(Context& context, const char* text);
// "Short delay time compared to integration order and time step" when the
// sub-phases times the stage time fall short of four time steps.
void CheckShortDelay(Context& context, double stageTime);
// The stock an entry owns after its operation (entry of 24 bytes), or whose
// address follows its operation (entry of 16 bytes).
template <class Stock> Stock& OwnedStock(const Context& context)
{
    return *context.Owned<Stock>(8);
}
template <class Stock> Stock& AddressedStock(const Context& context)
{
    return *static_cast<Stock*>(context.Operand<void*>(8));
}
constexpr int32_t c_MainEntrySize = 24;
constexpr int32_t c_AddressEntrySize = 16;
// An initial value per stage: the operation, the stock's address and the
// number of values.
constexpr int32_t c_VectorEntrySize = 20;

// The integer truncation of a real toward zero: an empty real gives the
// empty integer, another NaN the indefinite one, a value beyond the range
// an infinity.
qint32 TruncatedInteger(double x);

// A time span from now as the real step position at which it ends.
int32_t SpanToRStepRealOp(Context& context);
int32_t SpanToRStepIntegerOp(Context& context);
int32_t SpanToRStepEnumerationOp(Context& context);
// The same as a whole number of steps from the current step.
int32_t SpanToStepsRealOp(Context& context);
int32_t SpanToStepsIntegerOp(Context& context);
int32_t SpanToStepsEnumerationOp(Context& context);
void RegisterEntries();
} // namespace MemoryRun

} // namespace XkModFun
