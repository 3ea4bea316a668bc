#include "kernel/units/XkNormalQuantile.h"

#include "foundation/XkSimpleType.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(NormalQuantile, MatchesTheStandardNormalInEachRegion)
{
    struct Case
    {
        double p;
        double z;
    };
    // Quantiles of the standard normal distribution to 1e-9.
    const Case cases[] = { { 0.5, 0.0 }, { 0.975, 1.959963985 }, { 0.025, -1.959963985 }, { 0.01, -2.326347874 },
        { 0.99, 2.326347874 }, { 1e-10, -6.361340902 } };
    for (const Case& c : cases)
        EXPECT_NEAR(ltqnorm(c.p), c.z, 1e-8 * std::max(1.0, std::fabs(c.z))) << c.p;
}

TEST(NormalQuantile, IsIndefiniteOutsideTheOpenInterval)
{
    for (double p : { 0.0, 1.0, -0.5, 1.5, XkReal::NativeEmpty })
        EXPECT_TRUE(XkReal::IsIndefiniteCoded(ltqnorm(p))) << p;
}

} // namespace
