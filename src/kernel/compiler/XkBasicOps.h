// The basic operations of compiled code: literals and empty values,
// conversions between element kinds, loop positions, the loops themselves,
// the stores of results at the target, and carriers of owned objects. Each
// takes the runtime context and returns the size of its entry (0 when it
// moved the instruction pointer itself). Operand offsets below count from the
// start of the entry (the operation pointer takes bytes 0 to 7).
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>

// The real of an integer element code in a unit: g × scale + offset, an
// empty integer staying empty (an indefinite one gives an indefinite real).
// Folded constants and ConvertIntToRealArrayOp share it, so that a constant
// and the same value computed at run time are equal.
double XkConvertIntToReal(qint32 code, double scale, double offset);

// ---- Literals and carriers -------------------------------------------------
int32_t EmptyMixedOp(XkFunction::RuntimeContext& context);
// XkError, XkInteger, XkLogical, XkEnumeration: int32 element (12 bytes);
// XkReal: double (16 bytes); QString: text operand (12 + 2n bytes). Defined
// with the compile-time parameters (XkFunctionParameter.cpp).
template <class T> int32_t LiteralValOp(XkFunction::RuntimeContext& context);
int32_t NullArrOp(XkFunction::RuntimeContext& context);
int32_t LiteralArrOp(XkFunction::RuntimeContext& context);
int32_t OwnedOp(XkFunction::RuntimeContext& context);
int32_t OwnedObjOp(XkFunction::RuntimeContext& context);
int32_t OptimizeOp(XkFunction::RuntimeContext& context);

// ---- Scalar conversions -------------------------------------------------------
int32_t IntToRealOp(XkFunction::RuntimeContext& context);
int32_t ErrorToRealOp(XkFunction::RuntimeContext& context);

// ---- Array conversions: pop an address, push the owned result's --------------
int32_t IntToRealArrayOp(XkFunction::RuntimeContext& context);
int32_t ErrorToRealArrayOp(XkFunction::RuntimeContext& context);
// Rounds half away from zero, as the scalar conversion and constant folding.
int32_t RealToIntArrayOp(XkFunction::RuntimeContext& context);
int32_t ConvertIntToRealArrayOp(XkFunction::RuntimeContext& context);
int32_t UnitlessToRealArrayOp(XkFunction::RuntimeContext& context);
// T: XkInteger, XkReal, XkLogical, XkEnumeration, QString.
template <class T> int32_t ErrorToArrayOp(XkFunction::RuntimeContext& context);

// ---- Loop positions --------------------------------------------------------------
int32_t IndexOpOffset1(XkFunction::RuntimeContext& context);
int32_t IndexOpOffsetN(XkFunction::RuntimeContext& context);
int32_t RealIndexOp(XkFunction::RuntimeContext& context);
int32_t IntegerIndexOp(XkFunction::RuntimeContext& context);
int32_t EnumerationIndexOp(XkFunction::RuntimeContext& context);
int32_t LogicalIndexOp(XkFunction::RuntimeContext& context);
int32_t ErrorIndexOp(XkFunction::RuntimeContext& context);
int32_t StringIndexOp(XkFunction::RuntimeContext& context);
// Position of the loop element in another list type × stride; a sparse
// register (negative) and an element the target lacks (negative ordinal)
// are pushed unscaled.
int32_t ValSubsetIndexOp(XkFunction::RuntimeContext& context);

// ---- Loops -------------------------------------------------------------------------
int32_t ForeachOp(XkFunction::RuntimeContext& context);
int32_t SparseForeachOp(XkFunction::RuntimeContext& context);
int32_t LoadArrayOp(XkFunction::RuntimeContext& context);
int32_t SetIndiciesOp(XkFunction::RuntimeContext& context);
int32_t SetSparseIndiciesOp(XkFunction::RuntimeContext& context);

// ---- Results at the target -------------------------------------------------------
int32_t RetIntAsRealOp(XkFunction::RuntimeContext& context);
int32_t RetIntegerArrayOp(XkFunction::RuntimeContext& context);
int32_t RetRealArrayOp(XkFunction::RuntimeContext& context);
int32_t RetLogicalArrayOp(XkFunction::RuntimeContext& context);
int32_t RetEnumerationArrayOp(XkFunction::RuntimeContext& context);
int32_t RetErrorArrayOp(XkFunction::RuntimeContext& context);
int32_t RetMixedArrayOp(XkFunction::RuntimeContext& context);
int32_t RetStringArrayOp(XkFunction::RuntimeContext& context);
// Pops one element of T's stack and stores it at the target (8 bytes).
// T: XkReal, XkInteger, XkLogical, XkEnumeration, XkError, QString, XkValue.
// Defined with the returns (XkFunctionReturn.cpp).
template <class T> int32_t RetScalarOp(XkFunction::RuntimeContext& context);
template <class T> int32_t RetMixedScalarOp(XkFunction::RuntimeContext& context);

// ---- Fused entries -------------------------------------------------------------------
// FusedOp<A, B, ...> runs the consecutive entries of A, B, ... with one
// dispatch of the executor: it takes the place of A's operation pointer and
// every entry keeps its layout, so the code reads and sizes exactly as
// without fusion (B's entry still starts with B's pointer; the executor just
// never calls it). Each operation sees `code` on its own entry. Where the
// definitions are visible the compiler inlines the whole sequence, which
// also keeps the stack tops in registers between its operations.
// An emitter may fuse any run of entries it has just appended (SetOperation
// below) on two conditions: every operation but the last returns its own
// entry size or 0 (0: it moved the instruction pointer itself, e.g. a loop;
// the fused run stops there and the executor goes on from `code`), and no
// jump lands inside the run. The last operation may also jump forward.
namespace XkBasicOpsDetail {
// One operation of a fused run: false when it moved the instruction pointer
// itself, which ends the run (the size is then 0 for the executor).
template <XkFunction::Operation Operation>
[[gnu::always_inline]] inline bool FusedStep(XkFunction::RuntimeContext& context, const char*& entry, int32_t& size)
{
    context.code = entry;
    const int32_t step = Operation(context);
    if (step == 0) [[unlikely]] {
        size = 0;
        return false;
    }
    entry += step;
    size += step;
    return true;
}
} // namespace XkBasicOpsDetail

template <XkFunction::Operation... Operations> int32_t FusedOp(XkFunction::RuntimeContext& context)
{
    static_assert(sizeof...(Operations) > 0);
    const char* entry = context.code;
    int32_t size = 0;
    (XkBasicOpsDetail::FusedStep<Operations>(context, entry, size) && ...);
    return size;
}

// Inline forms of LiteralValOp<XkReal> and RetScalarOp<XkReal> (which are
// these), so that fused entries inline them.
inline int32_t XkRealLiteralStep(XkFunction::RuntimeContext& context)
{
    context.realStack.Push(context.Operand<double>(8));
    return 16;
}
inline int32_t XkRealReturnStep(XkFunction::RuntimeContext& context)
{
    double* target = static_cast<double*>(context.destination);
    *target = context.realStack.Pop();
    context.destination = target + 1;
    return 8;
}

// Registers the entry sizes of the operations above, of the loads and of
// the returns (XkFunction::OpCodes::EntrySize). Loops, whose entries hold
// their body, have none.
void XkBasicOpsRegisterEntries();

// Replaces the operation pointer of the entry at the byte position (for
// fusing entries after they were appended); a position without a whole
// pointer behind it is an internal error.
void SetOperation(XkFunction::OpCodes& code, int32_t at, XkFunction::Operation operation);

// ---- Block copies of array elements ------------------------------------------------
// layout: depth pairs (count, stride in elements), outermost first. Reading
// at or past sourceEnd yields T's indefinite element (text: the empty one;
// mixed: the indefinite mixed value). T: the six element kinds and XkValue.
template <class T>
void Load(const T* source, const T* sourceEnd, T*& destination, int32_t depth, const int32_t* layout);
// Writes as many empty elements as Load would copy.
template <class T> void Clear(T*& destination, int32_t depth, const int32_t* layout);
