// Comparison of values: the element functions of the six relations and their
// table, the element-wise comparison with its unit rules, the three-valued
// scalar comparisons and the handle forms.
#include "kernel/values/XkValueCompare.h"

#include "foundation/XkException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueAccess_impl.h"
#include "kernel/values/XkValueMixed.h"
#include "kernel/values/XkValueRules_impl.h"

namespace XkValueCompare {
namespace {

using namespace XkValueRules;
using namespace XkValueAccess;

static_assert(int(LessThanFun) == LessThan && int(GreaterThanOrEqualFun) == GreaterThanOrEqual && int(EqualFun) == Equal
    && int(NotEqualFun) == NotEqual && int(GreaterThanFun) == GreaterThan
    && int(LessThanOrEqualFun) == LessThanOrEqual);

template <class T> const T& At(const void* element)
{
    return *static_cast<const T*>(element);
}

void Store(void* result, XkLogical answer)
{
    *static_cast<XkLogical*>(result) = answer;
}

// ---- Element functions, one per relation and kind pair ---------------------

template <int R> XkValue RelationValue(const XkValue& a, const XkValue& b)
{
    if constexpr (R == LessThan)
        return IsLtValue(a, b);
    else if constexpr (R == GreaterThanOrEqual)
        return IsGtEqValue(a, b);
    else if constexpr (R == Equal)
        return IsEqValue(a, b);
    else if constexpr (R == NotEqual)
        return IsNEqValue(a, b);
    else if constexpr (R == GreaterThan)
        return IsGtValue(a, b);
    else
        return IsLtEqValue(a, b);
}

template <int R> void MixedMixed(const void* l, const void* r, void* result)
{
    *static_cast<XkValue*>(result) = RelationValue<R>(At<XkValue>(l), At<XkValue>(r));
}
// The element function of a kind pair other than mixed-mixed.
template <int R, class L, class Rt> void PairElements(const void* l, const void* r, void* result)
{
    Store(result, PairRelation<R>(At<L>(l), At<Rt>(r)));
}

// The kind pairs in their fixed order.
enum Pair : int
{
    MixedPair = 0,
    IntegerIntegerPair = 1,
    IntegerRealPair = 2,
    IntegerErrorPair = 3,
    RealIntegerPair = 4,
    RealRealPair = 5,
    RealErrorPair = 6,
    TextTextPair = 7,
    TextErrorPair = 8,
    EnumerationEnumerationPair = 9,
    EnumerationErrorPair = 10,
    LogicalLogicalPair = 11,
    LogicalErrorPair = 12,
    ErrorIntegerPair = 13,
    ErrorRealPair = 14,
    ErrorTextPair = 15,
    ErrorEnumerationPair = 16,
    ErrorLogicalPair = 17,
    ErrorErrorPair = 18,
    NoPair = -1,
};

#define XK_RELATION_ROW(R)                                                                                             \
    XkValueCompare::MixedMixed<R>, XkValueCompare::PairElements<R, XkInteger, XkInteger>,                              \
        XkValueCompare::PairElements<R, XkInteger, XkReal>, XkValueCompare::PairElements<R, XkInteger, XkError>,       \
        XkValueCompare::PairElements<R, XkReal, XkInteger>, XkValueCompare::PairElements<R, XkReal, XkReal>,           \
        XkValueCompare::PairElements<R, XkReal, XkError>, XkValueCompare::PairElements<R, QString, QString>,           \
        XkValueCompare::PairElements<R, QString, XkError>,                                                             \
        XkValueCompare::PairElements<R, XkEnumeration, XkEnumeration>,                                                 \
        XkValueCompare::PairElements<R, XkEnumeration, XkError>, XkValueCompare::PairElements<R, XkLogical, XkLogical>, \
        XkValueCompare::PairElements<R, XkLogical, XkError>, XkValueCompare::PairElements<R, XkError, XkInteger>,      \
        XkValueCompare::PairElements<R, XkError, XkReal>, XkValueCompare::PairElements<R, XkError, QString>,           \
        XkValueCompare::PairElements<R, XkError, XkEnumeration>, XkValueCompare::PairElements<R, XkError, XkLogical>,  \
        XkValueCompare::PairElements<R, XkError, XkError>

} // namespace
} // namespace XkValueCompare

const XkValue::RelOpFun XkValue::c_RelOpFuns[6 * XkValueCompare::c_RelOpPairCount] = {
    XK_RELATION_ROW(XkValueRules::LessThan),
    XK_RELATION_ROW(XkValueRules::GreaterThanOrEqual),
    XK_RELATION_ROW(XkValueRules::Equal),
    XK_RELATION_ROW(XkValueRules::NotEqual),
    XK_RELATION_ROW(XkValueRules::GreaterThan),
    XK_RELATION_ROW(XkValueRules::LessThanOrEqual),
};

#undef XK_RELATION_ROW

namespace XkValueCompare {

namespace {

// The element function pair of two non-mixed families; NoPair for "#VALUE!".
Pair PairOf(XkTypeFamily left, XkTypeFamily right)
{
    switch (left) {
    case ErrorFamily:
        switch (right) {
        case ErrorFamily:
            return ErrorErrorPair;
        case IntegerFamily:
            return ErrorIntegerPair;
        case RealFamily:
            return ErrorRealPair;
        case StringFamily:
            return ErrorTextPair;
        case LogicalFamily:
            return ErrorLogicalPair;
        case EnumerationFamily:
            return ErrorEnumerationPair;
        default:
            return NoPair;
        }
    case IntegerFamily:
        return right == ErrorFamily  ? IntegerErrorPair
            : right == IntegerFamily ? IntegerIntegerPair
            : right == RealFamily    ? IntegerRealPair
                                     : NoPair;
    case RealFamily:
        return right == ErrorFamily  ? RealErrorPair
            : right == IntegerFamily ? RealIntegerPair
            : right == RealFamily    ? RealRealPair
                                     : NoPair;
    case StringFamily:
        return right == ErrorFamily ? TextErrorPair : right == StringFamily ? TextTextPair : NoPair;
    case LogicalFamily:
        return right == ErrorFamily ? LogicalErrorPair : right == LogicalFamily ? LogicalLogicalPair : NoPair;
    case EnumerationFamily:
        return right == ErrorFamily      ? EnumerationErrorPair
            : right == EnumerationFamily ? EnumerationEnumerationPair
                                         : NoPair;
    default:
        return NoPair;
    }
}

// How every right element is read before the element function sees it.
struct RightConversion
{
    enum Kind
    {
        None,
        Currency,
        ToMonth,
        ToTime
    } kind
        = None;
    XkModel* model = nullptr;
    const char* from = nullptr;
    const char* to = nullptr;
    int power = 0;

    double operator()(double x) const
    {
        switch (kind) {
        case None:
            return x;
        case Currency:
            return XkValueArithmetic::ConvertCurrency(x, model, from, to, power);
        case ToMonth:
            return XkMonth(XkTime(x)).Value();
        case ToTime:
            return XkTime(XkMonth(x)).Value();
        }
        XK_INVALID_CASE("RightConversion");
    }
};

// The unit rules of the element-wise comparison: false for "#UNIT!".
bool UnitsCompare(const RValue& left, const RValue& right, Pair pair, RightConversion& conversion)
{
    if (pair != IntegerRealPair && pair != RealIntegerPair && pair != RealRealPair)
        return true;
    const UnitFacts l(left.Type().Unit());
    const UnitFacts r(right.Type().Unit());
    if (pair == IntegerRealPair)
        return !r.hasFactors || BinaryIsZeroOrEmpty(left);
    if (pair == RealIntegerPair)
        return !l.hasFactors || (!l.point && BinaryIsZeroOrEmpty(right));
    if (!l.hasFactors) {
        if (!r.hasFactors)
            return true;
        return !r.point && BinaryIsZeroOrEmpty(left);
    }
    if (!l.point) {
        if (!r.hasFactors)
            return BinaryIsZeroOrEmpty(right);
        if (l.Compatible(r))
            return true;
        const char* rightCode = nullptr;
        const char* leftCode = nullptr;
        int power = 0;
        if (r.unit->GetFactors().CanConvertCurrency(l.unit->GetFactors(), rightCode, leftCode, power)) {
            conversion
                = { RightConversion::Currency, XkValueArithmetic::CurrencyModel(r.unit), rightCode, leftCode, power };
            return true;
        }
        return false;
    }
    if (!r.point)
        return false;
    if (l.Compatible(r))
        return true;
    if (l.Is(XkUnit::c_MonthId, true) && r.Is(XkUnit::c_SecondId, true)) {
        conversion.kind = RightConversion::ToMonth;
        return true;
    }
    if (l.Is(XkUnit::c_SecondId, true) && r.Is(XkUnit::c_MonthId, true)) {
        conversion.kind = RightConversion::ToTime;
        return true;
    }
    return false;
}

// Calls the element function once per compact element of the result; a
// scalar operand stays on its one element (stride 0).
void RunElements(
    RelOpFun function, const RValue& left, const RValue& right, RValue& result, const RightConversion& conversion)
{
    const char* a = static_cast<const char*>(ConstBlock(left));
    const char* b = static_cast<const char*>(ConstBlock(right));
    char* out = static_cast<char*>(MutableBlock(result));
    const std::size_t strideA = IsArray(left) ? ElementSize(left.Type().Family()) : 0;
    const std::size_t strideB = IsArray(right) ? ElementSize(right.Type().Family()) : 0;
    const std::size_t strideOut = ElementSize(result.Type().Family());
    const int count = result.CompactElementCount();
    if (conversion.kind == RightConversion::None) {
        for (int i = 0; i < count; ++i, a += strideA, b += strideB, out += strideOut)
            function(a, b, out);
        return;
    }
    for (int i = 0; i < count; ++i, a += strideA, b += strideB, out += strideOut) {
        const XkReal converted = conversion(*reinterpret_cast<const XkReal*>(b));
        function(a, &converted, out);
    }
}

} // namespace

XkValue Compare(const XkValue& left, const XkValue& right, CompareFunIndex relation)
{
    if (left.IsNull() && right.IsNull())
        return {};
    const XkValue empty = XkErrorType::EmptyValue();
    return Compare(left.IsNull() ? *empty : *left, right.IsNull() ? *empty : *right, relation);
}

XkValue Compare(const RValue& left, const RValue& right, CompareFunIndex relation)
{
    XkDimensions dimensions;
    if (!ResultShape(left, right, dimensions))
        return XkErrorType::DimErrorValue();
    const XkTypeFamily leftFamily = left.Type().Family();
    const XkTypeFamily rightFamily = right.Type().Family();
    if (leftFamily == MixedFamily || rightFamily == MixedFamily) {
        // The mixed element function reads both operands as value handles, so
        // a non-mixed operand is promoted first rather than read as handles.
        const XkValue l = PromoteToMixed(left);
        const XkValue r = PromoteToMixed(right);
        XkValue result = XkMixedType::NativeBase()->CreateValue(dimensions);
        RunElements(XkValue::c_RelOpFuns[relation * c_RelOpPairCount + MixedPair], *l, *r, *result, {});
        return result;
    }
    const Pair pair = PairOf(leftFamily, rightFamily);
    if (pair == NoPair || !HoldsBlock(left) || !HoldsBlock(right))
        return XkErrorType::TypeErrorValue();
    RightConversion conversion;
    if (!UnitsCompare(left, right, pair, conversion))
        return XkErrorType::UnitErrorValue();
    XkValue result = XkLogicalType::NativeBase()->CreateValue(dimensions);
    RunElements(XkValue::c_RelOpFuns[relation * c_RelOpPairCount + pair], left, right, *result, conversion);
    return result;
}

// ---- Scalar comparisons -----------------------------------------------------

namespace {

XkLogical Fail(XkError* error, XkError code)
{
    if (error)
        *error = code;
    return XkLogical::Indefinite;
}

bool IsRealZeroOrEmpty(double x)
{
    return XkReal::IsZeroLike(x) || XkReal::IsEmptyCoded(x);
}

bool IsIntegerZeroOrEmpty(qint32 n)
{
    return n == 0 || n == XkElementCode::Empty;
}

bool IsIntegerIndefinite(qint32 n)
{
    return n == XkElementCode::Indefinite || n == XkElementCode::Invalid;
}

// The relation of this value against the empty value, used when this value
// or a mixed value's element is missing: empty is mirrored.
template <int R> XkLogical MissingAgainst(const RValue& other)
{
    if constexpr (R == LessThan)
        return XkLogical::Not(IsLtEqEmpty(other));
    else if constexpr (R == LessThanOrEqual)
        return XkLogical::Not(IsLtEmpty(other));
    else
        return IsEqEmpty(other);
}

template <int R> XkLogical Relate(const RValue& self, const RValue& other, XkError* error)
{
    if constexpr (R == LessThan)
        return IsLt(self, other, error);
    else if constexpr (R == LessThanOrEqual)
        return IsLtEq(self, other, error);
    else
        return IsEq(self, other, error);
}

// Rule D, a real with a unit against an integer, and the part of rule E that
// applies when the other real cannot be converted: only comparisons with a
// zero or empty side make sense.
template <int R>
XkLogical RealAgainstNumber(double x, bool pointUnit, double y, qint32 otherCode, bool otherIsInteger, XkError* error)
{
    const bool thisZero = IsRealZeroOrEmpty(x);
    const bool otherZero = otherIsInteger ? IsIntegerZeroOrEmpty(otherCode) : IsRealZeroOrEmpty(y);
    const bool otherIndefinite = otherIsInteger ? IsIntegerIndefinite(otherCode) : XkReal::IsIndefiniteCoded(y);
    if constexpr (R == LessThan) {
        if (thisZero)
            return RealRelation<R>(0.0, y);
        if (otherZero)
            return RealRelation<R>(x, 0.0);
        return Fail(error, XkError::UnitError);
    } else if constexpr (R == LessThanOrEqual) {
        if (pointUnit)
            return Fail(error, XkError::UnitError);
        if (thisZero) {
            if (!otherIsInteger)
                return RealRelation<R>(0.0, y);
            if (otherIndefinite)
                return XkLogical::Indefinite;
            return Answer(otherCode >= 0);
        }
        if (otherZero)
            return RealRelation<R>(x, 0.0);
        return Fail(error, XkError::UnitError);
    } else {
        if (pointUnit)
            return Fail(error, XkError::UnitError);
        if (otherIndefinite)
            return Fail(error, XkError::UnitError);
        if (otherZero) {
            if (thisZero)
                return XkLogical::True;
            if (!XkReal::IsNaN(x))
                return XkLogical::False;
            return Fail(error, XkError::UnitError);
        }
        if (thisZero)
            return XkLogical::False;
        return Fail(error, XkError::UnitError);
    }
}

template <int R> XkLogical RealRelate(const RValue& self, const RValue& other, XkError* error)
{
    const double x = self.Real();
    const UnitFacts thisUnit(self.Type().Unit());
    switch (other.Type().Family()) {
    case ErrorFamily:
        if (R != Equal && thisUnit.point)
            return Fail(error, XkError::TypeError);
        return RealRelation<R>(x, ErrorAsReal(other.Error()));
    case IntegerFamily: {
        if (self.Type().Unit().IsNormalFactorlessIdentity())
            return RealRelation<R>(x, other.Real());
        const qint32 code = other.Integer();
        return RealAgainstNumber<R>(x, thisUnit.point, XkReal(XkInteger(code)), code, true, error);
    }
    case RealFamily: {
        const UnitFacts otherUnit(other.Type().Unit());
        const double y = other.Real();
        if (thisUnit.Compatible(otherUnit))
            return RealRelation<R>(x, y);
        if (thisUnit.Is(XkUnit::c_SecondId, true) && otherUnit.Is(XkUnit::c_MonthId, true))
            return RealRelation<R>(x, XkTime(XkMonth(y)).Value());
        if (thisUnit.Is(XkUnit::c_MonthId, true) && otherUnit.Is(XkUnit::c_SecondId, true))
            return RealRelation<R>(x, XkMonth(XkTime(y)).Value());
        XkReal converted;
        if (XkValueArithmetic::TryConvertCurrency(other, self.Type().Unit(), converted))
            return RealRelation<R>(x, converted);
        if (R != LessThan && (thisUnit.point || otherUnit.point))
            return Fail(error, XkError::UnitError);
        return RealAgainstNumber<R>(x, false, y, 0, false, error);
    }
    default:
        return Fail(error, XkError::TypeError);
    }
}

// Rule F, an integer against a real with a unit.
template <int R> XkLogical IntegerAgainstReal(const RValue& self, qint32 n, const RValue& other, XkError* error)
{
    const double y = other.Real();
    const UnitFacts otherUnit(other.Type().Unit());
    if constexpr (R == LessThan) {
        if (n == 0)
            return RealRelation<R>(0.0, y);
        return Fail(error, XkError::UnitError);
    } else if constexpr (R == LessThanOrEqual) {
        if (UnitFacts(self.Type().Unit()).point)
            return Fail(error, XkError::UnitError);
        if (IsIntegerZeroOrEmpty(n))
            return RealRelation<R>(0.0, y);
        if (IsRealZeroOrEmpty(y)) {
            if (IsIntegerIndefinite(n))
                return XkLogical::Indefinite;
            return Answer(n < 1);
        }
        return Fail(error, XkError::UnitError);
    } else {
        if (otherUnit.point || XkReal::IsIndefiniteCoded(y))
            return Fail(error, XkError::UnitError);
        if (IsRealZeroOrEmpty(y)) {
            if (IsIntegerZeroOrEmpty(n))
                return XkLogical::True;
            if (IsIntegerIndefinite(n))
                return Fail(error, XkError::UnitError);
            return XkLogical::False;
        }
        if (IsIntegerZeroOrEmpty(n))
            return XkLogical::False;
        return Fail(error, XkError::UnitError);
    }
}

template <int R> XkLogical IntegerRelate(const RValue& self, const RValue& other, XkError* error)
{
    const qint32 n = self.Integer();
    switch (other.Type().Family()) {
    case ErrorFamily:
        return IntegerRelation<R>(n, ErrorAsCode(other.Error()));
    case IntegerFamily:
        return IntegerRelation<R>(n, other.Integer());
    case RealFamily:
        if (other.Type().Unit().IsNormalFactorlessIdentity())
            return RealRelation<R>(XkReal(XkInteger(n)), other.Real());
        return IntegerAgainstReal<R>(self, n, other, error);
    default:
        return Fail(error, XkError::TypeError);
    }
}

template <int R> XkLogical TextRelate(const RValue& self, const RValue& other, XkError* error)
{
    switch (other.Type().Family()) {
    case ErrorFamily:
        if (!IsEmptyCode(other.Error()))
            return Fail(error, XkError::TypeError);
        return TextRelation<R>(self.String(), QString());
    case StringFamily:
        return TextRelation<R>(self.String(), other.String());
    default:
        return Fail(error, XkError::TypeError);
    }
}

template <int R> XkLogical LogicalRelate(const RValue& self, const RValue& other, XkError* error)
{
    switch (other.Type().Family()) {
    case ErrorFamily:
        return LogicalRelation<R>(self.Logical(), ErrorAsCode(other.Error()));
    case LogicalFamily:
        return LogicalRelation<R>(self.Logical(), other.Logical());
    default:
        return Fail(error, XkError::TypeError);
    }
}

template <int R> XkLogical EnumerationRelate(const RValue& self, const RValue& other, XkError* error)
{
    switch (other.Type().Family()) {
    case ErrorFamily:
        return EnumerationRelation<R>(self.Enumeration(), ErrorAsCode(other.Error()));
    case EnumerationFamily:
        if (!self.Type().Compatible(other.Type()))
            return Fail(error, XkError::TypeError);
        return EnumerationRelation<R>(self.Enumeration(), other.Enumeration());
    default:
        return Fail(error, XkError::TypeError);
    }
}

template <int R> XkLogical ErrorRelate(const RValue& self, const RValue& other, XkError* error)
{
    switch (other.Type().Family()) {
    case ErrorFamily:
        return ErrorRelation<R>(self.Error(), other.Error());
    case IntegerFamily:
        return IntegerRelation<R>(self.Integer(), other.Integer());
    case RealFamily:
        return RealRelation<R>(self.Real(), other.Real());
    case StringFamily:
        if (!IsEmptyCode(self.Error()))
            return Fail(error, XkError::TypeError);
        return TextRelation<R>(QString(), other.String());
    case LogicalFamily:
        return LogicalRelation<R>(self.Logical(), other.Logical());
    case EnumerationFamily:
        return EnumerationRelation<R>(self.Enumeration(), other.Enumeration());
    default:
        return Fail(error, XkError::TypeError);
    }
}

// IsLt, IsLtEq and IsEq of this value against another.
template <int R> XkLogical ScalarRelation(const RValue& self, const RValue& other, XkError* error)
{
    // Arrays are not one element: neither side is read through the scalar
    // accessors, whose answers carry no meaning for them.
    if (IsArray(self) || IsArray(other))
        return XkLogical::Indefinite;
    const XkTypeFamily family = self.Type().Family();
    if (family == MixedFamily) {
        const XkValue inner = self.SpecificEx();
        if (inner.IsNull() || inner.Get() == &self)
            return MissingAgainst<R>(other);
        return Relate<R>(*inner, other, error);
    }
    if (other.Type().Family() == MixedFamily) {
        const XkValue inner = other.Specific();
        if (inner.Get() == &other)
            return XkLogical::Indefinite;
        return Relate<R>(self, inner.IsNull() ? *XkErrorType::EmptyValue() : *inner, error);
    }
    switch (family) {
    case RealFamily:
        return RealRelate<R>(self, other, error);
    case IntegerFamily:
        return IntegerRelate<R>(self, other, error);
    case StringFamily:
        return TextRelate<R>(self, other, error);
    case LogicalFamily:
        return LogicalRelate<R>(self, other, error);
    case EnumerationFamily:
        return EnumerationRelate<R>(self, other, error);
    case ErrorFamily:
        return ErrorRelate<R>(self, other, error);
    default:
        XK_INVALID_CASE("XkValueCompare");
    }
}

} // namespace

XkLogical IsLt(const RValue& self, const RValue& other, XkError* error)
{
    return ScalarRelation<LessThan>(self, other, error);
}

XkLogical IsLtEq(const RValue& self, const RValue& other, XkError* error)
{
    return ScalarRelation<LessThanOrEqual>(self, other, error);
}

XkLogical IsEq(const RValue& self, const RValue& other, XkError* error)
{
    return ScalarRelation<Equal>(self, other, error);
}

XkLogical IsGtEq(const RValue& self, const RValue& other, XkError* error)
{
    return XkLogical::Not(IsLt(self, other, error));
}

XkLogical IsGt(const RValue& self, const RValue& other, XkError* error)
{
    return XkLogical::Not(IsLtEq(self, other, error));
}

XkLogical IsNEq(const RValue& self, const RValue& other, XkError* error)
{
    return XkLogical::Not(IsEq(self, other, error));
}

// ---- Comparison with the empty value ------------------------------------------

namespace {

// R is LessThan, LessThanOrEqual or Equal.
template <int R> XkLogical AgainstEmpty(const RValue& self)
{
    if (IsArray(self))
        return XkLogical::Indefinite;
    switch (self.Type().Family()) {
    case RealFamily: {
        const double x = self.Real();
        if constexpr (R == Equal) {
            if (IsRealZeroOrEmpty(x))
                return XkLogical::True;
            return XkReal::IsNaN(x) ? XkLogical::Indefinite : XkLogical::False;
        } else {
            return RealRelation<R>(x, XkReal::NativeEmpty);
        }
    }
    case IntegerFamily:
        return IntegerRelation<R>(self.Integer(), XkElementCode::Empty);
    case LogicalFamily:
        return LogicalRelation<R>(self.Logical(), XkElementCode::Empty);
    case EnumerationFamily:
        return EnumerationRelation<R>(self.Enumeration(), XkElementCode::Empty);
    case ErrorFamily:
        return ErrorRelation<R>(self.Error(), XkElementCode::Empty);
    case StringFamily:
        return TextRelation<R>(self.String(), QString());
    case MixedFamily: {
        const XkValue inner = self.SpecificEx();
        if (inner.IsNull() || inner.Get() == &self)
            return R == LessThan ? XkLogical::False : XkLogical::True;
        return AgainstEmpty<R>(*inner);
    }
    }
    XK_INVALID_CASE("XkValueCompare");
}

} // namespace

XkLogical IsLtEmpty(const RValue& self)
{
    return AgainstEmpty<LessThan>(self);
}

XkLogical IsLtEqEmpty(const RValue& self)
{
    return AgainstEmpty<LessThanOrEqual>(self);
}

XkLogical IsEqEmpty(const RValue& self)
{
    return AgainstEmpty<Equal>(self);
}

// ---- Handle forms --------------------------------------------------------------

XkLogical IsLt(const XkValue& a, const XkValue& b)
{
    if (a.IsNull())
        return b.IsNull() ? XkLogical::Empty : XkLogical::Not(IsLtEqEmpty(*b));
    if (b.IsNull())
        return IsLtEmpty(*a);
    return IsLt(*a, *b, nullptr);
}

XkLogical IsLtEq(const XkValue& a, const XkValue& b)
{
    if (a.IsNull())
        return b.IsNull() ? XkLogical::Empty : XkLogical::Not(IsLtEmpty(*b));
    if (b.IsNull())
        return IsLtEqEmpty(*a);
    return IsLtEq(*a, *b, nullptr);
}

XkLogical IsEq(const XkValue& a, const XkValue& b)
{
    if (a.IsNull())
        return b.IsNull() ? XkLogical::Empty : IsEqEmpty(*b);
    if (b.IsNull())
        return IsEqEmpty(*a);
    return IsEq(*a, *b, nullptr);
}

namespace {

using ScalarRelationFun = XkLogical (*)(const RValue&, const RValue&, XkError*);
using EmptyRelationFun = XkLogical (*)(const RValue&);

XkValue NewLogical(XkLogical answer)
{
    return XkLogicalType::NativeBase()->CreateValue(answer);
}

// A value-returning handle form. The missing-operand answers are the
// relation (or its negation) of the present operand with the empty value.
XkValue RelationValue(const XkValue& a, const XkValue& b, ScalarRelationFun relation, EmptyRelationFun bMissing,
    bool negateBMissing, EmptyRelationFun aMissing, bool negateAMissing)
{
    if (a.IsNull() && b.IsNull())
        return NewLogical(XkLogical::Empty);
    if (b.IsNull()) {
        const XkLogical answer = bMissing(*a);
        return NewLogical(negateBMissing ? XkLogical::Not(answer) : answer);
    }
    if (a.IsNull()) {
        const XkLogical answer = aMissing(*b);
        return NewLogical(negateAMissing ? XkLogical::Not(answer) : answer);
    }
    XkError code = XkError::Empty;
    const XkLogical answer = relation(*a, *b, &code);
    if (int(code) != XkElementCode::Empty)
        return XkValue(NewScalar<XkError>(*XkErrorType::NativeBase(), code));
    return NewLogical(answer);
}

} // namespace

XkValue IsLtValue(const XkValue& a, const XkValue& b)
{
    return RelationValue(a, b, IsLt, IsLtEmpty, false, IsLtEqEmpty, true);
}

XkValue IsLtEqValue(const XkValue& a, const XkValue& b)
{
    return RelationValue(a, b, IsLtEq, IsLtEqEmpty, false, IsLtEmpty, true);
}

XkValue IsGtValue(const XkValue& a, const XkValue& b)
{
    return RelationValue(a, b, IsGt, IsLtEqEmpty, true, IsLtEmpty, false);
}

XkValue IsGtEqValue(const XkValue& a, const XkValue& b)
{
    return RelationValue(a, b, IsGtEq, IsLtEmpty, true, IsLtEqEmpty, false);
}

XkValue IsEqValue(const XkValue& a, const XkValue& b)
{
    return RelationValue(a, b, IsEq, IsEqEmpty, false, IsEqEmpty, false);
}

XkValue IsNEqValue(const XkValue& a, const XkValue& b)
{
    return RelationValue(a, b, IsNEq, IsEqEmpty, true, IsEqEmpty, true);
}

} // namespace XkValueCompare

// ---- Members of the value handle and representation ---------------------------------

XkValue XkValue::Compare(const XkValue& a, const XkValue& b, CompareFunIndex relation)
{
    return XkValueCompare::Compare(a, b, relation);
}

XkLogical XkValue::IsLt(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsLt(a, b);
}

XkLogical XkValue::IsLtEq(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsLtEq(a, b);
}

XkLogical XkValue::IsEq(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsEq(a, b);
}

XkValue XkValue::IsLtValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsLtValue(a, b);
}

XkValue XkValue::IsGtEqValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsGtEqValue(a, b);
}

XkValue XkValue::IsEqValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsEqValue(a, b);
}

XkValue XkValue::IsNEqValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsNEqValue(a, b);
}

XkValue XkValue::IsGtValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsGtValue(a, b);
}

XkValue XkValue::RValue::Compare(const RValue& left, const RValue& right, XkValue::CompareFunIndex relation)
{
    return XkValueCompare::Compare(left, right, relation);
}
