// The statistics of two arrays read pairwise: the population covariance,
// the correlation coefficient in two passes and the Pearson coefficient in
// one. A pair is the two elements at one position; a pair with an empty
// side is left out, k counts the others. Integers are read as reals with
// their infinities; an indefinite element stays in and makes the result
// indefinite. The count is that of x; y holds at least as many elements.
// With no pairs, or with a constant array for the coefficients, the
// result is indefinite (0 / 0). Sums run from the last position to the
// first. Nothing allocates.
//
//   XkCoVar<XkInteger, XkReal>(xView, yView)
#pragma once

#include "kernel/functions/statistics/XkMomentStatistics.h"

namespace XkPaired {

// Calls visit(x, y) for each used pair, last position first; gives k.
template <class KindX, class KindY, class ViewX, class ViewY, class Visit>
uint32_t ForPairs(const ViewX& x, const ViewY& y, Visit visit) noexcept
{
    uint32_t k = 0;
    for (uint32_t i = x.size(); i-- > 0;) {
        const auto a = x[i];
        const auto b = y[i];
        if (!XkMoment::Counted<KindX>(a) || !XkMoment::Counted<KindY>(b))
            continue;
        visit(XkMoment::ToReal<KindX>(a), XkMoment::ToReal<KindY>(b));
        ++k;
    }
    return k;
}

} // namespace XkPaired

template <class KindX, class KindY, class ViewX, class ViewY> XkReal XkCoVar(const ViewX& x, const ViewY& y) noexcept
{
    double sx = 0.0;
    double sy = 0.0;
    const uint32_t k = XkPaired::ForPairs<KindX, KindY>(x, y, [&](double a, double b) {
        sx += a;
        sy += b;
    });
    const double mx = sx / k;
    const double my = sy / k;
    double cxy = 0.0;
    XkPaired::ForPairs<KindX, KindY>(x, y, [&](double a, double b) { cxy += (a - mx) * (b - my); });
    return XkMoment::Settle(cxy / k);
}

template <class KindX, class KindY, class ViewX, class ViewY> XkReal XkCorrel(const ViewX& x, const ViewY& y) noexcept
{
    double sx = 0.0;
    double sy = 0.0;
    const uint32_t count = XkPaired::ForPairs<KindX, KindY>(x, y, [&](double a, double b) {
        sx += a;
        sy += b;
    });
    const double k = count;
    const double mx = sx / k;
    const double my = sy / k;
    double e = 0.0, d = 0.0, f = 0.0, p = 0.0, q = 0.0;
    XkPaired::ForPairs<KindX, KindY>(x, y, [&](double a, double b) {
        const double dx = a - mx;
        const double dy = b - my;
        e += dx * dy;
        d += dx;
        f += dy;
        p += dx * dx;
        q += dy * dy;
    });
    const double vx = (p - d * d / k) / k;
    const double vy = (q - f * f / k) / k;
    return XkMoment::Settle((e / k) / (std::sqrt(vx) * std::sqrt(vy)));
}

template <class KindX, class KindY, class ViewX, class ViewY> XkReal XkPearson(const ViewX& x, const ViewY& y) noexcept
{
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    const uint32_t count = XkPaired::ForPairs<KindX, KindY>(x, y, [&](double a, double b) {
        sx += a;
        sy += b;
        sxx += a * a;
        syy += b * b;
        sxy += a * b;
    });
    const double k = count;
    const double numerator = k * sxy - sx * sy;
    const double denominator = std::sqrt((k * sxx - sx * sx) * (k * syy - sy * sy));
    return XkMoment::Settle(numerator / denominator);
}
