// Scaling of a scalar value by a plain real or integer number, and a plain
// number divided by a scalar value.
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmetic_impl.h"

#include <cmath>

namespace XkValueArithmetic {

using namespace Detail;

namespace {

XkValue Itself(const RValue& value)
{
    return XkValue(const_cast<RValue*>(&value));
}

// A number divided by a value, the number read as a real.
XkValue DivideNumber(const XkReal& number, const RValue& value)
{
    if (IsArray(value))
        return XkErrorType::DimErrorValue();
    switch (value.Type().Family()) {
    case ErrorFamily:
        return PrivateCopy(value);
    case IntegerFamily:
        if (BinaryIsZeroOrEmpty(value))
            return NewScalar<XkReal>(RealType(), XkReal::Indefinite);
        return NewScalar<XkReal>(RealType(), PlainQuotient(number, XkReal(value.Integer())));
    case RealFamily: {
        const XkUnit unit = value.Type().Unit();
        if (IsPoint(unit))
            return XkErrorType::UnitErrorValue();
        XkConstPtr<XkType> inverse;
        if (HasFactors(unit)) {
            inverse = value.Type() ^ -1;
            if (!inverse)
                return XkErrorType::UnitErrorValue();
        }
        const XkType& type = inverse ? *inverse : RealType();
        const XkReal v = value.Real();
        const XkReal magnitude = XkReal::IsNaN(v) ? v : XkReal(std::fabs(double(v)));
        if (XkReal::IsLt(magnitude, 1e-12) == XkLogical::True)
            return NewScalar<XkReal>(type, XkReal::Indefinite);
        return NewScalar<XkReal>(type, PlainQuotient(number, v));
    }
    default:
        return XkErrorType::TypeErrorValue();
    }
}

} // namespace

// ---- Representation forms -----------------------------------------------------------

XkValue Mul(const RValue& value, const XkReal& factor)
{
    if (IsArray(value))
        return XkErrorType::DimErrorValue();
    switch (value.Type().Family()) {
    case ErrorFamily:
        return Itself(value);
    case MixedFamily: {
        const XkValue inner = value.Specific();
        return inner.IsNull() ? XkValue() : Mul(*inner, factor);
    }
    case IntegerFamily:
        return NewScalar<XkReal>(RealType(), RealProduct(XkReal(value.Integer()), factor));
    case RealFamily:
        if (IsPoint(value.Type().Unit()))
            return XkErrorType::UnitErrorValue();
        return NewScalar<XkReal>(Unconstrained(value), RealProduct(value.Real(), factor));
    default:
        return XkErrorType::TypeErrorValue();
    }
}

XkValue Mul(const RValue& value, const XkInteger& factor)
{
    if (IsArray(value))
        return XkErrorType::DimErrorValue();
    switch (value.Type().Family()) {
    case ErrorFamily:
        return Itself(value);
    case MixedFamily: {
        const XkValue inner = value.Specific();
        return inner.IsNull() ? XkValue() : Mul(*inner, factor);
    }
    case IntegerFamily:
        return NewScalar<XkInteger>(IntegerType(), XkInteger::Mul(value.Integer(), factor));
    case RealFamily:
        if (IsPoint(value.Type().Unit()))
            return XkErrorType::UnitErrorValue();
        return NewScalar<XkReal>(value.Type(), RealProduct(value.Real(), XkReal(factor)));
    default:
        return XkErrorType::TypeErrorValue();
    }
}

XkValue Div(const RValue& value, const XkInteger& divisor)
{
    if (IsArray(value))
        return XkErrorType::DimErrorValue();
    switch (value.Type().Family()) {
    case ErrorFamily:
        return Itself(value);
    case RealFamily:
        if (IsPoint(value.Type().Unit()))
            return XkErrorType::UnitErrorValue();
        return NewScalar<XkReal>(value.Type(), PlainQuotient(value.Real(), XkReal(divisor)));
    case IntegerFamily:
        return NewScalar<XkInteger>(IntegerType(), XkInteger::Div(value.Integer(), divisor));
    default:
        return XkErrorType::TypeErrorValue();
    }
}

XkValue Div(const RValue& value, const XkReal& divisor)
{
    if (IsArray(value))
        return XkErrorType::DimErrorValue();
    switch (value.Type().Family()) {
    case ErrorFamily:
        return Itself(value);
    case RealFamily:
        if (IsPoint(value.Type().Unit()))
            return XkErrorType::UnitErrorValue();
        // The quotient by a plain real drops the unit.
        return NewScalar<XkReal>(RealType(), PlainQuotient(value.Real(), divisor));
    case IntegerFamily:
        return NewScalar<XkReal>(RealType(), PlainQuotient(XkReal(value.Integer()), divisor));
    default:
        return XkErrorType::TypeErrorValue();
    }
}

XkValue Div(const XkInteger& dividend, const RValue& value)
{
    return DivideNumber(XkReal(dividend), value);
}

XkValue Div(const XkReal& dividend, const RValue& value)
{
    return DivideNumber(dividend, value);
}

// ---- Handle forms -----------------------------------------------------------------------

XkValue Mul(const XkValue& value, const XkReal& factor)
{
    return value.IsNull() ? XkValue() : Mul(*value, factor);
}

XkValue Mul(const XkReal& factor, const XkValue& value)
{
    return Mul(value, factor);
}

XkValue Mul(const XkValue& value, const XkInteger& factor)
{
    return value.IsNull() ? XkValue() : Mul(*value, factor);
}

XkValue Mul(const XkInteger& factor, const XkValue& value)
{
    return Mul(value, factor);
}

XkValue Div(const XkValue& value, const XkInteger& divisor)
{
    return value.IsNull() ? XkIntegerType::Zero() : Div(*value, divisor);
}

XkValue Div(const XkValue& value, const XkReal& divisor)
{
    return value.IsNull() ? XkRealType::Zero() : Div(*value, divisor);
}

XkValue Div(const XkInteger& dividend, const XkValue& value)
{
    return value.IsNull() ? XkErrorType::DivZeroValue() : Div(dividend, *value);
}

XkValue Div(const XkReal& dividend, const XkValue& value)
{
    return value.IsNull() ? XkErrorType::DivZeroValue() : Div(dividend, *value);
}

} // namespace XkValueArithmetic

// ---- Members of the value classes ------------------------------------------------------

XkValue XkValue::Mul(const XkValue& value, const XkReal& factor)
{
    return XkValueArithmetic::Mul(value, factor);
}

XkValue XkValue::Mul(const XkReal& factor, const XkValue& value)
{
    return XkValueArithmetic::Mul(factor, value);
}

XkValue XkValue::Mul(const XkValue& value, const XkInteger& factor)
{
    return XkValueArithmetic::Mul(value, factor);
}

XkValue XkValue::Mul(const XkInteger& factor, const XkValue& value)
{
    return XkValueArithmetic::Mul(factor, value);
}

XkValue XkValue::Div(const XkValue& value, const XkInteger& divisor)
{
    return XkValueArithmetic::Div(value, divisor);
}

XkValue XkValue::Div(const XkValue& value, const XkReal& divisor)
{
    return XkValueArithmetic::Div(value, divisor);
}

XkValue XkValue::Div(const XkInteger& dividend, const XkValue& value)
{
    return XkValueArithmetic::Div(dividend, value);
}

XkValue XkValue::Div(const XkReal& dividend, const XkValue& value)
{
    return XkValueArithmetic::Div(dividend, value);
}

XkValue XkValue::RValue::Mul(const RValue& value, const XkReal& factor)
{
    return XkValueArithmetic::Mul(value, factor);
}

XkValue XkValue::RValue::Mul(const RValue& value, const XkInteger& factor)
{
    return XkValueArithmetic::Mul(value, factor);
}

XkValue XkValue::RValue::Div(const RValue& value, const XkInteger& divisor)
{
    return XkValueArithmetic::Div(value, divisor);
}

XkValue XkValue::RValue::Div(const RValue& value, const XkReal& divisor)
{
    return XkValueArithmetic::Div(value, divisor);
}

XkValue XkValue::RValue::Div(const XkInteger& dividend, const RValue& value)
{
    return XkValueArithmetic::Div(dividend, value);
}

XkValue XkValue::RValue::Div(const XkReal& dividend, const RValue& value)
{
    return XkValueArithmetic::Div(dividend, value);
}
