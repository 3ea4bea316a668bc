// Searches in and reads from plain vectors of elements of one kind, shared by
// the lookups, list subscripts, the numeric, list and subset types and the
// array functions: exact match, bisection, fractional positions, and reading
// a vector (or a strided column of a larger block) at a fractional position.
//
// The lookup mode (XkLookupOption) is one byte: bits 0 to 2 the rule for a
// key or position between two entries (1 interpolate, 2 the entry before, 3
// the entry after, any other value exact only), bits 4 and 5 the rule below
// the first entry and bits 6 and 7 the rule above the last (0 none, 1
// extrapolate, 2 clamp, 3 none: a rule chosen at run time is settled by the
// caller before it searches).
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueElement.h"

#include <QString>
#include <type_traits>

namespace XkSortedVectorDetail {
// The text form of MatchExact: a key with a wildcard ("*" any run of
// characters, "?" any one character, "~" before a character that character
// itself) finds the first entry that contains a match, ignoring case; any
// other key finds the first entry equal to it.
int MatchText(const QString& key, const QString* elements, int n);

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

// The first position whose element equals the key, or -1 (also for n <= 0).
// Reals equal numerically or as the same special code (empty matches empty
// and default, indefinite matches indefinite). A text key may hold the
// wildcards "*" and "?", with "~" taking the next character literally; such
// a key finds the first entry that contains a match, ignoring case.
template <class T> int MatchExact(const T& key, const T* elements, int n)
{
    if constexpr (std::is_same_v<T, QString>) {
        return XkSortedVectorDetail::MatchText(key, elements, n);
    } else {
        for (int i = 0; i < n; ++i) {
            if (XkElementTraits<T>::Same(key, elements[i]))
                return i;
        }
        return -1;
    }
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
// ascending vector, under the lookup mode; the empty real when there is
// none. A key equal to an entry gives that entry's position under every
// rule. Texts, logicals and errors have no distances: interpolation and
// extrapolation stay at an entry, and above the last entry the default rule
// gives no position. Differences are taken in real arithmetic (integers and
// ordinals converted first), so entries far apart never saturate.
template <class E, class K> XkReal RealOrdinalSortedVector(const E* elements, int count, const K& key, int lookupOption)
{
    namespace Detail = XkSortedVectorDetail;
    constexpr bool numeric = Detail::IsNumeric<E>;
    const int mode = lookupOption & LookupMatchMask;
    int low = 0;
    int high = count > 0 ? count : 0;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (Detail::KeyBefore(key, elements[middle]))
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
            if constexpr (numeric) {
                if (count > 1)
                    return Detail::Ratio(Detail::AsReal(key), Detail::AsReal(elements[0]), Detail::AsReal(elements[1]),
                        Detail::AsReal(elements[0]));
            }
            return 0.0;
        case 0:
            return mode == LookupUpper ? XkReal(0.0) : XkReal::Empty;
        default:
            return XkReal::Empty;
        }
    }
    if (hi < count - 1) {
        if (Detail::SameElement(key, elements[hi]))
            return hi;
        switch (mode) {
        case LookupUpper:
            return hi + 1;
        case LookupLower:
            return hi;
        case LookupInterpolate:
            if constexpr (numeric)
                return hi
                    + double(Detail::Ratio(Detail::AsReal(key), Detail::AsReal(elements[hi]),
                        Detail::AsReal(elements[hi + 1]), Detail::AsReal(elements[hi])));
            else
                return hi;
        default:
            return XkReal::Empty;
        }
    }
    if (Detail::SameElement(key, elements[hi]))
        return hi;
    switch (lookupOption & LookupAboveMask) {
    case LookupAboveClamp:
        return hi;
    case LookupAboveExtrapolate:
        if constexpr (numeric) {
            if (count > 1)
                return hi
                    + double(Detail::Ratio(Detail::AsReal(key), Detail::AsReal(elements[hi]),
                        Detail::AsReal(elements[hi]), Detail::AsReal(elements[hi - 1])));
        }
        return hi;
    case 0:
        if constexpr (numeric)
            return mode == LookupLower ? XkReal(hi) : XkReal::Empty;
        else
            return XkReal::Empty;
    default:
        return XkReal::Empty;
    }
}

// The order in which vectors of logicals are sorted: by their codes, so the
// empty logical comes first, then false and true, and the indefinite last.
inline bool SmallerValue(const XkLogical& a, const XkLogical& b)
{
    return int(a) < int(b);
}

// Writes to out the element at a fractional position of the n entries of a
// vector; the kind's empty element when there is none (no entries, an
// infinite or not-a-number position, or a position the mode leaves out).
//  - XkReal: every rule of the mode applies, below, inside and above.
//  - XkInteger: inside, the in-range rule 1 blends the two neighbours (in
//    reals, converted back as integers convert reals) and every other rule
//    takes the nearest entry; outside, the value is always extrapolated from
//    the two end entries (the only entry when there is one).
//  - QString, XkLogical, XkError, XkEnumeration: the nearest entry (the
//    position plus 0.5, truncated toward zero); the mode is not used.
// A whole position inside the vector reads its entry under every rule, so a
// special neighbour never enters the result with a weight of 0.
// Defined for these six kinds.
template <class T> void LookupVector(const T* elements, int n, T& out, const XkReal& position, int mode);

// The same over a strided column of a block: entry k is
// data[first + stride * k] for k below total / stride. Reals, integers and
// mixed values (XkValue, with the arithmetic of values) all read as the
// integer form above: extrapolated outside whatever the end rules say,
// blended inside under rule 1. Texts, logicals, errors and ordinals take the
// nearest entry. The column covers the positions below its count: those past
// the last entry read the last entry rather than extrapolate or read beyond
// the column. A stride below 1 reads as a column without entries.
// Defined for the six kinds above and XkValue.
template <class T>
void LookupVectorEx(const T* data, int first, int stride, int total, T& out, const XkReal& position, int mode);
