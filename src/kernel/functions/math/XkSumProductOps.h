// The typed operations of "sum product", "sum y2 minus y2", "sum y2 plus
// y2" and "sum x minus y squared": reductions of whole arrays to one scalar.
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

#include <initializer_list>

template <class T> int32_t SumProductArrayOp(XkFunction::RuntimeContext& context);
template <class T> int32_t SumX2mY2Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SumX2pY2Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SumXmY2Op(XkFunction::RuntimeContext& context);

// The element count n of a reduction over the values: the smallest number
// of stored (compact) elements among them; 0 for none or a null value.
int32_t SumProductElementCount(std::initializer_list<const XkValue*> operands);

namespace XkSumProductEntry {
inline constexpr int32_t c_SumProduct = 13;
inline constexpr int32_t c_SumXY = 12;
} // namespace XkSumProductEntry
