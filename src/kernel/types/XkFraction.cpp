// Continued-fraction approximation of reals.
#include "kernel/types/XkFraction.h"

#include <cmath>
#include <limits>

namespace {
constexpr qint64 c_Largest = std::numeric_limits<qint32>::max();
constexpr qint64 c_Smallest = std::numeric_limits<qint32>::min();

bool FitsInt32(qint64 value)
{
    return value >= c_Smallest && value <= c_Largest;
}
} // namespace

void XkFraction::Set(const XkReal& x, int limit) noexcept
{
    m_Numerator = 1;
    m_Denominator = 0;
    // Convergents h/k, with the one before them; all products are formed in
    // 64 bits, where partial quotients and terms of 32 bits cannot overflow.
    qint64 numerator = 1;
    qint64 denominator = 0;
    qint64 previousNumerator = 0;
    qint64 previousDenominator = 1;
    double remaining = x;
    for (;;) {
        // NaNs and values outside the 32-bit range end the expansion (the
        // lower bound keeps the truncation below defined).
        if (!(remaining <= double(c_Largest)) || remaining < double(c_Smallest))
            break;
        const qint64 quotient = qint64(std::trunc(remaining));
        const qint64 nextNumerator = quotient * numerator + previousNumerator;
        const qint64 nextDenominator = quotient * denominator + previousDenominator;
        if (!FitsInt32(nextNumerator) || !FitsInt32(nextDenominator))
            break;
        if (nextDenominator > limit)
            break;
        m_Numerator = qint32(nextNumerator);
        m_Denominator = qint32(nextDenominator);
        previousNumerator = std::exchange(numerator, nextNumerator);
        previousDenominator = std::exchange(denominator, nextDenominator);
        if (XkReal::IsEq(double(m_Numerator) / double(m_Denominator), x) == XkLogical::True)
            break;
        remaining = 1.0 / (remaining - double(quotient));
    }
}

bool XkFraction::IsReasonable() const noexcept
{
    qint32 denominator = m_Denominator;
    if (denominator < 2)
        return false;
    while (denominator >= 100) {
        if (denominator % 10 != 0)
            return false;
        denominator /= 10;
    }
    return true;
}
