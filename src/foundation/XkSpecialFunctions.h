// The one door to the special-function library: every gamma function,
// factorial and other special function of the expression language is
// called through here, so that all of them share one rule for their edges.
//
// The rule: a NaN argument comes back bit for bit (an empty stays empty, an
// indefinite stays indefinite); an argument outside the domain gives the
// indefinite real; an overflow gives an infinity of the result's sign. The
// library's own NaN is the platform's quiet NaN, which is this system's
// empty pattern, so it never leaks out. Where a function fixes a result of
// its own it is stated below.
#pragma once

namespace XkSpecial {

// The rule above for a result computed elsewhere from one argument: the
// argument when it is a NaN, the indefinite real when the result is one,
// else the result.
double Checked(double argument, double result) noexcept;

// The gamma function. At 0, at the negative integers and at minus infinity
// (its poles and the limit it has none at) it gives the empty real; at plus
// infinity plus infinity.
double Gamma(double x) noexcept;

// ln |gamma(x)|; plus infinity at 0, at the negative integers and at either
// infinity.
double LogGamma(double x) noexcept;

// n! as a double: exact while a double holds it, plus infinity above 170,
// the indefinite real for a negative n.
double Factorial(int n) noexcept;

// The standard normal distribution function, erfc(-z / sqrt(2)) / 2: 0 at
// minus infinity, 1 at plus infinity; a NaN comes back as it came.
double Ndtr(double z) noexcept;
// Its inverse, the standard normal quantile: minus the largest finite real
// for p <= 0, plus it for p >= 1; a NaN gives the indefinite real.
double Ndtri(double p) noexcept;

// The error function and its complement: erf(+-inf) = +-1, erfc(-inf) = 2,
// erfc(+inf) = 0.
double Erf(double x) noexcept;
double Erfc(double x) noexcept;

// The Bessel functions of order n at x. A NaN order or argument comes back
// (an indefinite one before an empty one); outside the domain the result is
// the indefinite real, with two fixed exceptions: BesselI gives 0 for a
// negative x with an order that is no integer, and BesselK gives the largest
// finite real for x <= 0 and for an order beyond 31 in magnitude.
double BesselI(double n, double x) noexcept; // modified, first kind
double BesselJ(double n, double x) noexcept; // first kind
double BesselY(double n, double x) noexcept; // second kind
double BesselK(int n, double x) noexcept; // modified, second kind, integer order

} // namespace XkSpecial
