// XkFraction: a real approximated by a fraction with a bounded denominator,
// for showing a time step such as 0.25 as 1/4.
#pragma once

#include "foundation/XkSimpleType.h"

class XkFraction
{
public:
    // 1/0 stands for "no fraction".
    XkFraction() = default;

    // The last continued-fraction convergent of x whose denominator does not
    // exceed the limit. A negative x may get a negative denominator (-0.5
    // gives 1/-2). The fraction stays 1/0 when no convergent is accepted: x
    // not finite or beyond the 32-bit range, or a limit below 1.
    void Set(const XkReal& x, int limit) noexcept;

    // Whether a reader takes the denominator in at a glance: 2 to 99, or
    // such a number followed by zeros (250, 1000); not 125 or 1001.
    bool IsReasonable() const noexcept;

    int Numerator() const noexcept { return m_Numerator; }
    int Denominator() const noexcept { return m_Denominator; }

private:
    qint32 m_Numerator = 1;
    qint32 m_Denominator = 0;
};
