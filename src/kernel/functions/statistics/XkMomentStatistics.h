// The statistics built from sums over the elements: average, the sample
// and population variances, average deviation, deviation squared,
// geometric and harmonic mean, kurtosis and skewness. Each is one template
// over a view of stored codes (XkCArr<double> for reals, XkCArr<int> for
// integers, enumerations and logicals) and the element kind, which says
// how a code is read as a real:
//
//   XkAverage<XkReal>(view, n)
//
// Empty elements are left out (for reals every quiet NaN with the sign bit
// clear, the default value included); n counts the others. Too few counted
// elements give fixed answers:
//
//   statistic                     n = 0      n = 1   n = 2   n = 3
//   average                       empty
//   variance, population variance empty      +inf
//   average deviation, dev. sq.   0
//   harmonic mean                 0
//   geometric mean                1
//   skewness                      +inf       +inf    +inf
//   kurtosis                      +inf       +inf    +inf    +inf
//
// Otherwise an indefinite element makes the result indefinite, and an
// infinite one gives what IEEE arithmetic makes of it. A not-a-number
// result is always the indefinite real, never a code that reads as empty.
// The templates allocate nothing and raise nothing.
#pragma once

#include "kernel/functions/statistics/XkStatisticViews.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace XkMoment {

// Whether a stored element is counted (not empty).
template <class Kind, class S> constexpr bool Counted(const S& x) noexcept
{
    if constexpr (std::is_same_v<Kind, XkReal>)
        return !XkReal::IsEmptyCoded(x);
    else
        return x != XkElementCode::Empty;
}

// A counted element as a real: integers and enumerations with their
// infinities, anything else special indefinite; logicals false 0, true 1,
// indefinite 2.
template <class Kind, class S> constexpr double ToReal(const S& x) noexcept
{
    if constexpr (std::is_same_v<Kind, XkReal>) {
        return x;
    } else if constexpr (std::is_same_v<Kind, XkLogical>) {
        return x == 0 ? 0.0 : x == 1 ? 1.0 : x == XkElementCode::Indefinite ? 2.0 : XkReal::NativeIndefinite;
    } else {
        static_assert(std::is_same_v<Kind, XkInteger> || std::is_same_v<Kind, XkEnumeration>);
        return XkElementDetail::CodeToReal(x);
    }
}

// Any not-a-number becomes the indefinite real.
constexpr double Settle(double x) noexcept
{
    return XkReal::IsNaN(x) ? XkReal::NativeIndefinite : x;
}

// The sum of the counted elements, visited from the last to the first.
template <class Kind, class View> double Sum(const View& a, uint32_t& count) noexcept
{
    double sum = 0.0;
    uint32_t n = 0;
    for (uint32_t i = a.size(); i-- > 0;) {
        const auto x = a[i];
        if (Counted<Kind>(x)) {
            sum += ToReal<Kind>(x);
            ++n;
        }
    }
    count = n;
    return sum;
}

// The sums of the deviations from the mean and of their squares.
template <class Kind, class View> void Deviations(const View& a, double mean, double& s1, double& s2, uint32_t& count) noexcept
{
    double d1 = 0.0;
    double d2 = 0.0;
    uint32_t n = 0;
    for (uint32_t i = a.size(); i-- > 0;) {
        const auto x = a[i];
        if (Counted<Kind>(x)) {
            const double d = ToReal<Kind>(x) - mean;
            d1 += d;
            d2 += d * d;
            ++n;
        }
    }
    s1 = d1;
    s2 = d2;
    count = n;
}

// The sum of |x - m| (squared when squared is set) over the counted
// elements. Enumerations take their deviations from the mean rounded to
// an ordinal, halves away from zero, in integer arithmetic.
template <class Kind, class View> double DeviationSum(const View& a, bool squared) noexcept
{
    uint32_t n = 0;
    const double s = Sum<Kind>(a, n);
    if (n == 0)
        return 0.0;
    const double m = s / double(n);
    double total = 0.0;
    if constexpr (std::is_same_v<Kind, XkEnumeration>) {
        const double rounded = m >= 0.0 ? std::floor(m + 0.5) : std::ceil(m - 0.5);
        const int ordinal = XkInteger(XkReal(rounded));
        for (uint32_t i = a.size(); i-- > 0;) {
            const int x = a[i];
            if (!Counted<Kind>(x))
                continue;
            const double d = XkElementDetail::CodeToReal(XkInteger::Sub(x, ordinal));
            total += squared ? d * d : std::fabs(d);
        }
        return Settle(squared ? total : total / double(n));
    } else {
        for (uint32_t i = a.size(); i-- > 0;) {
            const auto x = a[i];
            if (!Counted<Kind>(x))
                continue;
            const double d = ToReal<Kind>(x) - m;
            total += squared ? d * d : std::fabs(d);
        }
        return Settle(squared ? total : total / double(n));
    }
}

} // namespace XkMoment

// The mean of the counted elements; count receives their number.
template <class Kind, class View> XkReal XkAverage(const View& a, uint32_t& count) noexcept
{
    const double sum = XkMoment::Sum<Kind>(a, count);
    return count == 0 ? XkReal::NativeEmpty : XkMoment::Settle(sum / double(count));
}

// The sample variance about mean (the XkAverage of the same view), with
// the sum of the deviations correcting the rounding of that mean.
template <class Kind, class View> XkReal XkVariance(const View& a, const XkReal& mean, uint32_t& count) noexcept
{
    double s1 = 0.0;
    double s2 = 0.0;
    XkMoment::Deviations<Kind>(a, double(mean), s1, s2, count);
    if (count == 0)
        return XkReal::NativeEmpty;
    if (count == 1)
        return XkReal::NativePlusInfinity;
    const double n = count;
    return XkMoment::Settle((s2 - (s1 * s1) / n) / (n - 1.0));
}

// The population variance; a single counted element gives +inf, not 0.
template <class Kind, class View> XkReal XkVarianceP(const View& a, const XkReal& mean, uint32_t& count) noexcept
{
    double s1 = 0.0;
    double s2 = 0.0;
    XkMoment::Deviations<Kind>(a, double(mean), s1, s2, count);
    if (count == 0)
        return XkReal::NativeEmpty;
    if (count == 1)
        return XkReal::NativePlusInfinity;
    const double n = count;
    return XkMoment::Settle((s2 - (s1 * s1) / n) / n);
}

template <class Kind, class View> XkReal XkAverageDeviation(const View& a) noexcept
{
    return XkMoment::DeviationSum<Kind>(a, false);
}

template <class Kind, class View> XkReal XkDeviationSquared(const View& a) noexcept
{
    return XkMoment::DeviationSum<Kind>(a, true);
}

// The product of x^(1/N) over the N counted elements, which keeps the
// running product in range. Empty elements are left out like everywhere
// else (2, empty, 8 gives 4); a negative element gives indefinite when
// N is 2 or more.
template <class Kind, class View> XkReal XkGeometricMean(const View& a) noexcept
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < a.size(); ++i)
        count += XkMoment::Counted<Kind>(a[i]) ? 1 : 0;
    if (count == 0)
        return 1.0;
    const double p = 1.0 / double(count);
    double product = 1.0;
    for (uint32_t i = a.size(); i-- > 0;) {
        const auto element = a[i];
        if (!XkMoment::Counted<Kind>(element))
            continue;
        const double x = XkMoment::ToReal<Kind>(element);
        if (x < 0.0 && count >= 2)
            return XkReal::NativeIndefinite;
        product *= std::pow(x, p);
    }
    return XkMoment::Settle(product);
}

// n / sum(1 / x): a zero element gives 0, negative elements are taken as
// they are.
template <class Kind, class View> XkReal XkHarmonicMean(const View& a) noexcept
{
    double reciprocals = 0.0;
    uint32_t n = 0;
    for (uint32_t i = a.size(); i-- > 0;) {
        const auto x = a[i];
        if (XkMoment::Counted<Kind>(x)) {
            reciprocals += 1.0 / XkMoment::ToReal<Kind>(x);
            ++n;
        }
    }
    return n == 0 ? 0.0 : XkMoment::Settle(double(n) / reciprocals);
}

// The sample excess kurtosis; equal values give indefinite.
template <class Kind, class View> XkReal XkKurtosis(const View& a) noexcept
{
    uint32_t count = 0;
    const XkReal m = XkAverage<Kind>(a, count);
    const double v = XkVariance<Kind>(a, m, count);
    if (count <= 3)
        return XkReal::NativePlusInfinity;
    const double w = 1.0 / (v * v);
    double s4 = 0.0;
    for (uint32_t i = a.size(); i-- > 0;) {
        const auto x = a[i];
        if (XkMoment::Counted<Kind>(x))
            s4 += std::pow(XkMoment::ToReal<Kind>(x) - double(m), 4.0) * w;
    }
    const double n = count;
    double f = s4 * ((n * ((n + 1.0) / (n - 1.0))) / (n - 2.0));
    f = f / (n - 3.0);
    double e = (n - 1.0) * ((3.0 * (n - 1.0)) / (n - 2.0));
    e = e / (n - 3.0);
    return XkMoment::Settle(f - e);
}

// The sample skewness; equal values give indefinite.
template <class Kind, class View> XkReal XkSkewness(const View& a) noexcept
{
    uint32_t count = 0;
    const XkReal m = XkAverage<Kind>(a, count);
    const double v = XkVariance<Kind>(a, m, count);
    if (count <= 2)
        return XkReal::NativePlusInfinity;
    const double k = std::pow(v, -1.5);
    double s3 = 0.0;
    for (uint32_t i = a.size(); i-- > 0;) {
        const auto x = a[i];
        if (XkMoment::Counted<Kind>(x))
            s3 += std::pow(XkMoment::ToReal<Kind>(x) - double(m), 3.0) * k;
    }
    const double n = count;
    return XkMoment::Settle((s3 * (n / (n - 1.0))) / (n - 2.0));
}
