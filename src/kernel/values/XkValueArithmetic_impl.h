// The machinery behind the arithmetic of values: access to the element
// blocks of representations, the element rules of every kind triple and the
// shape rule that applies one element rule over two operands. Included only
// by the files that instantiate the operations.
#pragma once

#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkElementTraits.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueMixed.h"

#include <QString>
#include <cmath>
#include <type_traits>

namespace XkValueArithmetic {
namespace Detail {

// The native real and integer types that results fall back on.
inline const XkType& RealType()
{
    return *XkRealType::NativeBase();
}
inline const XkType& IntegerType()
{
    return *XkIntegerType::NativeBase();
}

using RValue = XkValue::RValue;

// ---------------------------------------------------------------------------
// Representation access. Everything the operations need of a representation
// beyond its public slots goes through these few functions.

inline bool IsArray(const RValue& value)
{
    return value.DimensionCount() > 0;
}

// The first element of the compact block of a value of kind T; null when the
// value does not hold elements of that kind.
template <class T> const T* Block(const RValue& value)
{
    const auto* typed = dynamic_cast<const XkTypedValue<T>*>(&value);
    return typed ? typed->Elements() : nullptr;
}

template <class T> T* Block(RValue& value)
{
    auto* typed = dynamic_cast<XkTypedValue<T>*>(&value);
    return typed ? typed->Elements() : nullptr;
}

// Whether two dimension lists have the same elements: the same number of
// dimensions with, dimension by dimension, the same keys in the same order.
bool SameElements(const XkDimensions& left, const XkDimensions& right);

// A scalar holding exactly zero or empty by its stored bits; an array only
// when it holds no element.
bool BinaryIsZeroOrEmpty(const RValue& value);

// A private copy of a representation, with its own type and dimensions.
XkValue PrivateCopy(const RValue& value);

// The value itself when it is mixed; otherwise a mixed value of the same
// shape whose elements are the value's elements as scalars of its type.
XkValue PromoteToMixed(const RValue& value);

// The scalar element as a real (integer special codes mapped).
XkReal CastToReal(const RValue& value);

template <class T> XkValue NewScalar(const XkType& type, const T& element)
{
    if constexpr (std::is_same_v<T, XkValue>)
        return type.CreateValue(element);
    else
        return XkValue(new XkScalarValue<T>(type, element));
}

// The kinds whose elements need no construction.
template <class T>
constexpr bool c_NeedsNoConstruction = std::is_trivially_copyable_v<T>&& std::is_trivially_destructible_v<T>;
static_assert(
    c_NeedsNoConstruction<
        XkReal> && c_NeedsNoConstruction<XkInteger> && c_NeedsNoConstruction<XkLogical> && c_NeedsNoConstruction<XkEnumeration> && c_NeedsNoConstruction<XkError>,
    "the number, logical, list and error results are created unfilled");

// The result array of an operation whose loop then writes every compact
// element. A result kind that needs no construction, asked of a type whose
// own arrays are of that kind, gets its block unfilled: the empty fill would
// only be overwritten. Everything else is created by the type as usual.
template <class Res> XkValue NewResultArray(const XkType& type, const XkDimensions& dimensions)
{
    if constexpr (c_NeedsNoConstruction<Res>) {
        if (!dimensions.IsEmpty() && type.Family() == XkElementTraits<Res>::c_Family)
            return XkValue(new XkArrayValue<Res>(type, dimensions, XkUnfilledElements()));
    }
    return type.CreateValue(dimensions);
}

// ---------------------------------------------------------------------------
// Stored kinds. Calendar kinds are reals read in calendar terms; they name
// kind triples but are stored as reals.

template <class T> struct Stored
{
    using Type = T;
};
template <> struct Stored<XkTime>
{
    using Type = XkReal;
};
template <> struct Stored<XkTimeSpan>
{
    using Type = XkReal;
};
template <> struct Stored<XkMonth>
{
    using Type = XkReal;
};
template <> struct Stored<XkMonthSpan>
{
    using Type = XkReal;
};
template <class T> using StoredT = typename Stored<T>::Type;

// ---------------------------------------------------------------------------
// Element conversions and rules shared by the operations.

constexpr XkInteger ErrorToInteger(XkError error) noexcept
{
    return int(error) == XkElementCode::Empty ? XkInteger::Empty : XkInteger::Indefinite;
}

constexpr XkReal ErrorToReal(XkError error) noexcept
{
    return int(error) == XkElementCode::Empty ? XkReal::Empty : XkReal::Indefinite;
}

inline QString ErrorToText(XkError error)
{
    return int(error) == XkElementCode::Empty ? QString() : QStringLiteral("?");
}

// A real used as a step along a list: rounded half away from zero, then to
// an integer (positive NaN empty, negative NaN indefinite, saturating).
inline XkInteger RealToListStep(XkReal x) noexcept
{
    if (XkReal::IsNaN(x))
        return XkInteger(x);
    const double rounded = double(x) >= 0 ? std::floor(double(x) + 0.5) : std::ceil(double(x) - 0.5);
    return XkInteger(XkReal(rounded));
}

// An element of a number operation's operand as a real, as an integer, or
// as a step along a list.
constexpr XkReal AsReal(XkReal x) noexcept
{
    return x;
}
constexpr XkReal AsReal(XkInteger n) noexcept
{
    return XkReal(n);
}
constexpr XkReal AsReal(XkError e) noexcept
{
    return ErrorToReal(e);
}
constexpr XkInteger AsInteger(XkInteger n) noexcept
{
    return n;
}
constexpr XkInteger AsInteger(XkEnumeration position) noexcept
{
    return int(position);
}
constexpr XkInteger AsInteger(XkError e) noexcept
{
    return ErrorToInteger(e);
}
constexpr XkInteger AsListStep(XkInteger n) noexcept
{
    return n;
}
inline XkInteger AsListStep(XkReal x) noexcept
{
    return RealToListStep(x);
}
constexpr XkInteger AsListStep(XkError e) noexcept
{
    return ErrorToInteger(e);
}

// The real sum rule: an empty operand yields the other, any other NaN gives
// indefinite, and so does +inf + -inf.
inline XkReal RealSum(XkReal a, XkReal b) noexcept
{
    const double sum = double(a) + double(b);
    if (!XkReal::IsNaN(sum)) [[likely]]
        return sum;
    a += b;
    return a;
}

// The real difference rule of XkReal::operator-=.
inline XkReal RealDifference(XkReal a, XkReal b) noexcept
{
    const double difference = double(a) - double(b);
    if (!XkReal::IsNaN(difference)) [[likely]]
        return difference;
    a -= b;
    return a;
}

// The real product: empty when either factor is empty-like, a NaN factor
// passed on, and the invalid 0 * inf indefinite.
inline XkReal RealProduct(XkReal a, XkReal b) noexcept
{
    const double product = double(a) * double(b);
    if (!XkReal::IsNaN(product)) [[likely]]
        return product;
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::Empty;
    if (XkReal::IsNaN(a))
        return a;
    if (XkReal::IsNaN(b))
        return b;
    return XkReal::Indefinite;
}

// The plain quotient: an empty divisor divides as 0 beside a number, a NaN
// dividend passes, every invalid operation gives indefinite.
inline XkReal PlainQuotient(XkReal a, XkReal b) noexcept
{
    return XkReal::DivZ(a, b, XkReal::Default, XkReal::Zero);
}

// The integer-division rule for reals: the quotient rounded toward zero,
// forgiving a shortfall of min(1e-6, |q| * 1e-12); a NaN gives indefinite.
inline XkReal RealIntegerQuotient(XkReal a, XkReal b) noexcept
{
    const double q = PlainQuotient(a, b);
    if (XkReal::IsNaN(q))
        return XkReal::Indefinite;
    const double nudge = std::fmin(1e-6, std::fabs(q) * 1e-12);
    return q >= 0 ? std::floor(q + nudge) : std::ceil(q - nudge);
}

// ---------------------------------------------------------------------------
// Units and result types.

// Without factors a unit is unitless, whatever its scale (percent).
inline bool HasFactors(const XkUnit& unit)
{
    return !unit.IsNull() && !unit->GetFactors().isEmpty();
}
inline bool IsPoint(const XkUnit& unit)
{
    return !unit.IsNull() && unit->IsPoint();
}
inline bool IsMonthPoint(const XkUnit& unit)
{
    return !unit.IsNull() && unit->Compatible(XkUnit::c_MonthId, true);
}
inline bool IsMonthSpan(const XkUnit& unit)
{
    return !unit.IsNull() && unit->Compatible(XkUnit::c_MonthId, false);
}
inline bool IsSecondPoint(const XkUnit& unit)
{
    return !unit.IsNull() && unit->Compatible(XkUnit::c_SecondId, true);
}
inline bool IsSecondSpan(const XkUnit& unit)
{
    return !unit.IsNull() && unit->Compatible(XkUnit::c_SecondId, false);
}

// The value's type without bounds, steps or subset restriction.
const XkType& Unconstrained(const RValue& value);
// The unbounded real type of the span form of a unit.
XkConstPtr<XkType> NormalRealType(const XkUnit& unit);

// Two units that differ only in one currency at the same power, and the
// model whose exchange rates convert the right operand into the left one's
// currency (that of the right unit's first factor; it may be missing).
struct CurrencyPair
{
    XkModel* model = nullptr;
    const char* rightCode = nullptr;
    const char* leftCode = nullptr;
    int power = 0;
};
bool CurrencyDifference(const XkUnit& left, const XkUnit& right, CurrencyPair& pair);

// ---------------------------------------------------------------------------
// The shape rule of binary operations: a scalar meets every element of an
// array; two arrays must have the same elements and the left one's
// dimension list becomes the result's; two scalars give a scalar. The
// element rule is applied in one tight loop over the compact blocks.

// Two arrays must hold the same number of elements over dimension lists with
// the same elements; "#DIM!" otherwise, else a null handle.
inline XkValue CheckArrayPair(const RValue& left, const RValue& right)
{
    if (left.CompactElementCount() != right.CompactElementCount()
        || !SameElements(left.Dimensions(), right.Dimensions()))
        return XkErrorType::DimErrorValue();
    return {};
}

template <class L, class R, class Res, class Op>
XkValue Binary(const RValue& left, const RValue& right, const XkType& type, Op op)
{
    const L* a = Block<L>(left);
    const R* b = Block<R>(right);
    if (!a || !b)
        return XkErrorType::TypeErrorValue();
    const bool leftArray = IsArray(left);
    const bool rightArray = IsArray(right);
    if (!leftArray && !rightArray)
        return NewScalar<Res>(type, Res(op(*a, *b)));
    if (leftArray && rightArray) {
        XkValue failure = CheckArrayPair(left, right);
        if (!failure.IsNull())
            return failure;
    }
    XkValue result = NewResultArray<Res>(type, (leftArray ? left : right).Dimensions());
    Res* out = Block<Res>(*result);
    if (!out)
        return XkErrorType::TypeErrorValue();
    const int count = result->CompactElementCount();
    if (leftArray && rightArray) {
        for (int i = 0; i < count; ++i)
            out[i] = Res(op(a[i], b[i]));
    } else if (leftArray) {
        const R right0 = *b;
        for (int i = 0; i < count; ++i)
            out[i] = Res(op(a[i], right0));
    } else {
        const L left0 = *a;
        for (int i = 0; i < count; ++i)
            out[i] = Res(op(left0, b[i]));
    }
    return result;
}

// A real rule with a plain IEEE form: wherever that form gives a number, the
// number is the rule's result; only where it gives a NaN (a special operand,
// or an invalid operation) does the full rule decide. The plain form runs
// as one pass with no branch but the loop's, and only when it met a NaN does
// a second pass decide those elements again by the full rule.
template <class Plain, class Full>
XkValue BinaryReals(const RValue& left, const RValue& right, const XkType& type, Plain plain, Full full)
{
    const XkReal* a = Block<XkReal>(left);
    const XkReal* b = Block<XkReal>(right);
    if (!a || !b)
        return XkErrorType::TypeErrorValue();
    const bool leftArray = IsArray(left);
    const bool rightArray = IsArray(right);
    if (!leftArray && !rightArray)
        return NewScalar<XkReal>(type, full(*a, *b));
    if (leftArray && rightArray) {
        XkValue failure = CheckArrayPair(left, right);
        if (!failure.IsNull())
            return failure;
    }
    XkValue result = NewResultArray<XkReal>(type, (leftArray ? left : right).Dimensions());
    XkReal* out = Block<XkReal>(*result);
    if (!out)
        return XkErrorType::TypeErrorValue();
    const int count = result->CompactElementCount();
    const double* __restrict x = reinterpret_cast<const double*>(a);
    const double* __restrict y = reinterpret_cast<const double*>(b);
    double* __restrict z = reinterpret_cast<double*>(out);
    const int leftStep = leftArray ? 1 : 0;
    const int rightStep = rightArray ? 1 : 0;
    bool anyNaN = false;
    if (leftArray && rightArray) {
        for (int i = 0; i < count; ++i) {
            const double value = plain(x[i], y[i]);
            z[i] = value;
            anyNaN |= value != value;
        }
    } else if (leftArray) {
        const double right0 = *y;
        for (int i = 0; i < count; ++i) {
            const double value = plain(x[i], right0);
            z[i] = value;
            anyNaN |= value != value;
        }
    } else {
        const double left0 = *x;
        for (int i = 0; i < count; ++i) {
            const double value = plain(left0, y[i]);
            z[i] = value;
            anyNaN |= value != value;
        }
    }
    if (anyNaN) [[unlikely]] {
        for (int i = 0; i < count; ++i) {
            if (z[i] != z[i])
                z[i] = full(a[i * leftStep], b[i * rightStep]);
        }
    }
    return result;
}

// One operand, element by element, over its own shape.
template <class T, class Res, class Op> XkValue Unary(const RValue& operand, const XkType& type, Op op)
{
    const T* a = Block<T>(operand);
    if (!a)
        return XkErrorType::TypeErrorValue();
    if (!IsArray(operand))
        return NewScalar<Res>(type, Res(op(*a)));
    XkValue result = NewResultArray<Res>(type, operand.Dimensions());
    Res* out = Block<Res>(*result);
    if (!out)
        return XkErrorType::TypeErrorValue();
    const int count = result->CompactElementCount();
    for (int i = 0; i < count; ++i)
        out[i] = Res(op(a[i]));
    return result;
}

// A real binary operation whose right elements are first converted from the
// right currency into the left one; a scalar right operand is converted once.
template <class Op>
XkValue CurrencyBinary(const RValue& left, const RValue& right, const XkType& type, const CurrencyPair& pair, Op op)
{
    const auto convert = [&pair](XkReal amount) {
        return ConvertCurrency(amount, pair.model, pair.rightCode, pair.leftCode, pair.power);
    };
    if (!IsArray(right)) {
        const XkReal* amount = Block<XkReal>(right);
        if (!amount)
            return XkErrorType::TypeErrorValue();
        const XkValue converted = NewScalar<XkReal>(right.Type(), convert(*amount));
        return Binary<XkReal, XkReal, XkReal>(left, *converted, type, op);
    }
    return Binary<XkReal, XkReal, XkReal>(
        left, right, type, [&convert, &op](XkReal l, XkReal r) { return op(l, convert(r)); });
}

} // namespace Detail

// ---------------------------------------------------------------------------
// Element rules of the kind triples (l the left element, r the right one).

// The operations of the number kinds: on reals in the plain IEEE form and
// by the full rule, and on integer codes.
struct AddOperation
{
    static double Plain(double l, double r) noexcept { return l + r; }
    static XkReal Real(XkReal l, XkReal r) noexcept { return Detail::RealSum(l, r); }
    static XkInteger Integer(int l, int r) noexcept { return XkInteger::Add(l, r); }
};
struct SubOperation
{
    static double Plain(double l, double r) noexcept { return l - r; }
    static XkReal Real(XkReal l, XkReal r) noexcept { return Detail::RealDifference(l, r); }
    static XkInteger Integer(int l, int r) noexcept { return XkInteger::Sub(l, r); }
};
struct MulOperation
{
    static double Plain(double l, double r) noexcept { return l * r; }
    static XkReal Real(XkReal l, XkReal r) noexcept { return Detail::RealProduct(l, r); }
    static XkInteger Integer(int l, int r) noexcept { return XkInteger::Mul(l, r); }
};

// The triples of numbers, list positions and errors: both elements read as
// the result's kind (an integer as a real, an error as empty or indefinite,
// a list position as its integer), then that kind's operation; a list
// position moves by the other element read as a list step. Of two errors
// the left one wins unless it is empty.
template <class Operation, class L, class R, class Res> struct NumberRule
{
    static Res Apply(L l, R r)
    {
        if constexpr (std::is_same_v<Res, XkReal>)
            return Operation::Real(Detail::AsReal(l), Detail::AsReal(r));
        else if constexpr (std::is_same_v<Res, XkInteger>)
            return Operation::Integer(Detail::AsInteger(l), Detail::AsInteger(r));
        else if constexpr (std::is_same_v<Res, XkEnumeration>) {
            static_assert(std::is_same_v<L, XkEnumeration>);
            return int(Operation::Integer(l, Detail::AsListStep(r)));
        } else {
            static_assert(std::is_same_v<L, XkError> && std::is_same_v<R, XkError>);
            return int(l) == XkElementCode::Empty ? r : l;
        }
    }
};

template <class L, class R, class Res> struct AddRule : NumberRule<AddOperation, L, R, Res>
{
};
template <class L, class R, class Res> struct SubRule : NumberRule<SubOperation, L, R, Res>
{
};
template <class L, class R, class Res> struct MulRule : NumberRule<MulOperation, L, R, Res>
{
};

// Mixed elements by the operation on the values they hold.
template <> struct AddRule<XkValue, XkValue, XkValue>
{
    static XkValue Apply(const XkValue& l, const XkValue& r) { return Add(l, r); }
};
template <> struct SubRule<XkValue, XkValue, XkValue>
{
    static XkValue Apply(const XkValue& l, const XkValue& r) { return Sub(l, r); }
};
template <> struct MulRule<XkValue, XkValue, XkValue>
{
    static XkValue Apply(const XkValue& l, const XkValue& r) { return Mul(l, r); }
};

// Calendar triples: a position moved by a span of the other calendar, and
// the span between positions of the two calendars. A time moves by months
// through its month position, so that it keeps its place as a fraction of
// its month.
template <> struct AddRule<XkMonth, XkTimeSpan, XkMonth>
{
    static XkReal Apply(XkReal l, XkReal r) { return XkMonth(l).Add(XkTimeSpan(r)).Value(); }
};
template <> struct AddRule<XkTime, XkMonthSpan, XkTime>
{
    static XkReal Apply(XkReal l, XkReal r) { return XkTime(XkMonth(XkTime(l)).Add(XkMonthSpan(r))).Value(); }
};
template <> struct SubRule<XkMonth, XkTime, XkMonthSpan>
{
    static XkReal Apply(XkReal l, XkReal r) { return XkMonth(l).Sub(XkMonth(XkTime(r))).Value(); }
};
template <> struct SubRule<XkTime, XkMonth, XkTimeSpan>
{
    static XkReal Apply(XkReal l, XkReal r) { return XkTime(l).Sub(XkTime(XkMonth(r))).Value(); }
};
template <> struct SubRule<XkMonth, XkTimeSpan, XkMonth>
{
    static XkReal Apply(XkReal l, XkReal r) { return XkMonth(l).Sub(XkTimeSpan(r)).Value(); }
};
template <> struct SubRule<XkTime, XkMonthSpan, XkTime>
{
    static XkReal Apply(XkReal l, XkReal r) { return XkTime(XkMonth(XkTime(l)).Sub(XkMonthSpan(r))).Value(); }
};

// Texts join; an error beside a text reads as the empty text or "?".
template <> struct AddRule<QString, QString, QString>
{
    static QString Apply(const QString& l, const QString& r) { return l + r; }
};
template <> struct AddRule<QString, XkError, QString>
{
    static QString Apply(const QString& l, XkError r) { return l + Detail::ErrorToText(r); }
};
template <> struct AddRule<XkError, QString, QString>
{
    static QString Apply(XkError l, const QString& r) { return Detail::ErrorToText(l) + r; }
};

// Negation: the integer empty and indefinite codes stay, the infinities
// swap; every real NaN (empty, default, indefinite) stays as it is.
struct NegateRule
{
    static XkInteger Apply(XkInteger n) noexcept
    {
        if (int(n) == XkElementCode::Indefinite || int(n) == XkElementCode::Empty)
            return n;
        // Unsigned, so that 0x80000000 stays itself without overflow.
        return XkInteger(int(0u - unsigned(int(n))));
    }
    static XkReal Apply(XkReal x) noexcept { return XkReal::IsNaN(x) ? x : XkReal(-double(x)); }
};

// The quotient of numbers and errors: both read as reals, then plain
// division (a default-coded zero value) or protected division by
// XkReal::DivZ. Of two errors the converted dividend is the result in the
// plain branch, whatever the shape.
template <class L, class R> struct DivideRule
{
    static XkReal Plain(L l, R r) noexcept { return Detail::PlainQuotient(Detail::AsReal(l), Detail::AsReal(r)); }
    static XkReal Protected(L l, R r, XkReal zero, XkReal tolerance) noexcept
    {
        return XkReal::DivZ(Detail::AsReal(l), Detail::AsReal(r), zero, tolerance);
    }
};

// Integer division: integer results by XkInteger::Div (errors read as
// integers), real results by the rounded real quotient, mixed elements by
// the value operation.
template <class L, class R, class Res> struct IDivRule
{
    static Res Apply(L l, R r) noexcept
    {
        if constexpr (std::is_same_v<Res, XkInteger>)
            return XkInteger::Div(Detail::AsInteger(l), Detail::AsInteger(r));
        else
            return Detail::RealIntegerQuotient(Detail::AsReal(l), Detail::AsReal(r));
    }
};
template <> struct IDivRule<XkValue, XkValue, XkValue>
{
    static XkValue Apply(const XkValue& l, const XkValue& r) { return IDiv(l, r); }
};

namespace Detail {
// The zero value of a division as a real, checked against the result type.
// A non-null handle is the whole result instead: a non-empty error zero
// value, "#VALUE!" for a zero value of another kind than a number or an
// error, "#UNIT!" for a number the result type does not accept.
XkValue PrepareZeroValue(const XkValue& zeroValue, const XkType& resultType, XkReal& zero);
// One millionth of the divisor's unit in base units; empty for an empty
// scale.
XkReal DivisorTolerance(const XkUnit& divisorUnit);
} // namespace Detail

// ---------------------------------------------------------------------------
// The kind-triple implementations: the element rule of one triple over the
// shapes of the two operands, giving a value of the given type.

// One operation of one kind triple: reals with reals through the plain IEEE
// form first, every other triple element by element by its rule.
template <class Operation, template <class, class, class> class Rule, class L, class R, class Res>
XkValue ByRule(const XkValue::RValue& left, const XkValue::RValue& right, const XkType& type)
{
    using namespace Detail;
    if constexpr (std::is_same_v<L, XkReal> && std::is_same_v<R, XkReal> && std::is_same_v<Res, XkReal>)
        return BinaryReals(
            left, right, type, [](double l, double r) { return Operation::Plain(l, r); },
            [](XkReal l, XkReal r) { return Operation::Real(l, r); });
    else
        return Binary<StoredT<L>, StoredT<R>, StoredT<Res>>(
            left, right, type, [](const StoredT<L>& l, const StoredT<R>& r) { return Rule<L, R, Res>::Apply(l, r); });
}

template <class L, class R, class Res>
XkValue Add(const XkValue::RValue& left, const XkValue::RValue& right, const XkType& type)
{
    return ByRule<AddOperation, AddRule, L, R, Res>(left, right, type);
}

template <class L, class R, class Res>
XkValue Sub(const XkValue::RValue& left, const XkValue::RValue& right, const XkType& type)
{
    return ByRule<SubOperation, SubRule, L, R, Res>(left, right, type);
}

template <class L, class R, class Res>
XkValue Mul(const XkValue::RValue& left, const XkValue::RValue& right, const XkType& type)
{
    return ByRule<MulOperation, MulRule, L, R, Res>(left, right, type);
}

// The quotient of one kind triple: both elements as reals through the
// division kernel with the prepared zero value and the tolerance. A
// default-like zero value selects plain division, in a loop of its own.
template <class L, class R, class Res>
XkValue Div(const XkValue::RValue& left, const XkValue::RValue& right, const XkType& type, const XkValue& zeroValue,
    const XkReal& tolerance)
{
    static_assert(std::is_same_v<Res, XkReal>, "quotients of numbers and errors are real");
    using namespace Detail;
    XkReal zero;
    const XkValue failure = PrepareZeroValue(zeroValue, type, zero);
    if (!failure.IsNull())
        return failure;
    if (XkReal::IsDefaultCoded(zero))
        return Binary<L, R, XkReal>(left, right, type, [](L l, R r) { return DivideRule<L, R>::Plain(l, r); });
    return Binary<L, R, XkReal>(left, right, type,
        [zero, tolerance](L l, R r) { return DivideRule<L, R>::Protected(l, r, zero, tolerance); });
}

// Integer division of one kind triple: integer results by XkInteger::Div,
// real results by the rounded real quotient.
template <class L, class R, class Res>
XkValue IDiv(const XkValue::RValue& left, const XkValue::RValue& right, const XkType& type)
{
    using namespace Detail;
    return Binary<StoredT<L>, StoredT<R>, StoredT<Res>>(
        left, right, type, [](const StoredT<L>& l, const StoredT<R>& r) { return IDivRule<L, R, Res>::Apply(l, r); });
}

} // namespace XkValueArithmetic
