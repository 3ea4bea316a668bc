// The special-function library behind a policy that never throws and never
// sets errno: domain errors and poles give its NaN, overflows an infinity,
// and the rule of the header turns them into this system's codes.
#include "foundation/XkSpecialFunctions.h"

#include "foundation/XkSimpleType.h"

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
