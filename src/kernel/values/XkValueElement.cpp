// Elements: the readers of the base class, and XkElement<T> for the seven
// element kinds.
#include "kernel/values/XkValueElement.h"

#include "foundation/XkException.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkElementTraits.h"

namespace {

// The other element read through the kind T.
template <class T> T ReadAs(const XkValue::RElement& other)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return other.Real();
    else if constexpr (std::is_same_v<T, XkInteger>)
        return other.Integer();
    else if constexpr (std::is_same_v<T, XkLogical>)
        return other.Logical();
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return other.Enumeration();
    else if constexpr (std::is_same_v<T, XkError>)
        return other.Error();
    else
        return other.String();
}

// A quiet NaN of either sign.
bool IsAnyQuietNaN(double x)
{
    return ((XkReal::BitsOf(x) >> 48) & 0x7FF8u) == 0x7FF8u;
}
} // namespace

// ---- Readers of the base class ----------------------------------------------

XkError XkValue::RElement::Error() const
{
    return XkError::Indefinite;
}

XkInteger XkValue::RElement::Integer() const
{
    return XkInteger::Indefinite;
}

XkReal XkValue::RElement::Real() const
{
    // Only an integer element answers Integer with a number of its own.
    return Integer().CastToReal();
}

XkEnumeration XkValue::RElement::Enumeration() const
{
    return XkEnumeration::Indefinite;
}

XkLogical XkValue::RElement::Logical() const
{
    return XkLogical::Indefinite;
}

QString XkValue::RElement::String() const
{
    return QString();
}

XkValue XkValue::RElement::Value() const
{
    return XkValue();
}

// ---- XkElement<T> -----------------------------------------------------------

template <class T> int XkElement<T>::Size() const
{
    if constexpr (c_IsCodeKind<T>)
        return 4;
    else
        return 8;
}

template <class T> bool XkElement<T>::IsEmpty() const
{
    if constexpr (std::is_same_v<T, XkValue>)
        return m_Element.IsNull() || m_Element->IsEmpty();
    else
        return XkElementTraits<T>::IsEmpty(m_Element);
}

template <class T> bool XkElement<T>::IsFinite() const
{
    if constexpr (std::is_same_v<T, XkValue>)
        return !m_Element.IsNull() && m_Element->IsFinite();
    else
        return XkElementTraits<T>::IsFinite(m_Element);
}

template <class T> bool XkElement<T>::IsIndefinite() const
{
    if constexpr (std::is_same_v<T, XkValue>)
        return !m_Element.IsNull() && m_Element->IsIndefinite();
    else
        return XkElementTraits<T>::IsIndefinite(m_Element);
}

template <class T> bool XkElement<T>::IsNormal() const
{
    if constexpr (std::is_same_v<T, XkReal>)
        return !XkReal::IsNaN(m_Element);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return m_Element.IsBoolean();
    else if constexpr (c_IsCodeKind<T>)
        return int(m_Element) != XkElementCode::Empty && int(m_Element) != XkElementCode::Indefinite;
    else if constexpr (std::is_same_v<T, QString>)
        return true;
    else
        return !m_Element.IsNull() && m_Element->IsNormal();
}

template <class T> bool XkElement<T>::IsAbnormal() const
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal::IsNaN(m_Element);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return !m_Element.IsBoolean();
    else if constexpr (c_IsCodeKind<T>)
        return int(m_Element) == XkElementCode::Empty || int(m_Element) == XkElementCode::Indefinite;
    else if constexpr (std::is_same_v<T, QString>)
        return false;
    else
        return m_Element.IsNull() || m_Element->IsAbnormal();
}

template <class T> bool XkElement<T>::operator<(const RElement& other) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        XK_INVALID_CALL(QStringLiteral("operator<"));
    } else if constexpr (std::is_same_v<T, XkReal>) {
        const double x = m_Element;
        const double y = other.Real();
        if (x > y || x == y)
            return false;
        if (x < y)
            return true;
        return XkReal::IsEmptyCoded(x) && !XkReal::IsEmptyCoded(y);
    } else if constexpr (c_IsCodeKind<T>) {
        return int(m_Element) < int(ReadAs<T>(other));
    } else {
        return m_Element < other.String();
    }
}

template <class T> bool XkElement<T>::operator<=(const RElement& other) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        XK_INVALID_CALL(QStringLiteral("operator<="));
    } else if constexpr (std::is_same_v<T, XkReal>) {
        const double x = m_Element;
        const double y = other.Real();
        if (x > y)
            return false;
        if (x <= y)
            return true;
        return XkReal::IsEmptyCoded(x) || !XkReal::IsEmptyCoded(y);
    } else if constexpr (c_IsCodeKind<T>) {
        return int(m_Element) <= int(ReadAs<T>(other));
    } else {
        return !(other.String() < m_Element);
    }
}

template <class T> bool XkElement<T>::operator==(const RElement& other) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        XK_INVALID_CALL(QStringLiteral("operator=="));
    } else if constexpr (std::is_same_v<T, XkReal>) {
        const double x = m_Element;
        const double y = other.Real();
        if (x == y)
            return true;
        return IsAnyQuietNaN(x) && (XkReal::BitsOf(x) >> 48) == (XkReal::BitsOf(y) >> 48);
    } else if constexpr (c_IsCodeKind<T>) {
        return int(m_Element) == int(ReadAs<T>(other));
    } else {
        return m_Element == other.String();
    }
}

template <class T> XkValue XkElement<T>::Value(const XkType& type) const
{
    return type.CreateValue(XkValueElement(this));
}

template <class T> XkError XkElement<T>::Error() const
{
    if constexpr (std::is_same_v<T, XkError>)
        return m_Element;
    else
        return RElement::Error();
}

template <class T> XkInteger XkElement<T>::Integer() const
{
    if constexpr (std::is_same_v<T, XkInteger>)
        return m_Element;
    else
        return RElement::Integer();
}

template <class T> XkReal XkElement<T>::Real() const
{
    if constexpr (std::is_same_v<T, XkReal>)
        return m_Element;
    else if constexpr (std::is_same_v<T, XkInteger>)
        return m_Element.CastToReal();
    else
        return XkReal::Indefinite;
}

template <class T> XkEnumeration XkElement<T>::Enumeration() const
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        return m_Element;
    else
        return RElement::Enumeration();
}

template <class T> XkLogical XkElement<T>::Logical() const
{
    if constexpr (std::is_same_v<T, XkLogical>)
        return m_Element;
    else
        return RElement::Logical();
}

template <class T> QString XkElement<T>::String() const
{
    if constexpr (std::is_same_v<T, QString>)
        return m_Element;
    else
        return RElement::String();
}

template <class T> XkValue XkElement<T>::Value() const
{
    if constexpr (std::is_same_v<T, XkValue>)
        return m_Element;
    else
        return RElement::Value();
}

template <class T> void XkElement<T>::Inc(int amount)
{
    // Plain two's-complement addition: 0x7FFFFFFE + 1 is the indefinite code.
    if constexpr (c_IsCodeKind<T>)
        m_Element = T(int(quint32(int(m_Element)) + quint32(amount)));
}

template <class T> int XkElement<T>::Ordinal() const
{
    if constexpr (c_IsCodeKind<T>)
        return int(m_Element);
    else
        return -1;
}

template class XkElement<XkReal>;
template class XkElement<XkInteger>;
template class XkElement<XkLogical>;
template class XkElement<XkEnumeration>;
template class XkElement<XkError>;
template class XkElement<QString>;
template class XkElement<XkValue>;
