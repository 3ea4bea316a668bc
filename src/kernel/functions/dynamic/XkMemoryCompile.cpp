// The compile steps and run-time helpers the functions with memory share.
#include "kernel/functions/dynamic/XkMemoryCompile.h"

#include "kernel/functions/dynamic/XkLevelStock.h"
#include "kernel/functions/dynamic/XkTimePatternFunctions.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <cmath>

namespace XkModFun {

namespace MemoryCompile {

TimeAxis ReadTimeAxis(XkDefinition& definition, const XkSourceLocation& location)
{
    TimeAxis axis;
    axis.type = &TimePatternFun::TimeAxis(definition, location);
    axis.span = axis.type->DistanceType();
    axis.continuous = axis.type->Continuous();
    axis.realValued = axis.type->Family() == RealFamily;
    if (!axis.span)
        axis.span = XkConstPtr<XkType>(axis.type);
    return axis;
}

bool StockDefinedBySpecialStock(const XkDefinition& definition)
{
    if (definition.TestFlag(XkVariableDefinition::c_SpecialStock))
        return true;
    XkNamedObject& owner = definition.Owner();
    return owner.ObjectType() == XkNamedObject::VariableObject
        && owner.CastToVariable().VariableDefinition().TestFlag(XkVariableDefinition::c_SpecialStock);
}

QString FunctionName(const XkDefinition& definition, int id)
{
    const XkModel* model = definition.Model();
    const XkNamedObject* function = model ? model->SymbolTable().PredefinedFunction(id) : nullptr;
    if (!function)
        return QString();
    const XkNamedObject& owner = definition.Owner();
    const XkLocaleInfo* language = model->SymbolTable().Locales().Current();
    return language ? model->SymbolTable().Name(
                          *function, *language, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent())
                    : function->Name();
}

void ThrowWithNames(const XkSourceLocation& location, const char* text, const QString& first, const QString& second)
{
    QString message = XkCompilerTr(text).arg(first);
    if (!second.isNull())
        message = message.arg(second);
    throw XkCompilerException(message, location, false, false);
}

void RequireContinuous(
    const TimeAxis& axis, const XkBuiltInFunction& function, XkDefinition& definition, const XkSourceLocation& location)
{
    if (!axis.continuous)
        ThrowWithNames(location, "%1 requires continuous time horizon", FunctionName(definition, function.FunctionIdentifier()));
}

void VerifyDelayable(Parameter& argument, const char* nonNumeric, const char* point, const QString& first,
    const QString& second)
{
    argument->VerifyValue();
    const int family = argument->Value()->Type().Family();
    if (family == IntegerFamily) {
        if (argument->Value()->DimensionCount() > 0)
            argument->PromoteToRealArray();
        else
            argument->PromoteToRealScalar();
        return;
    }
    if (family != RealFamily)
        ThrowWithNames(argument->Location, nonNumeric, first, second);
    const XkUnit unit = argument->Value()->Type().Unit();
    if (!unit.IsNull() && unit->IsPoint())
        ThrowWithNames(argument->Location, point, first, second);
}

unsigned int ConstantOrder(Parameter& order, XkDefinition& definition)
{
    order->HarmonizeAndVerifyIntegerScalar(definition);
    if (!order->IsConstant())
        return 0;
    const qint32 value = order->Value()->Integer();
    if (!XkElementCode::IsFinite(value) || value < 1 || value > 1000)
        throw XkCompilerException(
            XkCompilerTr("Delay order must be in the range 1 to %1").arg(1000), order->Location, false, false);
    return unsigned(value);
}

bool NoLeakage(const Parameter& leakage)
{
    if (!leakage->IsConstant())
        return false;
    const XkValue value = leakage->ValueEx();
    if (value.IsNull() || value->DimensionCount() > 0)
        return value.IsNull();
    const int family = value->Type().Family();
    if (family == RealFamily) {
        const double x = value->Real();
        return XkReal::IsEmptyCoded(x) || x == 0.0;
    }
    if (family == IntegerFamily) {
        const qint32 x = value->Integer();
        return x == 0 || x == XkElementCode::Empty;
    }
    return false;
}

void VerifyLeakage(Parameter& leakage, const TimeAxis& axis)
{
    if (!axis.continuous)
        ThrowCompilerMessage(leakage->Location, "Leakage not supported with discrete time horizon");
    leakage->VerifyValue();
    if (leakage->Value()->Type().Family() == IntegerFamily)
        leakage->PromoteToRealScalar();
    leakage->VerifyScalarValue(true);
    if (leakage->Value()->Type().Family() != RealFamily)
        ThrowCompilerMessage(leakage->Location, "Real expected.");
    const XkUnit spanUnit = axis.span->Unit();
    if (!spanUnit.IsNull())
        leakage->VerifyCompatible(spanUnit.AsNormal() ^ -1);
}

void WarnUnlessRate(XkDefinition& definition, const TimeAxis& axis, const XkType& flowType,
    const XkSourceLocation& location, const QString& function, const QString& instead)
{
    // A rate has a negative power of time in its unit.
    bool rate = false;
    const XkUnit flowUnit = flowType.Unit();
    if (!axis.type->Unit().IsNull() && !flowUnit.IsNull()) {
        int power = 0;
        for (const XkUnit::RUnit::Factor& factor : flowUnit->GetFactors())
            if (factor.IsTime())
                power += factor.m_Power;
        rate = power < 0;
    }
    if (rate)
        return;
    const QString message = XkCompilerTr("Input to %1 is normally a rate, i.e., quantity per time unit.").arg(function)
        + QLatin1Char('\n') + XkCompilerTr("Consider using %1 instead.").arg(instead);
    definition.AddErrorInfo(
        XkDefinitionErrorInfo(&definition, message, location, XkDefinitionErrorInfo::CompiletimeNote, -1));
}

Parameter Placeholder(
    const XkSourceLocation& location, const XkType& type, const Parameters& arguments, XkDefinition& definition)
{
    Parameter result(location, type.CreateValue());
    result->CompiledCode = XkPtr<XkFunction::OpCodes>();
    uint32_t bits = Node::ReadsLevel | Node::FreshValue;
    for (int i = 1; i < arguments.size(); ++i) {
        bits |= arguments[i]->PropertyBits;
        result->SourceChunks.unite(arguments[i]->SourceChunks);
    }
    result->PropertyBits = bits;
    definition.Owner().SetFlag(XkNamedObject::c_SecondCompilePhase, true);
    if (XkModel* model = definition.Model())
        model->TriggerSecondCompilePhase();
    return result;
}

Parameter StockResult(const XkSourceLocation& location, const XkType& type, const Parameters& arguments,
    bool inputInChunk, uint32_t resultBits)
{
    Parameter result(location, type.CreateValue());
    uint32_t bits = resultBits | Node::FreshValue;
    for (int i = 0; i < arguments.size(); ++i) {
        bits |= arguments[i]->PropertyBits;
        if (i > 0 || !inputInChunk)
            result->SourceChunks.unite(arguments[i]->SourceChunks);
    }
    result->PropertyBits = bits;
    return result;
}

XkConstPtr<XkType> ContentType(const XkType& flowType, const TimeAxis& axis)
{
    const XkUnit flowUnit = flowType.Unit();
    const XkUnit spanUnit = axis.span->Unit();
    const XkRealType* real = flowType.CastToReal();
    if (flowUnit.IsNull() || spanUnit.IsNull() || !real)
        return XkConstPtr<XkType>(&flowType);
    return real->CreateWithNewUnit(flowUnit * spanUnit.AsNormal());
}

XkConstPtr<XkType> FlowType(const XkType& contentType, const TimeAxis& axis)
{
    const XkUnit contentUnit = contentType.Unit();
    const XkUnit spanUnit = axis.span->Unit();
    const XkRealType* real = contentType.CastToReal();
    if (contentUnit.IsNull() || spanUnit.IsNull() || !real)
        return XkConstPtr<XkType>(&contentType);
    return real->CreateWithNewUnit(contentUnit / spanUnit.AsNormal());
}

Parameter StockCall(const XkSourceLocation& location, const XkType& type, Parameters& parameters,
    const QList<int>& onStack, bool inputInChunk, uint32_t resultBits, XkFunction::Operation operation,
    XkModel::SpecialStock* stock)
{
    Parameter result = StockResult(location, type, parameters, inputInChunk, resultBits);
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    for (const int index : onStack) {
        parameters[index]->MaterializeConstant();
        *code += parameters[index]->Code();
    }
    *code += operation;
    *code += stock;
    result.SetCode(code);
    return result;
}

unsigned int InitialVectorCount(const Parameter& initial, unsigned int order)
{
    const XkValue value = initial->Value();
    const unsigned int dimensions = unsigned(value->DimensionCount());
    if (dimensions == 0)
        return 0;
    if (dimensions > 1)
        ThrowCompilerMessage(initial->Location, "Scalar or vector expected");
    const unsigned int count = unsigned(value->CompactElementCount());
    if (order != 0 && count != order)
        throw XkCompilerException(
            XkCompilerTr("Dimension must be 1 to %1.").arg(order), initial->Location, false, false);
    return count;
}

void SetStockChunk(XkFunction::Chunk& chunk, XkDefinition& definition, Parameter& argument,
    XkFunction::Operation operation, const void* stock, unsigned int count)
{
    argument->MaterializeConstant();
    XkFunction::OpCodes& code = argument->Code();
    code += operation;
    code.AddPointer(stock);
    if (count > 0)
        code += int32_t(count);
    code.End();
    // The integrator files only chunks that store somewhere: these store
    // into the stock.
    chunk.SetCode(definition, *argument, const_cast<void*>(stock));
}

Parameter CompileDelayed(const XkFunction& function, XkFunction::ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, int arrayArgument)
{
    const int count = int(parameters.size());
    if (unsigned(count) > function.MaxParCount())
        ThrowTooManyParameters(location);
    if (unsigned(count) < function.MinParCount())
        ThrowTooFewParameters(location);
    const bool withInput = unsigned(count) < function.MaxParCount() || !XkModel::c_CompileFirstPartOfDelaysOnly;
    for (int i = 0; i < count; ++i) {
        if (i == 0 && !withInput)
            continue;
        if (i == arrayArgument)
            parameters[i].CompileScalarOrArray(dims, definition, true);
        else
            parameters[i].CompileScalar(dims, definition, true);
    }
    return function.Compile(dims, definition, location, parameters, 0);
}

} // namespace MemoryCompile

namespace MemoryRun {

using namespace MemoryReal;

void Warn(Context& context, const char* text)
{
    XkDefinition* definition = context.definition;
    if (!definition || definition->TestFlag(XkDefinition::c_HasRuntimeRecord))
        return;
    definition->AddRuntimeWarningErrorInfo(XkCompilerTr(text), context.step);
}

void CheckShortDelay(Context& context, double stageTime)
{
    const double phases = double(context.subPhaseCount) * ZeroIfEmpty(stageTime);
    if (phases < 4.0 * ZeroIfEmpty(context.timeStep))
        Warn(context, "Short delay time compared to integration order and time step");
}

namespace {
// The real step position of a point in time on the time axis.
double StepPosition(const Context& context, double point)
{
    const XkType* axis = context.horizon;
    if (!axis)
        return XkReal::NativeIndefinite;
    return axis->RealOrdinalEx(XkReal(point), 81, axis->Cardinality());
}

double StepPosition(const Context& context, XkInteger point)
{
    const XkType* axis = context.horizon;
    if (!axis)
        return XkReal::NativeIndefinite;
    return axis->RealOrdinalEx(point, 81, axis->Cardinality());
}

// The end of the span popped from the real stack as a step position.
double RealEnd(Context& context)
{
    const double span = context.realStack.Pop();
    return StepPosition(context, Add(context.time, span));
}

// The same for a span of whole units popped from the integer stack: the
// current time as an element of the axis plus the span.
double WholeEnd(Context& context)
{
    const qint32 span = context.integerStack.Pop();
    const qint32 time = TruncatedInteger(context.time);
    const qint32 end = span == XkElementCode::Empty ? time : qint32(XkInteger::Add(time, span));
    return StepPosition(context, XkInteger(end));
}

// Whole steps from the current step to the position.
double StepsAhead(const Context& context, double position)
{
    const double difference = position - double(context.step);
    if (!XkReal::IsNaN(difference))
        return difference;
    return XkReal::IsNaN(position) ? -double(context.step) : position;
}
} // namespace

qint32 TruncatedInteger(double x)
{
    if (XkReal::IsEmptyCoded(x))
        return XkElementCode::Empty;
    if (XkReal::IsNaN(x))
        return XkElementCode::Indefinite;
    if (x >= double(XkElementCode::Maximum) + 1.0)
        return XkElementCode::PlusInfinity;
    if (x <= double(XkElementCode::Minimum) - 1.0)
        return XkElementCode::MinusInfinity;
    return qint32(x);
}

int32_t SpanToRStepRealOp(Context& context)
{
    context.realStack.Push(RealEnd(context));
    return 8;
}

int32_t SpanToRStepIntegerOp(Context& context)
{
    context.realStack.Push(WholeEnd(context));
    return 8;
}

int32_t SpanToRStepEnumerationOp(Context& context)
{
    return SpanToRStepIntegerOp(context);
}

int32_t SpanToStepsRealOp(Context& context)
{
    const double steps = StepsAhead(context, RealEnd(context));
    const double rounded = XkReal::IsNaN(steps) ? 0.5 : 0.5 + steps;
    context.integerStack.Push(TruncatedInteger(rounded));
    return 8;
}

int32_t SpanToStepsIntegerOp(Context& context)
{
    context.integerStack.Push(TruncatedInteger(StepsAhead(context, WholeEnd(context))));
    return 8;
}

int32_t SpanToStepsEnumerationOp(Context& context)
{
    return SpanToStepsIntegerOp(context);
}

void RegisterEntries()
{
    for (const XkFunction::Operation operation : { &SpanToRStepRealOp, &SpanToRStepIntegerOp,
             &SpanToRStepEnumerationOp, &SpanToStepsRealOp, &SpanToStepsIntegerOp, &SpanToStepsEnumerationOp })
        XkFunction::OpCodes::RegisterEntrySize(operation, 8);
}

} // namespace MemoryRun

} // namespace XkModFun
