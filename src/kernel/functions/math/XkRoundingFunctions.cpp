// The compile steps of the rounding functions and of the conversions to
// real and mixed.
#include "kernel/functions/math/XkRoundingFunctions.h"

#include "foundation/XkException.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"

#include <algorithm>

using namespace XkMathCompile;
using XkScalarRules::Rounding;

namespace {
struct RoundingOps
{
    Rounding kind;
    XkFunction::Operation byCount[3];
    XkFunction::Operation calendar;
};

constexpr RoundingOps c_RoundingOps[] = {
    { Rounding::Ceil, { CeilXOp, CeilXSOp, CeilXSOOp }, CeilTimeXSOp },
    { Rounding::Floor, { FloorXOp, FloorXSOp, FloorXSOOp }, FloorTimeXSOp },
    { Rounding::Round, { RoundXOp, RoundXSOp, RoundXSOOp }, RoundTimeXSOp },
    { Rounding::RoundUp, { RoundUpXOp, RoundUpXSOp, RoundUpXSOOp }, CeilTimeXSOp },
    { Rounding::RoundDown, { RoundDownXOp, RoundDownXSOp, RoundDownXSOOp }, FloorTimeXSOp },
    { Rounding::Frac, { FracXOp, FracXSOp, FracXSOOp }, FracTimeXSOOp },
};

} // namespace

XkFunction::Operation XkModFun::CeilFloorFunBase::Op(int count, bool calendar) const
{
    for (const RoundingOps& row : c_RoundingOps) {
        if (row.kind == Kind())
            return calendar ? row.calendar : row.byCount[std::clamp(count, 1, 3) - 1];
    }
    XK_INVALID_CASE(QStringLiteral("CeilFloorFunBase::Op"));
}

XkFunction::Parameter XkModFun::CeilFloorFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    const int count = int(parameters.size());
    const bool frac = Kind() == Rounding::Frac;
    if (count > 3)
        ThrowTooManyParameters(location);
    Parameter& value = parameters[0];
    ArithPromoteToReal(value);
    const XkConstPtr<XkType> valueType(value->TypeEx());
    XkConstPtr<XkType> resultType = frac ? valueType->AsNormal() : valueType;
    bool calendar = false;
    if (count >= 2) {
        Parameter& scale = parameters[1];
        ArithPromoteToReal(scale);
        calendar = ArithIsBaseUnit(value, XkUnit::c_SecondId, true)
            && ArithIsBaseUnit(scale, XkUnit::c_MonthId, false);
        if (calendar) {
            if (frac) // a number of months
                resultType = XkConstPtr<XkType>(scale->TypeEx());
        } else if (frac) {
            scale->VerifyAndHarmonizeNormalUnit(definition, *valueType);
        } else {
            if (ArithIsPoint(scale))
                ThrowTypeMismatch(scale->Location);
            scale->VerifyCompatibleNormal(*valueType);
        }
    }
    if (count >= 3) {
        Parameter& offset = parameters[2];
        ArithPromoteToReal(offset);
        if (calendar && !frac)
            ThrowTooManyParameters(offset->Location);
        offset->HarmonizeAndVerifyCompatible(definition, *valueType, true, true, false);
    } else if (calendar && frac) {
        ThrowTooFewParameters(location);
    }

    // The fold is the rule of the operation chosen, applied to the same
    // arguments.
    const double x = double(ArithRealOf(value));
    const double s = count >= 2 ? double(ArithRealOf(parameters[1])) : 1.0;
    const double o = count >= 3 ? double(ArithRealOf(parameters[2])) : 0.0;
    double result = 0;
    if (calendar)
        result = frac ? XkScalarRules::FracTime(x, s, o) : XkScalarRules::RoundedTime(Kind(), x, s);
    else if (count == 1)
        result = XkScalarRules::Rounded(Kind(), x);
    else if (count == 2)
        result = XkScalarRules::Rounded(Kind(), x, s);
    else
        result = XkScalarRules::Rounded(Kind(), x, s, o);
    const XkSourceLocation span = frac ? ArithSpan(location, value) : location;
    return ArithGenerateAll(span, parameters, resultType->CreateValueFromReal(result), Op(count, calendar));
}

XkFunction::Parameter XkModFun::RealFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& operand = parameters[0];
    ArithPromoteToReal(operand);
    // The number as it stands: a unit or a subrange is dropped, not
    // converted.
    operand->ConstValue = ArithPlainReal(double(ArithRealOf(operand)));
    operand->Location = ArithSpan(location, operand);
    return operand;
}

XkFunction::Parameter XkModFun::MixedFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation&, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& operand = parameters[0];
    operand->PromoteToMixedScalar();
    operand->KeepMixed = 1;
    return operand;
}
