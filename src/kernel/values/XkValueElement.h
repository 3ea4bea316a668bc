// One element of any kind held on its own (XkValue::RElement, XkElement<T>,
// the handle XkValueElement), counted blocks of raw elements
// (XkValueElementVector::Elements<T>), and the per-kind rules for reading,
// storing and ordering elements (XkElementTraits<T>).
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstring>
#include <type_traits>

// ---------------------------------------------------------------------------
// The rules of one element kind, shared by scalars, arrays and elements.
// Readers convert an element into another kind; a conversion that has no
// meaning gives that kind's indefinite (empty stays empty).

template <class T>
struct XkElementTraits;

namespace XkElementDetail {
// Kinds that are not numbers read as a number: empty or indefinite.
template <class Target>
Target SpecialOf(bool isEmpty)
{
    return isEmpty ? Target::Empty : Target::Indefinite;
}
} // namespace XkElementDetail

template <>
struct XkElementTraits<XkReal>
{
    static XkReal Empty() { return XkReal::Empty; }
    static bool IsEmpty(XkReal x) { return XkReal::IsEmptyCoded(x); }
    static bool IsIndefinite(XkReal x) { return (x.Bits() >> 32) > 0xFFF7FFFFu; }
    static bool IsNormal(XkReal x) { return double(x) == double(x); }
    static bool IsAbnormal(XkReal x) { return XkReal::IsAbnormal(x); }
    static bool IsFinite(XkReal x) { return !XkReal::IsAbnormal(x); }
    static XkReal ToReal(XkReal x) { return x; }
    static XkInteger ToInteger(XkReal x) { return XkInteger(x); }
    static XkLogical ToLogical(XkReal x) { return XkLogical::CastFromReal(x); }
    static XkEnumeration ToEnumeration(XkReal x) { return XkEnumeration::CastFromReal(x); }
    static XkError ToError(XkReal x) { return XkError::CastFromReal(x); }
    static QString ToString(XkReal x)
    {
        return XkReal::IsNaN(x) || XkReal::IsAbnormal(x) ? QString() : QString::number(double(x), 'g', 15);
    }
    // Numbers by value, empty-coded reals before every number.
    static bool Less(XkReal a, XkReal b) { return XkReal::CmpLt(a, b); }
    // Numerically equal, or the same quiet NaN in the top 16 bits.
    static bool Same(XkReal a, XkReal b)
    {
        if (double(a) == double(b))
            return true;
        const quint64 topA = a.Bits() >> 48;
        return topA == (b.Bits() >> 48) && (topA & 0x7FF8u) == 0x7FF8u;
    }
};

template <>
struct XkElementTraits<XkInteger>
{
    static XkInteger Empty() { return XkInteger::Empty; }
    static bool IsEmpty(XkInteger n) { return int(n) == XkElementCode::Empty; }
    static bool IsIndefinite(XkInteger n) { return int(n) == XkElementCode::Indefinite; }
    static bool IsNormal(XkInteger n) { return XkElementCode::IsNormal(n); }
    static bool IsAbnormal(XkInteger n) { return int(n) == XkElementCode::Empty || int(n) == XkElementCode::Indefinite; }
    static bool IsFinite(XkInteger n) { return n.IsFinite(); }
    static XkReal ToReal(XkInteger n) { return XkReal(n); }
    static XkInteger ToInteger(XkInteger n) { return n; }
    static XkLogical ToLogical(XkInteger n) { return XkLogical::CastFromReal(XkReal(n)); }
    static XkEnumeration ToEnumeration(XkInteger n) { return XkEnumeration(int(n)); }
    static XkError ToError(XkInteger n) { return XkError::CastFromReal(XkReal(n)); }
    static QString ToString(XkInteger n) { return n.IsFinite() ? QString::number(int(n)) : QString(); }
    static bool Less(XkInteger a, XkInteger b) { return int(a) < int(b); }
    static bool Same(XkInteger a, XkInteger b) { return int(a) == int(b); }
};

template <>
struct XkElementTraits<XkEnumeration>
{
    static XkEnumeration Empty() { return XkEnumeration::Empty; }
    static bool IsEmpty(XkEnumeration n) { return int(n) == XkElementCode::Empty; }
    static bool IsIndefinite(XkEnumeration n) { return int(n) == XkElementCode::Indefinite; }
    static bool IsNormal(XkEnumeration n) { return XkElementCode::IsNormal(n); }
    static bool IsAbnormal(XkEnumeration n)
    {
        return int(n) == XkElementCode::Empty || int(n) == XkElementCode::Indefinite;
    }
    static bool IsFinite(XkEnumeration n) { return !n.IsSpecial(); }
    static XkReal ToReal(XkEnumeration n) { return XkReal(n); }
    static XkInteger ToInteger(XkEnumeration n) { return XkInteger(int(n)); }
    static XkLogical ToLogical(XkEnumeration n) { return XkLogical::CastFromReal(XkReal(n)); }
    static XkEnumeration ToEnumeration(XkEnumeration n) { return n; }
    static XkError ToError(XkEnumeration n) { return XkElementDetail::SpecialOf<XkError>(IsEmpty(n)); }
    static QString ToString(XkEnumeration n) { return n.IsSpecial() ? QString() : QString::number(int(n)); }
    static bool Less(XkEnumeration a, XkEnumeration b) { return int(a) < int(b); }
    static bool Same(XkEnumeration a, XkEnumeration b) { return int(a) == int(b); }
};

template <>
struct XkElementTraits<XkLogical>
{
    static XkLogical Empty() { return XkLogical::Empty; }
    static bool IsEmpty(XkLogical b) { return int(b) == XkElementCode::Empty; }
    static bool IsIndefinite(XkLogical b) { return int(b) == XkElementCode::Indefinite; }
    static bool IsNormal(XkLogical b) { return b.IsBoolean(); }
    static bool IsAbnormal(XkLogical b) { return unsigned(int(b)) > 1u; }
    static bool IsFinite(XkLogical b) { return b.IsBoolean(); }
    static XkReal ToReal(XkLogical b) { return IsEmpty(b) ? XkReal::Empty : XkReal::Indefinite; }
    static XkInteger ToInteger(XkLogical b) { return XkElementDetail::SpecialOf<XkInteger>(IsEmpty(b)); }
    static XkLogical ToLogical(XkLogical b) { return b; }
    static XkEnumeration ToEnumeration(XkLogical b) { return XkElementDetail::SpecialOf<XkEnumeration>(IsEmpty(b)); }
    static XkError ToError(XkLogical b) { return XkElementDetail::SpecialOf<XkError>(IsEmpty(b)); }
    static QString ToString(XkLogical b)
    {
        return b.IsBoolean() ? QString::fromLatin1(int(b) ? "true" : "false") : QString();
    }
    static bool Less(XkLogical a, XkLogical b) { return int(a) < int(b); }
    static bool Same(XkLogical a, XkLogical b) { return int(a) == int(b); }
};

template <>
struct XkElementTraits<XkError>
{
    static XkError Empty() { return XkError::Empty; }
    static bool IsEmpty(XkError e) { return int(e) == XkElementCode::Empty; }
    static bool IsIndefinite(XkError e) { return int(e) == XkElementCode::Indefinite; }
    static bool IsNormal(XkError e) { return !IsEmpty(e) && !IsIndefinite(e); }
    static bool IsAbnormal(XkError e) { return !IsNormal(e); }
    static bool IsFinite(XkError e) { return IsNormal(e); }
    static XkReal ToReal(XkError e) { return IsEmpty(e) ? XkReal::Empty : XkReal::Indefinite; }
    static XkInteger ToInteger(XkError e) { return XkElementDetail::SpecialOf<XkInteger>(IsEmpty(e)); }
    static XkLogical ToLogical(XkError e) { return XkElementDetail::SpecialOf<XkLogical>(IsEmpty(e)); }
    static XkEnumeration ToEnumeration(XkError e) { return XkElementDetail::SpecialOf<XkEnumeration>(IsEmpty(e)); }
    static XkError ToError(XkError e) { return e; }
    static QString ToString(XkError) { return QString(); }
    static bool Less(XkError a, XkError b) { return int(a) < int(b); }
    static bool Same(XkError a, XkError b) { return int(a) == int(b); }
};

template <>
struct XkElementTraits<QString>
{
    static QString Empty() { return QString(); }
    // A text is empty exactly when it has no characters, and never indefinite.
    static bool IsEmpty(const QString& s) { return s.isEmpty(); }
    static bool IsIndefinite(const QString&) { return false; }
    static bool IsNormal(const QString& s) { return !s.isEmpty(); }
    static bool IsAbnormal(const QString& s) { return s.isEmpty(); }
    static bool IsFinite(const QString& s) { return !s.isEmpty(); }
    static XkReal ToReal(const QString& s) { return IsEmpty(s) ? XkReal::Empty : XkReal::Indefinite; }
    static XkInteger ToInteger(const QString& s) { return XkElementDetail::SpecialOf<XkInteger>(IsEmpty(s)); }
    static XkLogical ToLogical(const QString& s) { return XkElementDetail::SpecialOf<XkLogical>(IsEmpty(s)); }
    static XkEnumeration ToEnumeration(const QString& s)
    {
        return XkElementDetail::SpecialOf<XkEnumeration>(IsEmpty(s));
    }
    static XkError ToError(const QString& s) { return XkElementDetail::SpecialOf<XkError>(IsEmpty(s)); }
    static QString ToString(const QString& s) { return s; }
    static bool Less(const QString& a, const QString& b) { return QString::compare(a, b) < 0; }
    static bool Same(const QString& a, const QString& b) { return a == b; }
};

// The mixed kind: an element is a (possibly null) value of any kind.
template <>
struct XkElementTraits<XkValue>
{
    static XkValue Empty() { return XkValue(); }
    static bool IsEmpty(const XkValue& v) { return v.IsNull() || v->IsEmpty(); }
    static bool IsIndefinite(const XkValue& v) { return !v.IsNull() && !v->IsEmpty() && !v->IsFiniteAt(0); }
    static bool IsNormal(const XkValue& v) { return !IsEmpty(v); }
    static bool IsAbnormal(const XkValue& v) { return IsEmpty(v); }
    static bool IsFinite(const XkValue& v) { return !v.IsNull() && v->IsFiniteAt(0); }
    static XkReal ToReal(const XkValue& v) { return v.IsNull() ? XkReal::Empty : v->Real(); }
    static XkInteger ToInteger(const XkValue& v) { return v.IsNull() ? XkInteger::Empty : v->Integer(); }
    static XkLogical ToLogical(const XkValue& v) { return v.IsNull() ? XkLogical::Empty : v->Logical(); }
    static XkEnumeration ToEnumeration(const XkValue& v)
    {
        return v.IsNull() ? XkEnumeration::Empty : v->Enumeration();
    }
    static XkError ToError(const XkValue& v) { return v.IsNull() ? XkError::Empty : v->Error(); }
    static QString ToString(const XkValue& v) { return v.IsNull() ? QString() : v->String(); }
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

// Reads a value representation as kind T.
template <class T>
T XkReadElement(const XkValue::RValue& value);
template <>
inline XkReal XkReadElement<XkReal>(const XkValue::RValue& value) { return value.Real(); }
template <>
inline XkInteger XkReadElement<XkInteger>(const XkValue::RValue& value) { return value.Integer(); }
template <>
inline XkEnumeration XkReadElement<XkEnumeration>(const XkValue::RValue& value) { return value.Enumeration(); }
template <>
inline XkLogical XkReadElement<XkLogical>(const XkValue::RValue& value) { return value.Logical(); }
template <>
inline XkError XkReadElement<XkError>(const XkValue::RValue& value) { return value.Error(); }
template <>
inline QString XkReadElement<QString>(const XkValue::RValue& value) { return value.String(); }

// Converts an element of kind S into kind T with the readers of S.
template <class T, class S>
T XkConvertElement(const S& element)
{
    using Source = XkElementTraits<S>;
    if constexpr (std::is_same_v<T, S>)
        return element;
    else if constexpr (std::is_same_v<T, XkReal>)
        return Source::ToReal(element);
    else if constexpr (std::is_same_v<T, XkInteger>)
        return Source::ToInteger(element);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return Source::ToLogical(element);
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return Source::ToEnumeration(element);
    else if constexpr (std::is_same_v<T, XkError>)
        return Source::ToError(element);
    else
        return Source::ToString(element);
}

// ---------------------------------------------------------------------------
// One counted element of any kind.

class XkValue::RElement
{
public:
    RElement() = default;
    RElement(const RElement&) = delete;
    RElement& operator=(const RElement&) = delete;
    virtual ~RElement() = default;

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    virtual XkReal Real() const = 0;
    virtual XkInteger Integer() const = 0;
    virtual XkLogical Logical() const = 0;
    virtual XkEnumeration Enumeration() const = 0;
    virtual XkError Error() const = 0;
    virtual QString String() const = 0;
    virtual XkValue Value() const = 0;

    // Each element class stores its own kind; the others do nothing.
    virtual RElement& operator=(XkInteger) { return *this; }
    virtual RElement& operator=(XkLogical) { return *this; }
    virtual RElement& operator=(XkError) { return *this; }

    virtual int Size() const = 0;
    virtual bool IsIndefinite() const = 0;
    virtual bool IsNormal() const = 0;
    virtual bool IsAbnormal() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual int Ordinal() const = 0;
    virtual const void* DataPtr() const = 0;
    virtual void AssignData(const void* source) = 0;
    virtual void Inc(int amount) = 0;

private:
    mutable std::atomic<int32_t> m_RefCount{0};
};

template <class T>
class XkElement final : public XkValue::RElement
{
public:
    using Traits = XkElementTraits<T>;

    explicit XkElement(const T& element) : m_Element(element) {}

    const T& Element() const { return m_Element; }

    XkReal Real() const override { return Traits::ToReal(m_Element); }
    XkInteger Integer() const override { return Traits::ToInteger(m_Element); }
    XkLogical Logical() const override { return Traits::ToLogical(m_Element); }
    XkEnumeration Enumeration() const override { return Traits::ToEnumeration(m_Element); }
    XkError Error() const override { return Traits::ToError(m_Element); }
    QString String() const override { return Traits::ToString(m_Element); }
    XkValue Value() const override
    {
        if constexpr (std::is_same_v<T, XkValue>)
            return m_Element;
        else
            return XkValue();
    }

    RElement& operator=(XkInteger n) override
    {
        if constexpr (std::is_same_v<T, XkInteger>)
            m_Element = n;
        return *this;
    }
    RElement& operator=(XkLogical b) override
    {
        if constexpr (std::is_same_v<T, XkLogical>)
            m_Element = b;
        return *this;
    }
    RElement& operator=(XkError e) override
    {
        if constexpr (std::is_same_v<T, XkError>)
            m_Element = e;
        return *this;
    }

    int Size() const override { return std::is_same_v<T, XkReal> ? 8 : 4; }
    bool IsIndefinite() const override { return Traits::IsIndefinite(m_Element); }
    bool IsNormal() const override { return Traits::IsNormal(m_Element); }
    bool IsAbnormal() const override { return Traits::IsAbnormal(m_Element); }
    bool IsEmpty() const override { return Traits::IsEmpty(m_Element); }
    int Ordinal() const override
    {
        if constexpr (std::is_convertible_v<T, int> && !std::is_same_v<T, XkReal>)
            return int(m_Element);
        else
            return -1;
    }
    const void* DataPtr() const override { return &m_Element; }
    void AssignData(const void* source) override { m_Element = *static_cast<const T*>(source); }
    void Inc(int amount) override
    {
        if constexpr (std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration> ||
                      std::is_same_v<T, XkLogical> || std::is_same_v<T, XkError>)
            m_Element = T(int(m_Element) + amount);
    }

    // Orders an enumeration element by its code against another element.
    bool operator<(const XkValue::RElement& other) const
        requires std::is_same_v<T, XkEnumeration>
    {
        return int(m_Element) < int(other.Enumeration());
    }

private:
    T m_Element;
};

// A handle to one element of any kind; null holds nothing.
class XkValueElement
{
public:
    XkValueElement() = default;
    explicit XkValueElement(XkValue::RElement* element) : m_Element(element) {}

    XkValue::RElement* Get() const { return m_Element.Get(); }
    XkValue::RElement* operator->() const { return m_Element.Get(); }
    bool IsNull() const { return m_Element.IsNull(); }

    // The element's text, or the null text when there is no element.
    void GetValue(QString& text) const { text = m_Element.IsNull() ? QString() : m_Element->String(); }

private:
    XkPtr<XkValue::RElement> m_Element;
};

// ---------------------------------------------------------------------------
// A counted block of n raw elements of one kind.

class XkValueElementVector
{
public:
    template <class T>
    class Elements;

    XkValueElementVector() = default;
    XkValueElementVector(const XkValueElementVector&) = delete;
    XkValueElementVector& operator=(const XkValueElementVector&) = delete;
    virtual ~XkValueElementVector() = default;

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    virtual unsigned Count() const = 0;
    virtual void* Data() = 0;
    virtual const void* Data() const = 0;
    virtual void* operator[](unsigned i) = 0;
    virtual const void* operator[](unsigned i) const = 0;
    // Copies one element from the source into position i.
    virtual void Assign(unsigned i, const void* source) = 0;

private:
    mutable std::atomic<int32_t> m_RefCount{0};
};

template <class T>
class XkValueElementVector::Elements final : public XkValueElementVector
{
public:
    // n empty elements.
    explicit Elements(unsigned n) : m_Elements(int(n), XkElementTraits<T>::Empty()) {}

    unsigned Count() const override { return unsigned(m_Elements.size()); }
    void* Data() override { return m_Elements.data(); }
    const void* Data() const override { return m_Elements.constData(); }
    void* operator[](unsigned i) override { return &m_Elements[int(i)]; }
    const void* operator[](unsigned i) const override { return &m_Elements.at(int(i)); }
    void Assign(unsigned i, const void* source) override { m_Elements[int(i)] = *static_cast<const T*>(source); }

    // The codes as 4 bytes each in host order.
    QByteArray Pack() const
        requires std::is_same_v<T, XkEnumeration>
    {
        return QByteArray(reinterpret_cast<const char*>(m_Elements.constData()),
                          qsizetype(m_Elements.size()) * qsizetype(sizeof(T)));
    }
    // Sets the codes from such bytes; a trailing partial code is ignored.
    void Unpack(const QByteArray& bytes)
        requires std::is_same_v<T, XkEnumeration>
    {
        m_Elements.resize(int(bytes.size() / qsizetype(sizeof(T))));
        std::memcpy(static_cast<void*>(m_Elements.data()), bytes.constData(),
                    size_t(m_Elements.size()) * sizeof(T));
    }

private:
    QVector<T> m_Elements;
};
