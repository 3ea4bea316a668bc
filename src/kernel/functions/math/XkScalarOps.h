// The element rules and run-time operations of the scalar number functions:
// sign, absolute value, even and odd, the parity tests, the factorials,
// gamma and log gamma, combinations and permutations, the rounding
// functions, the elementary functions and the number-system texts. A
// compile step folds a constant with the same rule its operation applies,
// so that folded and computed results have the same bits.
//
// Every operation takes its operands from the tops of their stacks (the
// last argument on top) and leaves one result. Entries are 8 bytes but for
// LogConstBaseOp (an inline real, 16) and the operations over a counted
// argument list (one count byte, 9). Integers and logicals travel on the
// integer stack, reals on the real one, texts on the text stack.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

namespace XkScalarRules {
// -1, 0 or 1; the reserved code, empty and indefinite stay themselves, a
// real zero of either sign gives +0 and a NaN code stays itself.
XkInteger Sign(XkInteger x) noexcept;
double Sign(double x) noexcept;
// |x|; empty, indefinite and the reserved code stay themselves, minus
// infinity becomes plus infinity.
XkInteger Abs(XkInteger x) noexcept;
double Abs(double x) noexcept;
// The next even or odd whole number away from zero.
XkInteger Even(XkInteger x) noexcept;
XkInteger Odd(XkInteger x) noexcept;
double Even(double x) noexcept;
double Odd(double x) noexcept;
// Whether x is even: empty for empty, indefinite for the other special
// codes and for a real that is not a whole number.
XkLogical IsEven(XkInteger x) noexcept;
XkLogical IsEven(double x) noexcept;

// The rounding functions. One argument: without tolerance but for "round
// down" and "round up"; with a scale s: the multiple of s, s == 0 giving x
// ("fraction": 0), the quotient forgiven 1e-6 ("floor", "ceiling") or
// min(1e-6, 1e-12 |x/s|) ("round down", "round up"); with an offset o:
// multiples counted from o, an empty offset or value being neutral. A NaN
// value or scale gives a NaN (the value's when it is one).
enum class Rounding
{
    Ceil,
    Floor,
    Round, // halves away from zero
    RoundUp, // away from zero
    RoundDown, // toward zero; also "truncate"
    Frac, // what is left after truncation toward zero
};
double Rounded(Rounding kind, double x) noexcept;
double Rounded(Rounding kind, double x, double s) noexcept;
double Rounded(Rounding kind, double x, double s, double o) noexcept;
// A calendar time (seconds since 2000) rounded to a multiple of a month
// span counted from January 2000 ("round up" as "ceiling", "round down"
// as "floor").
double RoundedTime(Rounding kind, double t, double months) noexcept;
// The months of the calendar time t past the last multiple of the span
// counted from the calendar time o.
double FracTime(double t, double months, double o) noexcept;

// The elementary functions. Out of their domain they give the indefinite
// real; a NaN argument comes back as it is (but see Degrees, ASinH,
// ACosH, ATanH).
enum class Elementary
{
    Exp,
    Ln,
    Log10,
    Sqrt,
    SqrtPi, // pi times the root
    Degrees, // radians to degrees; empty stays empty
    Grad, // radians to grad; empty stays empty
    Radians, // degrees to radians
    Sin,
    Cos,
    Tan,
    ASin,
    ACos,
    ATan,
    SinH,
    CosH,
    TanH,
    // An empty argument counts as absent in ln(x + sqrt(x^2 + 1)),
    // ln(x + sqrt(x^2 - 1)) and ln((1 + x) / (1 - x)) / 2: asinh and atanh
    // of empty are 0, acosh of empty is indefinite.
    ASinH,
    ACosH,
    ATanH,
};
double Elementary1(Elementary kind, double x) noexcept;
// The angle of the point (x, y) from -pi to pi; a NaN operand comes back.
double ATan2(double y, double x) noexcept;
// ln x / lnBase, an empty divisor dividing as zero.
double LogOfBase(double x, double lnBase) noexcept;

// Binary, octal and hexadecimal two's-complement texts: k bits a digit.
// Reading: empty for the empty text, indefinite for a character that is no
// digit or a number wider than 32 bits, the infinities beyond the finite
// range. Writing: the shortest form whose first digit shows the sign,
// widened to at least `places` digits; "?" for a special value or places
// outside 0 to maxPlaces, the empty text for an empty value or places.
XkInteger FromDigits(const QString& text, int bitsPerDigit) noexcept;
// The value of one hexadecimal digit: a decimal digit of any script, or
// "a" to "f" in either case; -1 for any other character.
int HexDigVal(QChar c) noexcept;
QString ToDigits(XkInteger value, XkInteger places, int bitsPerDigit, int maxPlaces);
// Greatest common divisor and least common multiple: empty when either is
// empty, indefinite for another special or a negative operand (and for a
// zero one in Lcm); Lcm saturates to plus infinity.
XkInteger Gcd(XkInteger a, XkInteger b) noexcept;
XkInteger Lcm(XkInteger a, XkInteger b) noexcept;
// (a1 + ... + an)! / (a1! ... an!) as a real.
double Multinomial(const int* arguments, int count) noexcept;
} // namespace XkScalarRules

int32_t SignIntOp(XkFunction::RuntimeContext& context);
int32_t SignRealOp(XkFunction::RuntimeContext& context);
int32_t AbsIntOp(XkFunction::RuntimeContext& context);
int32_t AbsRealOp(XkFunction::RuntimeContext& context);
// A mixed value from the value stack to a mixed value on it.
int32_t AbsMixedOp(XkFunction::RuntimeContext& context);
int32_t EvenIntOp(XkFunction::RuntimeContext& context);
int32_t OddIntOp(XkFunction::RuntimeContext& context);
int32_t EvenRealOp(XkFunction::RuntimeContext& context);
int32_t OddRealOp(XkFunction::RuntimeContext& context);
// Integer to logical.
int32_t IsEvenIntOp(XkFunction::RuntimeContext& context);
int32_t IsOddIntOp(XkFunction::RuntimeContext& context);
// Real to logical.
int32_t IsEvenRealOp(XkFunction::RuntimeContext& context);
int32_t IsOddRealOp(XkFunction::RuntimeContext& context);
// Integer to real.
int32_t FactorialOp(XkFunction::RuntimeContext& context);
int32_t FactorialDoubleOp(XkFunction::RuntimeContext& context);
// Real to real, in place.
int32_t GammaOp(XkFunction::RuntimeContext& context);
int32_t LogGammaOp(XkFunction::RuntimeContext& context);
// Two integers, k on top of n, to a real.
int32_t CombinOp(XkFunction::RuntimeContext& context);
int32_t PermutOp(XkFunction::RuntimeContext& context);

// Rounding, on the real stack: X the value alone, XS value and scale, XSO
// value, scale and offset; the Time forms a calendar time and a month span
// (FracTimeXSOOp also a calendar time as offset).
int32_t CeilXOp(XkFunction::RuntimeContext& context);
int32_t CeilXSOp(XkFunction::RuntimeContext& context);
int32_t CeilXSOOp(XkFunction::RuntimeContext& context);
int32_t FloorXOp(XkFunction::RuntimeContext& context);
int32_t FloorXSOp(XkFunction::RuntimeContext& context);
int32_t FloorXSOOp(XkFunction::RuntimeContext& context);
int32_t RoundXOp(XkFunction::RuntimeContext& context);
int32_t RoundXSOp(XkFunction::RuntimeContext& context);
int32_t RoundXSOOp(XkFunction::RuntimeContext& context);
int32_t RoundUpXOp(XkFunction::RuntimeContext& context);
int32_t RoundUpXSOp(XkFunction::RuntimeContext& context);
int32_t RoundUpXSOOp(XkFunction::RuntimeContext& context);
int32_t RoundDownXOp(XkFunction::RuntimeContext& context);
int32_t RoundDownXSOp(XkFunction::RuntimeContext& context);
int32_t RoundDownXSOOp(XkFunction::RuntimeContext& context);
int32_t FracXOp(XkFunction::RuntimeContext& context);
int32_t FracXSOp(XkFunction::RuntimeContext& context);
int32_t FracXSOOp(XkFunction::RuntimeContext& context);
int32_t CeilTimeXSOp(XkFunction::RuntimeContext& context);
int32_t FloorTimeXSOp(XkFunction::RuntimeContext& context);
int32_t RoundTimeXSOp(XkFunction::RuntimeContext& context);
int32_t FracTimeXSOOp(XkFunction::RuntimeContext& context);

// Elementary functions: the real on top replaced.
int32_t ExpOp(XkFunction::RuntimeContext& context);
int32_t LnOp(XkFunction::RuntimeContext& context);
int32_t Log10Op(XkFunction::RuntimeContext& context);
int32_t SqrtOp(XkFunction::RuntimeContext& context);
int32_t SqrtPiOp(XkFunction::RuntimeContext& context);
int32_t DegreesOp(XkFunction::RuntimeContext& context);
int32_t GradOp(XkFunction::RuntimeContext& context);
int32_t RadiansOp(XkFunction::RuntimeContext& context);
int32_t SinOp(XkFunction::RuntimeContext& context);
int32_t CosOp(XkFunction::RuntimeContext& context);
int32_t TanOp(XkFunction::RuntimeContext& context);
int32_t ASinOp(XkFunction::RuntimeContext& context);
int32_t ACosOp(XkFunction::RuntimeContext& context);
int32_t ATanOp(XkFunction::RuntimeContext& context);
int32_t SinHOp(XkFunction::RuntimeContext& context);
int32_t CosHOp(XkFunction::RuntimeContext& context);
int32_t TanHOp(XkFunction::RuntimeContext& context);
int32_t ASinHOp(XkFunction::RuntimeContext& context);
int32_t ACosHOp(XkFunction::RuntimeContext& context);
int32_t ATanHOp(XkFunction::RuntimeContext& context);
// Pops x, then y.
int32_t ATan2Op(XkFunction::RuntimeContext& context);
// Pops the base, then the value.
int32_t LogBaseOp(XkFunction::RuntimeContext& context);
// The value on top divided by the inline real ln(base) at 8 (16 bytes).
int32_t LogConstBaseOp(XkFunction::RuntimeContext& context);

// Number-system texts: the IntOp members pop the places, then the value,
// and push a text; the TextOp members pop a text and push an integer.
int32_t RomanOp(XkFunction::RuntimeContext& context);
int32_t BinOp(XkFunction::RuntimeContext& context);
int32_t OctOp(XkFunction::RuntimeContext& context);
int32_t HexOp(XkFunction::RuntimeContext& context);
int32_t FromRomanOp(XkFunction::RuntimeContext& context);
int32_t FromBinOp(XkFunction::RuntimeContext& context);
int32_t FromOctOp(XkFunction::RuntimeContext& context);
int32_t FromHexOp(XkFunction::RuntimeContext& context);
// The argument count k as one byte at 8 (9 bytes): k integers popped at
// once, the first argument deepest. Gcd and Lcm push an integer,
// Multinomial a real.
int32_t GcdOp(XkFunction::RuntimeContext& context);
int32_t LcmOp(XkFunction::RuntimeContext& context);
int32_t MultinomialOp(XkFunction::RuntimeContext& context);

// Registers the entry size of every operation above with the compiled
// code (once, at start-up).
void XkScalarOpsRegisterEntries();

namespace XkScalarEntry {
inline constexpr int32_t c_Plain = 8;
inline constexpr int32_t c_Counted = 9;
inline constexpr int32_t c_InlineReal = 16;
} // namespace XkScalarEntry
