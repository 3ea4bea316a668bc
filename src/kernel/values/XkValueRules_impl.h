// Element rules shared by the comparison, logic, extreme, stock and
// time-series operations on values: errors read as other kinds, the six
// three-valued relations by index, logic on normalised codes, the scaled
// product of flows and the choice of extremes.
// Everything here runs once per element: inline, no allocation, no throw.
#pragma once

#include "foundation/XkSimpleType.h"

#include <QString>
#include <type_traits>

namespace XkValueRules {

// Relation indices; they index the comparison table, so they are fixed.
enum Relation : int
{
    LessThan = 0,
    GreaterThanOrEqual = 1,
    Equal = 2,
    NotEqual = 3,
    GreaterThan = 4,
    LessThanOrEqual = 5,
};
inline constexpr int c_RelationCount = 6;

// Logical operation indices; they index the logic tables.
enum Operation : int
{
    AndOperation = 0,
    OrOperation = 1,
    XOrOperation = 2,
};
inline constexpr int c_OperationCount = 3;

inline constexpr XkLogical Answer(bool holds) noexcept
{
    return holds ? XkLogical::True : XkLogical::False;
}

// ---- Errors read as other kinds ----------------------------------------
// Only emptiness survives: the empty error is the kind's empty element,
// every other error (a code, indefinite) the kind's indefinite element.

constexpr bool IsEmptyCode(qint32 code) noexcept
{
    return code == XkElementCode::Empty;
}
constexpr qint32 ErrorAsCode(qint32 error) noexcept
{
    return IsEmptyCode(error) ? XkElementCode::Empty : XkElementCode::Indefinite;
}
constexpr double ErrorAsReal(qint32 error) noexcept
{
    return IsEmptyCode(error) ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
}

// ---- Relations -----------------------------------------------------------

template <int R> constexpr XkLogical RealRelation(double a, double b) noexcept
{
    if constexpr (R == LessThan)
        return XkReal::IsLt(a, b);
    else if constexpr (R == GreaterThanOrEqual)
        return XkReal::IsGtEq(a, b);
    else if constexpr (R == Equal)
        return XkReal::IsEq(a, b);
    else if constexpr (R == NotEqual)
        return XkReal::IsNEq(a, b);
    else if constexpr (R == GreaterThan)
        return XkReal::IsGt(a, b);
    else
        return XkReal::IsLtEq(a, b);
}

// Integer codes; empty counts as 0. On two finite codes the hard comparison
// is the plain signed one.
template <int R> constexpr XkLogical IntegerRelation(int a, int b) noexcept
{
    if constexpr (R == LessThan)
        return XkInteger::HardIsLt(a, b);
    else if constexpr (R == GreaterThanOrEqual)
        return XkInteger::HardIsGtEq(a, b);
    else if constexpr (R == Equal)
        return XkInteger::HardIsEq(a, b);
    else if constexpr (R == NotEqual)
        return XkInteger::HardIsNEq(a, b);
    else if constexpr (R == GreaterThan)
        return XkInteger::HardIsGt(a, b);
    else
        return XkInteger::HardIsLtEq(a, b);
}

// Logical codes; empty is no number, so empty against another code cannot
// be ordered.
template <int R> constexpr XkLogical LogicalRelation(int a, int b) noexcept
{
    if constexpr (R == LessThan)
        return XkLogical::HardIsLt(a, b);
    else if constexpr (R == GreaterThanOrEqual)
        return XkLogical::HardIsGtEq(a, b);
    else if constexpr (R == Equal)
        return XkLogical::HardIsEq(a, b);
    else if constexpr (R == NotEqual)
        return XkLogical::HardIsNEq(a, b);
    else if constexpr (R == GreaterThan)
        return XkLogical::HardIsGt(a, b);
    else
        return XkLogical::HardIsLtEq(a, b);
}

template <int R> constexpr XkLogical EnumerationRelation(int a, int b) noexcept
{
    if constexpr (R == LessThan)
        return XkEnumeration::IsLt(a, b);
    else if constexpr (R == GreaterThanOrEqual)
        return XkEnumeration::IsGtEq(a, b);
    else if constexpr (R == Equal)
        return XkEnumeration::IsEq(a, b);
    else if constexpr (R == NotEqual)
        return XkEnumeration::IsNEq(a, b);
    else if constexpr (R == GreaterThan)
        return XkEnumeration::IsGt(a, b);
    else
        return XkEnumeration::IsLtEq(a, b);
}

template <int R> constexpr XkLogical ErrorRelation(int a, int b) noexcept
{
    if constexpr (R == LessThan)
        return XkError::IsLt(a, b);
    else if constexpr (R == GreaterThanOrEqual)
        return XkError::IsGtEq(a, b);
    else if constexpr (R == Equal)
        return XkError::IsEq(a, b);
    else if constexpr (R == NotEqual)
        return XkError::IsNEq(a, b);
    else if constexpr (R == GreaterThan)
        return XkError::IsGt(a, b);
    else
        return XkError::IsLtEq(a, b);
}

// Texts in code-unit order, case-sensitive; always true or false.
template <int R> inline XkLogical TextRelation(const QString& a, const QString& b) noexcept
{
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    if constexpr (R == LessThan)
        return Answer(order < 0);
    else if constexpr (R == GreaterThanOrEqual)
        return Answer(order >= 0);
    else if constexpr (R == Equal)
        return Answer(order == 0);
    else if constexpr (R == NotEqual)
        return Answer(order != 0);
    else if constexpr (R == GreaterThan)
        return Answer(order > 0);
    else
        return Answer(order <= 0);
}

// One element pair of the comparison table's kinds (XkInteger, XkReal,
// QString, XkEnumeration, XkLogical, XkError): an integer meets a real as a
// real, an error meets another kind as that kind's empty or indefinite
// element (the empty error meets a text as the empty text, any other error
// gives indefinite), two errors compare as errors.
template <int R, class L, class Rt> inline XkLogical PairRelation(const L& a, const Rt& b) noexcept
{
    if constexpr (std::is_same_v<L, XkError> && std::is_same_v<Rt, XkError>)
        return ErrorRelation<R>(a, b);
    else if constexpr (std::is_same_v<L, XkError>) {
        if constexpr (std::is_same_v<Rt, XkReal>)
            return RealRelation<R>(ErrorAsReal(a), b);
        else if constexpr (std::is_same_v<Rt, QString>)
            return IsEmptyCode(a) ? TextRelation<R>(QString(), b) : XkLogical::Indefinite;
        else
            return PairRelation<R>(Rt(ErrorAsCode(a)), b);
    } else if constexpr (std::is_same_v<Rt, XkError>) {
        if constexpr (std::is_same_v<L, XkReal>)
            return RealRelation<R>(a, ErrorAsReal(b));
        else if constexpr (std::is_same_v<L, QString>)
            return IsEmptyCode(b) ? TextRelation<R>(a, QString()) : XkLogical::Indefinite;
        else
            return PairRelation<R>(a, L(ErrorAsCode(b)));
    } else if constexpr (std::is_same_v<L, XkReal> || std::is_same_v<Rt, XkReal>)
        return RealRelation<R>(XkReal(a), XkReal(b));
    else if constexpr (std::is_same_v<L, XkInteger>)
        return IntegerRelation<R>(a, b);
    else if constexpr (std::is_same_v<L, QString>)
        return TextRelation<R>(a, b);
    else if constexpr (std::is_same_v<L, XkEnumeration>)
        return EnumerationRelation<R>(a, b);
    else
        return LogicalRelation<R>(a, b);
}

// ---- Logic ---------------------------------------------------------------

// False, true and empty stay; every other code counts as indefinite.
constexpr qint32 LogicalCode(qint32 code) noexcept
{
    return (code == 0 || code == 1 || code == XkElementCode::Empty) ? code : XkElementCode::Indefinite;
}
constexpr qint32 ErrorAsLogical(qint32 error) noexcept
{
    return ErrorAsCode(error);
}

template <int Op> constexpr XkLogical Combine(int a, int b) noexcept
{
    a = LogicalCode(a);
    b = LogicalCode(b);
    if constexpr (Op == AndOperation)
        return XkLogical::And(a, b);
    else if constexpr (Op == OrOperation)
        return XkLogical::Or(a, b);
    else
        return XkLogical::XOr(a, b);
}

// ---- Reals ---------------------------------------------------------------

// x times k, or empty when either is empty-coded; any other NaN, and an
// invalid product (0 times infinity), give the indefinite pattern whatever
// NaN the processor would make.
constexpr double Scaled(double x, double k) noexcept
{
    if (XkReal::IsEmptyCoded(x) || XkReal::IsEmptyCoded(k))
        return XkReal::NativeEmpty;
    if (XkReal::IsNaN(x) || XkReal::IsNaN(k))
        return XkReal::NativeIndefinite;
    const double product = x * k;
    return XkReal::IsNaN(product) ? XkReal::NativeIndefinite : product;
}

// The real sum and difference rules as values.
constexpr double Sum(double a, double b) noexcept
{
    XkReal sum(a);
    sum += XkReal(b);
    return sum;
}
constexpr double Difference(double a, double b) noexcept
{
    XkReal difference(a);
    difference -= XkReal(b);
    return difference;
}

// A real a number would be written as in a unit, and back: NaNs pass
// unchanged so that empty stays empty and indefinite indefinite.
constexpr double FromBase(double x, double scale, double offset) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    const double y = (x - offset) / scale;
    return XkReal::IsNaN(y) ? XkReal::NativeIndefinite : y;
}
constexpr double ToBase(double y, double scale, double offset) noexcept
{
    if (XkReal::IsNaN(y))
        return y;
    const double z = scale * y + offset;
    return XkReal::IsNaN(z) ? XkReal::NativeIndefinite : z;
}

// ---- Extremes ------------------------------------------------------------

// The smaller (larger) of two reals: empty is neutral, any other NaN wins;
// on equality Min takes b and Max takes a.
constexpr double RealMin(double a, double b) noexcept
{
    if (a >= b)
        return b;
    if (a < b)
        return a;
    if (XkReal::IsEmptyCoded(a))
        return b;
    if (XkReal::IsEmptyCoded(b))
        return a;
    return XkReal::NativeIndefinite;
}
constexpr double RealMax(double a, double b) noexcept
{
    if (a >= b)
        return a;
    if (a < b)
        return b;
    if (XkReal::IsEmptyCoded(a))
        return b;
    if (XkReal::IsEmptyCoded(b))
        return a;
    return XkReal::NativeIndefinite;
}

// The smaller (larger) of two logicals: empty yields the other operand, any
// other code that is neither false nor true gives indefinite, ties the left.
constexpr XkLogical LogicalPick(int a, int b, bool larger) noexcept
{
    a = LogicalCode(a);
    b = LogicalCode(b);
    if (a == XkElementCode::Empty)
        return b;
    if (b == XkElementCode::Empty)
        return a;
    if (a == XkElementCode::Indefinite || b == XkElementCode::Indefinite)
        return XkLogical::Indefinite;
    if (larger)
        return a >= b ? a : b;
    return a <= b ? a : b;
}

} // namespace XkValueRules
