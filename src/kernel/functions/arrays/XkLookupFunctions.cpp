// The compile step shared by the four lookups.
#include "kernel/functions/arrays/XkLookupFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/arrays/XkTableLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

namespace XkModFun {

namespace {
using LookupNode = XkFunction::Parameter::RParameter;

bool LookupIsArray(const XkFunction::Parameter& argument)
{
    const XkValue value = argument->ValueEx();
    return !value.IsNull() && value->DimensionCount() > 0;
}

// The bits of the sides one flag decides.
struct LookupSide
{
    int hold;
    int extend;
    int runtime;
};
constexpr LookupSide c_BothSides { LookupBelowClamp | LookupAboveClamp, LookupBelowExtrapolate | LookupAboveExtrapolate,
    XkTableLookup::c_RuntimeBelow | XkTableLookup::c_RuntimeAbove };
constexpr LookupSide c_BelowSide { LookupBelowClamp, LookupBelowExtrapolate, XkTableLookup::c_RuntimeBelow };
constexpr LookupSide c_AboveSide { LookupAboveClamp, LookupAboveExtrapolate, XkTableLookup::c_RuntimeAbove };

// A real x that stands between the integer keys or points: taken on their
// scale without conversion.
bool LookupRealIntoIntegers(const XkFunction::Parameter& x, const XkType& points)
{
    const XkType* type = x->TypeEx();
    return points.Family() == IntegerFamily && type && type->Family() == RealFamily
        && type->HasNormalFactorlessIdentityUnit();
}

// x made an element of the points' type; its kind must then be theirs.
void LookupHarmonize(XkDefinition& definition, XkFunction::Parameter& x, const XkType& points)
{
    if (points.Family() == RealFamily)
        x->HarmonizeAndVerifyCompatibleScalar(definition, points, false, false, true);
    x->VerifyCompatible(points);
    const XkType* type = x->TypeEx();
    if (!type || type->Family() != points.Family())
        ThrowTypeMismatch(x->Location);
}
} // namespace

XkFunction::Parameter Helper_LookupFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    const unsigned count = unsigned(parameters.size());
    parameters[0].CompileScalar(dims, definition, true);
    parameters[1].CompileArray(dims, definition, true);
    if (count == 5)
        parameters[2].CompileArray(dims, definition, true);
    else if (count >= 3)
        parameters[2].CompileScalarOrArray(dims, definition, true);
    for (unsigned i = 3; i < count; ++i)
        parameters[int(i)].CompileScalar(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter Helper_LookupFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int n = int(parameters.size());
    int mode = Interpolation();
    XkPtr<OpCodes> code(new OpCodes);

    // The trailing flags: a constant one folds into the mode, a static one
    // that varies is read at run time from the code placed before x's.
    const auto flag = [&](Parameter& argument, const LookupSide& side) {
        if (FamilyOf(argument) != LogicalFamily)
            ThrowLogicalExpected(argument->Location);
        argument->VerifyStatic();
        if (!argument->IsConstant()) {
            mode |= side.runtime;
            return true;
        }
        const XkValue value = argument->ValueEx();
        const int logical = value.IsNull() ? XkElementCode::Empty : int(value->Logical());
        if (logical == 0)
            mode |= side.hold;
        else if (logical == 1)
            mode |= Interpolation() == LookupInterpolate ? side.extend : side.hold;
        else if (logical != XkElementCode::Empty)
            ThrowCompilerMessage(argument->Location, "Value must be definite.");
        return false;
    };
    int tables = n;
    if (n >= 3 && !LookupIsArray(parameters[n - 2])) {
        tables = n - 2;
        const bool below = flag(parameters[n - 2], c_BelowSide);
        const bool above = flag(parameters[n - 1], c_AboveSide);
        if (below)
            *code += parameters[n - 2]->Code();
        if (above)
            *code += parameters[n - 1]->Code();
    } else if (!LookupIsArray(parameters[n - 1])) {
        tables = n - 1;
        if (flag(parameters[n - 1], c_BothSides)) {
            *code += parameters[n - 1]->Code();
            *code += parameters[n - 1]->Code();
        }
    }

    Parameter& x = parameters[0];
    Parameter& yv = parameters[tables - 1];
    const XkValue& values = yv->Value();
    if (tables == 2) {
        const int dimensions = values->DimensionCount();
        if (dimensions == 2)
            throw XkCompilerException(QStringLiteral("lookup(key, matrix) Not yet implemnted"), location, false, false);
        if (dimensions != 1)
            ThrowVectorOrMatrixExpected(yv->Location);
        const XkType& keys = values->Dimensions()->At(0).UsedKeysAsType();
        const bool realIntoIntegers = LookupRealIntoIntegers(x, keys);
        if (!realIntoIntegers)
            LookupHarmonize(definition, x, keys);
        const Operation position = XkTableLookup::RealOffsetIntoTypeOperation(
            realIntoIntegers ? int(RealFamily) : int(keys.Family()));
        if (!position)
            ThrowCompilerMessage(x->Location, "Cannot match this type.");
        *code += x->Code();
        *code += position;
        *code += new OpCodes::OwnedTypeObject(keys);
        *code += int32_t(mode);
    } else {
        Parameter& xv = parameters[1];
        const XkValue& points = xv->Value();
        if (points->DimensionCount() != 1)
            ThrowVectorExpected(xv->Location);
        if (values->DimensionCount() != 1)
            ThrowVectorExpected(yv->Location);
        if (!points->Dimensions()->At(0).HasSameElements(values->Dimensions()->At(0), false))
            ThrowDimensionMismatch(yv->Location);
        const XkType& pointType = points->Type();
        const bool realIntoIntegers = LookupRealIntoIntegers(x, pointType);
        if (!realIntoIntegers)
            LookupHarmonize(definition, x, pointType);
        const Operation position = realIntoIntegers ? &XkTableLookup::RealOffsetIntoIntVectorOp
                                                    : XkTableLookup::RealOffsetIntoVectorOperation(pointType.Family());
        if (!position)
            ThrowCompilerMessage(x->Location, "Cannot match this type.");
        *code += x->Code();
        *code += xv->Code();
        *code += position;
        *code += int32_t(points->CompactElementCount());
        *code += int32_t(mode);
    }
    const Operation read = XkTableLookup::LookupVectorOperation(values->Type().Family());
    if (!read)
        ThrowCompilerMessage(x->Location, "Cannot match this type.");
    *code += yv->Code();
    *code += read;
    // The stored values are read: never more than the vector holds.
    *code += int32_t(values->CompactElementCount());
    *code += int32_t(mode);
    Parameter result = RuntimeResult(location, values->Type().CreateValue(), code, parameters);
    result->PropertyBits |= LookupNode::FreshValue;
    return result;
}

} // namespace XkModFun
