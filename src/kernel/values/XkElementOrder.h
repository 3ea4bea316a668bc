// XkElementOrder: the strict weak orders by which blocks of elements are
// sorted, one per element kind, shared by the types' sorts and the arrays'.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

#include <QString>
#include <type_traits>

// The element orders of the kinds leave an indefinite real unordered against
// numbers and do not compare mixed elements of different kinds at all; the
// sort algorithms need an order in which "neither is less" is transitive, or
// they may read past the block. These orders keep the element order for
// ordinary elements and give every special element a fixed place.
namespace XkElementOrder {

// Ascending reals: the empty class first, then the numbers (minus infinity
// lowest, plus infinity highest, both zeros alike), then every other NaN.
constexpr int RealRank(double x) noexcept
{
    if (XkReal::IsEmptyCoded(x))
        return 0;
    return XkReal::IsNaN(x) ? 2 : 1;
}
constexpr bool RealLess(double a, double b) noexcept
{
    const int rankA = RealRank(a);
    const int rankB = RealRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    return rankA == 1 && a < b;
}

// The kinds stored as one 32-bit code: by signed code (empty first,
// indefinite last).
constexpr bool CodeLess(qint32 a, qint32 b) noexcept
{
    return a < b;
}

// Texts by their 16-bit code units, case-sensitive.
inline bool TextLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Mixed elements: null (and values holding nothing) first; then by family;
// within a family scalars before arrays, scalars by the orders above and
// arrays all alike.
bool MixedLess(const XkValue& a, const XkValue& b);

template <class T> bool Less(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return RealLess(a, b);
    else if constexpr (std::is_same_v<T, QString>)
        return TextLess(a, b);
    else if constexpr (std::is_same_v<T, XkValue>)
        return MixedLess(a, b);
    else
        return CodeLess(a, b);
}

// Compares positions by the elements of the block they index: ascending, or
// descending as the exact reverse.
template <class T> auto PositionLess(const T* elements, bool descending)
{
    return [elements, descending](int a, int b) {
        return descending ? Less<T>(elements[b], elements[a]) : Less<T>(elements[a], elements[b]);
    };
}

} // namespace XkElementOrder
