// The inverse of the standard normal cumulative distribution function.
#include "kernel/units/XkNormalQuantile.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr double c_A[] = { -3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02, 1.383577518672690e+02,
    -3.066479806614716e+01, 2.506628277459239e+00 };
constexpr double c_B[] = { -5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02, 6.680131188771972e+01,
    -1.328068155288572e+01 };
constexpr double c_C[] = { -7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
    -2.549732539343734e+00, 4.374664141464968e+00, 2.938163982698783e+00 };
constexpr double c_D[] = { 7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00, 3.754408661907416e+00 };

constexpr double c_LowerBreak = 0.02425;
constexpr double c_UpperBreak = 1 - c_LowerBreak;

// The tail formula for q = sqrt(-2 log p) of the nearer tail.
double Tail(double q)
{
    return (((((c_C[0] * q + c_C[1]) * q + c_C[2]) * q + c_C[3]) * q + c_C[4]) * q + c_C[5])
        / ((((c_D[0] * q + c_D[1]) * q + c_D[2]) * q + c_D[3]) * q + 1);
}

} // namespace

double ltqnorm(double p)
{
    if (!(p > 0 && p < 1))
        return std::bit_cast<double>(UINT64_C(0xFFF8000000000000)); // indefinite
    if (p < c_LowerBreak)
        return Tail(std::sqrt(-2 * std::log(p)));
    if (p > c_UpperBreak)
        return -Tail(std::sqrt(-2 * std::log(1 - p)));
    const double q = p - 0.5;
    const double r = q * q;
    return (((((c_A[0] * r + c_A[1]) * r + c_A[2]) * r + c_A[3]) * r + c_A[4]) * r + c_A[5]) * q
        / (((((c_B[0] * r + c_B[1]) * r + c_B[2]) * r + c_B[3]) * r + c_B[4]) * r + 1);
}
