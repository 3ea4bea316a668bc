// The typed operations of "sum product", "sum y2 minus y2", "sum y2 plus
// y2" and "sum x minus y squared", and of "sum", "sum squared" and
// "product": reductions of whole arrays, or of the arguments of a call, to
// one scalar.
//
// Entries, bytes from the start (the operation pointer takes 0 to 7):
//   SumProductArrayOp<T>   the array count m as one byte at 8, the element
//                          count n as an unaligned int32 at 9            13
//   SumX2mY2Op<T>, SumX2pY2Op<T>, SumXmY2Op<T>
//                          the element count n as an int32 at 8           12
// T is XkReal or XkInteger (and XkValue for SumProductArrayOp). The arrays
// arrive on the pointer stack (the first argument deepest; the two-array
// operations pop y, then x); a null address makes the result the empty
// element of the kind. The result goes on the real, integer or value stack.
//
// n is read as the number of stored elements of every operand: a compile
// step writes SumProductElementCount of its operands' values, so that no
// operand, a sparse one included, is read past its stored elements.
#pragma once

#include "kernel/compiler/XkFunction.h"

#include <QString>
#include <initializer_list>

template <class T> int32_t SumProductArrayOp(XkFunction::RuntimeContext& context);
template <class T> int32_t SumX2mY2Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SumX2pY2Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SumXmY2Op(XkFunction::RuntimeContext& context);

// The element count n of a reduction over the values: the smallest number
// of stored (compact) elements among them; 0 for none or a null value.
int32_t SumProductElementCount(std::initializer_list<const XkValue*> operands);

// ---- "sum", "sum squared" and "product" ---------------------------------------------------
// One rule per reduction, which the run-time operations and the folding of
// constant calls share. Reals: an empty term is skipped, any other NaN
// makes the result indefinite. A null array counts as no elements.
namespace XkSumRules {
// The position-wise products of m arrays of n elements (m >= 1), summed:
// reals with a product that has an empty factor skipped, from zero;
// integers by the saturating integer rules, from zero; values by the
// value arithmetic, from no value.
double SumOfProductsOfReals(const double* const* arrays, int m, int32_t n) noexcept;
XkInteger SumOfProductsOfIntegers(const int* const* arrays, int m, int32_t n) noexcept;
XkValue SumOfProductsOfValues(const XkValue* const* arrays, int m, int32_t n);
// The terms of the two-array sums: x^2 - y^2, x^2 + y^2 and (x - y)^2,
// an empty element counting as absent, an indefinite one winning.
enum class PairTerm
{
    X2mY2,
    X2pY2,
    XmY2,
};
double SumOfPairsOfReals(PairTerm term, const double* x, const double* y, int32_t n) noexcept;
XkInteger SumOfPairsOfIntegers(PairTerm term, const int* x, const int* y, int32_t n) noexcept;
// Empty-skipping: empty when every term is (or there is none).
double SumReals(const double* x, int32_t n) noexcept;
// The squares of the non-empty terms summed from zero.
double SumSquaresOfReals(const double* x, int32_t n) noexcept;
// Empty elements skipped: empty when every element is.
double ProductOfReals(const double* x, int32_t n) noexcept;
// The factors of a call: empty as soon as one is.
double ProductOfRealFactors(const double* x, int32_t n) noexcept;
// XkInteger::Add from empty: empty when every term is.
XkInteger SumIntegers(const int* x, int32_t n) noexcept;
// The squares (XkInteger::Mul) summed from 0.
XkInteger SumSquaresOfIntegers(const int* x, int32_t n) noexcept;
// Empty elements skipped, XkInteger::Mul (saturating) for the others.
XkInteger ProductOfIntegers(const int* x, int32_t n) noexcept;
// The factors of a call by XkInteger::Mul: an empty one makes it empty.
XkInteger ProductOfIntegerFactors(const int* x, int32_t n) noexcept;
// Value addition (units checked, currencies converted, texts joined) from
// no value, left to right.
XkValue SumValues(const XkValue* x, int32_t n);
XkValue SumSquaresOfValues(const XkValue* x, int32_t n);
QString JoinTexts(const QString* x, int32_t n);
} // namespace XkSumRules

// k arguments on their stack (the first deepest), k as one byte at 8: 9
// bytes. One result on the stack of the kind (mixed: the value stack).
int32_t SumRealOp(XkFunction::RuntimeContext& context);
int32_t SumSqRealOp(XkFunction::RuntimeContext& context);
int32_t ProductRealsOp(XkFunction::RuntimeContext& context);
int32_t SumIntegerOp(XkFunction::RuntimeContext& context);
int32_t SumSqIntegerOp(XkFunction::RuntimeContext& context);
int32_t ProductIntegersOp(XkFunction::RuntimeContext& context);
int32_t SumMixedOp(XkFunction::RuntimeContext& context);
// One array address on the pointer stack, its element count n as an int32
// at 8: 12 bytes. The result goes on the stack of the kind; a null address
// or n < 1 gives the empty element (no value, the empty text).
int32_t SumRealArrayOp(XkFunction::RuntimeContext& context);
int32_t SumSqRealArrayOp(XkFunction::RuntimeContext& context);
int32_t ProductRealArrayOp(XkFunction::RuntimeContext& context);
int32_t SumIntegerArrayOp(XkFunction::RuntimeContext& context);
int32_t SumSqIntegerArrayOp(XkFunction::RuntimeContext& context);
int32_t ProductIntegerArrayOp(XkFunction::RuntimeContext& context);
int32_t SumMixedArrayOp(XkFunction::RuntimeContext& context);
int32_t SumSqMixedArrayOp(XkFunction::RuntimeContext& context);
int32_t SumStringArrayOp(XkFunction::RuntimeContext& context);

// Registers the entry size of every operation above with the compiled
// code (once, at start-up).
void XkSumProductOpsRegisterEntries();

namespace XkSumProductEntry {
inline constexpr int32_t c_SumProduct = 13;
inline constexpr int32_t c_SumXY = 12;
inline constexpr int32_t c_Counted = 9;
inline constexpr int32_t c_Array = 12;
} // namespace XkSumProductEntry
