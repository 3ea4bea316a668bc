// The loads of compiled code: a variable's elements pushed by reference (the
// address of its element array, or one element read through a fixed
// address), by value (a rectangular block copied into an array the code
// owns), or one element of an array at a fixed offset. Each family has one
// member per element kind T: XkReal, XkInteger, XkEnumeration, XkLogical,
// XkError, QString, XkValue. Operand offsets count from the start of the
// entry (the operation pointer takes bytes 0 to 7); operands are packed.
//
// A block is described by d pairs (count, stride), outermost dimension
// first: count positions along that dimension, stride elements apart in the
// source. The block lands contiguously in the target, row-major.
//
// The appenders below write the entries. They refuse, at compile time, a
// block or an offset that would read outside the stored elements of the
// source, so the operations never have to check what they read.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkSourceLocation.h"

#include <cstdint>

// ---- Operations ---------------------------------------------------------------
// [8] int32 element offset. Pops an array address; pushes the element at
// that offset, or T's empty element for a negative offset or a null
// address. 12 bytes.
template <class T> int32_t ScalarByValOp(XkFunction::RuntimeContext& context);
// No operand. Pops an array address; pushes the first element there, or
// T's empty element (not zero) for a null address. 8 bytes.
template <class T> int32_t FirstElementOp(XkFunction::RuntimeContext& context);
// [8] element address. Pushes the element there and leaves its address in
// lastElement. 16 bytes.
template <class T> int32_t ScalarByRefOp(XkFunction::RuntimeContext& context);
// [8] address of the first element. Pushes that address. 16 bytes.
template <class T> int32_t ArrayByRefOp(XkFunction::RuntimeContext& context);
// [8] source address, [16] owned target array value, [32] int32 d, [36] d
// pairs. Pushes the target's first element address, then copies the block
// into it (a null source clears the target to T's empty element).
// 36 + 8d bytes.
template <class T> int32_t ArrayByValOp(XkFunction::RuntimeContext& context);
// [8] source address, [16] int32 n, [20] owned target array value, [36]
// int32 d, [40] d pairs. Pops n element offsets from the integer stack and
// adds them to the source (a negative one means no element: the target is
// cleared), then loads as ArrayByValOp. 40 + 8d bytes.
template <class T> int32_t LookupArrayByValOp(XkFunction::RuntimeContext& context);

// The real member of ScalarByRefOp in inline form: fused entries inline it,
// and ScalarByRefOp<XkReal> is this.
inline int32_t XkRealByRefStep(XkFunction::RuntimeContext& context)
{
    double* element = context.Operand<double*>(8);
    context.lastElement = element;
    context.realStack.Push(element ? *element : XkReal::NativeEmpty);
    return 16;
}

// Registers the sizes of the load entries (XkFunction::OpCodes::EntrySize).
void XkLoadOpsRegisterEntries();

// ---- Entry sizes ----------------------------------------------------------------
inline constexpr int32_t XkScalarByValOpSize = 12;
inline constexpr int32_t XkScalarByRefOpSize = 16;
inline constexpr int32_t XkFirstElementOpSize = 8;
inline constexpr int32_t XkArrayByRefOpSize = 16;
inline constexpr int32_t XkArrayByValOpSize(int32_t depth)
{
    return 36 + 8 * depth;
}
inline constexpr int32_t XkLookupArrayByValOpSize(int32_t depth)
{
    return 40 + 8 * depth;
}

// ---- Members by element family (XkTypeFamily numbering) ----------------------
// A family without a member raises "Invalid case %1" with the emitter's name.
XkFunction::Operation XkScalarByValOperation(int family, const char* emitter);
XkFunction::Operation XkScalarByRefOperation(int family, const char* emitter);
XkFunction::Operation XkArrayByRefOperation(int family, const char* emitter);
XkFunction::Operation XkArrayByValOperation(int family, const char* emitter);
XkFunction::Operation XkLookupArrayByValOperation(int family, const char* emitter);

// ---- Appenders ------------------------------------------------------------------
// The number of elements a block of depth pairs (count, stride) copies; a
// negative count counts as none.
int64_t XkLoadBlockElementCount(const int32_t* pairs, int32_t depth);
// Whether every element a block reads, starting at offset base of a source
// of sourceCount stored elements, lies inside the source. A block of no
// elements reads nothing and fits anywhere.
bool XkLoadBlockInside(int64_t base, const int32_t* pairs, int32_t depth, int64_t sourceCount);

// Refuses, as a compiler fault (XkSystemException naming the emitter), a
// block target that cannot take the block the operation will write without
// any check: no value, a depth outside 1 to the index registers, a negative
// count, or more elements than the value stores. The depth counts are read
// at counts[0], counts[countStep], ... (2 for interleaved pairs).
void XkVerifyBlockTarget(
    const XkValue& target, int32_t depth, const int32_t* counts, int countStep, const char* emitter);

// ScalarByValOp of the family. An offset at or past sourceCount (the stored
// elements of the array operand) raises "Subscript out of range." at the
// location; a negative offset stays: it loads the empty element.
void XkAppendScalarByValOp(
    XkFunction::OpCodes& code, int family, int32_t offset, int64_t sourceCount, const XkSourceLocation& location);
// ScalarByRefOp of the family for the element at the address.
void XkAppendScalarByRefOp(XkFunction::OpCodes& code, int family, const void* element);
// ArrayByRefOp of the family for the element array at the address.
void XkAppendArrayByRefOp(XkFunction::OpCodes& code, int family, const void* elements);
// ArrayByValOp of the family. source: the first element of the block in the
// variable's storage (null: no data), sourceBase: that element's offset in
// the storage, sourceCount: the stored elements. A block reaching outside
// the storage raises "Subscript out of range."; a target too small for the
// block, a depth below 1 or a negative count is a compiler fault
// (XkSystemException). The code takes a reference on the target.
void XkAppendArrayByValOp(XkFunction::OpCodes& code, int family, const void* source, int64_t sourceBase,
    int64_t sourceCount, XkFunction::OpCodes::OwnedValueObject* target, const int32_t* pairs, int32_t depth,
    const XkSourceLocation& location);
// LookupArrayByValOp of the family, with n offsets computed at run time
// whose sum is at most maxLookupOffset (each subscript operation bounds its
// offset by the cardinality of its dimension). The block is checked as for
// XkAppendArrayByValOp at every base from sourceBase to sourceBase +
// maxLookupOffset.
void XkAppendLookupArrayByValOp(XkFunction::OpCodes& code, int family, const void* source, int64_t sourceBase,
    int64_t sourceCount, int32_t n, int64_t maxLookupOffset, XkFunction::OpCodes::OwnedValueObject* target,
    const int32_t* pairs, int32_t depth, const XkSourceLocation& location);
