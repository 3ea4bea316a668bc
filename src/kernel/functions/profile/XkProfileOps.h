// The run-time operations of the profile functions. Each entry is the
// operation pointer, the call's argument count (int32) and the owned result
// array; the polygonal profile adds the owned profile axis, profile alloc
// the capacity's element count. The arguments' code runs first; an
// operation pops what the call supplied (last argument first), fills the
// result array in place and pushes its element storage on the array stack.
//
// Template arguments: T the kind of the positions (XkInteger, XkReal,
// XkEnumeration), U the kind of the result (XkInteger, XkReal), V the kind
// of a profile's values, and the default granularity: 1 for an integer
// result, 0 for a real one (no rounding).
#pragma once

#include "kernel/compiler/XkFunction.h"

namespace XkProfile {

// Entry sizes.
constexpr int32_t c_ShapeEntrySize = 28;
constexpr int32_t c_PolygonEntrySize = 44;
constexpr int32_t c_AllocEntrySize = 32;

// triangular profile(x, top, sum, granularity, left, right)
template <class T, class U, int G> int32_t TriangularProfileOp(XkFunction::RuntimeContext& context);
// uniform profile(x, sum, granularity, left, right)
template <class T, class U, int G> int32_t UniformProfileOp(XkFunction::RuntimeContext& context);
// normal profile(x, mean, stdev, sum, granularity, left, right); D is the
// kind of the deviation.
template <class T, class D, class U, int G> int32_t NormalProfileOp(XkFunction::RuntimeContext& context);
// polygonal profile(x, profile, sum, granularity, left, right)
template <class K, class R, class V, int G> int32_t PolygonalProfileOp(XkFunction::RuntimeContext& context);
// profile alloc(capacity, request, granularity); C the kind of capacity and
// result, R of the request.
template <class C, class R, int G> int32_t ProfileAllocOp(XkFunction::RuntimeContext& context);

// The operation of a profile over positions of the family (XkTypeFamily
// numbering) with an integer or a real result; null for another family.
XkFunction::Operation TriangularProfileOperation(int positionFamily, bool integerResult);
XkFunction::Operation UniformProfileOperation(int positionFamily, bool integerResult);
XkFunction::Operation NormalProfileOperation(int positionFamily, bool integerResult);
XkFunction::Operation PolygonalProfileOperation(int keyFamily, bool integerResult, bool integerValues);
XkFunction::Operation ProfileAllocOperation(bool integerCapacity, bool integerRequest);

// Registers the entry size of every profile operation with the compiled
// code (once, at start-up).
void RegisterEntries();

// The message of a run whose request does not fit its capacities.
extern const char* const c_AllocSizeMismatch;

} // namespace XkProfile
