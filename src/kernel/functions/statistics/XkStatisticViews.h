// The element views and orderings of the statistics. A statistic is one
// template over a view (XkCArr<T>: a contiguous run of elements of one
// kind), so the same body serves an array argument, the run of scalar
// arguments of a call on its stack, and the constants of a call folded
// while it compiles. SmallerValue and GreaterValue are the orderings of
// every sort the statistics make.
#pragma once

#include "foundation/XkSimpleType.h"

#include <QString>
#include <cstdint>

// A non-owning view of count elements from first; the elements stay
// unchanged while a statistic reads them.
template <class T> struct XkCArr
{
    const T* first = nullptr;
    uint32_t count = 0;

    uint32_t size() const noexcept { return count; }
    const T& operator[](uint32_t i) const noexcept { return first[i]; }
};

// The views of the numeric kinds hold the stored codes of the elements.
template <class T> struct XkStatisticStored
{
    using Type = T;
};
template <> struct XkStatisticStored<XkReal>
{
    using Type = double;
};
template <> struct XkStatisticStored<XkInteger>
{
    using Type = int;
};
template <> struct XkStatisticStored<XkEnumeration>
{
    using Type = int;
};
template <> struct XkStatisticStored<XkLogical>
{
    using Type = int;
};
template <> struct XkStatisticStored<XkError>
{
    using Type = int;
};

// ---- Orderings -------------------------------------------------------------------------------
// Reals sort in three classes: empty (and the default value), the numbers
// from minus to plus infinity, indefinite. Integers and enumerations by
// their signed codes, which put empty first and indefinite last; texts by
// their UTF-16 code units (no language rules: "B" before "a").
namespace XkStatisticOrder {
// 0 empty, 1 a number, 2 indefinite.
constexpr int RealClass(double x) noexcept
{
    return XkReal::IsEmptyCoded(x) ? 0 : XkReal::IsNaN(x) ? 2 : 1;
}
} // namespace XkStatisticOrder

template <class T> bool SmallerValue(const T& a, const T& b);
template <class T> bool GreaterValue(const T& a, const T& b);

template <> inline bool SmallerValue<double>(const double& a, const double& b)
{
    const int ca = XkStatisticOrder::RealClass(a);
    const int cb = XkStatisticOrder::RealClass(b);
    return ca != cb ? ca < cb : ca == 1 && a < b;
}
template <> inline bool GreaterValue<double>(const double& a, const double& b)
{
    const int ca = XkStatisticOrder::RealClass(a);
    const int cb = XkStatisticOrder::RealClass(b);
    return ca != cb ? ca > cb : ca == 1 && a > b;
}
template <> inline bool SmallerValue<int>(const int& a, const int& b)
{
    return a < b;
}
template <> inline bool GreaterValue<int>(const int& a, const int& b)
{
    return a > b;
}
template <> inline bool SmallerValue<QString>(const QString& a, const QString& b)
{
    return a < b;
}
template <> inline bool GreaterValue<QString>(const QString& a, const QString& b)
{
    return b < a;
}

// The text results that stand for empty and for indefinite: both are the
// empty text, so a text statistic cannot tell its two failures apart.
template <class T> const T& EmptyValue();
template <class T> const T& IndefiniteValue();
template <> inline const QString& EmptyValue<QString>()
{
    static const QString empty;
    return empty;
}
template <> inline const QString& IndefiniteValue<QString>()
{
    static const QString indefinite;
    return indefinite;
}
