// The statistics that depend on the order of the elements: percentile,
// the k-th smallest and largest element, quartiles, the trimmed mean, the
// median, rank and percent rank, the mode, and the counting of frequency.
// Each is one template over the element kind and a view of stored codes
// (XkCArr<double> for reals, XkCArr<int> for integers, list elements and
// errors, XkCArr<QString> for texts):
//
//   XkNumericPercentile<XkReal>(view, p)
//
// Every statistic works on a copy of the counted elements (the empty ones
// left out: for reals every quiet NaN with the sign bit clear, for texts
// the text of length 0) in the value order of SmallerValue, so indefinite
// elements come last. The copy lives in a small buffer on the stack, or on
// the heap when the elements do not fit: one allocation per call at most,
// whatever the size of the array. Where only a few positions of the sorted
// order are needed they are selected rather than sorted; the results are
// those of a full sort.
//
// The templates raise nothing: bad arguments and too few elements give
// the empty or indefinite value of the result kind (for texts both are the
// empty text).
#pragma once

#include "kernel/functions/statistics/XkMomentStatistics.h"
#include "kernel/functions/statistics/XkStatisticViews.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace XkOrder {

// ---- Element rules by kind -------------------------------------------------------------------

template <class Kind> constexpr bool c_IsText = std::is_same_v<Kind, QString>;
template <class Kind> constexpr bool c_IsReal = std::is_same_v<Kind, XkReal>;

template <class Kind, class S> bool IsEmpty(const S& x) noexcept
{
    if constexpr (c_IsText<Kind>)
        return x.isEmpty();
    else if constexpr (c_IsReal<Kind>)
        return XkReal::IsEmptyCoded(x);
    else
        return x == XkElementCode::Empty;
}

template <class Kind, class S> bool IsIndefinite(const S& x) noexcept
{
    if constexpr (c_IsText<Kind>)
        return false;
    else if constexpr (c_IsReal<Kind>)
        return XkReal::IsIndefiniteCoded(x);
    else
        return x == XkElementCode::Indefinite;
}

template <class Kind> auto EmptyOf()
{
    if constexpr (c_IsText<Kind>)
        return EmptyValue<QString>();
    else if constexpr (c_IsReal<Kind>)
        return XkReal::NativeEmpty;
    else
        return XkElementCode::Empty;
}

template <class Kind> auto IndefiniteOf()
{
    if constexpr (c_IsText<Kind>)
        return IndefiniteValue<QString>();
    else if constexpr (c_IsReal<Kind>)
        return XkReal::NativeIndefinite;
    else
        return XkElementCode::Indefinite;
}

// A number as a real: integer and ordinal codes with their infinities,
// indefinite as the real indefinite.
template <class Kind, class S> double ToReal(const S& x) noexcept
{
    if constexpr (c_IsReal<Kind>)
        return x;
    else
        return XkElementDetail::CodeToReal(x);
}

// b - a: reals in real arithmetic, codes by the saturating integer
// subtraction and then as a real.
template <class Kind, class S> double Difference(const S& a, const S& b) noexcept
{
    if constexpr (c_IsReal<Kind>)
        return b - a;
    else
        return XkElementDetail::CodeToReal(XkInteger::Sub(b, a));
}

// a + f (b - a), the point at the fraction f between two neighbours of
// the sorted order. At f = 0 it is a itself: an infinite neighbour above
// does not turn the value at an exact position into 0 x infinity.
template <class Kind, class S> double Interpolate(const S& a, const S& b, double f) noexcept
{
    if (f == 0.0)
        return XkMoment::Settle(ToReal<Kind>(a));
    return XkMoment::Settle(ToReal<Kind>(a) + f * Difference<Kind>(a, b));
}

// ---- Working copy ------------------------------------------------------------------------------

// The counted elements of a view, copied into a buffer of their own.
template <class Kind, class S> class Counted
{
public:
    template <class View> explicit Counted(const View& view)
    {
        const uint32_t n = view.size();
        if (n > c_Inline) {
            m_Heap = std::make_unique_for_overwrite<S[]>(n);
            m_Data = m_Heap.get();
        }
        for (uint32_t i = 0; i < n; ++i) {
            const S& x = view[i];
            if (IsEmpty<Kind>(x))
                continue;
            m_Indefinite = m_Indefinite || IsIndefinite<Kind>(x);
            m_Data[m_Count++] = x;
        }
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    uint32_t size() const noexcept { return m_Count; }
    bool HasIndefinite() const noexcept { return m_Indefinite; }
    S* begin() noexcept { return m_Data; }
    S* end() noexcept { return m_Data + m_Count; }
    S& operator[](uint32_t i) noexcept { return m_Data[i]; }

    void Sort()
    {
        WithOrder([this](auto smaller) { std::sort(begin(), end(), smaller); });
    }
    // The element at position i of the ascending order; the elements
    // before it sort no later, those after it no earlier.
    const S& Select(uint32_t i)
    {
        WithOrder([this, i](auto smaller) { std::nth_element(begin(), begin() + i, end(), smaller); });
        return m_Data[i];
    }
    // After Select(i): the element at position i + 1 of the ascending order.
    const S& Next(uint32_t i)
    {
        return *WithOrder([this, i](auto smaller) { return std::min_element(begin() + i + 1, end(), smaller); });
    }
    const S& Smallest()
    {
        return *WithOrder([this](auto smaller) { return std::min_element(begin(), end(), smaller); });
    }
    const S& Largest()
    {
        return *WithOrder([this](auto smaller) { return std::max_element(begin(), end(), smaller); });
    }

private:
    // f(the value order); reals that are all numbers take the plain order
    // of doubles, which is the same order without the class tests.
    template <class F> decltype(auto) WithOrder(F f)
    {
        if constexpr (c_IsReal<Kind>) {
            if (!m_Indefinite)
                return f(std::less<double>());
        }
        return f(SmallerValue<S>);
    }

    static constexpr uint32_t c_Inline = 64;
    S m_Inline[c_Inline];
    std::unique_ptr<S[]> m_Heap;
    S* m_Data = m_Inline;
    uint32_t m_Count = 0;
    bool m_Indefinite = false;
};

// Equal in the value order (reals: as numbers, or both indefinite).
template <class S> bool Same(const S& a, const S& b)
{
    return !SmallerValue<S>(a, b) && !SmallerValue<S>(b, a);
}

// The numeric interpolation at the sorted position h of m counted values.
template <class Kind, class S> double AtPosition(Counted<Kind, S>& x, double h)
{
    double whole = 0.0;
    const double f = std::modf(h, &whole);
    const auto i = uint32_t(whole);
    const S a = x.Select(i);
    if (f == 0.0 || i + 1 >= x.size())
        return XkMoment::Settle(ToReal<Kind>(a));
    return Interpolate<Kind>(a, x.Next(i), f);
}

// Rounds half away from zero at the decimal digit d; an empty d leaves the
// value as it is, an indefinite d gives indefinite.
inline double RoundToDigits(double v, int digits) noexcept
{
    // Negation in code arithmetic: empty and indefinite keep their codes,
    // the infinities trade theirs.
    // The invalid code reads as indefinite.
    const int negated = digits == XkElementCode::Empty ? digits
        : digits == XkElementCode::Indefinite || digits == XkElementCode::Invalid
        ? XkElementCode::Indefinite
        : -digits;
    const double h = std::pow(10.0, double(negated));
    if (h == 0.0)
        return v;
    const double q = v / h;
    return XkMoment::Settle(h * (q >= 0.0 ? std::floor(q + 0.5) : std::ceil(q - 0.5)));
}

} // namespace XkOrder

// ---- Percentile ------------------------------------------------------------------------------

// The value below which the fraction p of the counted reals or integers
// lies, interpolated between neighbours; p outside 0 to 1 gives indefinite.
template <class Kind, class S> double XkNumericPercentile(const XkCArr<S>& a, double p)
{
    XkOrder::Counted<Kind, S> x(a);
    if (x.HasIndefinite())
        return XkReal::NativeIndefinite;
    if (XkLogical::And(int(XkReal::IsLtEq(0.0, p)), int(XkReal::IsLtEq(p, 1.0))) != XkLogical::True)
        return XkReal::IsEmptyCoded(p) ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
    const uint32_t m = x.size();
    if (m == 1)
        return XkOrder::ToReal<Kind>(x[0]);
    if (m == 0 || XkReal::IsEmptyCoded(p))
        return XkReal::NativeEmpty;
    const double h = double(m - 1) * p;
    if (h >= double(m - 1))
        return XkMoment::Settle(XkOrder::ToReal<Kind>(x.Largest()));
    return XkOrder::AtPosition(x, h);
}

// The list element nearest to the fraction p of the counted ones (a half
// going up).
template <class Kind, class S> int XkNonNumericPercentile(const XkCArr<S>& a, double p)
{
    XkOrder::Counted<Kind, S> x(a);
    const bool empty = XkReal::IsEmptyCoded(p);
    if (XkLogical::And(int(XkReal::IsLtEq(0.0, p)), int(XkReal::IsLtEq(p, 1.0))) != XkLogical::True)
        return empty ? XkElementCode::Empty : XkElementCode::Indefinite;
    const uint32_t m = x.size();
    if (m == 0)
        return XkElementCode::Empty;
    if (x.HasIndefinite())
        return empty ? XkElementCode::Empty : XkElementCode::Indefinite;
    if (m == 1)
        return x[0];
    if (empty)
        return XkElementCode::Empty;
    return x.Select(uint32_t(std::floor(double(m - 1) * p + 0.5)));
}

// ---- Small, large, quartile --------------------------------------------------------------------

// The k-th smallest (Large: largest) counted element; k out of 1 to n, or
// an indefinite element, gives indefinite, an empty k empty.
template <class Kind, bool Large, class S> S XkSmallLarge(const XkCArr<S>& a, int k)
{
    XkOrder::Counted<Kind, S> x(a);
    const int64_t n = x.size();
    const bool valid = !XkElementCode::IsSpecial(k) && k >= 1 && k <= n;
    if (valid && !x.HasIndefinite())
        return x.Select(uint32_t(Large ? n - k : k - 1));
    return k == XkElementCode::Empty ? S(XkOrder::EmptyOf<Kind>()) : S(XkOrder::IndefiniteOf<Kind>());
}

template <class Kind, class S> S XkSmall(const XkCArr<S>& a, int k)
{
    return XkSmallLarge<Kind, false>(a, k);
}

template <class Kind, class S> S XkLarge(const XkCArr<S>& a, int k)
{
    return XkSmallLarge<Kind, true>(a, k);
}

// Quartile 0 to 4 of reals or integers, interpolated: 1.75 for quart 1 of
// 1, 2, 3, 4.
template <class Kind, class S> double XkNumericQuartile(const XkCArr<S>& a, int quart)
{
    XkOrder::Counted<Kind, S> x(a);
    const uint32_t n = x.size();
    if (n > 0 && x.HasIndefinite())
        return XkReal::NativeIndefinite;
    if (quart == XkElementCode::Empty)
        return XkReal::NativeEmpty;
    if (quart < 0 || quart > 4)
        return XkReal::NativeIndefinite;
    if (n == 0)
        return XkReal::NativeEmpty;
    if (quart == 0)
        return XkOrder::ToReal<Kind>(x.Smallest());
    if (quart == 4)
        return XkOrder::ToReal<Kind>(x.Largest());
    if (n == 1)
        return XkOrder::ToReal<Kind>(x[0]);
    return XkOrder::AtPosition(x, double(n - 1) * (0.25 * quart));
}

// Quartile 0 to 4 of list elements or texts: one of the elements.
template <class Kind, class S> S XkNonNumericQuartile(const XkCArr<S>& a, int quart)
{
    XkOrder::Counted<Kind, S> x(a);
    const uint32_t n = x.size();
    if (n > 0 && x.HasIndefinite())
        return S(XkOrder::IndefiniteOf<Kind>());
    if (quart == XkElementCode::Empty)
        return S(XkOrder::EmptyOf<Kind>());
    if (quart < 0 || quart > 4)
        return S(XkOrder::IndefiniteOf<Kind>());
    if (n == 0)
        return S(XkOrder::EmptyOf<Kind>());
    const uint64_t m = n;
    const uint64_t positions[] = { 0, (m + 1) / 4, m / 2, (3 * m - 1) / 4, m - 1 };
    return x.Select(uint32_t(positions[quart]));
}

// ---- Trimmed mean and median -------------------------------------------------------------------

// The mean of the counted reals or integers without the fraction p of them
// (half at each end): t = n p truncated, t / 2 dropped at each end. An
// empty p gives the plain average; a p outside 0 <= p < 1 (infinite and
// indefinite included), which would drop the whole run or more, gives
// indefinite.
template <class Kind, class S> double XkTrimMean(const XkCArr<S>& a, double p)
{
    if (XkReal::IsEmptyCoded(p)) {
        uint32_t count = 0;
        return XkAverage<Kind>(a, count);
    }
    XkOrder::Counted<Kind, S> x(a);
    const uint32_t n = x.size();
    if (n > 0 && x.HasIndefinite())
        return XkReal::NativeIndefinite;
    if (n == 0)
        return XkReal::NativeEmpty;
    if (!(p >= 0.0 && p < 1.0))
        return XkReal::NativeIndefinite;
    x.Sort();
    const auto t = uint32_t(double(n) * p);
    const uint32_t h = t / 2;
    double sum = XkOrder::ToReal<Kind>(x[h]);
    for (uint32_t i = h + 1; i < n - h; ++i)
        sum += XkOrder::ToReal<Kind>(x[i]);
    return XkMoment::Settle(sum / double(n - 2 * h));
}

// The median of reals or integers, the two middle values averaged; an
// indefinite element takes part as the largest value.
template <class Kind, class S> double XkNumericMedian(const XkCArr<S>& a)
{
    XkOrder::Counted<Kind, S> x(a);
    const uint32_t n = x.size();
    if (n == 0)
        return XkReal::NativeEmpty;
    if (n == 1)
        return XkOrder::ToReal<Kind>(x[0]);
    return XkOrder::AtPosition(x, double(n - 1) * 0.5);
}

// The median of list elements or texts: the upper middle element.
template <class Kind, class S> S XkNonNumericMedian(const XkCArr<S>& a)
{
    XkOrder::Counted<Kind, S> x(a);
    const uint32_t n = x.size();
    if (n == 0)
        return S(XkOrder::EmptyOf<Kind>());
    if (x.HasIndefinite())
        return S(XkOrder::IndefiniteOf<Kind>());
    return x.Select(n / 2);
}

// ---- Rank, percent rank, mode --------------------------------------------------------------------

// The rank of x among the counted elements: order false counts the
// elements at or above x (the largest has rank 1), true or empty those at
// or below it; ties share the highest rank of their group. x not among
// them, an indefinite element or an indefinite order give indefinite -
// empty when x is empty.
template <class Kind, class S> int XkRank(const XkCArr<S>& a, const S& x, int order)
{
    const int failure = XkOrder::IsEmpty<Kind>(x) ? XkElementCode::Empty : XkElementCode::Indefinite;
    if (order != 0 && order != 1 && order != XkElementCode::Empty)
        return failure;
    const bool ascending = order != 0;
    int64_t count = 0;
    bool found = false;
    bool indefinite = false;
    for (uint32_t i = 0; i < a.size(); ++i) {
        const S& e = a[i];
        if (XkOrder::IsEmpty<Kind>(e))
            continue;
        indefinite = indefinite || XkOrder::IsIndefinite<Kind>(e);
        const bool below = SmallerValue<S>(e, x);
        const bool above = SmallerValue<S>(x, e);
        found = found || (!below && !above);
        count += ascending ? (above ? 0 : 1) : (below ? 0 : 1);
    }
    if (indefinite || !found)
        return failure;
    return int(std::min<int64_t>(count, XkElementCode::PlusInfinity));
}

// The place of x among the counted elements as a fraction from 0 (the
// smallest) to 1 (the largest), rounded to the digits; between two
// elements numbers interpolate, texts take the lower one. Below the
// smallest or above the largest element: indefinite.
template <class Kind, class S> double XkPercentRank(const XkCArr<S>& a, const S& x, int digits)
{
    uint32_t m = 0;
    uint32_t below = 0;
    bool equal = false;
    bool indefinite = false;
    const S* lower = nullptr; // the largest element below x
    const S* upper = nullptr; // the smallest element above x
    for (uint32_t i = 0; i < a.size(); ++i) {
        const S& e = a[i];
        if (XkOrder::IsEmpty<Kind>(e))
            continue;
        ++m;
        indefinite = indefinite || XkOrder::IsIndefinite<Kind>(e);
        if (SmallerValue<S>(e, x)) {
            ++below;
            if (!lower || SmallerValue<S>(*lower, e))
                lower = &e;
        } else if (SmallerValue<S>(x, e)) {
            if (!upper || SmallerValue<S>(e, *upper))
                upper = &e;
        } else {
            equal = true;
        }
    }
    if (m == 0)
        return XkReal::NativeEmpty;
    if (indefinite)
        return XkReal::NativeIndefinite;
    double position = below;
    if (!equal) {
        if (below == 0 || below == m)
            return XkReal::NativeIndefinite;
        if constexpr (XkOrder::c_IsText<Kind>)
            position = double(below - 1);
        else
            position = double(below - 1)
                + XkOrder::Difference<Kind>(*lower, x) / XkOrder::Difference<Kind>(*lower, *upper);
    }
    return XkOrder::RoundToDigits(XkMoment::Settle(position / double(m - 1)), digits);
}

template <class Kind, class S> double XkNumericPercentRank(const XkCArr<S>& a, const S& x, int digits)
{
    return XkPercentRank<Kind>(a, x, digits);
}

template <class S> double XkNonNumericPercentRank(const XkCArr<S>& a, const S& x, int digits)
{
    return XkPercentRank<QString>(a, x, digits);
}

// The value of the first longest run of equal counted elements: among
// equally long runs the smallest value. No element: indefinite (the empty
// text for texts).
template <class Kind, class S> S XkMode(const XkCArr<S>& a)
{
    XkOrder::Counted<Kind, S> x(a);
    const uint32_t n = x.size();
    if (n == 0 || x.HasIndefinite())
        return S(XkOrder::IndefiniteOf<Kind>());
    x.Sort();
    uint32_t best = 0;
    uint32_t bestLength = 0;
    for (uint32_t start = 0; start < n;) {
        uint32_t end = start + 1;
        while (end < n && XkOrder::Same(x[start], x[end]))
            ++end;
        if (end - start > bestLength) {
            best = start;
            bestLength = end - start;
        }
        start = end;
    }
    return x[best];
}

// ---- Frequency -----------------------------------------------------------------------------------

// Counts the data into the cells between the sorted non-empty bins b[0] <=
// ... <= b[m-1]: cell 0 below b[0], cell j from b[j-1] up to b[j], cell m
// from b[m-1] on. Writes counts[0..m] and returns m. An indefinite bin or
// datum makes every count indefinite; empty data are skipped, but for
// texts, where the empty text is an ordinary datum below every bin. A
// count stops at plus infinity.
template <class Kind, class S> uint32_t XkFrequency(const XkCArr<S>& data, const XkCArr<S>& bins, int* counts)
{
    XkOrder::Counted<Kind, S> b(bins);
    b.Sort();
    const uint32_t m = b.size();
    const auto fill = [&](int code) { std::fill(counts, counts + m + 1, code); };
    if (b.HasIndefinite()) {
        fill(XkElementCode::Indefinite);
        return m;
    }
    fill(0);
    for (uint32_t i = 0; i < data.size(); ++i) {
        const S& x = data[i];
        if constexpr (!XkOrder::c_IsText<Kind>) {
            if (XkOrder::IsEmpty<Kind>(x))
                continue;
            if (XkOrder::IsIndefinite<Kind>(x)) {
                fill(XkElementCode::Indefinite);
                return m;
            }
        }
        int& cell = counts[std::upper_bound(b.begin(), b.end(), x, SmallerValue<S>) - b.begin()];
        if (cell < XkElementCode::PlusInfinity)
            ++cell;
    }
    return m;
}

// ---- Count empty ---------------------------------------------------------------------------------

// The empty elements among n stored ones: reals whose code reads as empty
// (indefinite is not empty), the empty code of the 32-bit kinds, texts of
// length 0, missing or empty mixed values.
template <class S> int XkCountEmpty(const S* elements, uint32_t n)
{
    int64_t count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<S, double>)
            count += XkReal::IsEmptyCoded(elements[i]) ? 1 : 0;
        else if constexpr (std::is_same_v<S, QString>)
            count += elements[i].isEmpty() ? 1 : 0;
        else if constexpr (std::is_same_v<S, int>)
            count += elements[i] == XkElementCode::Empty ? 1 : 0;
        else
            count += elements[i].IsNull() || elements[i]->IsEmpty() ? 1 : 0;
    }
    return int(std::min<int64_t>(count, XkElementCode::PlusInfinity));
}
