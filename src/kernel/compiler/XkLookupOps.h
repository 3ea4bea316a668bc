// The run-time operations through which compiled code reads variables: the
// element at a position computed at run time (lookups by offset and by
// sparse key), the key of a loop register, mixed elements read as one kind,
// and the mapping of a loop position into a variable's subset dimension.
// Each takes the runtime context and returns the size of its entry; operand
// offsets count from the start of the entry (the operation pointer takes
// bytes 0 to 7). T is one of XkError, XkInteger, XkReal, QString, XkLogical,
// XkEnumeration, XkValue (mixed) unless noted.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/values/XkDimensions.h"

#include <QString>

// The reads at fixed addresses and offsets (ScalarByRefOp, ScalarByValOp,
// ArrayByRefOp, ArrayByValOp, LookupArrayByValOp) are in XkLoadOps.h.

// ---- Lookups at positions computed at run time --------------------------------
// [address][i32 n] (20): pop n offsets (elements); a negative one pushes the
// empty element and clears the last read element, otherwise push the
// element at address + their sum and make it the last read element.
template <class T> int32_t LookupScalarByRefOp(XkFunction::RuntimeContext& context);
// [i32 base][i32 n] (16): pop n offsets, then an array address; push the
// element at address + base + offsets, or the empty element for a negative
// base or offset or a null address.
template <class T> int32_t LookupScalarByValOp(XkFunction::RuntimeContext& context);
// [address][i32 n][dimensions] (28): pop one key per sparse dimension (the
// last first), then the offsets; a tuple that is not stored records
// "Subscript out of range." for the current step, pushes the empty element
// and clears the last read element; otherwise as LookupScalarByRefOp from
// the tuple's offset.
template <class T> int32_t LookupScalarByKeyOp(XkFunction::RuntimeContext& context);
// [address][i32 n] (20): pop n offsets, push address + their sum, or a null
// address when one is negative.
template <class T> int32_t LookupArrayByRefOp(XkFunction::RuntimeContext& context);
// [address][i32 n][dimensions] (28): the tuple's offset as in
// LookupScalarByKeyOp, then as LookupArrayByRefOp; a tuple that is not
// stored gives the null address and records nothing.
template <class T> int32_t LookupArrayByRefKeyOp(XkFunction::RuntimeContext& context);
// [address][i32 n][dimensions][owned buffer value][i32 k][k pairs (count,
// step), outermost first] (48 + 8k): locates the sub-array as
// LookupArrayByRefKeyOp, copies it level by level into the buffer (the
// owned value's elements; empty elements when there is no sub-array) and
// pushes the buffer's address.
template <class T> int32_t LookupArrayByValKeyOp(XkFunction::RuntimeContext& context);

// Pops one key per sparse dimension of the list, the last first (each from
// the stack of its dimension type's kind), and answers the compact offset of
// the stored tuple, -1 when it is not stored. Records nothing.
int XkLookupKeyOffset(XkFunction::RuntimeContext& context, const XkDimensions::RDimensions& dimensions);

// ---- Keys, mixed elements, subset positions --------------------------------------
// [i32 register] (12): push the register's sparse key as an element of T, or
// T's indefinite element when it has none. T: all kinds but XkValue.
template <class T> int32_t KeyOp(XkFunction::RuntimeContext& context);
// [address of an XkValue] (16): push the held value's element as T (T's
// empty element for a null value). T: all kinds but XkValue.
template <class T> int32_t MixedScalarByRefOp(XkFunction::RuntimeContext& context);
// [i32 register][owned loop type][variable's dimension pointer] (36): the
// element at the register's position in the loop type, its position in the
// variable's dimension times the dimension's stride; -1 when the variable's
// dimension lacks it.
int32_t VarSubsetIndexOp(XkFunction::RuntimeContext& context);

// ---- History time ------------------------------------------------------------------------
// No operand (8): push the value of "time" inside a history subscript - the
// horizon's element at the current step, as the context holds it - as an
// element of T; T's empty element without a horizon. T: XkInteger, XkReal,
// XkEnumeration.
template <class T> int32_t IntrospectionTimeOp(XkFunction::RuntimeContext& context);

// ---- Ancestors of list elements ----------------------------------------------------------
// [i32 register][list type][i32 level] (24): the list element at the
// register's position; below the level the empty enumeration, otherwise the
// ordinal in its list of its ancestor at that level.
int32_t SuperIndexOp(XkFunction::RuntimeContext& context);
// [i32 register][i32 level] (16): the same for the register's sparse key.
int32_t SuperKeyOp(XkFunction::RuntimeContext& context);
// The ordinal of an element's ancestor at a level; the empty enumeration
// when the element lies above that level or there is no element.
int32_t XkSuperOrdinal(const XkNamedObject* element, int32_t level);
