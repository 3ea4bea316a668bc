// The delay of order n and the smoothing of order n: stocks, operations and
// compile steps.
#include "kernel/functions/dynamic/XkDelayStocks.h"

#include "kernel/functions/dynamic/XkMemoryCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"

#include <algorithm>
#include <initializer_list>

namespace XkModFun {

using namespace MemoryReal;
using namespace MemoryRun;

namespace {
constexpr unsigned int c_MaxOrder = 1000;
} // namespace

// ---- Delay of order n ---------------------------------------------------------------------

DelayFun::DelayStockNoLeak::DelayStockNoLeak(XkDefinition& definition, unsigned int options)
    : LevelStock(definition, options, 0)
{ }

void DelayFun::DelayStockNoLeak::SetOrder(unsigned int order)
{
    m_Order = order;
    SetLevelCount(order);
    m_Outflows.assign(order, XkReal::NativeEmpty);
}

void DelayFun::DelayStockNoLeak::SetOrder(RuntimeContext& context, qint32 order)
{
    if (XkElementCode::IsSpecial(order) || order <= 0) {
        SetOrder(0u);
        Warn(context, "Invalid delay order");
    } else if (unsigned(order) > c_MaxOrder) {
        SetOrder(c_MaxOrder);
    } else if (TestOption(VectorInitialised) && unsigned(order) != m_Order) {
        Warn(context, "Delay order does not match initialisation vector");
    } else {
        SetOrder(unsigned(order));
    }
}

void DelayFun::DelayStockNoLeak::Initialize(unsigned int count, const double* values)
{
    SetOption(VectorInitialised, true);
    SetOrder(count);
    m_InitialLevels.assign(values, values + count);
    std::copy_n(values, count, Levels());
    if (History().Rows() > 0)
        std::copy_n(values, count, History().Row(0));
}

bool DelayFun::DelayStockNoLeak::StartFromInitialLevels()
{
    if (!TestOption(VectorInitialised))
        return false;
    if (m_InitialLevels.size() == m_Order)
        std::copy(m_InitialLevels.begin(), m_InitialLevels.end(), Levels());
    return true;
}

void DelayFun::DelayStockNoLeak::Initialize(RuntimeContext&, double delayTime)
{
    if (m_Order == 0 || StartFromInitialLevels())
        return;
    const double content = Mul(StartValue(), delayTime / m_Order);
    std::fill_n(Levels(), m_Order, XkReal::IsNaN(content) ? XkReal::NativeEmpty : content);
}

double DelayFun::DelayStockNoLeak::Result() const
{
    if (!TestOption(ContentValue))
        return m_Outflows[m_Order - 1];
    double content = XkReal::NativeEmpty;
    for (unsigned int i = 0; i < m_Order; ++i)
        content = Add(content, Levels()[i]);
    return content;
}

double DelayFun::DelayStockNoLeak::Eval(RuntimeContext& context, double delayTime)
{
    if (m_Order == 0)
        return XkReal::NativeIndefinite;
    const double stageTime = delayTime / m_Order;
    CheckShortDelay(context, stageTime);
    const double* levels = Levels();
    for (unsigned int i = 0; i < m_Order; ++i)
        m_Outflows[i] = Div(levels[i], stageTime);
    return Result();
}

double DelayFun::DelayStockNoLeak::NetFlow(unsigned int stage) const
{
    return Sub(Inflow(stage), m_Outflows[stage]);
}

double DelayFun::DelayStockNoLeak::NetFlowExceptInput(unsigned int stage) const
{
    return stage == 0 ? Sub(0.0, m_Outflows[0]) : NetFlow(stage);
}

void DelayFun::DelayStockNoLeak::Integrate(const XkReal& span)
{
    const bool stagedInput = TestOption(StagedInput);
    double* levels = Levels();
    for (unsigned int i = m_Order; i-- > 0;)
        levels[i] = Add(levels[i], Mul(stagedInput ? NetFlowExceptInput(i) : NetFlow(i), span));
}

void DelayFun::DelayStockNoLeak::Advance(RuntimeContext& context)
{
    if (TestOption(StagedInput) && m_Order > 0)
        Levels()[0] = Add(Levels()[0], Mul(m_Input, context.timeStep));
    LevelStock::Advance(context);
}

XkReal DelayFun::DelayStockNoLeak::GetStagedStock(unsigned int stage) const
{
    return XkReal(stage < m_Order ? Levels()[stage] : XkReal::NativeEmpty);
}

void DelayFun::DelayStockNoLeak::SetStagedStock(unsigned int stage, const XkReal& value)
{
    if (stage < m_Order)
        Levels()[stage] = value;
}

XkReal DelayFun::DelayStockNoLeak::GetOutflow(RuntimeContext&)
{
    return XkReal(m_Order == 0 ? XkReal::NativeIndefinite : m_Outflows[m_Order - 1]);
}

XkReal DelayFun::DelayStockNoLeak::GetQuantity(RuntimeContext&, unsigned int stage)
{
    return XkReal(stage < m_Order ? Levels()[stage] : XkReal::NativeIndefinite);
}

void DelayFun::DelayStockLeak::SetOrder(unsigned int order)
{
    DelayStockNoLeak::SetOrder(order);
    m_LeakFlows.assign(order, XkReal::NativeEmpty);
}

void DelayFun::DelayStockLeak::Initialize(RuntimeContext& context, double delayTime)
{
    if (m_Order == 0 || StartFromInitialLevels())
        return;
    const double stageTime = delayTime / m_Order;
    const double dt = context.timeStep;
    double g = Add(1.0, Mul(m_Leakage, Sub(stageTime, dt)));
    double h = Sub(1.0, Mul(m_Leakage, dt));
    if (XkReal::IsNaN(g))
        g = 1.0;
    if (XkReal::IsNaN(h))
        h = 1.0;
    double* levels = Levels();
    levels[0] = Mul(StartValue(), stageTime) / g;
    for (unsigned int i = 1; i < m_Order; ++i)
        levels[i] = Mul(levels[i - 1], h) / g;
}

double DelayFun::DelayStockLeak::Eval(RuntimeContext& context, double delayTime)
{
    if (m_Order == 0)
        return XkReal::NativeIndefinite;
    const double stageTime = delayTime / m_Order;
    const double dt = context.timeStep;
    double drain;
    if (XkReal::IsIndefiniteCoded(stageTime))
        drain = stageTime;
    else if (XkReal::IsEmptyCoded(stageTime))
        drain = dt;
    else if (XkReal::IsEmptyCoded(dt))
        drain = stageTime;
    else
        drain = std::max(dt, stageTime);
    const double* levels = Levels();
    for (unsigned int i = 0; i < m_Order; ++i) {
        m_LeakFlows[i] = Mul(levels[i], m_Leakage);
        m_Outflows[i] = Div(Sub(levels[i], Mul(m_LeakFlows[i], dt)), drain);
    }
    return Result();
}

double DelayFun::DelayStockLeak::NetFlow(unsigned int stage) const
{
    return Sub(Sub(Inflow(stage), m_LeakFlows[stage]), m_Outflows[stage]);
}

double DelayFun::DelayStockLeak::NetFlowExceptInput(unsigned int stage) const
{
    return stage == 0 ? Sub(Sub(0.0, m_LeakFlows[0]), m_Outflows[0]) : NetFlow(stage);
}

XkReal DelayFun::DelayStockLeak::GetOutflow(RuntimeContext& context)
{
    return DelayStockNoLeak::GetOutflow(context);
}

XkReal DelayFun::DelayStockLeak::GetLeakage(RuntimeContext&)
{
    if (m_Order == 0)
        return XkReal(XkReal::NativeEmpty);
    double leakage = XkReal::NativeEmpty;
    for (const double flow : m_LeakFlows)
        leakage = Add(leakage, flow);
    return XkReal(leakage);
}

namespace {
// The delay and the smoothing: each pops its time, and the input unless
// the stock's own chunk stores it; starts the stock at step 0 and pushes
// the result.
template <class Stock, class Start> int32_t ChainMain(Context& context, Stock& stock, Start start)
{
    const double time = context.realStack.Pop();
    if (!stock.HasInitialValue())
        stock.SetInput(context.realStack.Pop());
    if (FirstEvaluation(context))
        start(time);
    context.realStack.Push(stock.Eval(context, time));
    return c_MainEntrySize;
}

// A run-time order, set at step 0.
template <class Stock> void ChainOrder(Context& context, Stock& stock)
{
    const qint32 order = context.integerStack.Pop();
    if (FirstEvaluation(context))
        stock.SetOrder(context, order);
}

template <class Stock> int32_t ChainInput(Context& context)
{
    AddressedStock<Stock>(context).SetInput(context.realStack.Pop());
    return c_AddressEntrySize;
}

template <class Stock> int32_t ChainInitArray(Context& context)
{
    const auto* values = reinterpret_cast<const double*>(context.pointerStack.Pop());
    AddressedStock<Stock>(context).Initialize(unsigned(context.Operand<int32_t>(16)), values);
    return c_VectorEntrySize;
}

void RegisterChain(std::initializer_list<XkFunction::Operation> main,
    std::initializer_list<XkFunction::Operation> addressed, XkFunction::Operation vector)
{
    for (const XkFunction::Operation operation : main)
        XkFunction::OpCodes::RegisterEntrySize(operation, c_MainEntrySize);
    for (const XkFunction::Operation operation : addressed)
        XkFunction::OpCodes::RegisterEntrySize(operation, c_AddressEntrySize);
    XkFunction::OpCodes::RegisterEntrySize(vector, c_VectorEntrySize);
}
} // namespace

namespace DelayOps {
namespace {
using Stock = DelayFun::DelayStockNoLeak;

int32_t DelayMain(Context& context, Stock& stock)
{
    return ChainMain(context, stock, [&](double delayTime) { stock.Initialize(context, delayTime); });
}

void PopLeakage(Context& context, Stock& stock)
{
    static_cast<DelayFun::DelayStockLeak&>(stock).SetLeakage(context.realStack.Pop());
}
} // namespace

int32_t NoLeakNoOrderOp(Context& context)
{
    return DelayMain(context, OwnedStock<Stock>(context));
}

int32_t NoLeakOrderOp(Context& context)
{
    Stock& stock = OwnedStock<Stock>(context);
    ChainOrder(context, stock);
    return DelayMain(context, stock);
}

int32_t LeakNoOrderOp(Context& context)
{
    Stock& stock = OwnedStock<Stock>(context);
    PopLeakage(context, stock);
    return DelayMain(context, stock);
}

int32_t LeakOrderOp(Context& context)
{
    Stock& stock = OwnedStock<Stock>(context);
    PopLeakage(context, stock);
    ChainOrder(context, stock);
    return DelayMain(context, stock);
}

int32_t InputOp(Context& context)
{
    return ChainInput<Stock>(context);
}

int32_t InitScalarOp(Context& context)
{
    AddressedStock<Stock>(context).SetInitialValue(context.realStack.Pop());
    return c_AddressEntrySize;
}

int32_t InitArrayOp(Context& context)
{
    return ChainInitArray<Stock>(context);
}

void RegisterEntries()
{
    RegisterChain({ &NoLeakNoOrderOp, &NoLeakOrderOp, &LeakNoOrderOp, &LeakOrderOp }, { &InputOp, &InitScalarOp },
        &InitArrayOp);
}
} // namespace DelayOps

// ---- Smoothing of order n -------------------------------------------------------------------

SmoothFun::SmoothStock::SmoothStock(XkDefinition& definition)
    : LevelStock(definition, 0, 0)
{ }

void SmoothFun::SmoothStock::SetOrder(unsigned int order)
{
    m_Order = order;
    SetLevelCount(order);
    m_Flows.assign(order, XkReal::NativeEmpty);
}

void SmoothFun::SmoothStock::SetOrder(RuntimeContext& context, qint32 order)
{
    if (!XkElementCode::IsSpecial(order) && order >= 1 && unsigned(order) < c_MaxOrder) {
        if (TestOption(VectorInitialised) && unsigned(order) != m_Order)
            Warn(context, "Smooth order does not match initialisation vector");
        else
            SetOrder(unsigned(order));
        return;
    }
    SetOrder(0u);
    Warn(context, "Invalid smooth order");
}

void SmoothFun::SmoothStock::Initialize(unsigned int count, const double* values)
{
    SetOption(VectorInitialised, true);
    SetOrder(count);
    m_InitialLevels.assign(values, values + count);
    std::copy_n(values, count, Levels());
}

void SmoothFun::SmoothStock::Fill()
{
    if (!TestOption(VectorInitialised))
        std::fill_n(Levels(), m_Order, m_Input);
    else if (m_InitialLevels.size() == m_Order)
        std::copy(m_InitialLevels.begin(), m_InitialLevels.end(), Levels());
}

double SmoothFun::SmoothStock::Eval(RuntimeContext& context, double smoothingTime)
{
    if (m_Order == 0)
        return XkReal::NativeIndefinite;
    const double stageTime = smoothingTime / m_Order;
    CheckShortDelay(context, stageTime);
    const double* levels = Levels();
    m_Flows[0] = Div(Sub(m_Input, levels[0]), stageTime);
    for (unsigned int i = 1; i < m_Order; ++i)
        m_Flows[i] = Div(Sub(levels[i - 1], levels[i]), stageTime);
    return levels[m_Order - 1];
}

void SmoothFun::SmoothStock::Integrate(const XkReal& span)
{
    double* levels = Levels();
    for (unsigned int i = m_Order; i-- > 0;)
        levels[i] = Add(levels[i], Mul(m_Flows[i], span));
}

namespace SmoothOps {
namespace {
using Stock = SmoothFun::SmoothStock;

int32_t SmoothMain(Context& context, Stock& stock)
{
    return ChainMain(context, stock, [&stock](double) { stock.Fill(); });
}
} // namespace

int32_t NoOrderOp(Context& context)
{
    return SmoothMain(context, OwnedStock<Stock>(context));
}

int32_t OrderOp(Context& context)
{
    Stock& stock = OwnedStock<Stock>(context);
    ChainOrder(context, stock);
    return SmoothMain(context, stock);
}

int32_t InputOp(Context& context)
{
    return ChainInput<Stock>(context);
}

int32_t InitScalarOp(Context& context)
{
    const double value = context.realStack.Pop();
    AddressedStock<Stock>(context).Initialize(1, &value);
    return c_AddressEntrySize;
}

int32_t InitArrayOp(Context& context)
{
    return ChainInitArray<Stock>(context);
}

void RegisterEntries()
{
    RegisterChain({ &NoOrderOp, &OrderOp }, { &InputOp, &InitScalarOp }, &InitArrayOp);
}
} // namespace SmoothOps

// ---- Compile steps ----------------------------------------------------------------------------

using namespace MemoryCompile;

XkFunction::Parameter DelayingFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    return CompileDelayed(*this, dims, definition, location, parameters, m_ArrayArgument);
}

XkFunction::Parameter DelayFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const bool stockDefinition = StockDefinedBySpecialStock(definition);
    const TimeAxis axis = ReadTimeAxis(definition, location);
    const int count = int(parameters.size());
    const bool withInitial = count == 5;
    const bool withLeakage = count >= 4 && !NoLeakage(parameters[3]);
    if (withLeakage)
        VerifyLeakage(parameters[3], axis);
    unsigned int order = 1;
    if (count >= 3)
        order = ConstantOrder(parameters[2], definition);
    parameters[1]->HarmonizeAndVerifyCompabileTimeSpan(*axis.type);
    const QString item = FunctionName(definition, 375);
    const QString message = FunctionName(definition, 377);
    const char* nonNumeric = "Cannot delay non-numeric value. Consider using %1 or %2 instead.";
    const char* point = "Cannot delay point value. Consider using %1 or %2 instead.";
    XkConstPtr<XkType> flowType;
    XkConstPtr<XkType> contentType;
    unsigned int stages = 0;
    if (withInitial) {
        Parameter& initial = parameters[4];
        VerifyDelayable(initial, nonNumeric, point, item, message);
        stages = InitialVectorCount(initial, order);
        const XkType& initialType = initial->Value()->Type();
        // One content per stage, or the outflow the chain starts with.
        if (stages > 0) {
            contentType = XkConstPtr<XkType>(&initialType);
            flowType = FlowType(initialType, axis);
        } else {
            flowType = XkConstPtr<XkType>(&initialType);
        }
    } else {
        VerifyDelayable(parameters[0], nonNumeric, point, item, message);
        flowType = XkConstPtr<XkType>(&parameters[0]->Value()->Type());
    }
    if (!contentType)
        contentType = ContentType(*flowType, axis);
    const XkType& resultType = stockDefinition ? *contentType : *flowType;
    if (withInitial && XkModel::c_CompileFirstPartOfDelaysOnly)
        return Placeholder(location, resultType, parameters, definition);
    if (withInitial)
        parameters[0]->HarmonizeAndVerifyCompatibleScalar(definition, *flowType, false, true, true);
    WarnUnlessRate(definition, axis, *flowType, parameters[0]->Location, FunctionName(definition, 373),
        FunctionName(definition, 376));

    const unsigned int options = stockDefinition ? unsigned(ContentValue) : 0u;
    PendingStock<DelayStockNoLeak> stock(
        withLeakage ? new DelayStockLeak(definition, options) : new DelayStockNoLeak(definition, options));
    if (order > 0)
        stock->SetOrder(order);
    bool leakageOnStack = false;
    if (withLeakage) {
        if (parameters[3]->IsConstant())
            static_cast<DelayStockLeak*>(stock.stock)->SetLeakage(parameters[3]->Value()->Real());
        else
            leakageOnStack = true;
    }
    if (withInitial) {
        stock->SetHasInitialValue();
        SetStockChunk(stock->InitialValueChunk(), definition, parameters[4],
            stages > 0 ? &DelayOps::InitArrayOp : &DelayOps::InitScalarOp, stock.stock, stages);
        SetStockChunk(stock->InputChunk(), definition, parameters[0], &DelayOps::InputOp, stock.stock);
    }
    QList<int> onStack;
    if (!withInitial)
        onStack.append(0);
    onStack.append(1);
    if (order == 0)
        onStack.append(2);
    if (leakageOnStack)
        onStack.append(3);
    const Operation operation = withLeakage ? (order == 0 ? &DelayOps::LeakOrderOp : &DelayOps::LeakNoOrderOp)
                                            : (order == 0 ? &DelayOps::NoLeakOrderOp : &DelayOps::NoLeakNoOrderOp);
    const uint32_t resultBits = axis.continuous ? c_ContinuousResult : uint32_t(Node::ReadsLevel);
    Parameter result
        = StockCall(location, resultType, parameters, onStack, withInitial, resultBits, operation, stock.stock);
    if (withInitial)
        result->SourceChunks.insert(&stock->InitialValueChunk());
    return result;
}

XkFunction::Parameter SmoothFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const TimeAxis axis = ReadTimeAxis(definition, location);
    RequireContinuous(axis, *this, definition, location);
    parameters[1]->HarmonizeAndVerifyCompabileTimeSpan(*axis.type);
    const int count = int(parameters.size());
    const bool withInitial = count == 4;
    unsigned int order = 1;
    if (count >= 3)
        order = ConstantOrder(parameters[2], definition);
    const QString information = FunctionName(definition, 378);
    const char* nonNumeric = "Cannot smooth non-numeric value. Use %1 instead.";
    const char* point = "Cannot smooth point value. Use %1 instead.";
    Parameter& typed = parameters[withInitial ? 3 : 0];
    VerifyDelayable(typed, nonNumeric, point, information);
    const unsigned int stages = withInitial ? InitialVectorCount(typed, order) : 0u;
    if (!withInitial && typed->Value()->DimensionCount() > 0)
        ThrowCompilerMessage(typed->Location, "Scalar expected.");
    const XkConstPtr<XkType> resultType(&typed->Value()->Type());
    if (withInitial && XkModel::c_CompileFirstPartOfDelaysOnly)
        return Placeholder(location, *resultType, parameters, definition);
    if (withInitial)
        parameters[0]->HarmonizeAndVerifyCompatibleScalar(definition, *resultType, false, true, true);

    PendingStock<SmoothStock> stock(new SmoothStock(definition));
    if (order > 0)
        stock->SetOrder(order);
    if (withInitial) {
        stock->SetHasInitialValue();
        SetStockChunk(stock->InitialValueChunk(), definition, parameters[3],
            stages > 0 ? &SmoothOps::InitArrayOp : &SmoothOps::InitScalarOp, stock.stock, stages);
        SetStockChunk(stock->InputChunk(), definition, parameters[0], &SmoothOps::InputOp, stock.stock);
    }
    QList<int> onStack;
    if (!withInitial)
        onStack.append(0);
    onStack.append(1);
    if (order == 0)
        onStack.append(2);
    const Operation operation = order == 0 ? &SmoothOps::OrderOp : &SmoothOps::NoOrderOp;
    Parameter result = StockCall(
        location, *resultType, parameters, onStack, withInitial, c_ContinuousResult, operation, stock.stock);
    if (withInitial)
        result->SourceChunks.insert(&stock->InitialValueChunk());
    return result;
}

} // namespace XkModFun
