#include "foundation/XkSimpleType.h"
#include "foundation/XkSpecialFunctions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {
uint64_t SpecialBits(double x)
{
    return std::bit_cast<uint64_t>(x);
}

constexpr uint64_t c_SpecialEmptyBits = 0x7FF8000000000000ull;
const uint64_t c_SpecialIndefiniteBits = SpecialBits(XkReal::NativeIndefinite);
constexpr double c_SpecialInf = XkReal::NativePlusInfinity;

TEST(XkSpecialFunctionsTest, GammaValuesAndEdges)
{
    EXPECT_DOUBLE_EQ(XkSpecial::Gamma(5), 24);
    EXPECT_DOUBLE_EQ(XkSpecial::Gamma(0.5), std::sqrt(std::acos(-1.0)));
    EXPECT_DOUBLE_EQ(XkSpecial::Gamma(-0.5), -2 * std::sqrt(std::acos(-1.0)));
    // The poles and minus infinity give empty, never glibc's +inf at 0.
    for (double pole : { 0.0, -0.0, -1.0, -2.0, -1e300, -c_SpecialInf })
        EXPECT_EQ(SpecialBits(XkSpecial::Gamma(pole)), c_SpecialEmptyBits) << pole;
    EXPECT_EQ(XkSpecial::Gamma(c_SpecialInf), c_SpecialInf);
    EXPECT_EQ(XkSpecial::Gamma(172), c_SpecialInf);
    // Negative arguments between the poles overflow and underflow with the
    // sign of the function.
    EXPECT_EQ(XkSpecial::Gamma(-200.5), 0.0);
}

TEST(XkSpecialFunctionsTest, LogGammaValuesAndEdges)
{
    EXPECT_NEAR(XkSpecial::LogGamma(10), std::log(362880.0), 1e-12);
    EXPECT_NEAR(XkSpecial::LogGamma(-0.5), std::log(2 * std::sqrt(std::acos(-1.0))), 1e-12);
    for (double pole : { 0.0, -3.0, c_SpecialInf, -c_SpecialInf })
        EXPECT_EQ(XkSpecial::LogGamma(pole), c_SpecialInf) << pole;
    EXPECT_TRUE(std::isfinite(XkSpecial::LogGamma(1e300)));
}

TEST(XkSpecialFunctionsTest, NaNArgumentsComeBackBitForBit)
{
    for (double nan : { XkReal::NativeEmpty, XkReal::NativeIndefinite }) {
        EXPECT_EQ(SpecialBits(XkSpecial::Gamma(nan)), SpecialBits(nan));
        EXPECT_EQ(SpecialBits(XkSpecial::LogGamma(nan)), SpecialBits(nan));
        EXPECT_EQ(SpecialBits(XkSpecial::Checked(nan, 1.0)), SpecialBits(nan));
    }
}

TEST(XkSpecialFunctionsTest, DomainErrorsAreIndefinite)
{
    // The platform's out-of-domain NaNs differ in sign; all become indefinite.
    const double results[] = { std::log(-1.0), std::log10(-1.0), std::asin(2.0), std::acos(2.0), std::sqrt(-1.0),
        std::acosh(0.0) };
    for (double result : results)
        EXPECT_EQ(SpecialBits(XkSpecial::Checked(1.0, result)), c_SpecialIndefiniteBits);
    EXPECT_EQ(XkSpecial::Checked(1.0, 2.5), 2.5);
    EXPECT_EQ(XkSpecial::Checked(1.0, -c_SpecialInf), -c_SpecialInf);
}

TEST(XkSpecialFunctionsTest, Factorials)
{
    EXPECT_EQ(XkSpecial::Factorial(0), 1.0);
    EXPECT_EQ(XkSpecial::Factorial(5), 120.0);
    EXPECT_TRUE(std::isfinite(XkSpecial::Factorial(170)));
    EXPECT_EQ(XkSpecial::Factorial(171), c_SpecialInf);
    EXPECT_EQ(SpecialBits(XkSpecial::Factorial(-1)), c_SpecialIndefiniteBits);
}

TEST(XkSpecialFunctionsTest, NormalDistribution)
{
    EXPECT_EQ(XkSpecial::Ndtr(0.0), 0.5);
    EXPECT_NEAR(XkSpecial::Ndtr(1.0), 0.8413447460685429, 1e-15);
    EXPECT_NEAR(XkSpecial::Ndtr(-2.0), 0.022750131948179195, 1e-16);
    EXPECT_EQ(XkSpecial::Ndtr(-c_SpecialInf), 0.0);
    EXPECT_EQ(XkSpecial::Ndtr(c_SpecialInf), 1.0);
    EXPECT_EQ(SpecialBits(XkSpecial::Ndtr(XkReal::NativeEmpty)), SpecialBits(XkReal::NativeEmpty));
}

TEST(XkSpecialFunctionsTest, NormalQuantileEndsAtTheLargestReals)
{
    EXPECT_NEAR(XkSpecial::Ndtri(0.975), 1.959963984540054, 1e-14);
    EXPECT_EQ(XkSpecial::Ndtri(0.5), 0.0);
    EXPECT_NEAR(XkSpecial::Ndtr(XkSpecial::Ndtri(0.01)), 0.01, 1e-16);
    EXPECT_EQ(XkSpecial::Ndtri(0.0), -XkReal::NativeMaximum);
    EXPECT_EQ(XkSpecial::Ndtri(-1.0), -XkReal::NativeMaximum);
    EXPECT_EQ(XkSpecial::Ndtri(1.0), XkReal::NativeMaximum);
    EXPECT_EQ(XkSpecial::Ndtri(1.5), XkReal::NativeMaximum);
    EXPECT_EQ(SpecialBits(XkSpecial::Ndtri(XkReal::NativeEmpty)), c_SpecialIndefiniteBits);
}
} // namespace

namespace {
TEST(XkSpecialFunctionsTest, ErrorFunctions)
{
    EXPECT_NEAR(XkSpecial::Erf(1.0), 0.8427007929497149, 1e-16);
    EXPECT_NEAR(XkSpecial::Erf(1.0) - XkSpecial::Erf(0.0), 0.8427007929497149, 1e-16);
    EXPECT_NEAR(XkSpecial::Erfc(1.0), 0.15729920705028513, 1e-16);
    EXPECT_EQ(XkSpecial::Erf(-c_SpecialInf), -1.0);
    EXPECT_EQ(XkSpecial::Erfc(-c_SpecialInf), 2.0);
    EXPECT_EQ(XkSpecial::Erfc(c_SpecialInf), 0.0);
    EXPECT_EQ(SpecialBits(XkSpecial::Erf(XkReal::NativeEmpty)), c_SpecialEmptyBits);
    EXPECT_EQ(SpecialBits(XkSpecial::Erfc(XkReal::NativeIndefinite)), c_SpecialIndefiniteBits);
}

TEST(XkSpecialFunctionsTest, BesselValues)
{
    struct Case
    {
        double value;
        double expected;
    };
    const Case cases[] = {
        { XkSpecial::BesselJ(0, 1), 0.7651976865579666 },
        { XkSpecial::BesselJ(1, 2.5), 0.4970941024642741 },
        { XkSpecial::BesselJ(-1, 2.5), -0.4970941024642741 },
        { XkSpecial::BesselY(0, 1), 0.08825696421567696 },
        { XkSpecial::BesselI(0, 1), 1.2660658777520082 },
        { XkSpecial::BesselI(2, -1), 0.1357476697670383 }, // even order at a negative x
        { XkSpecial::BesselK(0, 1), 0.42102443824070834 },
        { XkSpecial::BesselK(1, 2), 0.13986588181652243 },
        { XkSpecial::BesselK(-1, 2), 0.13986588181652243 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-14 * std::fabs(c.expected)) << c.expected;
}

TEST(XkSpecialFunctionsTest, BesselEdges)
{
    // The fixed results outside the domains.
    EXPECT_EQ(XkSpecial::BesselK(0, 0.0), 1.7976931348623157e308);
    EXPECT_EQ(XkSpecial::BesselK(1, -2.0), 1.7976931348623157e308);
    EXPECT_EQ(XkSpecial::BesselK(32, 1.0), 1.7976931348623157e308);
    EXPECT_EQ(XkSpecial::BesselK(-32, 1.0), 1.7976931348623157e308);
    EXPECT_EQ(XkSpecial::BesselI(0.5, -1.0), 0.0);
    // Other domain errors are indefinite, never the empty pattern of the
    // library's own NaN.
    EXPECT_EQ(SpecialBits(XkSpecial::BesselY(0, -1.0)), c_SpecialIndefiniteBits);
    EXPECT_EQ(SpecialBits(XkSpecial::BesselJ(0.5, -1.0)), c_SpecialIndefiniteBits);
    // NaN operands come back, the indefinite one before the empty one.
    EXPECT_EQ(SpecialBits(XkSpecial::BesselJ(XkReal::NativeEmpty, 1.0)), c_SpecialEmptyBits);
    EXPECT_EQ(SpecialBits(XkSpecial::BesselY(1.0, XkReal::NativeEmpty)), c_SpecialEmptyBits);
    EXPECT_EQ(SpecialBits(XkSpecial::BesselI(XkReal::NativeEmpty, XkReal::NativeIndefinite)),
        c_SpecialIndefiniteBits);
    EXPECT_EQ(SpecialBits(XkSpecial::BesselK(3, XkReal::NativeEmpty)), c_SpecialEmptyBits);
}
} // namespace
