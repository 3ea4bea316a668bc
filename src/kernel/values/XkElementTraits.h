// XkElementTraits<T>: the rules of one element kind as blocks of elements use
// them - the empty and indefinite element, the special-value questions and
// the sorting order - and XkReadElement<T>, a value read as kind T.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

#include <QString>
#include <type_traits>

// The kinds stored as one 32-bit code.
template <class T>
inline constexpr bool c_IsCodeKind
    = std::is_same_v<T,
          XkInteger> || std::is_same_v<T, XkLogical> || std::is_same_v<T, XkEnumeration> || std::is_same_v<T, XkError>;

template <class T> struct XkElementTraits;

template <> struct XkElementTraits<XkReal>
{
    static constexpr int c_Family = 3;
    static XkReal Empty() { return XkReal::Empty; }
    static XkReal Indefinite() { return XkReal::Indefinite; }
    static bool IsEmpty(XkReal x) { return XkReal::IsEmptyCoded(x); }
    // A negative quiet NaN.
    static bool IsIndefinite(XkReal x) { return (x.Bits() >> 32) > 0xFFF7FFFFu; }
    static bool IsFinite(XkReal x) { return !XkReal::IsAbnormal(x); }
    // Numbers by value, empty-coded reals before every number.
    static bool Less(XkReal a, XkReal b) { return XkReal::CmpLt(a, b); }
    // Numerically equal, or quiet NaNs identical in their top 16 bits (so
    // empty equals empty and differs from indefinite).
    static bool Same(XkReal a, XkReal b)
    {
        if (double(a) == double(b))
            return true;
        const quint64 top = a.Bits() >> 48;
        return top == (b.Bits() >> 48) && (top & 0x7FF8u) == 0x7FF8u;
    }
};

// The kinds stored as one 32-bit code: signed order, empty first and
// indefinite last.
template <class T> struct XkCodeElementTraits
{
    static T Empty() { return T(XkElementCode::Empty); }
    static T Indefinite() { return T(XkElementCode::Indefinite); }
    static bool IsEmpty(T code) { return int(code) == XkElementCode::Empty; }
    static bool IsIndefinite(T code) { return int(code) == XkElementCode::Indefinite; }
    static bool IsFinite(T code) { return XkElementCode::IsFinite(int(code)); }
    static bool Less(T a, T b) { return int(a) < int(b); }
    static bool Same(T a, T b) { return int(a) == int(b); }
};

template <> struct XkElementTraits<XkError> : XkCodeElementTraits<XkError>
{
    static constexpr int c_Family = 0;
};

template <> struct XkElementTraits<XkInteger> : XkCodeElementTraits<XkInteger>
{
    static constexpr int c_Family = 2;
};

template <> struct XkElementTraits<XkLogical> : XkCodeElementTraits<XkLogical>
{
    static constexpr int c_Family = 5;
    static bool IsFinite(XkLogical b) { return b.IsBoolean(); }
};

template <> struct XkElementTraits<XkEnumeration> : XkCodeElementTraits<XkEnumeration>
{
    static constexpr int c_Family = 6;
};

template <> struct XkElementTraits<QString>
{
    static constexpr int c_Family = 4;
    static QString Empty() { return QString(); }
    // A text has no indefinite of its own: the empty text stands for it.
    static QString Indefinite() { return QString(QLatin1String("")); }
    static bool IsEmpty(const QString& s) { return s.isEmpty(); }
    static bool IsIndefinite(const QString&) { return false; }
    static bool IsFinite(const QString&) { return true; }
    static bool Less(const QString& a, const QString& b) { return a < b; }
    static bool Same(const QString& a, const QString& b) { return a == b; }
};

// The mixed kind: an element is a value of any kind, or null.
template <> struct XkElementTraits<XkValue>
{
    static constexpr int c_Family = 1;
    static XkValue Empty() { return XkValue(); }
    static XkValue Indefinite() { return XkValue(); }
    static bool IsEmpty(const XkValue& v) { return v.IsNull() || v->IsEmpty(); }
    static bool IsIndefinite(const XkValue& v) { return !v.IsNull() && v->IsIndefinite(); }
    static bool IsFinite(const XkValue& v) { return !v.IsNull() && v->IsFinite(); }
    // Null first, then by the held values' own order.
    static bool Less(const XkValue& a, const XkValue& b)
    {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() && !b.IsNull();
        return a->CmpLt(*b);
    }
    static bool Same(const XkValue& a, const XkValue& b)
    {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() == b.IsNull();
        return a->CmpEq(*b);
    }
};

// Reads a value representation as kind T (its conversion to that kind).
template <class T> T XkReadElement(const XkValue::RValue& value);
template <> inline XkReal XkReadElement<XkReal>(const XkValue::RValue& value)
{
    return value.Real();
}
template <> inline XkInteger XkReadElement<XkInteger>(const XkValue::RValue& value)
{
    return value.Integer();
}
template <> inline XkEnumeration XkReadElement<XkEnumeration>(const XkValue::RValue& value)
{
    return value.Enumeration();
}
template <> inline XkLogical XkReadElement<XkLogical>(const XkValue::RValue& value)
{
    return value.Logical();
}
template <> inline XkError XkReadElement<XkError>(const XkValue::RValue& value)
{
    return value.Error();
}
template <> inline QString XkReadElement<QString>(const XkValue::RValue& value)
{
    return value.String();
}
