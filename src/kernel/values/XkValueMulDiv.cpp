// Multiplication and division of values with unit algebra, currency
// conversion and protected quotients, and the protected divisions with a
// chosen zero value.
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmetic_impl.h"
#include "kernel/values/XkValueMixed.h"

#include <cmath>

namespace XkValueArithmetic {

namespace Detail {

XkValue PrepareZeroValue(const XkValue& zeroValue, const XkType& resultType, XkReal& zero)
{
    if (zeroValue.IsNull()) {
        zero = XkReal::Empty;
        return {};
    }
    switch (zeroValue->Type().Family()) {
    case IntegerFamily:
    case RealFamily:
        zero = CastToReal(*zeroValue);
        break;
    case ErrorFamily:
        if (!zeroValue->IsEmpty())
            return zeroValue;
        zero = XkReal::Empty;
        break;
    default:
        return XkErrorType::TypeErrorValue();
    }
    // Zero, empty and indefinite fit every unit; any other number must be of
    // a type that the result accepts.
    if (!XkReal::IsNaN(zero) && !XkReal::IsZeroLike(zero) && !resultType.StaticConvertible(zeroValue->Type(), false))
        return XkErrorType::UnitErrorValue();
    return {};
}

XkReal DivisorTolerance(const XkUnit& divisorUnit)
{
    const double scale = divisorUnit.IsNull() ? 1.0 : divisorUnit->Scale();
    return XkReal::IsEmptyCoded(scale) ? XkReal::Empty : XkReal(1e-6 * scale);
}

} // namespace Detail

using namespace Detail;

namespace {

// The currency definitions of two units when both hold a currency factor and
// the currencies differ.
struct Currencies
{
    const XkUnitDefinition* left = nullptr;
    const XkUnitDefinition* right = nullptr;
    int rightPower = 0;
};

bool DifferentCurrencies(const XkUnit& lu, const XkUnit& ru, Currencies& currencies)
{
    if (!HasFactors(lu) || !HasFactors(ru))
        return false;
    int leftPower = 0;
    return lu->GetFactors().HasCurrencyFactor(currencies.left, leftPower)
        && ru->GetFactors().HasCurrencyFactor(currencies.right, currencies.rightPower)
        && currencies.left != currencies.right;
}

// The right operand's type with the left currency in place of its own.
XkConstPtr<XkType> RightTypeInLeftCurrency(const RValue& right, const Currencies& currencies)
{
    const XkRealType* realType = right.Type().CastToReal();
    if (!realType)
        return {};
    return realType->CreateWithNewUnit(right.Type().Unit().ReplaceCurrency(*currencies.right, *currencies.left));
}

CurrencyPair PairOf(const XkUnit& ru, const Currencies& currencies)
{
    return CurrencyPair { CurrencyModel(ru), currencies.right->CurrencyCode(), currencies.left->CurrencyCode(),
        currencies.rightPower };
}

XkValue MulReals(const RValue& left, const RValue& right)
{
    const XkUnit lu = left.Type().Unit();
    const XkUnit ru = right.Type().Unit();
    if (IsPoint(lu) || IsPoint(ru))
        return XkErrorType::UnitErrorValue();
    Currencies currencies;
    if (DifferentCurrencies(lu, ru, currencies)) {
        const XkConstPtr<XkType> rightType = RightTypeInLeftCurrency(right, currencies);
        const XkConstPtr<XkType> type = rightType ? left.Type() * *rightType : XkConstPtr<XkType>();
        if (!type)
            return XkErrorType::UnitErrorValue();
        return CurrencyBinary(
            left, right, *type, PairOf(ru, currencies), [](XkReal l, XkReal r) { return RealProduct(l, r); });
    }
    const XkConstPtr<XkType> type = left.Type() * right.Type();
    if (!type)
        return XkErrorType::UnitErrorValue();
    return Mul<XkReal, XkReal, XkReal>(left, right, *type);
}

XkValue DivReals(const RValue& dividend, const RValue& divisor, const XkValue& zeroValue)
{
    const XkUnit lu = dividend.Type().Unit();
    const XkUnit ru = divisor.Type().Unit();
    const XkReal tolerance = DivisorTolerance(ru);
    if (!HasFactors(lu) && !HasFactors(ru))
        return Div<XkReal, XkReal, XkReal>(dividend, divisor, RealType(), zeroValue, tolerance);
    if (IsPoint(lu) || IsPoint(ru))
        return XkErrorType::UnitErrorValue();
    Currencies currencies;
    if (DifferentCurrencies(lu, ru, currencies)) {
        const XkConstPtr<XkType> divisorType = RightTypeInLeftCurrency(divisor, currencies);
        const XkConstPtr<XkType> type = divisorType ? dividend.Type() / *divisorType : XkConstPtr<XkType>();
        if (!type)
            return XkErrorType::UnitErrorValue();
        const XkReal zero = zeroValue.IsNull() ? XkReal::Empty : zeroValue->Real();
        return CurrencyBinary(dividend, divisor, *type, PairOf(ru, currencies),
            [zero, tolerance](XkReal l, XkReal r) { return XkReal::DivZ(l, r, zero, tolerance); });
    }
    const XkConstPtr<XkType> type = dividend.Type() / divisor.Type();
    if (!type)
        return XkErrorType::UnitErrorValue();
    return Div<XkReal, XkReal, XkReal>(dividend, divisor, *type, zeroValue, tolerance);
}

// An error or integer dividend over a real divisor: a unitless divisor gives
// a plain real, a divisor with a unit its inverse.
template <class L>
XkValue DivByReal(const RValue& dividend, const RValue& divisor, const XkValue& zeroValue, const XkReal& tolerance)
{
    const XkUnit ru = divisor.Type().Unit();
    if (!HasFactors(ru))
        return Div<L, XkReal, XkReal>(dividend, divisor, RealType(), zeroValue, tolerance);
    if (IsPoint(ru))
        return XkErrorType::UnitErrorValue();
    const XkConstPtr<XkType> inverse = divisor.Type() ^ -1;
    if (!inverse)
        return XkErrorType::UnitErrorValue();
    return Div<L, XkReal, XkReal>(dividend, divisor, *inverse, zeroValue, tolerance);
}

// The quotient of two mixed values: element by element with the member
// form of protected division; two scalars are first reduced to what they
// hold and the quotient wrapped again.
XkValue DivMixed(const RValue& dividend, const RValue& divisor, const XkValue& zeroValue)
{
    const XkType& mixed = *XkMixedType::NativeBase();
    if (!IsArray(dividend) && !IsArray(divisor)) {
        const auto specific = [](const XkValue& value) { return value.IsNull() ? value : value->SpecificEx(); };
        const XkValue* a = Block<XkValue>(dividend);
        const XkValue* b = Block<XkValue>(divisor);
        if (!a || !b)
            return XkErrorType::TypeErrorValue();
        return mixed.CreateValue(DivZ(specific(*a), specific(*b), specific(zeroValue)));
    }
    return Binary<XkValue, XkValue, XkValue>(
        dividend, divisor, mixed, [&zeroValue](const XkValue& l, const XkValue& r) { return DivZ(l, r, zeroValue); });
}

// A null dividend beside a present divisor: an error divisor is the result,
// a number divisor divides the zero of its kind.
template <class Divide> XkValue DivideMissingDividend(const XkValue& divisor, Divide divide)
{
    switch (divisor->Type().Family()) {
    case ErrorFamily:
        return divisor;
    case RealFamily:
        return divide(*XkRealType::Zero(), *divisor);
    case IntegerFamily:
        return divide(*XkIntegerType::Zero(), *divisor);
    default:
        return XkErrorType::TypeErrorValue();
    }
}

} // namespace

// ---- Dispatch ------------------------------------------------------------------------

XkValue Mul(const RValue& left, const RValue& right)
{
    const XkTypeFamily lf = left.Type().Family();
    const XkTypeFamily rf = right.Type().Family();
    if (lf == MixedFamily || rf == MixedFamily)
        return Mul<XkValue, XkValue, XkValue>(
            *PromoteToMixed(left), *PromoteToMixed(right), *XkMixedType::NativeBase());
    const XkType& integerType = *XkIntegerType::NativeBase();
    if (lf == ErrorFamily) {
        if (rf == ErrorFamily)
            return Mul<XkError, XkError, XkError>(left, right, *XkErrorType::NativeBase());
        if (rf == IntegerFamily)
            return Mul<XkError, XkInteger, XkInteger>(left, right, integerType);
        if (rf == RealFamily)
            return Mul<XkError, XkReal, XkReal>(left, right, RealType());
    } else if (lf == IntegerFamily) {
        if (rf == ErrorFamily)
            return Mul<XkInteger, XkError, XkInteger>(left, right, integerType);
        if (rf == IntegerFamily)
            return Mul<XkInteger, XkInteger, XkInteger>(left, right, integerType);
        if (rf == RealFamily)
            return IsPoint(right.Type().Unit()) ? XkErrorType::UnitErrorValue()
                                                : Mul<XkInteger, XkReal, XkReal>(left, right, Unconstrained(right));
    } else if (lf == RealFamily) {
        if (rf == ErrorFamily)
            return Mul<XkReal, XkError, XkReal>(left, right, RealType());
        if (rf == IntegerFamily)
            return IsPoint(left.Type().Unit()) ? XkErrorType::UnitErrorValue()
                                               : Mul<XkReal, XkInteger, XkReal>(left, right, Unconstrained(left));
        if (rf == RealFamily)
            return MulReals(left, right);
    }
    return XkErrorType::TypeErrorValue();
}

XkValue DivZ(const RValue& dividend, const RValue& divisor, const XkValue& zeroValue)
{
    const XkTypeFamily lf = dividend.Type().Family();
    const XkTypeFamily rf = divisor.Type().Family();
    if (lf == MixedFamily || rf == MixedFamily)
        return DivMixed(*PromoteToMixed(dividend), *PromoteToMixed(divisor), zeroValue);
    const XkReal none = XkReal::Zero;
    if (lf == ErrorFamily) {
        if (rf == ErrorFamily)
            return Div<XkError, XkError, XkReal>(dividend, divisor, RealType(), zeroValue, none);
        if (rf == IntegerFamily)
            return Div<XkError, XkInteger, XkReal>(dividend, divisor, RealType(), zeroValue, none);
        if (rf == RealFamily)
            return DivByReal<XkError>(dividend, divisor, zeroValue, none);
    } else if (lf == IntegerFamily) {
        if (rf == ErrorFamily)
            return Div<XkInteger, XkError, XkReal>(dividend, divisor, RealType(), zeroValue, none);
        if (rf == IntegerFamily)
            return Div<XkInteger, XkInteger, XkReal>(dividend, divisor, RealType(), zeroValue, none);
        if (rf == RealFamily)
            return DivByReal<XkInteger>(dividend, divisor, zeroValue, DivisorTolerance(divisor.Type().Unit()));
    } else if (lf == RealFamily) {
        const bool pointDividend = IsPoint(dividend.Type().Unit());
        if (rf == ErrorFamily)
            return pointDividend
                ? XkErrorType::UnitErrorValue()
                : Div<XkReal, XkError, XkReal>(dividend, divisor, Unconstrained(dividend), zeroValue, none);
        if (rf == IntegerFamily)
            return pointDividend
                ? XkErrorType::UnitErrorValue()
                : Div<XkReal, XkInteger, XkReal>(dividend, divisor, Unconstrained(dividend), zeroValue, none);
        if (rf == RealFamily)
            return DivReals(dividend, divisor, zeroValue);
    }
    return XkErrorType::TypeErrorValue();
}

XkValue Div(const RValue& dividend, const RValue& divisor)
{
    return DivZ(dividend, divisor, XkRealType::Indefinite());
}

XkValue Mul(const RValue& left, const RValue& right, const XkType& type, XkModel& model, const char* rightCurrency,
    const char* leftCurrency, int power)
{
    return CurrencyBinary(left, right, type, CurrencyPair { &model, rightCurrency, leftCurrency, power },
        [](XkReal l, XkReal r) { return RealProduct(l, r); });
}

XkValue Div(const RValue& dividend, const RValue& divisor, const XkType& type, XkModel& model,
    const char* rightCurrency, const char* leftCurrency, int power, const XkReal& zeroReal, const XkReal& tolerance)
{
    return CurrencyBinary(dividend, divisor, type, CurrencyPair { &model, rightCurrency, leftCurrency, power },
        [zeroReal, tolerance](XkReal l, XkReal r) { return XkReal::DivZ(l, r, zeroReal, tolerance); });
}

XkValue DivZ0(const RValue& dividend, const RValue& divisor)
{
    return DivZ(dividend, divisor, XkRealType::Zero());
}

XkValue DivZ1(const RValue& dividend, const RValue& divisor)
{
    return DivZ(dividend, divisor, XkRealType::One());
}

// ---- Handle forms ----------------------------------------------------------------------

XkValue Mul(const XkValue& left, const XkValue& right)
{
    if (left.IsNull() || right.IsNull())
        return {};
    return Mul(*left, *right);
}

XkValue Div(const XkValue& dividend, const XkValue& divisor)
{
    if (dividend.IsNull() && divisor.IsNull())
        return {};
    if (divisor.IsNull())
        return Div(*dividend, *XkErrorType::EmptyValue());
    if (dividend.IsNull())
        return DivideMissingDividend(divisor, [](const RValue& a, const RValue& b) { return Div(a, b); });
    return Div(*dividend, *divisor);
}

XkValue& MulAssign(XkValue& target, const XkValue& other)
{
    if (!target.IsNull() && !other.IsNull())
        target = Mul(*target, *other);
    return target;
}

XkValue& DivAssign(XkValue& target, const XkValue& other)
{
    if (!target.IsNull() || !other.IsNull())
        target = Div(target, other);
    return target;
}

XkValue DivZ(const XkValue& dividend, const XkValue& divisor, const XkValue& zeroValue)
{
    if (dividend.IsNull() && divisor.IsNull())
        return {};
    if (divisor.IsNull())
        return XkErrorType::DivZeroValue();
    if (dividend.IsNull())
        return DivideMissingDividend(
            divisor, [&zeroValue](const RValue& a, const RValue& b) { return DivZ(a, b, zeroValue); });
    return DivZ(*dividend, *divisor, zeroValue);
}

XkValue DivZ0(const XkValue& dividend, const XkValue& divisor)
{
    return DivZ(dividend, divisor, XkRealType::Zero());
}

XkValue DivZ1(const XkValue& dividend, const XkValue& divisor)
{
    return DivZ(dividend, divisor, XkRealType::One());
}

// ---- The three-value form ----------------------------------------------------------------

namespace {
// A real scalar stays; an integer scalar becomes a real scalar of the
// built-in real type. False for any other kind.
bool AsRealScalar(XkValue& value)
{
    switch (value->Type().Family()) {
    case RealFamily:
        return true;
    case IntegerFamily:
        value = NewScalar<XkReal>(RealType(), CastToReal(*value));
        return true;
    default:
        return false;
    }
}
} // namespace

XkValue DivZOfScalars(XkValue dividend, XkValue divisor, XkValue zeroValue)
{
    if (!dividend.IsNull() && divisor.IsNull())
        return zeroValue;
    if (dividend.IsNull()) {
        if (divisor.IsNull())
            return {};
        const XkTypeFamily family = divisor->Type().Family();
        if (family == ErrorFamily)
            return divisor;
        if (family == IntegerFamily || family == RealFamily)
            return DivZOfScalars(XkRealType::Zero(), divisor, zeroValue);
        return XkErrorType::TypeErrorValue();
    }
    // The form reads one element of each operand: arrays are not divided.
    if (IsArray(*dividend) || IsArray(*divisor) || (!zeroValue.IsNull() && IsArray(*zeroValue)))
        return XkErrorType::DimErrorValue();
    if (!AsRealScalar(dividend) || !AsRealScalar(divisor) || (!zeroValue.IsNull() && !AsRealScalar(zeroValue)))
        return XkErrorType::TypeErrorValue();
    return DivZ(dividend->Real(), divisor->Real(), dividend->Type().Unit(), divisor->Type().Unit(), zeroValue.Get());
}

XkValue DivZ(
    const XkReal& dividend, const XkReal& divisor, XkUnit dividendUnit, XkUnit divisorUnit, const RValue* zeroValue)
{
    if (dividendUnit.IsNull())
        dividendUnit = XkUnit::DefaultUnit();
    if (divisorUnit.IsNull())
        divisorUnit = XkUnit::DefaultUnit();
    const XkUnit unit = dividendUnit / divisorUnit;
    if (zeroValue) {
        const XkUnit zeroUnit = zeroValue->Type().Unit();
        if (zeroUnit.IsNull() || !unit->Compatible(*zeroUnit))
            return XkErrorType::UnitErrorValue();
    }
    // The magnitude of a NaN divisor keeps its sign, so that an indefinite
    // divisor is not taken for an empty one.
    const XkReal magnitude = XkReal::IsNaN(divisor) ? divisor : XkReal(std::fabs(double(divisor)));
    if (XkReal::IsLt(magnitude, DivisorTolerance(divisorUnit)) == XkLogical::True)
        return zeroValue ? XkValue(const_cast<RValue*>(zeroValue)) : XkValue();
    const XkReal quotient = PlainQuotient(dividend, divisor);
    if (zeroValue && zeroValue->Type().Family() == RealFamily)
        return NewScalar<XkReal>(zeroValue->Type(), quotient);
    const XkConstPtr<XkType> type
        = XkRealType::Create(unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    return NewScalar<XkReal>(*type, quotient);
}

} // namespace XkValueArithmetic

// ---- Members of the value classes ------------------------------------------------------

XkValue XkValue::Mul(const XkValue& left, const XkValue& right)
{
    return XkValueArithmetic::Mul(left, right);
}

XkValue& XkValue::operator*=(const XkValue& other)
{
    return XkValueArithmetic::MulAssign(*this, other);
}

XkValue XkValue::Div(const XkValue& dividend, const XkValue& divisor)
{
    return XkValueArithmetic::Div(dividend, divisor);
}

XkValue& XkValue::operator/=(const XkValue& other)
{
    return XkValueArithmetic::DivAssign(*this, other);
}

XkValue XkValue::DivZ0(const XkValue& divisor) const
{
    return XkValueArithmetic::DivZ0(*this, divisor);
}

XkValue XkValue::DivZ1(const XkValue& divisor) const
{
    return XkValueArithmetic::DivZ1(*this, divisor);
}

XkValue XkValue::DivZ(const XkValue& divisor, const XkValue& zeroValue) const
{
    return XkValueArithmetic::DivZ(*this, divisor, zeroValue);
}

XkValue XkValue::DivZ(XkValue dividend, XkValue divisor, XkValue zeroValue)
{
    return XkValueArithmetic::DivZOfScalars(std::move(dividend), std::move(divisor), std::move(zeroValue));
}

XkValue XkValue::RValue::Mul(const RValue& left, const RValue& right)
{
    return XkValueArithmetic::Mul(left, right);
}

XkValue XkValue::RValue::DivZ(const RValue& divisor, const XkValue& zeroValue) const
{
    return XkValueArithmetic::DivZ(*this, divisor, zeroValue);
}

XkValue XkValue::RValue::Div(const RValue& dividend, const RValue& divisor)
{
    return XkValueArithmetic::Div(dividend, divisor);
}

XkValue XkValue::RValue::Mul(const RValue& left, const RValue& right, const XkType& type, XkModel& model,
    const char* rightCurrency, const char* leftCurrency, int power)
{
    return XkValueArithmetic::Mul(left, right, type, model, rightCurrency, leftCurrency, power);
}

XkValue XkValue::RValue::Div(const RValue& dividend, const RValue& divisor, const XkType& type, XkModel& model,
    const char* rightCurrency, const char* leftCurrency, int power, const XkReal& zeroReal, const XkReal& tolerance)
{
    return XkValueArithmetic::Div(
        dividend, divisor, type, model, rightCurrency, leftCurrency, power, zeroReal, tolerance);
}

XkValue XkValue::RValue::DivZ0(const RValue& divisor) const
{
    return XkValueArithmetic::DivZ0(*this, divisor);
}

XkValue XkValue::RValue::DivZ1(const RValue& divisor) const
{
    return XkValueArithmetic::DivZ1(*this, divisor);
}

XkValue XkValue::RValue::DivZ(
    const XkReal& dividend, const XkReal& divisor, XkUnit dividendUnit, XkUnit divisorUnit, const RValue* zeroValue)
{
    return XkValueArithmetic::DivZ(dividend, divisor, std::move(dividendUnit), std::move(divisorUnit), zeroValue);
}
