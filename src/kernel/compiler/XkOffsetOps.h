// The run-time operations that turn a subscript into a position (offset) in
// the type of a variable's dimension. Each takes the runtime context and
// returns the size of its entry; operand offsets count from the start of the
// entry (the operation pointer takes bytes 0 to 7).
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>

// ---- Subscripts to offsets -----------------------------------------------------------
// Pop a subscript of T's kind and push its position in a type (times a
// distance) on the integer stack; -1, and "Subscript out of range." on the
// executing definition at the current step, when it has none or the position
// lies outside 0 .. cardinality - 1. The type pointer holds no reference:
// the code's owner keeps the type alive. [type] (16) / [type][i32 distance]
// (20): the exact position, T all kinds but XkValue.
template <class T> int32_t SubscriptToOffsetDist1Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SubscriptToOffsetOp(XkFunction::RuntimeContext& context);
// The same with the whole position looked up backwards (mode 2); T all
// kinds but XkValue and QString.
template <class T> int32_t SubscriptToOffsetLBDist1Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SubscriptToOffsetLBOp(XkFunction::RuntimeContext& context);
// [type][u8 mode] (17) / [type][u8 mode][i32 distance] (21): the real
// position under the lookup mode (the type's RealOrdinalEx) truncated toward
// zero.
template <class T> int32_t SubscriptToOffsetInterpolateDist1Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SubscriptToOffsetInterpolateOp(XkFunction::RuntimeContext& context);
// Same entries: the real position pushed on the real stack as the search
// answered it (also outside the elements, for the interpolating reads to
// extrapolate); the general form multiplies by the distance but keeps an
// empty position empty. A position that is no number records the error.
template <class T> int32_t SubscriptToRealOffsetDist1Op(XkFunction::RuntimeContext& context);
template <class T> int32_t SubscriptToRealOffsetOp(XkFunction::RuntimeContext& context);
