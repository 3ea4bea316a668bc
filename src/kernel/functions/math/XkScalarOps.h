// The element rules and run-time operations of the scalar number functions:
// sign, absolute value, even and odd, the parity tests, the factorials,
// gamma and log gamma, combinations and permutations. A compile step folds
// a constant with the same rule its operation applies, so that folded and
// computed results have the same bits.
//
// Every operation takes its operand from the top of its stack and leaves
// one result; none has an inline operand, so every entry is 8 bytes.
// Integers and logicals travel on the integer stack, reals on the real one.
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
