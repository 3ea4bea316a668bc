// The exponential, the natural logarithm and the square root of a scalar
// value.
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmetic_impl.h"

#include <cmath>

namespace XkValueArithmetic {

using namespace Detail;

namespace {

// A function of the library applied to a real: a NaN argument comes back as
// it is, and an invalid argument gives the indefinite real whatever NaN the
// library makes.
template <class Function> XkReal Apply(Function function, XkReal x)
{
    if (XkReal::IsNaN(x))
        return x;
    const double y = function(double(x));
    return XkReal::IsNaN(y) ? XkReal::Indefinite : XkReal(y);
}

// Exp and Log take unitless numbers and give a plain real: a scale such as
// percent does not pass, the stored base value is the argument.
template <class Function> XkValue UnitlessFunction(const RValue& value, Function function)
{
    if (IsArray(value))
        return XkErrorType::DimErrorValue();
    const XkType& realType = *XkRealType::NativeBase();
    switch (value.Type().Family()) {
    case IntegerFamily:
        return NewScalar<XkReal>(realType, Apply(function, XkReal(value.Integer())));
    case RealFamily:
        if (HasFactors(value.Type().Unit()))
            return XkErrorType::UnitErrorValue();
        return NewScalar<XkReal>(realType, Apply(function, value.Real()));
    default:
        return XkErrorType::TypeErrorValue();
    }
}

double SquareRoot(double x)
{
    return std::sqrt(x);
}

} // namespace

XkValue Exp(const RValue& value)
{
    return UnitlessFunction(value, [](double x) { return std::exp(x); });
}

XkValue Log(const RValue& value)
{
    return UnitlessFunction(value, [](double x) { return std::log(x); });
}

XkValue Sqrt(const RValue& value)
{
    // Every family reads one element (a mixed array would be its own inner
    // value): arrays are not taken.
    if (IsArray(value))
        return XkErrorType::DimErrorValue();
    switch (value.Type().Family()) {
    case MixedFamily:
        return XkMixedType::NativeBase()->CreateValue(Sqrt(value.Specific()));
    case IntegerFamily:
        return NewScalar<XkReal>(*XkRealType::NativeBase(), Apply(SquareRoot, XkReal(value.Integer())));
    case RealFamily: {
        const XkUnit unit = value.Type().Unit();
        if (unit.IsNull() || !unit->IsSquare())
            return XkErrorType::UnitErrorValue();
        const XkConstPtr<XkType> type = XkRealType::Create(
            unit.Sqrt(), XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
        return NewScalar<XkReal>(*type, Apply(SquareRoot, value.Real()));
    }
    default:
        return XkErrorType::TypeErrorValue();
    }
}

XkValue Sqrt(const XkValue& value)
{
    return value.IsNull() ? XkValue() : Sqrt(*value);
}

} // namespace XkValueArithmetic

// ---- Members of the value classes ------------------------------------------------------

XkValue XkValue::Sqrt() const
{
    return XkValueArithmetic::Sqrt(*this);
}

XkValue XkValue::RValue::Exp() const
{
    return XkValueArithmetic::Exp(*this);
}

XkValue XkValue::RValue::Log() const
{
    return XkValueArithmetic::Log(*this);
}

XkValue XkValue::RValue::Sqrt() const
{
    return XkValueArithmetic::Sqrt(*this);
}
