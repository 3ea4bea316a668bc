// The delay item: stock, operations and compile step.
#include "kernel/functions/dynamic/XkDelayItemStock.h"

#include "kernel/functions/dynamic/XkMemoryCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"

#include <algorithm>
#include <cmath>

namespace XkModFun {

using namespace MemoryReal;
using namespace MemoryRun;

DelayItemFun::DelayItemStock::DelayItemStock(XkDefinition& definition, unsigned int options)
    : LevelStock(definition, options, 1)
{
    AdjustStepCount(ModelStepCount(definition));
}

void DelayItemFun::DelayItemStock::AdjustStepCount(unsigned int steps)
{
    m_Elements.resize(steps);
}

void DelayItemFun::DelayItemStock::WipeValues()
{
    std::fill(m_Elements.begin(), m_Elements.end(), Element());
    m_ExitStep = XkElementCode::Empty;
}

void DelayItemFun::DelayItemStock::WipeValues(int first, int count)
{
    for (qint64 step = qint64(first) + count - 1; step >= first; --step) {
        if (!HasElement(step))
            continue;
        Element& element = m_Elements[size_t(step)];
        if (HasElement(element.exitLink))
            m_Elements[size_t(element.exitLink)].exitAmount = element.savedExitAmount;
        element.savedExitAmount = XkReal::NativeEmpty;
        element.exitLink = -1;
    }
    m_ExitStep = XkElementCode::Empty;
    Levels()[0] = XkReal::NativeEmpty;
}

void DelayItemFun::DelayItemStock::Advance(RuntimeContext& context)
{
    const qint64 step = context.step;
    const double cumulative = CumulativeInput();
    double surviving = Sub(1.0, m_LeakedFraction);
    if (XkReal::IsNaN(surviving))
        surviving = 1.0;
    const double batch = XkReal::IsNaN(cumulative) ? XkReal::NativeEmpty : Mul(surviving, cumulative);
    const qint32 exit = m_ExitStep;
    if (HasElement(step) && !XkElementCode::IsSpecial(exit) && step < exit) {
        Element& current = m_Elements[size_t(step)];
        if (HasElement(exit)) {
            Element& target = m_Elements[size_t(exit)];
            current.savedExitAmount = target.exitAmount;
            current.exitLink = exit;
            target.exitAmount = Add(target.exitAmount, batch);
        }
        if (HasElement(step + 1))
            m_Elements[size_t(step + 1)].content = Add(batch, Sub(current.content, current.exitAmount));
    }
    Levels()[0] = 0.0;
    m_ExitStep = XkElementCode::Empty;
}

void DelayItemFun::DelayItemStock::AllocateTempIntegrData(int slotCount, bool firstStep)
{
    LevelStock::AllocateTempIntegrData(slotCount, false);
    Levels()[0] = XkReal::NativeEmpty;
    if (firstStep)
        WipeValues();
}

void DelayItemFun::DelayItemStock::Integrate(const XkReal& span)
{
    Levels()[0] = Add(Levels()[0], Mul(m_Input, span));
}

XkReal DelayItemFun::DelayItemStock::GetOutflow(RuntimeContext& context)
{
    return XkReal(HasElement(context.step) ? m_Elements[size_t(context.step)].exitAmount : XkReal::NativeIndefinite);
}

XkReal DelayItemFun::DelayItemStock::GetLeakage(RuntimeContext&)
{
    return XkReal(Mul(m_Input, m_LeakedFraction));
}

void DelayItemFun::DelayItemStock::SetExit(double position)
{
    m_ExitStep = TruncatedInteger(Add(0.5, position));
}

void DelayItemFun::DelayItemStock::SetLeakage(RuntimeContext& context, double leakage, double position)
{
    double kept = Sub(1.0, Mul(leakage, context.timeStep));
    if (XkReal::IsNaN(kept))
        kept = 1.0;
    const double ahead = Sub(position, double(context.step));
    double surviving;
    if (XkReal::IsNaN(ahead))
        surviving = 1.0;
    else if (ahead == XkReal::NativePlusInfinity && kept < 0)
        surviving = XkReal::NativeIndefinite;
    else
        surviving = std::pow(kept, ahead);
    m_LeakedFraction = Sub(1.0, surviving);
    if (XkReal::IsNaN(m_LeakedFraction))
        m_LeakedFraction = 1.0;
}

void DelayItemFun::DelayItemStock::Initialize(RuntimeContext& context)
{
    // Step 0 starts a run: nothing an earlier run scheduled is under way.
    const qint32 exit = m_ExitStep;
    WipeValues();
    m_ExitStep = exit;
    if (m_Elements.empty())
        return;
    Element& first = m_Elements.front();
    if (XkElementCode::IsSpecial(m_ExitStep))
        return;
    const double rate = m_HasInitialValue ? m_InitialValue : m_Input;
    const double perStep = Mul(rate, context.timeStep);
    const double surviving = Sub(1.0, m_LeakedFraction);
    const qint64 end = std::min<qint64>(m_ExitStep, qint64(m_Elements.size()));
    for (qint64 step = 0; step < end; ++step) {
        const double amount = Mul(perStep, std::pow(surviving, double(step + 1)));
        m_Elements[size_t(step)].exitAmount = amount;
        first.content = Add(first.content, amount);
    }
}

double DelayItemFun::DelayItemStock::Eval(RuntimeContext& context)
{
    if (!HasElement(context.step))
        return XkReal::NativeIndefinite;
    const Element& element = m_Elements[size_t(context.step)];
    if (TestOption(ContentValue))
        return Add(CumulativeInput(), element.content);
    return Div(element.exitAmount, context.timeStep);
}

namespace DelayItemOps {
namespace {
using Stock = DelayItemFun::DelayItemStock;

int32_t DelayItemMain(Context& context, Stock& stock, bool withLeakage)
{
    const double leakage = withLeakage ? context.realStack.Pop() : XkReal::NativeEmpty;
    const double position = context.realStack.Pop();
    if (!stock.HasInitialValue())
        stock.SetInput(context.realStack.Pop());
    if (context.subPhase == 0) {
        stock.SetExit(position);
        if (withLeakage)
            stock.SetLeakage(context, leakage, position);
        if (context.step == 0)
            stock.Initialize(context);
    }
    context.realStack.Push(stock.Eval(context));
    return c_MainEntrySize;
}
} // namespace

int32_t NoLeakOp(Context& context)
{
    return DelayItemMain(context, OwnedStock<Stock>(context), false);
}

int32_t LeakOp(Context& context)
{
    return DelayItemMain(context, OwnedStock<Stock>(context), true);
}

int32_t InputOp(Context& context)
{
    AddressedStock<Stock>(context).SetInput(context.realStack.Pop());
    return c_AddressEntrySize;
}

int32_t InitOp(Context& context)
{
    AddressedStock<Stock>(context).SetInitialValue(context.realStack.Pop());
    return c_AddressEntrySize;
}

void RegisterEntries()
{
    for (const XkFunction::Operation operation : { &NoLeakOp, &LeakOp })
        XkFunction::OpCodes::RegisterEntrySize(operation, c_MainEntrySize);
    for (const XkFunction::Operation operation : { &InputOp, &InitOp })
        XkFunction::OpCodes::RegisterEntrySize(operation, c_AddressEntrySize);
}
} // namespace DelayItemOps

using namespace MemoryCompile;

XkFunction::Parameter DelayItemFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const bool stockDefinition = StockDefinedBySpecialStock(definition);
    const TimeAxis axis = ReadTimeAxis(definition, location);
    const int count = int(parameters.size());
    const bool withInitial = count == 4;

    // The delay time becomes the real step position at which it ends.
    Parameter& delayTime = parameters[1];
    delayTime->HarmonizeAndVerifyCompabileTimeSpan(*axis.type);
    delayTime->MaterializeConstant();
    switch (delayTime->Value()->Type().Family()) {
    case IntegerFamily:
        delayTime->Code() += &SpanToRStepIntegerOp;
        break;
    case EnumerationFamily:
        delayTime->Code() += &SpanToRStepEnumerationOp;
        break;
    default:
        delayTime->Code() += &SpanToRStepRealOp;
        break;
    }
    delayTime->PropertyBits |= c_ContinuousResult;

    const bool withLeakage = count >= 3 && !NoLeakage(parameters[2]);
    if (withLeakage)
        VerifyLeakage(parameters[2], axis);
    const QString item = FunctionName(definition, 375);
    const QString message = FunctionName(definition, 377);
    if (!axis.realValued)
        ThrowWithNames(location, "%1 not supported with discrete time horizon", item);
    Parameter& typed = parameters[withInitial ? 3 : 0];
    VerifyDelayable(typed, "Cannot delay non-numeric value. Consider using %1 or %2 instead.",
        "Cannot delay point value. Consider using %1 or %2 instead.", item, message);
    if (typed->Value()->DimensionCount() > 0)
        ThrowCompilerMessage(typed->Location, "Scalar expected.");
    const XkConstPtr<XkType> flowType(&typed->Value()->Type());
    const XkConstPtr<XkType> contentType = ContentType(*flowType, axis);
    const XkType& resultType = stockDefinition ? *contentType : *flowType;
    if (withInitial && XkModel::c_CompileFirstPartOfDelaysOnly)
        return Placeholder(location, resultType, parameters, definition);
    if (withInitial)
        parameters[0]->HarmonizeAndVerifyCompatibleScalar(definition, *flowType, false, true, true);
    WarnUnlessRate(definition, axis, *flowType, parameters[0]->Location, item, message);

    PendingStock<DelayItemStock> stock(
        new DelayItemStock(definition, stockDefinition ? unsigned(ContentValue) : 0u));
    if (withInitial) {
        stock->SetHasInitialValue();
        SetStockChunk(stock->InitialValueChunk(), definition, parameters[3], &DelayItemOps::InitOp, stock.stock);
        SetStockChunk(stock->InputChunk(), definition, parameters[0], &DelayItemOps::InputOp, stock.stock);
    }
    QList<int> onStack;
    if (!withInitial)
        onStack.append(0);
    onStack.append(1);
    if (withLeakage)
        onStack.append(2);
    const uint32_t resultBits = axis.continuous ? c_ContinuousResult : uint32_t(Node::ReadsLevel);
    Parameter result = StockCall(location, resultType, parameters, onStack, withInitial, resultBits,
        withLeakage ? &DelayItemOps::LeakOp : &DelayItemOps::NoLeakOp, stock.stock);
    if (withInitial)
        result->SourceChunks.insert(&stock->InitialValueChunk());
    return result;
}

} // namespace XkModFun
