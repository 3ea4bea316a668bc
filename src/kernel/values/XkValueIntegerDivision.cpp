// Integer division of values: the quotient of every pair of elements
// truncated toward zero, without unit.
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmetic_impl.h"

namespace XkValueArithmetic {

using namespace Detail;

namespace {

// Both units the same dimension: the same point flag and the same factors.
bool CompatibleUnits(const XkUnit& left, const XkUnit& right)
{
    const XkUnit a = left.IsNull() ? XkUnit::DefaultUnit() : left;
    const XkUnit b = right.IsNull() ? XkUnit::DefaultUnit() : right;
    return a->Compatible(*b);
}

XkValue PromotedOrEmptyError(const RValue& value)
{
    const XkValue promoted = PromoteToMixed(value);
    return promoted.IsNull() ? XkErrorType::EmptyValue() : promoted;
}

} // namespace

XkValue IDiv(const RValue& dividend, const RValue& divisor)
{
    const XkTypeFamily lf = dividend.Type().Family();
    const XkTypeFamily rf = divisor.Type().Family();
    if (lf == MixedFamily || rf == MixedFamily)
        return IDiv<XkValue, XkValue, XkValue>(
            *PromotedOrEmptyError(dividend), *PromotedOrEmptyError(divisor), *XkMixedType::NativeBase());
    const XkType& integerType = *XkIntegerType::NativeBase();
    const XkType& realType = *XkRealType::NativeBase();
    const XkUnit lu = dividend.Type().Unit();
    const XkUnit ru = divisor.Type().Unit();
    switch (lf) {
    case ErrorFamily:
        if (rf == ErrorFamily)
            return IDiv<XkError, XkError, XkInteger>(dividend, divisor, integerType);
        if (rf == IntegerFamily)
            return IDiv<XkError, XkInteger, XkInteger>(dividend, divisor, integerType);
        if (rf == RealFamily)
            return HasFactors(ru) ? XkErrorType::UnitErrorValue()
                                  : IDiv<XkError, XkReal, XkReal>(dividend, divisor, realType);
        break;
    case IntegerFamily:
        if (rf == ErrorFamily)
            return IDiv<XkInteger, XkError, XkInteger>(dividend, divisor, integerType);
        if (rf == IntegerFamily)
            return IDiv<XkInteger, XkInteger, XkInteger>(dividend, divisor, integerType);
        if (rf == RealFamily)
            return HasFactors(ru) ? XkErrorType::UnitErrorValue()
                                  : IDiv<XkInteger, XkReal, XkReal>(dividend, divisor, realType);
        break;
    case RealFamily:
        if (rf == ErrorFamily)
            return HasFactors(lu) ? XkErrorType::UnitErrorValue()
                                  : IDiv<XkReal, XkError, XkReal>(dividend, divisor, realType);
        if (rf == IntegerFamily)
            return HasFactors(lu) ? XkErrorType::UnitErrorValue()
                                  : IDiv<XkReal, XkInteger, XkReal>(dividend, divisor, realType);
        // Compatible reals divide as stored: 1 km by 300 m is 3.
        if (rf == RealFamily)
            return IsPoint(lu) || IsPoint(ru) || !CompatibleUnits(lu, ru)
                ? XkErrorType::UnitErrorValue()
                : IDiv<XkReal, XkReal, XkReal>(dividend, divisor, realType);
        break;
    default:
        break;
    }
    return XkErrorType::TypeErrorValue();
}

XkValue IDiv(const XkValue& dividend, const XkValue& divisor)
{
    if (dividend.IsNull() && divisor.IsNull())
        return {};
    if (divisor.IsNull())
        return XkErrorType::DivZeroValue();
    if (!dividend.IsNull())
        return IDiv(*dividend, *divisor);
    switch (divisor->Type().Family()) {
    case ErrorFamily:
        return divisor;
    case RealFamily:
        return IDiv(*XkRealType::Zero(), *divisor);
    case IntegerFamily:
        return IDiv(*XkIntegerType::Zero(), *divisor);
    default:
        return XkErrorType::TypeErrorValue();
    }
}

} // namespace XkValueArithmetic

// ---- Members of the value classes ------------------------------------------------------

XkValue XkValue::IDiv(const XkValue& divisor) const
{
    return XkValueArithmetic::IDiv(*this, divisor);
}

XkValue XkValue::RValue::IDiv(const RValue& divisor) const
{
    return XkValueArithmetic::IDiv(*this, divisor);
}
