// The compile steps of the profile functions.
#include "kernel/functions/profile/XkProfileFunctions.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/profile/XkProfileOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

namespace XkModFun {

namespace {
using ProfileNode = XkFunction::Parameter::RParameter;

// A logical granularity as the real it stands for: false 0, true 1, the
// special codes their reals, any other code indefinite.
double ProfileLogicalAsReal(int code)
{
    if (code == 0 || code == 1 || XkElementCode::IsSpecial(code))
        return XkReal(XkInteger(code));
    return XkReal::NativeIndefinite;
}

// A position argument made an element of the dimension's type.
void ProfileHarmonize(XkDefinition& definition, XkFunction::Parameter& argument, const XkType& type)
{
    argument->HarmonizeAndVerifyCompatible(definition, type, true, false, false);
}
} // namespace

// ---- The shared frame -------------------------------------------------------------------------
void ProfileFun_Helper::CompileGranularity(
    XkDefinition& definition, Parameter& granularity, const XkType& quantity) const
{
    bool integerQuantity = false;
    switch (quantity.Family()) {
    case IntegerFamily:
        integerQuantity = true;
        break;
    case RealFamily:
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("CompileGranularity"));
    }
    switch (FamilyOf(granularity)) {
    case IntegerFamily:
        granularity->PromoteToReal();
        if (!integerQuantity)
            granularity->HarmonizeAndVerifyCompatible(definition, quantity, true, false, false);
        break;
    case RealFamily:
        if (!integerQuantity)
            granularity->HarmonizeAndVerifyCompatible(definition, quantity, true, false, false);
        else if (!granularity->TypeEx()->HasNormalFactorlessIdentityUnit())
            ThrowUnitlessExpected(granularity->Location);
        break;
    case LogicalFamily: {
        granularity->VerifyStatic();
        const XkValue value = granularity->ValueEx();
        const int code = value.IsNull() ? XkElementCode::Empty : int(value->Logical());
        const XkSourceLocation location = granularity->Location;
        granularity = Parameter(location, XkReal(ProfileLogicalAsReal(code)));
        break;
    }
    default:
        ThrowCompilerMessage(granularity->Location, "Number or logical expected");
    }
}

XkFunction::Parameter ProfileFun_Helper::CompileProfileCall(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, int first, unsigned arrays)
{
    const unsigned count = unsigned(parameters.size());
    if (count > MaxParCount())
        ThrowTooManyParameters(location);
    if (count < MinParCount())
        ThrowTooFewParameters(location);
    for (int i = first; i < parameters.size(); ++i) {
        if (arrays & (1u << i))
            parameters[i].CompileArray(dims, definition, true);
        else
            parameters[i].CompileScalar(dims, definition, true);
    }
    return Compile(dims, definition, location, parameters, 0);
}

XkConstPtr<XkType> ProfileFun_Helper::DimensionType(const Parameter& argument)
{
    const XkType* type = nullptr;
    switch (argument->Kind) {
    case ProfileNode::KindNamedType:
        if (argument->Referent && argument->Referent->ObjectType() == XkNamedObject::TypeObject)
            type = static_cast<const XkNamedType*>(argument->Referent)->TypePtr();
        break;
    case ProfileNode::KindType:
        type = argument->ReferentType.Get();
        break;
    case ProfileNode::KindNamedObject:
        if (argument->Referent)
            type = argument->Referent->ListSubrangeTypePtr();
        break;
    default:
        break;
    }
    if (!type)
        ThrowCompilerMessage(argument->Location, "Type of array dimension expected");
    return XkConstPtr<XkType>(type);
}

XkConstPtr<XkType> ProfileFun_Helper::ResultType(const Parameter* sum)
{
    if (!sum)
        return XkConstPtr<XkType>(XkRealType::NativeBase());
    (*sum)->VerifyValue();
    XkConstPtr<XkType> type = (*sum)->Value()->Type().WithTrimmedUnit();
    switch (type->Family()) {
    case IntegerFamily:
        break;
    case RealFamily:
        (*sum)->VerifyNormalUnit();
        break;
    default:
        ThrowRealOrIntegerExpected((*sum)->Location);
    }
    return type;
}

XkFunction::Parameter ProfileFun_Helper::ShapeResult(const XkSourceLocation& location, const XkType& x,
    const XkType& resultType, const Parameters& parameters, Operation operation, const XkType* axis)
{
    if (!operation)
        XK_INVALID_CASE(QStringLiteral("Compile"));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(x) });
    const XkValue prototype = resultType.CreateValue(dimensions);
    XkPtr<OpCodes> code(new OpCodes);
    Parameter result(location, prototype);
    // The code reads the type's elements whenever it runs, so the node is
    // no constant even when every argument is: its value is the buffer the
    // operation fills.
    result->PropertyBits = ProfileNode::FreshValue | ProfileNode::ReadsModelData;
    result->SourceChunks.clear();
    for (int i = 1; i < parameters.size(); ++i) {
        result->PropertyBits |= parameters[i]->PropertyBits;
        result->SourceChunks.unite(parameters[i]->SourceChunks);
        *code += parameters[i]->Code();
    }
    *code += operation;
    *code += int32_t(parameters.size());
    *code += new OpCodes::OwnedValueObject(XkValue(prototype->Clone()));
    if (axis)
        *code += new OpCodes::OwnedTypeObject(*axis);
    result.SetCode(code);
    return result;
}

// ---- profile alloc ---------------------------------------------------------------------------
template <>
XkFunction::Parameter ProfileAllocFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& capacity = parameters[0];
    Parameter& request = parameters[1];
    const int capacityFamily = FamilyOf(capacity);
    if (capacityFamily != IntegerFamily && capacityFamily != RealFamily)
        ThrowCompilerMessage(capacity->Location, "Integer or real array expected");
    const XkConstPtr<XkType> quantity = capacity->Value()->Type().AsNormal()->WithTrimmedUnit();
    const bool granular = parameters.size() == 3;
    if (granular)
        CompileGranularity(definition, parameters[2], *quantity);
    const bool integerCapacity = capacityFamily == IntegerFamily;
    XkConstPtr<XkType> target = quantity;
    if (integerCapacity) {
        if (granular)
            ThrowCompilerMessage(parameters[2]->Location, "Parameter not supported when first parameter is integer");
        if (FamilyOf(request) == RealFamily) {
            request->VerifyUnityArray();
            target = XkConstPtr<XkType>(XkRealType::NativeBase());
        }
    }
    request->HarmonizeAndVerifyCompatible(definition, *target, true, true, true);

    const XkValue& capacities = capacity->Value();
    if (capacities->DimensionCount() != 1)
        ThrowCompilerMessage(capacity->Location, "Vector expected");
    const XkValue& requests = request->Value();
    const int requestDimensions = requests->DimensionCount();
    if (requestDimensions < 1)
        ThrowCompilerMessage(request->Location, "Array expected");
    const XkDimensions rows = requests->Dimensions();
    if (!rows->At(requestDimensions - 1).HasSameElements(capacities->Dimensions()->At(0), false))
        ThrowCompilerMessage(request->Location, XkProfile::c_AllocSizeMismatch);
    // The rows are read m elements at a time: sizes that do not fit are
    // refused here rather than read past at run time.
    const int m = capacities->CompactElementCount();
    if (m <= 0 || requests->CompactElementCount() % m != 0)
        ThrowCompilerMessage(request->Location, XkProfile::c_AllocSizeMismatch);

    const XkValue prototype = quantity->CreateValue(rows);
    XkPtr<OpCodes> code(new OpCodes);
    for (const Parameter& argument : parameters)
        *code += argument->Code();
    *code += XkProfile::ProfileAllocOperation(integerCapacity, FamilyOf(request) == IntegerFamily);
    *code += int32_t(parameters.size());
    *code += new OpCodes::OwnedValueObject(XkValue(prototype->Clone()));
    *code += int32_t(m);
    Parameter result = RuntimeResult(location, prototype, code, parameters);
    result->PropertyBits |= ProfileNode::FreshValue | ProfileNode::ReadsModelData;
    return result;
}

// ---- triangular profile ---------------------------------------------------------------------
template <>
XkFunction::Parameter TriangularProfileFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int count = parameters.size();
    const XkConstPtr<XkType> x = DimensionType(parameters[0]);
    ProfileHarmonize(definition, parameters[1], *x);
    const XkConstPtr<XkType> resultType = ResultType(count >= 3 ? &parameters[2] : nullptr);
    if (count >= 4)
        CompileGranularity(definition, parameters[3], *resultType);
    for (int i = 4; i < count; ++i)
        ProfileHarmonize(definition, parameters[i], *x);
    return ShapeResult(location, *x, *resultType, parameters,
        XkProfile::TriangularProfileOperation(x->Family(), resultType->Family() == IntegerFamily), nullptr);
}

// ---- uniform profile --------------------------------------------------------------------------
template <>
XkFunction::Parameter UniformProfileFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int count = parameters.size();
    const XkConstPtr<XkType> x = DimensionType(parameters[0]);
    const XkConstPtr<XkType> resultType = ResultType(count >= 2 ? &parameters[1] : nullptr);
    if (count >= 3)
        CompileGranularity(definition, parameters[2], *resultType);
    for (int i = 3; i < count; ++i)
        ProfileHarmonize(definition, parameters[i], *x);
    return ShapeResult(location, *x, *resultType, parameters,
        XkProfile::UniformProfileOperation(x->Family(), resultType->Family() == IntegerFamily), nullptr);
}

// ---- normal profile ---------------------------------------------------------------------------
template <>
XkFunction::Parameter NormalProfileFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int count = parameters.size();
    const XkConstPtr<XkType> x = DimensionType(parameters[0]);
    ProfileHarmonize(definition, parameters[1], *x);
    ProfileHarmonize(definition, parameters[2], *x->DistanceType());
    const XkConstPtr<XkType> resultType = ResultType(count >= 4 ? &parameters[3] : nullptr);
    if (count >= 5)
        CompileGranularity(definition, parameters[4], *resultType);
    for (int i = 5; i < count; ++i)
        ProfileHarmonize(definition, parameters[i], *x);
    return ShapeResult(location, *x, *resultType, parameters,
        XkProfile::NormalProfileOperation(x->Family(), resultType->Family() == IntegerFamily), nullptr);
}

// ---- polygonal profile ------------------------------------------------------------------------
template <>
XkFunction::Parameter PolygonalProfileFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int count = parameters.size();
    const XkConstPtr<XkType> x = DimensionType(parameters[0]);
    Parameter& profile = parameters[1];
    profile->VerifyVectorValue();
    const XkType& valueType = profile->Value()->Type();
    const XkUnit unit = valueType.Unit();
    if (!valueType.Numerical() || (unit.Get() && unit->IsPoint()))
        ThrowCompilerMessage(profile->Location, "Numeric array with non-point unit expected.");
    const XkDimensions profileDimensions = profile->Value()->Dimensions();
    const XkConstPtr<XkType> axis(&profileDimensions->At(0).UsedKeysAsType());
    if (!axis->Compatible(*x))
        ThrowCompilerMessage(profile->Location, "Array dimension must match first parameter");
    const XkConstPtr<XkType> resultType = ResultType(count >= 3 ? &parameters[2] : nullptr);
    if (count >= 4)
        CompileGranularity(definition, parameters[3], *resultType);
    for (int i = 4; i < count; ++i)
        ProfileHarmonize(definition, parameters[i], *x);
    const int valueFamily = valueType.Family();
    XkFunction::Operation operation = nullptr;
    if (valueFamily == IntegerFamily || valueFamily == RealFamily)
        operation = XkProfile::PolygonalProfileOperation(
            x->Family(), resultType->Family() == IntegerFamily, valueFamily == IntegerFamily);
    return ShapeResult(location, *x, *resultType, parameters, operation, axis.Get());
}

} // namespace XkModFun
