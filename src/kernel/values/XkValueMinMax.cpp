// The minimum and maximum of two values: empty is neutral, indefinite wins,
// units and kinds that do not fit give error values.
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueAccess_impl.h"
#include "kernel/values/XkValueOrdering.h"
#include "kernel/values/XkValueRules_impl.h"

namespace XkValueOrdering {
namespace {

using namespace XkValueAccess;

XkValue NewError(XkError code)
{
    return NewScalar<XkError>(*XkErrorType::NativeBase(), code);
}

template <bool Larger> double PickReal(double a, double b)
{
    return Larger ? XkValueRules::RealMax(a, b) : XkValueRules::RealMin(a, b);
}

// Two reals: compatible units as stored; a second point against a month
// point (either way round) after turning the right date into the left's
// calendar base; no currency is converted.
template <bool Larger> XkValue PickReals(const RValue& left, const RValue& right)
{
    const UnitFacts l(left.Type().Unit());
    const UnitFacts r(right.Type().Unit());
    double b = right.Real();
    if (l.Is(XkUnit::c_SecondId, true) && r.Is(XkUnit::c_MonthId, true))
        b = XkTime(XkMonth(b)).Value();
    else if (l.Is(XkUnit::c_MonthId, true) && r.Is(XkUnit::c_SecondId, true))
        b = XkMonth(XkTime(b)).Value();
    else if (!l.Compatible(r))
        return NewError(XkError::UnitError);
    return NewScalar<XkReal>(left.Type(), PickReal<Larger>(left.Real(), b));
}

template <bool Larger> XkValue PickScalars(const RValue& left, const RValue& right)
{
    const XkTypeFamily leftFamily = left.Type().Family();
    const XkTypeFamily rightFamily = right.Type().Family();
    if (leftFamily == IntegerFamily && rightFamily == IntegerFamily) {
        const XkInteger a = left.Integer();
        const XkInteger b = right.Integer();
        return NewScalar<XkInteger>(left.Type(), Larger ? XkInteger::Max(a, b) : XkInteger::Min(a, b));
    }
    if (leftFamily == IntegerFamily && rightFamily == RealFamily) {
        if (!right.Type().HasNormalFactorlessIdentityUnit())
            return NewError(XkError::TypeError);
        return NewScalar<XkReal>(right.Type(), PickReal<Larger>(XkReal(left.Integer()), right.Real()));
    }
    if (leftFamily == RealFamily && rightFamily == IntegerFamily) {
        if (!left.Type().HasNormalFactorlessIdentityUnit())
            return NewError(XkError::TypeError);
        return NewScalar<XkReal>(left.Type(), PickReal<Larger>(left.Real(), XkReal(right.Integer())));
    }
    if (leftFamily != rightFamily)
        return NewError(XkError::TypeError);
    switch (leftFamily) {
    case RealFamily:
        return PickReals<Larger>(left, right);
    case StringFamily: {
        const QString a = left.String();
        const QString b = right.String();
        const bool leftFirst = QString::compare(a, b, Qt::CaseSensitive) < 0;
        return NewScalar<QString>(*XkStringType::NativeBase(), leftFirst != Larger ? a : b);
    }
    case LogicalFamily:
        return NewScalar<XkLogical>(
            *XkLogicalType::NativeBase(), XkValueRules::LogicalPick(left.Logical(), right.Logical(), Larger));
    case EnumerationFamily: {
        if (!left.Type().Compatible(right.Type()))
            return NewError(XkError::TypeError);
        const XkEnumeration a = left.Enumeration();
        const XkEnumeration b = right.Enumeration();
        return NewScalar<XkEnumeration>(left.Type(), Larger ? XkEnumeration::Max(a, b) : XkEnumeration::Min(a, b));
    }
    case ErrorFamily: {
        const XkError a = left.Error();
        const XkError b = right.Error();
        return NewScalar<XkError>(*XkErrorType::NativeBase(), Larger ? XkError::Max(a, b) : XkError::Min(a, b));
    }
    default:
        return NewError(XkError::TypeError);
    }
}

template <bool Larger> XkValue Pick(const XkValue& a, const XkValue& b)
{
    if (a.IsNull())
        return b;
    if (b.IsNull())
        return a;
    // Both operations take single elements; an array would be read through
    // the scalar accessors, whose answers mean nothing for it.
    if (IsArray(*a) || IsArray(*b))
        return NewError(XkError::TypeError);
    const bool leftMixed = a->Type().Family() == MixedFamily;
    const bool rightMixed = b->Type().Family() == MixedFamily;
    if (leftMixed || rightMixed) {
        const XkValue left = leftMixed ? a->Specific() : a;
        const XkValue right = rightMixed ? b->Specific() : b;
        if ((leftMixed && left.Get() == a.Get()) || (rightMixed && right.Get() == b.Get()))
            return NewError(XkError::TypeError);
        return XkMixedType::NativeBase()->CreateValue(Pick<Larger>(left, right));
    }
    return PickScalars<Larger>(*a, *b);
}

} // namespace

XkValue Min(const XkValue& a, const XkValue& b)
{
    return Pick<false>(a, b);
}

XkValue Max(const XkValue& a, const XkValue& b)
{
    return Pick<true>(a, b);
}

} // namespace XkValueOrdering

XkValue XkValue::Min(const XkValue& a, const XkValue& b)
{
    return XkValueOrdering::Min(a, b);
}

XkValue XkValue::Max(const XkValue& a, const XkValue& b)
{
    return XkValueOrdering::Max(a, b);
}
