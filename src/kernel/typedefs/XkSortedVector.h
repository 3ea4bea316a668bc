// Searches in sorted vectors of elements of one kind, shared by the numeric,
// list and subset types: exact match, bisection and fractional positions.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueElement.h"

#include <QString>
#include <type_traits>

namespace XkSortedVectorDetail {
// A "*" in the pattern stands for any run of characters.
bool WildcardMatch(const QString& pattern, const QString& text);

template <class E, class K> bool KeyBefore(const K& key, const E& element)
{
    if constexpr (std::is_same_v<E, XkInteger> && std::is_same_v<K, XkReal>)
        return XkReal::CmpLt(key, XkReal(element));
    else
        return XkElementTraits<E>::Less(key, element);
}

template <class E, class K> bool SameElement(const K& key, const E& element)
{
    if constexpr (std::is_same_v<E, XkInteger> && std::is_same_v<K, XkReal>)
        return XkElementTraits<XkReal>::Same(key, XkReal(element));
    else
        return XkElementTraits<E>::Same(key, element);
}

template <class E>
constexpr bool IsNumeric
    = std::is_same_v<E, XkReal> || std::is_same_v<E, XkInteger> || std::is_same_v<E, XkEnumeration>;

template <class T> XkReal AsReal(const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return element;
    else
        return XkReal(element);
}

// (a - b) / (c - d) with the real kind's subtraction; an empty divisor
// divides as 0 when the numerator is a number.
inline XkReal Ratio(XkReal a, XkReal b, XkReal c, XkReal d)
{
    XkReal numerator = a;
    numerator -= b;
    XkReal divisor = c;
    divisor -= d;
    if (XkReal::IsEmptyCoded(divisor) && !XkReal::IsNaN(numerator))
        divisor = 0.0;
    return double(numerator) / double(divisor);
}
} // namespace XkSortedVectorDetail

// The first position whose element equals the key, or -1; for texts the key
// may contain "*" as a wildcard.
template <class T> int MatchExact(const T& key, const T* elements, int n)
{
    for (int i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<T, QString>) {
            if (key.contains(QLatin1Char('*')) ? XkSortedVectorDetail::WildcardMatch(key, elements[i])
                                               : key == elements[i])
                return i;
        } else if (XkElementTraits<T>::Same(key, elements[i])) {
            return i;
        }
    }
    return -1;
}

// In an ascending vector, the last position whose element is not greater
// than the key, or -1.
template <class T> int MatchLowerAscending(const T& key, const T* elements, int n)
{
    int low = 0;
    int high = n; // the answer lies below high
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (XkElementTraits<T>::Less(key, elements[middle]))
            high = middle;
        else
            low = middle + 1;
    }
    return low - 1;
}

// In a descending vector, the last position whose element is not less than
// the key, or -1.
template <class T> int MatchUpperDescending(const T& key, const T* elements, int n)
{
    int low = 0;
    int high = n;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (XkElementTraits<T>::Less(elements[middle], key))
            high = middle;
        else
            low = middle + 1;
    }
    return low - 1;
}

// The fractional position of the key among the first count elements of an
// ascending vector, under an XkLookupOption; the empty real when there is
// none.
template <class E, class K> XkReal RealOrdinalSortedVector(const E* elements, int count, const K& key, int lookupOption)
{
    using namespace XkSortedVectorDetail;
    const int mode = lookupOption & LookupMatchMask;
    int low = 0;
    int high = count > 0 ? count : 0;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (KeyBefore(key, elements[middle]))
            high = middle;
        else
            low = middle + 1;
    }
    const int hi = low - 1;
    if (hi < 0) {
        switch (lookupOption & LookupBelowMask) {
        case LookupBelowClamp:
            return 0.0;
        case LookupBelowExtrapolate:
            if constexpr (IsNumeric<E>) {
                if (count > 1)
                    return Ratio(AsReal(key), AsReal(elements[0]), AsReal(elements[1]), AsReal(elements[0]));
            }
            return 0.0;
        case 0:
            return mode == LookupUpper ? XkReal(0.0) : XkReal::Empty;
        default:
            return XkReal::Empty;
        }
    }
    if (hi < count - 1) {
        if (SameElement(key, elements[hi]))
            return hi;
        switch (mode) {
        case LookupUpper:
            return hi + 1;
        case LookupLower:
            return hi;
        case LookupInterpolate:
            if constexpr (IsNumeric<E>)
                return hi
                    + double(Ratio(AsReal(key), AsReal(elements[hi]), AsReal(elements[hi + 1]), AsReal(elements[hi])));
            else
                return hi;
        default:
            return XkReal::Empty;
        }
    }
    if (SameElement(key, elements[hi]))
        return hi;
    switch (lookupOption & LookupAboveMask) {
    case LookupAboveClamp:
        return hi;
    case LookupAboveExtrapolate:
        if constexpr (IsNumeric<E>) {
            if (count > 1)
                return hi
                    + double(Ratio(AsReal(key), AsReal(elements[hi]), AsReal(elements[hi]), AsReal(elements[hi - 1])));
        }
        return hi;
    case 0:
        if constexpr (IsNumeric<E>)
            return mode == LookupLower ? XkReal(hi) : XkReal::Empty;
        else
            return XkReal::Empty;
    default:
        return XkReal::Empty;
    }
}
