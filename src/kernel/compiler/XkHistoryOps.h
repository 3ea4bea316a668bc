// Reads of a variable's history: compiled code that reads the values a
// variable has stored over the simulation steps, samples and sensitivity
// runs (introspection) instead of its current value. The source is the
// stored value of the variable's XkArchiveVariable, looked up at every
// execution; the position is an archive offset (counted in elements) that
// the compiler fixes and run-time subscripts may displace.
//
// Every read warns on the executing definition, at the current step:
// - "Variable %1 cannot introspect. (No data)" when nothing is stored there;
// - "Current value of %1 not available for introspection.\nConsider not to
//   use introspection (~)" when the element belongs to the step being
//   computed, and "Future value of %1 not available for introspection."
//   when it belongs to a later one. The element is read all the same; these
//   two are silent while the context's checkIntrospection is clear (the
//   first pass of a run) and for variables whose history is explicit.
// A definition keeps only its first runtime problem, so a read whose
// subscript already reported "Subscript out of range." adds nothing.
//
// Each family has one member per element kind T: XkReal, XkInteger,
// XkEnumeration, XkLogical, XkError, QString, XkValue. Operand offsets count
// from the start of the entry (the operation pointer takes bytes 0 to 7);
// operands are packed. [arch] is a 16-byte owned reference to an
// XkOwnedArchVarObject, [target] one to the OwnedValueObject whose array
// receives a copied block, [dims] the address of the variable's dimensions.
// Pairs (count, stride in elements) describe a block as for the loads.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/compiler/XkFunction.h"

#include <cstdint>

class XkNamedVariable;

// Keeps a variable's archive variable alive for as long as the code that
// reads it; made when the read is compiled, acquiring the archive variable
// if the variable has none yet. It also carries how many stored elements
// from the read's position on the read covers (1 for an element, the
// array's elements for a read by reference), so that the read checks every
// one of them against the stored end: the entries carry no count.
class XkOwnedArchVarObject : public XkFunction::OpCodes::OwnedObject
{
public:
    explicit XkOwnedArchVarObject(XkNamedVariable& variable, int32_t span = 1);
    XkArchiveVariable& ArchiveVariable() const { return *m_ArchiveVariable; }
    int32_t Span() const { return m_Span; }

private:
    XkPtr<XkArchiveVariable> m_ArchiveVariable;
    int32_t m_Span = 1;
};

// ---- History loads at fixed archive offsets ---------------------------------------
// [8 arch][24 i32 archive offset] (28): push the stored element (the empty
// one, with the no-data warning, when there is none).
template <class T> int32_t ArchiveScalarByRefOp(XkFunction::RuntimeContext& context);
// [8 arch][24 i32 archive offset] (28): push the address of the stored
// elements there (null, with the no-data warning, when there are none or
// when the array's elements reach past the stored end); the steps are
// checked only while the model's integrator is dynamic.
template <class T> int32_t ArchiveArrayByRefOp(XkFunction::RuntimeContext& context);
// [8 arch][24 i32 archive offset][28 target][44 i32 d][48 d pairs]
// (48 + 8d): push the target's address and copy the block into it; stored
// positions past the end read indefinite, no stored value clears it.
template <class T> int32_t ArchiveArrayByValOp(XkFunction::RuntimeContext& context);
// [8 arch][24 i32 archive offset][28 i32 n][32 target][48 i32 d][52 d pairs]
// (52 + 8d): as ArchiveArrayByValOp, displaced by n offsets popped from the
// integer stack; a negative one clears the target without a warning.
template <class T> int32_t ArchiveLookupArrayByValOp(XkFunction::RuntimeContext& context);

// ---- History lookups at positions computed at run time ------------------------------
// [8 arch][24 i32 archive offset][28 i32 n] (32): pop n offsets; push the
// element there, or the empty one with the no-data warning.
template <class T> int32_t ArchiveLookupScalarByRefOp(XkFunction::RuntimeContext& context);
// [8 arch][24 i32 archive offset][28 i32 n][32 dims] (40): pop one key per
// sparse dimension (the last first), then n offsets. A key tuple that is
// not stored pushes the empty element silently; a negative offset pushes
// it after the step check of the offset reached.
template <class T> int32_t ArchiveLookupScalarByKeyOp(XkFunction::RuntimeContext& context);
// [8 arch][24 i32 archive offset][28 i32 n] (32): push the address (null
// for a negative offset, or with the no-data warning when nothing is stored
// or the array's elements reach past the stored end); the step check runs
// on the offset reached in every case.
template <class T> int32_t ArchiveLookupArrayByRefOp(XkFunction::RuntimeContext& context);
// [8 arch][24 i32 archive offset][28 i32 n][32 dims] (40): keyed form of
// ArchiveLookupArrayByRefOp; an absent key tuple or a negative offset gives
// the null address silently, the step check runs only on a found element.
template <class T> int32_t ArchiveLookupArrayByRefKeyOp(XkFunction::RuntimeContext& context);
// [8 arch][24 i32 archive offset][28 i32 n][32 dims][40 target][56 i32 k]
// [60 k pairs] (60 + 8k): keyed block copy; an absent key tuple or a read
// past the stored end warns of no data, nothing stored or a negative offset
// clears the target silently.
template <class T> int32_t ArchiveLookupArrayByValKeyOp(XkFunction::RuntimeContext& context);

// ---- Entry sizes -----------------------------------------------------------------------
inline constexpr int32_t XkArchiveScalarByRefOpSize = 28;
inline constexpr int32_t XkArchiveArrayByRefOpSize = 28;
inline constexpr int32_t XkArchiveArrayByValOpSize(int32_t depth)
{
    return 48 + 8 * depth;
}
inline constexpr int32_t XkArchiveLookupArrayByValOpSize(int32_t depth)
{
    return 52 + 8 * depth;
}
inline constexpr int32_t XkArchiveLookupByRefOpSize = 32;
inline constexpr int32_t XkArchiveLookupByKeyOpSize = 40;
inline constexpr int32_t XkArchiveLookupArrayByValKeyOpSize(int32_t depth)
{
    return 60 + 8 * depth;
}
