// The special-function library behind a policy that never throws and never
// sets errno: domain errors and poles give its NaN, overflows an infinity,
// and the rule of the header turns them into this system's codes.
#include "foundation/XkSpecialFunctions.h"

#include "foundation/XkSimpleType.h"

#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/factorials.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>

namespace {
using XkSpecialPolicy
    = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
        boost::math::policies::pole_error<boost::math::policies::ignore_error>,
        boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
        boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
        boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
        boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
        boost::math::policies::promote_double<false>>;

constexpr int c_LargestFactorial = 170; // 171! overflows a double

// A pole of the gamma function: 0 or a negative integer.
bool IsGammaPole(double x)
{
    return x <= 0 && std::floor(x) == x;
}

// The largest order in magnitude for which the modified Bessel function of
// the second kind is computed; beyond it the result is the largest real.
constexpr int c_LargestBesselKOrder = 31;

// The NaN among an order and an argument, the indefinite one first; 0 when
// neither is a NaN.
bool PairNaN(double n, double x, double& result)
{
    if (XkReal::IsIndefiniteCoded(n) || XkReal::IsIndefiniteCoded(x))
        result = XkReal::NativeIndefinite;
    else if (XkReal::IsNaN(n))
        result = n;
    else if (XkReal::IsNaN(x))
        result = x;
    else
        return false;
    return true;
}
} // namespace

double XkSpecial::Checked(double argument, double result) noexcept
{
    if (XkReal::IsNaN(argument))
        return argument;
    return XkReal::IsNaN(result) ? XkReal::NativeIndefinite : result;
}

double XkSpecial::Gamma(double x) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    if (x == XkReal::NativePlusInfinity)
        return x;
    if (IsGammaPole(x)) // minus infinity included
        return XkReal::NativeEmpty;
    return Checked(x, boost::math::tgamma(x, XkSpecialPolicy()));
}

double XkSpecial::LogGamma(double x) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    if (std::isinf(x) || IsGammaPole(x))
        return XkReal::NativePlusInfinity;
    return Checked(x, boost::math::lgamma(x, XkSpecialPolicy()));
}

double XkSpecial::Factorial(int n) noexcept
{
    if (n < 0)
        return XkReal::NativeIndefinite;
    if (n > c_LargestFactorial)
        return XkReal::NativePlusInfinity;
    return boost::math::factorial<double>(unsigned(n), XkSpecialPolicy());
}

double XkSpecial::Ndtr(double z) noexcept
{
    if (XkReal::IsNaN(z))
        return z;
    if (std::isinf(z))
        return z > 0 ? 1.0 : 0.0;
    return 0.5 * boost::math::erfc(-z / std::sqrt(2.0), XkSpecialPolicy());
}

double XkSpecial::Ndtri(double p) noexcept
{
    if (XkReal::IsNaN(p))
        return XkReal::NativeIndefinite;
    if (p <= 0.0)
        return -XkReal::NativeMaximum;
    if (p >= 1.0)
        return XkReal::NativeMaximum;
    return -std::sqrt(2.0) * boost::math::erfc_inv(2.0 * p, XkSpecialPolicy());
}

double XkSpecial::Erf(double x) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    return Checked(x, boost::math::erf(x, XkSpecialPolicy()));
}

double XkSpecial::Erfc(double x) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    return Checked(x, boost::math::erfc(x, XkSpecialPolicy()));
}

double XkSpecial::BesselI(double n, double x) noexcept
{
    double special = 0;
    if (PairNaN(n, x, special))
        return special;
    if (x < 0 && std::floor(n) != n)
        return 0.0;
    return Checked(x, boost::math::cyl_bessel_i(n, x, XkSpecialPolicy()));
}

double XkSpecial::BesselJ(double n, double x) noexcept
{
    double special = 0;
    if (PairNaN(n, x, special))
        return special;
    return Checked(x, boost::math::cyl_bessel_j(n, x, XkSpecialPolicy()));
}

double XkSpecial::BesselY(double n, double x) noexcept
{
    double special = 0;
    if (PairNaN(n, x, special))
        return special;
    return Checked(x, boost::math::cyl_neumann(n, x, XkSpecialPolicy()));
}

double XkSpecial::BesselK(int n, double x) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    // K of order -n equals K of order n.
    if (x <= 0 || n > c_LargestBesselKOrder || n < -c_LargestBesselKOrder)
        return XkReal::NativeMaximum;
    const double result = boost::math::cyl_bessel_k(double(n < 0 ? -n : n), x, XkSpecialPolicy());
    return std::isinf(result) ? XkReal::NativeMaximum : Checked(x, result);
}
