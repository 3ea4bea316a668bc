// The run-time operations of the lookups: a call finds the real position of
// its x (in the points of xv, or in the key type of yv's dimension) and then
// reads yv at that position. One instance per element kind: XkError,
// XkInteger, XkReal, QString, XkLogical, XkEnumeration.
//
// Every entry carries the lookup mode (an int32; XkLookupOption bits): the
// in-range rule in bits 0-2, the rule below the first point in bits 4-5 and
// above the last in bits 6-7. A side whose bits are 3 is decided at run time
// by a logical that the flags' code pushed on the integer stack before x (the
// below flag first): false holds the end value, true extends the line for
// the interpolating rule and holds the end value for the others, any other
// value leaves the default. The position operations read the flags in place;
// LookupVectorOp removes them.
#pragma once

#include "kernel/compiler/XkFunction.h"

namespace XkTableLookup {

// [8] owned key type, [24] int32 mode; pops x, pushes the real position.
// 28 bytes.
template <class K> int32_t RealOffsetIntoTypeOp(XkFunction::RuntimeContext& context);
// [8] int32 point count, [12] int32 mode; pops the points' storage, then x;
// pushes the real position (empty for a null storage). 16 bytes.
template <class T> int32_t RealOffsetIntoVectorOp(XkFunction::RuntimeContext& context);
// The same with a real x among integer points.
int32_t RealOffsetIntoIntVectorOp(XkFunction::RuntimeContext& context);
// [8] int32 value count, [12] int32 mode; pops the values' storage and the
// real position, removes the run-time flags and pushes the value there.
// 16 bytes.
template <class T> int32_t LookupVectorOp(XkFunction::RuntimeContext& context);

constexpr int32_t c_TypeEntrySize = 28;
constexpr int32_t c_VectorEntrySize = 16;

// The mode bits of a side decided at run time.
constexpr int c_RuntimeBelow = 0x30;
constexpr int c_RuntimeAbove = 0xC0;

// The operations for an element family (XkTypeFamily numbering); null for
// mixed values.
XkFunction::Operation RealOffsetIntoTypeOperation(int family);
XkFunction::Operation RealOffsetIntoVectorOperation(int family);
XkFunction::Operation LookupVectorOperation(int family);

// The mode with its run-time sides settled by the flags: false holds, true
// extends under the interpolating rule and holds otherwise, any other value
// leaves the default.
int SettleMode(int mode, int32_t below, int32_t above);

void RegisterEntries();

} // namespace XkTableLookup
