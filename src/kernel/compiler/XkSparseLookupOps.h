// Reads of a selection of sparse entries: each selected entry holds a dense
// block, and the blocks are scattered into a dense result array. Which
// entries are read and where each block lands is worked out at compile
// time; the operations only copy with the compiled strides.
//
// Entry of LookupSparseArrayOp<T> (packed, offsets in bytes):
//   [0] operation, [8] address of the first selected element, [16] int32 I
//   (element offsets to pop), [20] owned result array, [36] int32 m
//   (entries), [40] m pairs (source offset, target offset), then int32 K and
//   K triples (count, source stride, target stride), outermost first.
// All offsets, counts and strides count elements of T. Entry size
// 44 + 8m + 12K.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

class XkNamedVariable;

#include <QString>
#include <cstdint>

// Pops I offsets and walks from the first element by them in push order; a
// -1 means a subscript named no element: every place the selection would
// write is then cleared. Pushes the result's element storage.
// T: XkReal, XkInteger, XkEnumeration, XkLogical, QString, XkValue.
template <class T> int32_t LookupSparseArrayOp(XkFunction::RuntimeContext& context);

inline constexpr int32_t XkLookupSparseArrayOpSize(int32_t entries, int32_t depth)
{
    return 44 + 8 * entries + 12 * (depth > 0 ? depth : 0);
}

// The same read from a variable's stored history or samples:
//   [0] operation, [8] owned XkOwnedArchVarObject, [24] int32 base archive
//   offset, [28] int32 I, [32] owned result array, [48] int32 m, [52] m
//   pairs, then int32 K and K triples. Entry size 56 + 8m + 12K.
// The walk starts at the stored element of the base offset; nothing stored
// there, a -1, or a selection reaching past the stored elements clears
// every place the selection would write. No warnings.
// T: XkReal, XkInteger, XkEnumeration, XkLogical, QString.
template <class T> int32_t ArchiveLookupSparseArrayOp(XkFunction::RuntimeContext& context);

inline constexpr int32_t XkArchiveLookupSparseArrayOpSize(int32_t entries, int32_t depth)
{
    return 56 + 8 * entries + 12 * (depth > 0 ? depth : 0);
}

// Block copies. pairs: m (source offset, target offset); triples: K (count,
// source stride, target stride). With K at most 0 each entry is one element.
template <class T>
void Load(const T* source, T* target, int32_t m, const int32_t* pairs, int32_t depth, const int32_t* triples);
// Writes T's empty element wherever Load would write.
template <class T> void Clear(T* target, int32_t m, const int32_t* pairs, int32_t depth, const int32_t* triples);
// One block of depth nested levels of triples.
template <class T> void LoadSparse(const T* source, T* target, int32_t depth, const int32_t* triples);
template <class T> void ClearSparse(T* target, int32_t depth, const int32_t* triples);

// Appends LookupSparseArrayOp of the element family (XkTypeFamily
// numbering; error and unknown families raise "Invalid case"). The code
// takes a reference on the result array, which must hold every place the
// tables address; a table that reaches outside it is a compiler fault
// (XkSystemException).
void XkAppendLookupSparseArrayOp(XkFunction::OpCodes& code, int family, const void* firstElement, int32_t offsets,
    XkFunction::OpCodes::OwnedValueObject* result, int32_t entries, const int32_t* sourceOffsets,
    const int32_t* targetOffsets, int32_t depth, const int32_t* counts, const int32_t* sourceStrides,
    const int32_t* targetStrides);
// Appends ArchiveLookupSparseArrayOp of the element family for the
// variable (a new XkOwnedArchVarObject acquires its archive variable); the
// mixed family has no member here. Checks as XkAppendLookupSparseArrayOp.
void XkAppendArchiveLookupSparseArrayOp(XkFunction::OpCodes& code, int family, XkNamedVariable& variable,
    int32_t baseOffset, int32_t offsets, XkFunction::OpCodes::OwnedValueObject* result, int32_t entries,
    const int32_t* sourceOffsets, const int32_t* targetOffsets, int32_t depth, const int32_t* counts,
    const int32_t* sourceStrides, const int32_t* targetStrides);
