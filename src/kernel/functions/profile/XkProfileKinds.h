// What the profile operations need of their element kinds: positions and
// keys (integer, real, list element) and results (integer, real). Every
// test is three-valued and holds only when it is true; differences of
// integer codes saturate and are then read as reals, the special codes
// becoming the special reals.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/types/XkType.h"

#include <cmath>
#include <type_traits>

namespace XkProfile {

// ---- Reals ---------------------------------------------------------------------------------
inline bool IsTrue(const XkLogical& logical)
{
    return int(logical) == int(XkLogical::True);
}

// Empty counts as 0.
inline double ZeroIfEmpty(double x)
{
    return XkReal::IsEmptyCoded(x) ? 0.0 : x;
}

inline int ZeroIfEmpty(int code)
{
    return code == XkElementCode::Empty ? 0 : code;
}

// Exponent bits all ones: empty, indefinite or an infinity.
inline bool IsUnusable(double x)
{
    return (XkReal::BitsOf(x) & XkReal::c_PlusInfinityBits) == XkReal::c_PlusInfinityBits;
}

inline double Sum(double a, double b)
{
    XkReal r(a);
    r += XkReal(b);
    return r;
}

inline double Difference(double a, double b)
{
    XkReal r(a);
    r -= XkReal(b);
    return r;
}

// A product or quotient: empty with an empty operand, another NaN operand
// passes on, a NaN the operation made is indefinite.
inline double Product(double a, double b)
{
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::NativeEmpty;
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::NativeIndefinite;
    const double r = a * b;
    return XkReal::IsNaN(r) ? XkReal::NativeIndefinite : r;
}

inline double Quotient(double a, double b)
{
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::NativeEmpty;
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::NativeIndefinite;
    const double r = a / b;
    return XkReal::IsNaN(r) ? XkReal::NativeIndefinite : r;
}

// sum / total where an empty total counts as 0, unless the sum is no number.
inline double Scale(double sum, double total)
{
    if (XkReal::IsNaN(sum))
        return sum;
    return Quotient(sum, ZeroIfEmpty(total));
}

// Rounds to a multiple of g (0: unchanged), halves away from zero.
inline double RoundToGranularity(double y, double g)
{
    if (g == 0)
        return y;
    const double q = y / g;
    return g * (q >= 0 ? std::floor(q + 0.5) : std::ceil(q - 0.5));
}

// The granularity's rule for the quantity to allocate: down to a multiple of
// g, forgiving a millionth of a step.
inline double RoundDown(double x, double g)
{
    return g == 0 ? x : std::floor(x / g + 0.000001) * g;
}

// ---- Positions and keys -----------------------------------------------------------------
template <class T> struct Key;

template <class T> struct CodedKey
{
    static T Pop(XkFunction::RuntimeContext& context) { return T(context.integerStack.Pop()); }
    static double Real(T x) { return XkReal(XkInteger(int(x))); }
    static double Sub(T a, T b) { return XkReal(XkInteger::Sub(int(a), int(b))); }
    static bool Special(T x) { return XkElementCode::IsSpecial(int(x)); }
    // One unit further, specials unchanged.
    static T Next(T x) { return Special(x) ? x : T(int(XkInteger::Add(int(x), 1))); }
    static T Previous(T x) { return Special(x) ? x : T(int(XkInteger::Sub(int(x), 1))); }
    // The signed codes compared plainly: empty lowest, indefinite highest.
    static bool PlainGreater(T a, T b) { return int(a) > int(b); }
};

template <> struct Key<XkInteger> : CodedKey<XkInteger>
{
    static bool Lt(XkInteger a, XkInteger b) { return IsTrue(XkInteger::HardIsLt(a, b)); }
    static bool LtEq(XkInteger a, XkInteger b) { return IsTrue(XkInteger::HardIsLtEq(a, b)); }
};

template <> struct Key<XkEnumeration> : CodedKey<XkEnumeration>
{
    static bool Lt(XkEnumeration a, XkEnumeration b) { return IsTrue(XkEnumeration::IsLt(a, b)); }
    static bool LtEq(XkEnumeration a, XkEnumeration b) { return IsTrue(XkEnumeration::IsLtEq(a, b)); }
};

template <> struct Key<XkReal>
{
    static XkReal Pop(XkFunction::RuntimeContext& context) { return context.realStack.Pop(); }
    static double Real(XkReal x) { return x; }
    static double Sub(XkReal a, XkReal b) { return Difference(a, b); }
    static bool Special(XkReal x) { return IsUnusable(x); }
    static XkReal Next(XkReal x) { return Special(x) ? x : XkReal(x + 1.0); }
    static XkReal Previous(XkReal x) { return Special(x) ? x : XkReal(x - 1.0); }
    static bool Lt(XkReal a, XkReal b) { return IsTrue(XkReal::IsLt(a, b)); }
    static bool LtEq(XkReal a, XkReal b) { return IsTrue(XkReal::IsLtEq(a, b)); }
    // Empty below every other value; an indefinite value never beats a number.
    static bool PlainGreater(XkReal a, XkReal b)
    {
        if (XkReal::IsEmptyCoded(a))
            return false;
        if (XkReal::IsEmptyCoded(b))
            return true;
        return !XkReal::IsNaN(a) && !XkReal::IsNaN(b) && double(a) > double(b);
    }
};

// Integer and list positions count whole elements: a range ends one past its
// last position.
template <class T> constexpr bool c_Counted = !std::is_same_v<T, XkReal>;

template <class T> T ValueAt(const XkType& type, int i)
{
    T element;
    type.ValueAt(i, element);
    return element;
}

template <class T> T EndValueAt(const XkType& type, int i)
{
    T element;
    type.EndValueAt(i, element);
    return element;
}

// ---- Results ---------------------------------------------------------------------------------
template <class U> struct Result;

template <> struct Result<XkReal>
{
    static constexpr double c_Empty = XkReal::NativeEmpty;
    static constexpr double c_Indefinite = XkReal::NativeIndefinite;
    static XkReal DefaultSum() { return XkReal(1.0); }
    static XkReal Pop(XkFunction::RuntimeContext& context) { return context.realStack.Pop(); }
    static double Real(XkReal x) { return x; }
    static XkReal FromReal(double x) { return x; }
    static XkReal Sub(XkReal a, XkReal b) { return Difference(a, b); }
    static bool Same(XkReal a, XkReal b) { return a.Bits() == b.Bits() || double(a) == double(b); }
};

template <> struct Result<XkInteger>
{
    static constexpr int c_Empty = XkElementCode::Empty;
    static constexpr int c_Indefinite = XkElementCode::Indefinite;
    static XkInteger DefaultSum() { return XkInteger(1); }
    static XkInteger Pop(XkFunction::RuntimeContext& context) { return XkInteger(context.integerStack.Pop()); }
    static double Real(XkInteger x) { return XkReal(x); }
    // Truncation toward zero, the specials mapped, saturating.
    static XkInteger FromReal(double x) { return XkInteger(XkReal(x)); }
    static XkInteger Sub(XkInteger a, XkInteger b) { return XkInteger::Sub(a, b); }
    static bool Same(XkInteger a, XkInteger b) { return int(a) == int(b); }
};

// The quantity rounded down to the granularity, in its own kind.
template <class U> U RoundDownSum(U sum, double g)
{
    return g == 0 ? sum : Result<U>::FromReal(RoundDown(Result<U>::Real(sum), g));
}

// Running totals become per-element amounts, from the last element down.
template <class U> void Difference(U* r, int n)
{
    for (int i = n - 1; i >= 1; --i)
        r[i] = Result<U>::Sub(r[i], r[i - 1]);
}

template <class U, class C> void Fill(U* r, int n, C code)
{
    for (int i = 0; i < n; ++i)
        r[i] = U(code);
}

} // namespace XkProfile
