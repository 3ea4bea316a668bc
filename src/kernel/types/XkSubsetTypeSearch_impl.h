// XkSubsetType<T>: bisection searches over the element vector - exact
// positions, lower bounds, membership of values and of element data, and
// fractional positions. Included by XkSubsetType_impl.h.
#pragma once

#include "kernel/typedefs/XkSortedVector.h"
#include "kernel/types/XkSubsetType_impl.h"

#include <cmath>

namespace XkSubsetDetail {
// The key comes before the element. The mixed kind asks whether the
// element is not at most the key.
template <class T> bool KeyBefore(const T& key, const T& element)
{
    if constexpr (std::is_same_v<T, XkValue>)
        return !Kind<T>::PrecedesOrSame(element, key);
    else
        return Kind<T>::Precedes(key, element);
}

// A real with a whole value (infinities included, NaNs not).
inline bool IsWholeReal(const XkReal& x)
{
    if (XkReal::IsNaN(x))
        return false;
    return XkReal::IsAbnormal(x) || std::trunc(double(x)) == double(x);
}
} // namespace XkSubsetDetail

// Only the elements that start a position are searched: the end boundary of
// an interval subset is never found.
template <class T> int XkSubsetType<T>::Find(const T& key) const
{
    return Find(key, 0, PositionCount() - 1);
}

template <class T> int XkSubsetType<T>::Find(const T& key, int first, int last) const
{
    int low = std::max(first, 0);
    int high = std::min(last, int(m_Elements.size()) - 1);
    if (high < low)
        return -1;
    for (;;) {
        const int middle = (low + high) / 2;
        const T& element = m_Elements.at(middle);
        if (XkSubsetDetail::KeyBefore(key, element)) {
            if (low >= middle)
                return -1;
            high = middle - 1;
        } else {
            if (XkSubsetDetail::Kind<T>::Same(key, element))
                return middle;
            if (middle >= high)
                return -1;
            low = middle + 1;
        }
    }
}

template <class T> int XkSubsetType<T>::FindOrdinalLowerBound(const T& key) const
{
    int low = 0;
    int high = PositionCount() - 1;
    while (high >= low) {
        const int middle = (low + high) / 2;
        if (XkSubsetDetail::KeyBefore(key, m_Elements.at(middle)))
            high = middle - 1;
        else
            low = middle + 1;
    }
    return high >= 0 ? high : -1;
}

template <class T> T XkSubsetType<T>::FindLowerBound(const T& key) const
{
    const int position = FindOrdinalLowerBound(key);
    return position >= 0 ? m_Elements.at(position) : XkSubsetDetail::Kind<T>::Empty();
}

// ---- The search forms of the type interface ------------------------------------

template <class T> template <class K> int XkSubsetType<T>::OrdinalKind(const K& element) const
{
    if constexpr (std::is_same_v<K, T> && !std::is_same_v<T, XkValue>)
        return Find(element);
    else if constexpr (std::is_same_v<T, XkReal> && std::is_same_v<K, XkInteger>)
        return Find(XkReal(element));
    else
        return XkType::Ordinal(element);
}

template <class T> int XkSubsetType<T>::Ordinal(XkError element) const
{
    return OrdinalKind(element);
}

template <class T> int XkSubsetType<T>::Ordinal(XkInteger element) const
{
    return OrdinalKind(element);
}

template <class T> int XkSubsetType<T>::Ordinal(XkReal element) const
{
    return OrdinalKind(element);
}

template <class T> int XkSubsetType<T>::Ordinal(XkLogical element) const
{
    return OrdinalKind(element);
}

template <class T> int XkSubsetType<T>::Ordinal(XkEnumeration element) const
{
    return OrdinalKind(element);
}

template <class T> int XkSubsetType<T>::Ordinal(const QString& element) const
{
    return OrdinalKind(element);
}

// The value read as this kind; the integer subset looks at the value's
// family and accepts whole reals. The mixed subset finds no value.
template <class T> int XkSubsetType<T>::Ordinal(const XkValue& value) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(value);
        return -1;
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        if (value.IsNull())
            return Find(XkInteger::Empty);
        switch (value->Type().Family()) {
        case RealFamily: {
            const XkReal x = value->Real();
            return XkSubsetDetail::IsWholeReal(x) ? Find(XkInteger(x)) : -1;
        }
        case IntegerFamily:
            return Find(value->Integer());
        default:
            return -1;
        }
    } else {
        return Find(XkElementOf<T>(value));
    }
}

template <class T> int XkSubsetType<T>::Ordinal(const XkValueElement& element) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(element);
        return -1;
    } else {
        return Find(XkElementOf<T>(element));
    }
}

template <class T> template <class K> int XkSubsetType<T>::OrdinalLowerBoundKind(const K& element) const
{
    if constexpr (std::is_same_v<K, T> && !std::is_same_v<T, XkValue>)
        return FindOrdinalLowerBound(element);
    else
        return XkType::OrdinalLowerBound(element);
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(XkError element) const
{
    return OrdinalLowerBoundKind(element);
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(XkInteger element) const
{
    return OrdinalLowerBoundKind(element);
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(XkReal element) const
{
    return OrdinalLowerBoundKind(element);
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(XkLogical element) const
{
    return OrdinalLowerBoundKind(element);
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(XkEnumeration element) const
{
    return OrdinalLowerBoundKind(element);
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(const QString& element) const
{
    return OrdinalLowerBoundKind(element);
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(const XkValue& value) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(value);
        return -1;
    } else {
        return FindOrdinalLowerBound(XkElementOf<T>(value));
    }
}

template <class T> int XkSubsetType<T>::OrdinalLowerBound(const XkValueElement& element) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(element);
        return -1;
    } else {
        return FindOrdinalLowerBound(XkElementOf<T>(element));
    }
}

template <class T> template <class K> K XkSubsetType<T>::LowerBoundKind(const K& element) const
{
    if constexpr (std::is_same_v<K, T>)
        return FindLowerBound(element);
    else
        return XkType::LowerBound(element);
}

template <class T> XkValue XkSubsetType<T>::LowerBound(const XkValue& value) const
{
    return value;
}

template <class T> XkError XkSubsetType<T>::LowerBound(XkError element) const
{
    return LowerBoundKind(element);
}

template <class T> XkInteger XkSubsetType<T>::LowerBound(XkInteger element) const
{
    return LowerBoundKind(element);
}

template <class T> XkReal XkSubsetType<T>::LowerBound(XkReal element) const
{
    return LowerBoundKind(element);
}

template <class T> XkLogical XkSubsetType<T>::LowerBound(XkLogical element) const
{
    return LowerBoundKind(element);
}

template <class T> XkEnumeration XkSubsetType<T>::LowerBound(XkEnumeration element) const
{
    return LowerBoundKind(element);
}

template <class T> QString XkSubsetType<T>::LowerBound(const QString& element) const
{
    return LowerBoundKind(element);
}

template <class T> template <class K> bool XkSubsetType<T>::ContainsKind(const K& element) const
{
    if constexpr (std::is_same_v<K, T> && !std::is_same_v<T, XkValue>)
        return Find(element) >= 0;
    else if constexpr (std::is_same_v<T, XkInteger> && std::is_same_v<K, XkReal>)
        return XkSubsetDetail::IsWholeReal(element) && Find(XkInteger(element)) >= 0;
    else
        return XkType::Contains(element);
}

template <class T> bool XkSubsetType<T>::Contains(const XkValue& value) const
{
    return Ordinal(value) >= 0;
}

template <class T> bool XkSubsetType<T>::Contains(XkError element) const
{
    return ContainsKind(element);
}

template <class T> bool XkSubsetType<T>::Contains(XkInteger element) const
{
    return ContainsKind(element);
}

template <class T> bool XkSubsetType<T>::Contains(XkReal element) const
{
    return ContainsKind(element);
}

template <class T> bool XkSubsetType<T>::Contains(XkLogical element) const
{
    return ContainsKind(element);
}

template <class T> bool XkSubsetType<T>::Contains(XkEnumeration element) const
{
    return ContainsKind(element);
}

template <class T> bool XkSubsetType<T>::Contains(const QString& element) const
{
    return ContainsKind(element);
}

// The data are count raw elements of this kind; empty data are skipped.
template <class T> bool XkSubsetType<T>::Contains(const void* array, unsigned count) const
{
    if constexpr (std::is_same_v<T, QString>) {
        Q_UNUSED(array);
        Q_UNUSED(count);
        return true;
    } else if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(array);
        Q_UNUSED(count);
        return false;
    } else {
        const T* data = static_cast<const T*>(array);
        for (unsigned i = 0; i < count; ++i) {
            if (!XkSubsetDetail::Kind<T>::IsEmptyDatum(data[i]) && Find(data[i]) < 0)
                return false;
        }
        return true;
    }
}

// The first ten distinct non-members met, as values of this type in
// ascending order.
template <class T> QList<XkValue> XkSubsetType<T>::NonMembers(const void* array, unsigned count) const
{
    QList<XkValue> nonMembers;
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, XkValue>) {
        Q_UNUSED(array);
        Q_UNUSED(count);
    } else {
        constexpr int c_Limit = 10;
        const T* data = static_cast<const T*>(array);
        for (unsigned i = 0; i < count && nonMembers.size() < c_Limit; ++i) {
            if (XkSubsetDetail::Kind<T>::IsEmptyDatum(data[i]) || Find(data[i]) >= 0)
                continue;
            XkValue::InsertSorted(nonMembers, NewScalar(data[i]));
        }
    }
    return nonMembers;
}

// ---- Fractional positions ---------------------------------------------------------

// The count given by the caller never reaches beyond the element vector.
template <class T>
template <class K>
XkReal XkSubsetType<T>::RealOrdinalKind(const K& element, int option, int count) const
{
    constexpr bool own = std::is_same_v<K, T> && !std::is_same_v<T, XkValue>;
    constexpr bool integerByReal = std::is_same_v<T, XkInteger> && std::is_same_v<K, XkReal>;
    if constexpr (own || integerByReal) {
        count = std::min(count, int(m_Elements.size()));
        return RealOrdinalSortedVector(m_Elements.constData(), count, element, option);
    } else {
        return XkType::RealOrdinalEx(element, option, count);
    }
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(const XkValue& value, int option, int count) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(value);
        Q_UNUSED(option);
        Q_UNUSED(count);
        return XkReal::Indefinite;
    } else {
        return RealOrdinalKind(XkElementOf<T>(value), option, count);
    }
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(const XkValueElement& element, int option, int count) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(element);
        Q_UNUSED(option);
        Q_UNUSED(count);
        return XkReal::Indefinite;
    } else {
        return RealOrdinalKind(XkElementOf<T>(element), option, count);
    }
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(XkError element, int option, int count) const
{
    return RealOrdinalKind(element, option, count);
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(XkInteger element, int option, int count) const
{
    return RealOrdinalKind(element, option, count);
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(XkReal element, int option, int count) const
{
    return RealOrdinalKind(element, option, count);
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(XkLogical element, int option, int count) const
{
    return RealOrdinalKind(element, option, count);
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(const QString& element, int option, int count) const
{
    return RealOrdinalKind(element, option, count);
}

template <class T> XkReal XkSubsetType<T>::RealOrdinalEx(XkEnumeration element, int option, int count) const
{
    return RealOrdinalKind(element, option, count);
}

// ---- Array matching: the superset's -------------------------------------------

template <class T> int XkSubsetType<T>::MatchExact(const XkValue& key, const void* array, int count) const
{
    return m_Superset->MatchExact(key, array, count);
}

template <class T> int XkSubsetType<T>::MatchLowerAscending(const XkValue& key, const void* array, int count) const
{
    return m_Superset->MatchLowerAscending(key, array, count);
}

template <class T> int XkSubsetType<T>::MatchUpperDescending(const XkValue& key, const void* array, int count) const
{
    return m_Superset->MatchUpperDescending(key, array, count);
}
