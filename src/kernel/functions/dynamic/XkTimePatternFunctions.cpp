// The compile steps of step, ramp and pulse.
#include "kernel/functions/dynamic/XkTimePatternFunctions.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/dynamic/XkTimePatternOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"

namespace XkModFun {

namespace {
using TimePatternNode = XkFunction::Parameter::RParameter;

// A real type without limits or step in the unit.
XkConstPtr<XkType> TimePatternContinuous(const XkUnit& unit)
{
    return XkRealType::Create(unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

// The message for a type, with the named type's name when it has one.
[[noreturn]] void TimePatternThrowForType(const XkSourceLocation& location, const char* anonymous,
    const char* named, const XkNamedType* type, const XkDefinition& definition)
{
    if (!type)
        ThrowCompilerMessage(location, anonymous);
    const XkNamedObject& owner = definition.Owner();
    const XkModel* model = owner.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    const QString name = language
        ? model->SymbolTable().Name(*type, *language, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent())
        : type->Name();
    throw XkCompilerException(XkCompilerTr(named).arg(name), location, false, false);
}

// The result node of a call computed at run time: the arguments' code in
// order, then the operation; the value is the prototype, overwritten at run
// time.
XkFunction::Parameter TimePatternResult(const XkSourceLocation& location, const XkValue& prototype,
    XkFunction::Parameters& parameters, XkFunction::Operation operation)
{
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    for (const XkFunction::Parameter& argument : parameters)
        *code += argument->Code();
    *code += operation;
    XkFunction::Parameter result(location, prototype);
    uint32_t bits = TimePatternNode::FreshValue;
    for (const XkFunction::Parameter& argument : parameters) {
        bits |= argument->PropertyBits;
        result->SourceChunks.unite(argument->SourceChunks);
    }
    result->PropertyBits = bits;
    result.SetCode(code);
    return result;
}

int TimePatternFamily(const XkFunction::Parameter& argument)
{
    const XkType* type = argument->TypeEx();
    return type ? int(type->Family()) : int(ErrorFamily);
}
} // namespace

const XkType& TimePatternFun::TimeAxis(XkDefinition& definition, const XkSourceLocation& location)
{
    XkModel* model = definition.Model();
    auto* horizon
        = model ? dynamic_cast<XkNamedType*>(model->SymbolTable().PredefinedType(XkNamedType::HorizonId)) : nullptr;
    if (!horizon)
        XK_INVALID_CASE(QStringLiteral("Compile"));
    definition.AddSourceRestartIfDirty(horizon->Definition());
    if (!horizon->WelldefinedStructure() || !horizon->TypePtr())
        ThrowUsingUndefinedObject(location, *horizon, definition);
    const XkType& axis = *horizon->TypePtr();
    switch (axis.Family()) {
    case IntegerFamily:
    case RealFamily:
    case EnumerationFamily:
        return axis;
    default:
        XK_INVALID_CASE(QStringLiteral("Compile"));
    }
}

// ---- step --------------------------------------------------------------------------------
XkFunction::Parameter StepFun::CompileStepSize(
    XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters) const
{
    const Parameter& argument = parameters[0];
    const XkType* type = nullptr;
    XkNamedType* named = nullptr;
    if (argument->Kind == TimePatternNode::KindType) {
        type = argument->ReferentType.Get();
    } else if (argument->Kind == TimePatternNode::KindNamedType && argument->Referent) {
        named = dynamic_cast<XkNamedType*>(argument->Referent);
        if (named) {
            definition.AddSourceRestartIfDirty(named->Definition());
            if (!named->WelldefinedStructure())
                ThrowUsingUndefinedObject(location, *named, definition);
            type = named->TypePtr();
        }
    }
    if (!type)
        ThrowTypeExpected(location);
    if (type->IsSubset())
        TimePatternThrowForType(location, "Type is subset, which has no step size.",
            "Type %1 is subset, which has no step size.", named, definition);
    switch (type->Family()) {
    case EnumerationFamily:
        return Parameter(location, XkInteger(1), *XkIntegerType::NativeBase());
    case IntegerFamily: {
        const auto* integers = dynamic_cast<const XkIntegerType*>(type);
        if (!integers)
            break;
        return Parameter(location, integers->StepValue(), *XkIntegerType::NativeBase());
    }
    case RealFamily: {
        const auto* reals = dynamic_cast<const XkRealType*>(type);
        if (!reals)
            break;
        const XkUnit& step = reals->StepUnit();
        const XkConstPtr<XkType> stepType = TimePatternContinuous(step);
        return Parameter(location, XkReal(step.IsNull() ? XkReal::NativeEmpty : step->Scale()), *stepType);
    }
    default:
        break;
    }
    TimePatternThrowForType(location, "Type has no step size.", "Type %1 has no step size.", named, definition);
}

XkFunction::Parameter StepFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    if (parameters.size() == 1)
        return CompileStepSize(definition, location, parameters);
    parameters.LoadVariables(dims, definition, LoadElement);
    const XkType& axis = TimeAxis(definition, location);
    Parameter& height = parameters[0];
    parameters[1]->HarmonizeAndVerifyCompatible(definition, axis, true, true, false);
    const int heightFamily = TimePatternFamily(height);
    const Operation operation = XkTimePattern::StepOperation(heightFamily, axis.Family());
    if (!operation)
        ThrowCompilerMessage(height->Location, "Numeric value expected.");
    Parameter result = TimePatternResult(location, height->Value()->Type().CreateValue(), parameters, operation);
    result->PropertyBits |= TimePatternNode::ReadsLevel;
    return result;
}

// ---- ramp ----------------------------------------------------------------------------------
XkFunction::Parameter RampFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkType& axis = TimeAxis(definition, location);
    Parameter& slope = parameters[0];
    slope->VerifyNormalUnit();
    for (int i = 1; i < parameters.size(); ++i)
        parameters[i]->HarmonizeAndVerifyCompatible(definition, axis, true, true, false);
    const int slopeFamily = TimePatternFamily(slope);
    const Operation operation
        = XkTimePattern::RampOperation(slopeFamily, axis.Family(), parameters.size() == 3);
    if (!operation)
        ThrowCompilerMessage(slope->Location, "Numeric value expected.");
    XkConstPtr<XkType> resultType;
    if (axis.Family() == RealFamily) {
        const XkUnit time = axis.Unit().AsNormal();
        resultType = TimePatternContinuous(slopeFamily == RealFamily ? slope->Value()->Type().Unit() * time : time);
    } else if (slopeFamily == RealFamily) {
        resultType = XkConstPtr<XkType>(&slope->Value()->Type());
    } else {
        resultType = XkConstPtr<XkType>(XkIntegerType::NativeBase());
    }
    Parameter result = TimePatternResult(location, resultType->CreateValue(), parameters, operation);
    result->PropertyBits |= TimePatternNode::ReadsLevel | TimePatternNode::ReadsContinuousLevel;
    return result;
}

// ---- pulse ---------------------------------------------------------------------------------
XkFunction::Parameter PulseFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkType& axis = TimeAxis(definition, location);
    const XkConstPtr<XkType> span = axis.DistanceType();
    const int count = int(parameters.size());
    // start and stop are points in time, duration and interval spans.
    for (int i = 1; i < count; ++i) {
        const XkType& target = i == 1 || i == 4 ? axis : *span;
        parameters[i]->HarmonizeAndVerifyCompatibleScalar(definition, target, false, true, false);
    }
    Parameter& x = parameters[0];
    const Operation operation = XkTimePattern::PulseOperation(TimePatternFamily(x), axis.Family(), count);
    if (!operation)
        ThrowCompilerMessage(x->Location, "Type not supported.");
    Parameter result = TimePatternResult(location, x->Value()->Type().CreateValue(), parameters, operation);
    result->PropertyBits = (result->PropertyBits & ~uint32_t(TimePatternNode::ReadsContinuousLevel))
        | TimePatternNode::ReadsLevel;
    return result;
}

} // namespace XkModFun
