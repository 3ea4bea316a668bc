// The typed operations of "if", "select era" and the logical operators.
//
// "if" and "select era" are the only users of jumps: an operation returns
// its entry size plus the number of bytes to skip, and the virtual machine
// moves on by that much. Stacks and array operands as for the arithmetic
// operations (XkArithmeticOps.h).
//
// Entries, bytes from the start (the operation pointer takes 0 to 7):
//   IfScalarScalar  distances true, false, error, end (int32) at 8..23      24
//   IfScalarArray   the same, owned result value at 24                     40
//   IfArrayScalar   argument count (1 byte) at 8, owned result value at 9  25
//   IfArrayArray    argument count at 8, shape mask (1 byte) at 9, owned
//                   result value at 10                                     26
//   Jmp             distance (int32) at 8                                  12
//   Arrify          result storage address at 8, element count at 16       20
//   SelectEraScalar distance to the historical argument at 8               12
//   SelectEraArray  the same, owned result value at 12                     28
//   AndOr scalar-scalar: function index (1 byte) at 8                       9
//         array shapes: function index, owned result value at 9           25
//   AndOrArray      function index at 8, element count (uint32) at 9      13
//   NotScalar 8; NotArray: owned result value at 8                          24
// Distances count from the end of the entry. The function index of AndOr is
// XkValue::AndOrFunIndex (0 and, 1 or, 2 exclusive or).
//
// The kinds T: XkInteger, XkReal, QString, XkLogical, XkEnumeration, XkError
// and XkValue (mixed).
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>
#include <array>

// ---- if ---------------------------------------------------------------------------------
// A condition element selects by its logical code: 1 the second argument,
// 0 the third (the empty value of T without one), empty (0x80000001) the
// empty value of T, any other code the fourth (the indefinite value of T
// without one). With a scalar condition the operation jumps to the chosen
// branch, which leaves its scalar (or its array, or through its arrify entry
// the result storage filled with its scalar); with an array condition every
// branch was evaluated and the result is chosen element by element.
template <class T> int32_t IfScalarScalarOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IfScalarArrayOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IfArrayScalarOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IfArrayArrayOp(XkFunction::RuntimeContext& context);
// Pops a scalar of T, writes it into every element of the stored storage
// and pushes the storage's address.
template <class T> int32_t ArrifyOp(XkFunction::RuntimeContext& context);
// Skips the int32 distance.
int32_t JmpOp(XkFunction::RuntimeContext& context);

namespace XkIfRules {
// The candidates of a selection in the order true, false, indefinite,
// empty: each an element address and a step (0: one element for every
// position, 1: an array).
template <class S> struct Candidates
{
    const S* elements[4] {};
    int steps[4] {};
};
// out[i] becomes the candidate chosen by the condition code at
// conditions[i * conditionStep].
template <class S>
void Select(S* out, int32_t count, const int32_t* conditions, int conditionStep, const Candidates<S>& candidates);
// The empty and the indefinite default of a kind.
template <class S> const S& EmptyDefault();
template <class S> const S& IndefiniteDefault();
} // namespace XkIfRules

// ---- select era ------------------------------------------------------------------------
// Before the first future step (the runtime context's era step) jumps to the
// historical argument; from it on runs the future argument, which ends with
// a jump over the historical one.
template <class T> int32_t SelectEraScalarOp(XkFunction::RuntimeContext& context);
template <class T> int32_t SelectEraArrayOp(XkFunction::RuntimeContext& context);

// ---- and, or, exclusive or, not ---------------------------------------------------------
// Rows (left, right, result): Value³; Logical³; Logical Error Logical; Error
// Logical Logical; Error Error Logical. An error element counts as the
// empty logical when it is the empty error, as indefinite otherwise.
template <class L, class R, class Res> int32_t AndOrScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t AndOrArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t AndOrScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t AndOrArrayArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res>
inline constexpr std::array<XkFunction::Operation, 4> AndOrRow { &AndOrScalarScalarOp<L, R, Res>,
    &AndOrArrayScalarOp<L, R, Res>, &AndOrScalarArrayOp<L, R, Res>, &AndOrArrayArrayOp<L, R, Res> };
// The reduction of an array's elements to one logical (a mixed value for
// mixed elements); members <XkValue, XkValue>, <XkLogical, XkLogical>,
// <XkError, XkLogical>.
template <class T, class Res> int32_t AndOrArrayOp(XkFunction::RuntimeContext& context);
// Negation, the same members.
template <class T, class Res> int32_t NotScalarOp(XkFunction::RuntimeContext& context);
template <class T, class Res> int32_t NotArrayOp(XkFunction::RuntimeContext& context);
