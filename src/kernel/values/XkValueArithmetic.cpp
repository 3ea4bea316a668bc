// Addition and subtraction of values with their unit, currency and calendar
// rules, negation, increment and decrement; and the representation access
// that all arithmetic shares.
#include "kernel/values/XkValueArithmetic.h"

#include "foundation/XkException.h"
#include "kernel/values/XkValueArithmetic_impl.h"
#include "kernel/values/XkValueMixed.h"

namespace XkValueArithmetic {

// ---- Representation access ---------------------------------------------------

namespace Detail {

bool SameElements(const XkDimensions& left, const XkDimensions& right)
{
    return left.Get() == right.Get() || left->HasSameElements(*right);
}

bool BinaryIsZeroOrEmpty(const RValue& value)
{
    return value.BinaryIsZeroOrEmpty();
}

XkValue PrivateCopy(const RValue& value)
{
    return XkValue(value.Clone());
}

XkValue PromoteToMixed(const RValue& value)
{
    return value.PromoteToMixed();
}

XkReal CastToReal(const RValue& value)
{
    return value.CastToReal();
}

// ---- Units and result types --------------------------------------------------

const XkType& Unconstrained(const RValue& value)
{
    const XkType* type = value.Type().Unconstrained();
    return type ? *type : value.Type();
}

XkConstPtr<XkType> NormalRealType(const XkUnit& unit)
{
    return XkRealType::Create(unit.IsNull() ? XkUnit::DefaultUnit() : unit.AsNormal(), XkReal::MinusInfinity,
        XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

bool CurrencyDifference(const XkUnit& left, const XkUnit& right, CurrencyPair& pair)
{
    if (!HasFactors(left) || !HasFactors(right) || IsPoint(left) || IsPoint(right))
        return false;
    if (!right->GetFactors().CanConvertCurrency(left->GetFactors(), pair.rightCode, pair.leftCode, pair.power))
        return false;
    pair.model = CurrencyModel(right);
    return true;
}

} // namespace Detail

using namespace Detail;

namespace {

const XkType& TextType()
{
    return *XkStringType::NativeBase();
}
const XkType& ErrorType()
{
    return *XkErrorType::NativeBase();
}
const XkType& MixedType()
{
    return *XkMixedType::NativeBase();
}

XkValue CurrencyAdd(const RValue& left, const RValue& right, const XkType& type, const CurrencyPair& pair)
{
    return CurrencyBinary(left, right, type, pair, [](XkReal l, XkReal r) { return RealSum(l, r); });
}

XkValue CurrencySub(const RValue& left, const RValue& right, const XkType& type, const CurrencyPair& pair)
{
    return CurrencyBinary(left, right, type, pair, [](XkReal l, XkReal r) { return RealDifference(l, r); });
}

// ---- Unit rules of addition ----------------------------------------------------

// Integer + real.
XkValue AddIntegerReal(const RValue& left, const RValue& right)
{
    const XkUnit ru = right.Type().Unit();
    if (!HasFactors(ru))
        return Add<XkInteger, XkReal, XkReal>(left, right, RealType());
    if (IsPoint(ru) || !BinaryIsZeroOrEmpty(left))
        return XkErrorType::UnitErrorValue();
    return PrivateCopy(right);
}

// Real + integer.
XkValue AddRealInteger(const RValue& left, const RValue& right)
{
    const XkUnit lu = left.Type().Unit();
    if (!HasFactors(lu))
        return Add<XkReal, XkInteger, XkReal>(left, right, Unconstrained(left));
    if (IsPoint(lu) || !BinaryIsZeroOrEmpty(right))
        return XkErrorType::UnitErrorValue();
    return PrivateCopy(left);
}

// Real + real. Only the left operand may be a point: a point plus a span of
// its base units is a point; seconds and months meet by calendar rules.
XkValue AddReals(const RValue& left, const RValue& right)
{
    const XkUnit lu = left.Type().Unit();
    const XkUnit ru = right.Type().Unit();
    if (!HasFactors(lu)) {
        if (!HasFactors(ru))
            return Add<XkReal, XkReal, XkReal>(left, right, Unconstrained(left));
        if (IsPoint(ru) || !BinaryIsZeroOrEmpty(left))
            return XkErrorType::UnitErrorValue();
        return PrivateCopy(right);
    }
    if (IsPoint(lu)) {
        if (HasFactors(ru) && lu.AsNormal()->Compatible(*ru))
            return Add<XkReal, XkReal, XkReal>(left, right, Unconstrained(left));
        if (IsMonthPoint(lu) && IsSecondSpan(ru))
            return Add<XkMonth, XkTimeSpan, XkMonth>(left, right, Unconstrained(left));
        if (IsSecondPoint(lu) && IsMonthSpan(ru))
            return Add<XkTime, XkMonthSpan, XkTime>(left, right, Unconstrained(left));
        return XkErrorType::UnitErrorValue();
    }
    if (!HasFactors(ru))
        return BinaryIsZeroOrEmpty(right) ? PrivateCopy(left) : XkErrorType::UnitErrorValue();
    if (lu->Compatible(*ru))
        return Add<XkReal, XkReal, XkReal>(left, right, Unconstrained(left));
    CurrencyPair pair;
    if (CurrencyDifference(lu, ru, pair))
        return CurrencyAdd(left, right, Unconstrained(left), pair);
    return XkErrorType::UnitErrorValue();
}

// ---- Unit rules of subtraction -------------------------------------------------

// Integer - real.
XkValue SubIntegerReal(const RValue& left, const RValue& right)
{
    const XkUnit ru = right.Type().Unit();
    if (!HasFactors(ru))
        return Sub<XkInteger, XkReal, XkReal>(left, right, RealType());
    if (IsPoint(ru) || !BinaryIsZeroOrEmpty(left))
        return XkErrorType::UnitErrorValue();
    return Negate(right);
}

// Real - integer. A point minus zero is its stored number taken as a span.
XkValue SubRealInteger(const RValue& left, const RValue& right)
{
    const XkUnit lu = left.Type().Unit();
    if (!HasFactors(lu))
        return Sub<XkReal, XkInteger, XkReal>(left, right, Unconstrained(left));
    if (!BinaryIsZeroOrEmpty(right))
        return XkErrorType::UnitErrorValue();
    if (IsPoint(lu))
        return Sub<XkReal, XkInteger, XkReal>(left, right, *NormalRealType(lu));
    return PrivateCopy(left);
}

// Real - real: a point minus a point is a span, a point minus a span a point.
XkValue SubReals(const RValue& left, const RValue& right)
{
    const XkUnit lu = left.Type().Unit();
    const XkUnit ru = right.Type().Unit();
    if (!HasFactors(lu)) {
        if (!HasFactors(ru))
            return Sub<XkReal, XkReal, XkReal>(left, right, Unconstrained(left));
        if (IsPoint(ru) || !BinaryIsZeroOrEmpty(left))
            return XkErrorType::UnitErrorValue();
        return Negate(right);
    }
    if (!IsPoint(lu)) {
        if (!HasFactors(ru))
            return BinaryIsZeroOrEmpty(right) ? PrivateCopy(left) : XkErrorType::UnitErrorValue();
        if (IsPoint(ru))
            return XkErrorType::UnitErrorValue();
        if (lu->Compatible(*ru))
            return Sub<XkReal, XkReal, XkReal>(left, right, Unconstrained(left));
        CurrencyPair pair;
        if (CurrencyDifference(lu, ru, pair))
            return CurrencySub(left, right, Unconstrained(left), pair);
        return XkErrorType::UnitErrorValue();
    }
    if (IsPoint(ru)) {
        if (lu->Compatible(*ru))
            return Sub<XkReal, XkReal, XkReal>(left, right, *NormalRealType(lu));
        if (IsMonthPoint(lu) && IsSecondPoint(ru))
            return Sub<XkMonth, XkTime, XkMonthSpan>(left, right, *NormalRealType(lu));
        if (IsSecondPoint(lu) && IsMonthPoint(ru))
            return Sub<XkTime, XkMonth, XkTimeSpan>(left, right, *NormalRealType(lu));
        return XkErrorType::UnitErrorValue();
    }
    if (HasFactors(ru) && lu.AsNormal()->Compatible(*ru))
        return Sub<XkReal, XkReal, XkReal>(left, right, Unconstrained(left));
    if (IsMonthPoint(lu) && IsSecondSpan(ru))
        return Sub<XkMonth, XkTimeSpan, XkMonth>(left, right, Unconstrained(left));
    if (IsSecondPoint(lu) && IsMonthSpan(ru))
        return Sub<XkTime, XkMonthSpan, XkTime>(left, right, Unconstrained(left));
    if (BinaryIsZeroOrEmpty(right))
        return Sub<XkReal, XkReal, XkReal>(left, right, *NormalRealType(lu));
    return XkErrorType::UnitErrorValue();
}

bool UnitlessReal(const RValue& value)
{
    return !HasFactors(value.Type().Unit());
}

// ---- Increment and decrement -----------------------------------------------------

XkValue Step(const XkValue& value, int step)
{
    if (value.IsNull())
        return NewScalar<XkInteger>(IntegerType(), XkInteger(step));
    const RValue& rep = *value;
    if (IsArray(rep))
        return XkErrorType::DimErrorValue();
    switch (rep.Type().Family()) {
    case ErrorFamily:
        return rep.IsEmpty() ? Step(XkValue(), step) : value;
    case IntegerFamily: {
        const XkInteger n = rep.Integer();
        return NewScalar<XkInteger>(rep.Type(), n.IsSpecial() ? n : XkInteger::Add(n, step));
    }
    case RealFamily:
        return NewScalar<XkReal>(rep.Type(), RealSum(rep.Real(), XkReal(double(step))));
    case EnumerationFamily: {
        // The successor mirrors the predecessor: the special codes stay.
        const XkEnumeration e = rep.Enumeration();
        return NewScalar<XkEnumeration>(rep.Type(), e.IsSpecial() ? e : XkEnumeration(int(e) + step));
    }
    case MixedFamily:
        return rep.Type().CreateValue(Step(rep.Specific(), step));
    case StringFamily:
    case LogicalFamily:
        return XkErrorType::TypeErrorValue();
    }
    XK_INVALID_CASE("XkValueArithmetic::Step");
}

} // namespace

// ---- Dispatch ------------------------------------------------------------------------

XkValue Add(const RValue& left, const RValue& right)
{
    const XkTypeFamily lf = left.Type().Family();
    const XkTypeFamily rf = right.Type().Family();
    if (lf == MixedFamily || rf == MixedFamily)
        return Add<XkValue, XkValue, XkValue>(*PromoteToMixed(left), *PromoteToMixed(right), MixedType());
    switch (lf) {
    case ErrorFamily:
        switch (rf) {
        case ErrorFamily:
            return Add<XkError, XkError, XkError>(left, right, ErrorType());
        case IntegerFamily:
            return Add<XkError, XkInteger, XkInteger>(left, right, IntegerType());
        case RealFamily:
            return Add<XkError, XkReal, XkReal>(left, right, Unconstrained(right));
        case StringFamily:
            return Add<XkError, QString, QString>(left, right, TextType());
        default:
            return XkErrorType::TypeErrorValue();
        }
    case IntegerFamily:
        switch (rf) {
        case ErrorFamily:
            return Add<XkInteger, XkError, XkInteger>(left, right, IntegerType());
        case IntegerFamily:
            return Add<XkInteger, XkInteger, XkInteger>(left, right, IntegerType());
        case RealFamily:
            return AddIntegerReal(left, right);
        default:
            return XkErrorType::TypeErrorValue();
        }
    case RealFamily:
        switch (rf) {
        case ErrorFamily:
            return Add<XkReal, XkError, XkReal>(left, right, Unconstrained(left));
        case IntegerFamily:
            return AddRealInteger(left, right);
        case RealFamily:
            return AddReals(left, right);
        default:
            return XkErrorType::TypeErrorValue();
        }
    case StringFamily:
        switch (rf) {
        case ErrorFamily:
            return Add<QString, XkError, QString>(left, right, TextType());
        case StringFamily:
            return Add<QString, QString, QString>(left, right, TextType());
        default:
            return XkErrorType::TypeErrorValue();
        }
    case LogicalFamily:
        return XkErrorType::TypeErrorValue();
    case EnumerationFamily:
        switch (rf) {
        case ErrorFamily:
            return Add<XkEnumeration, XkError, XkEnumeration>(left, right, *left.Type().Base());
        case IntegerFamily:
            return Add<XkEnumeration, XkInteger, XkEnumeration>(left, right, *left.Type().Base());
        case RealFamily:
            if (UnitlessReal(right))
                return Add<XkEnumeration, XkReal, XkEnumeration>(left, right, *left.Type().Base());
            return XkErrorType::TypeErrorValue();
        default:
            return XkErrorType::TypeErrorValue();
        }
    case MixedFamily:
        break;
    }
    XK_INVALID_CASE("XkValueArithmetic::Add");
}

XkValue Sub(const RValue& left, const RValue& right)
{
    const XkTypeFamily lf = left.Type().Family();
    const XkTypeFamily rf = right.Type().Family();
    if (lf == MixedFamily || rf == MixedFamily)
        return Sub<XkValue, XkValue, XkValue>(*PromoteToMixed(left), *PromoteToMixed(right), MixedType());
    switch (lf) {
    case ErrorFamily:
        switch (rf) {
        case ErrorFamily:
            return Sub<XkError, XkError, XkError>(left, right, ErrorType());
        case IntegerFamily:
            return Sub<XkError, XkInteger, XkInteger>(left, right, IntegerType());
        case RealFamily:
            return Sub<XkError, XkReal, XkReal>(left, right, *NormalRealType(right.Type().Unit()));
        case EnumerationFamily:
            return Sub<XkError, XkEnumeration, XkInteger>(left, right, IntegerType());
        default:
            return XkErrorType::TypeErrorValue();
        }
    case IntegerFamily:
        switch (rf) {
        case ErrorFamily:
            return Sub<XkInteger, XkError, XkInteger>(left, right, IntegerType());
        case IntegerFamily:
            return Sub<XkInteger, XkInteger, XkInteger>(left, right, IntegerType());
        case RealFamily:
            return SubIntegerReal(left, right);
        default:
            return XkErrorType::TypeErrorValue();
        }
    case RealFamily:
        switch (rf) {
        case ErrorFamily:
            return Sub<XkReal, XkError, XkReal>(left, right, Unconstrained(left));
        case IntegerFamily:
            return SubRealInteger(left, right);
        case RealFamily:
            return SubReals(left, right);
        default:
            return XkErrorType::TypeErrorValue();
        }
    case StringFamily:
    case LogicalFamily:
        return XkErrorType::TypeErrorValue();
    case EnumerationFamily:
        switch (rf) {
        case ErrorFamily:
            return Sub<XkEnumeration, XkError, XkEnumeration>(left, right, *left.Type().Base());
        case IntegerFamily:
            return Sub<XkEnumeration, XkInteger, XkEnumeration>(left, right, *left.Type().Base());
        case RealFamily:
            if (UnitlessReal(right))
                return Sub<XkEnumeration, XkReal, XkEnumeration>(left, right, *left.Type().Base());
            return XkErrorType::TypeErrorValue();
        case EnumerationFamily:
            return Sub<XkEnumeration, XkEnumeration, XkInteger>(left, right, IntegerType());
        default:
            return XkErrorType::TypeErrorValue();
        }
    case MixedFamily:
        break;
    }
    XK_INVALID_CASE("XkValueArithmetic::Sub");
}

XkValue Add(const RValue& left, const RValue& right, const XkType& type, XkModel& model, const char* rightCurrency,
    const char* leftCurrency, int power)
{
    return CurrencyAdd(left, right, type, CurrencyPair { &model, rightCurrency, leftCurrency, power });
}

XkValue Sub(const RValue& left, const RValue& right, const XkType& type, XkModel& model, const char* rightCurrency,
    const char* leftCurrency, int power)
{
    return CurrencySub(left, right, type, CurrencyPair { &model, rightCurrency, leftCurrency, power });
}

XkValue Negate(const RValue& value)
{
    switch (value.Type().Family()) {
    case ErrorFamily:
        return XkValue(const_cast<RValue*>(&value));
    case MixedFamily:
        return Unary<XkValue, XkValue>(value, MixedType(), [](const XkValue& element) { return Negate(element); });
    case IntegerFamily:
        return Unary<XkInteger, XkInteger>(value, IntegerType(), [](XkInteger n) { return NegateRule::Apply(n); });
    case RealFamily:
        if (IsPoint(value.Type().Unit()))
            return XkErrorType::UnitErrorValue();
        return Unary<XkReal, XkReal>(
            value, Unconstrained(value), [](XkReal x) { return NegateRule::Apply(x); });
    case StringFamily:
    case LogicalFamily:
    case EnumerationFamily:
        return XkErrorType::TypeErrorValue();
    }
    XK_INVALID_CASE("XkValueArithmetic::Negate");
}

// ---- Handle forms ----------------------------------------------------------------------

XkValue Add(const XkValue& left, const XkValue& right)
{
    if (left.IsNull())
        return right;
    if (right.IsNull())
        return left;
    return Add(*left, *right);
}

XkValue Sub(const XkValue& left, const XkValue& right)
{
    if (right.IsNull())
        return left;
    if (left.IsNull())
        return Negate(*right);
    return Sub(*left, *right);
}

XkValue& AddAssign(XkValue& target, const XkValue& other)
{
    if (other.IsNull())
        return target;
    if (!target.IsNull()) {
        target = Add(*target, *other);
        return target;
    }
    switch (other->Type().Family()) {
    case ErrorFamily:
    case IntegerFamily:
    case RealFamily:
    case StringFamily:
        target = other;
        break;
    default:
        target = XkErrorType::TypeErrorValue();
        break;
    }
    return target;
}

XkValue& SubAssign(XkValue& target, const XkValue& other)
{
    if (other.IsNull())
        return target;
    target = target.IsNull() ? Negate(*other) : Sub(*target, *other);
    return target;
}

XkValue Negate(const XkValue& value)
{
    return value.IsNull() ? XkValue() : Negate(*value);
}

XkValue Increment(const XkValue& value)
{
    return Step(value, 1);
}

XkValue Decrement(const XkValue& value)
{
    return Step(value, -1);
}

} // namespace XkValueArithmetic

// ---- Members of the value classes ------------------------------------------------------

XkValue XkValue::Add(const XkValue& left, const XkValue& right)
{
    return XkValueArithmetic::Add(left, right);
}

XkValue XkValue::Sub(const XkValue& left, const XkValue& right)
{
    return XkValueArithmetic::Sub(left, right);
}

XkValue& XkValue::operator+=(const XkValue& other)
{
    return XkValueArithmetic::AddAssign(*this, other);
}

XkValue& XkValue::operator-=(const XkValue& other)
{
    return XkValueArithmetic::SubAssign(*this, other);
}

XkValue XkValue::operator-() const
{
    return XkValueArithmetic::Negate(*this);
}

XkValue& XkValue::operator++()
{
    *this = XkValueArithmetic::Increment(*this);
    return *this;
}

XkValue XkValue::operator++(int)
{
    const XkValue before = *this;
    *this = XkValueArithmetic::Increment(before);
    return before;
}

XkValue& XkValue::operator--()
{
    *this = XkValueArithmetic::Decrement(*this);
    return *this;
}

XkValue XkValue::operator--(int)
{
    const XkValue before = *this;
    *this = XkValueArithmetic::Decrement(before);
    return before;
}

XkValue XkValue::RValue::operator+(const RValue& other) const
{
    return XkValueArithmetic::Add(*this, other);
}

XkValue XkValue::RValue::operator-(const RValue& other) const
{
    return XkValueArithmetic::Sub(*this, other);
}

XkValue XkValue::RValue::operator-() const
{
    return XkValueArithmetic::Negate(*this);
}

XkValue XkValue::RValue::Add(const RValue& left, const RValue& right, const XkType& type, XkModel& model,
    const char* rightCurrency, const char* leftCurrency, int power)
{
    return XkValueArithmetic::Add(left, right, type, model, rightCurrency, leftCurrency, power);
}

XkValue XkValue::RValue::Sub(const RValue& left, const RValue& right, const XkType& type, XkModel& model,
    const char* rightCurrency, const char* leftCurrency, int power)
{
    return XkValueArithmetic::Sub(left, right, type, model, rightCurrency, leftCurrency, power);
}
