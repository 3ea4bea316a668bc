// XkFunction::ExpressionDimensions: the dimension context in which an
// expression is compiled - the dimensions its array runs over, how the
// position along each is found (fixed at compile time or the loop position in
// an index register), fixed sparse keys, and what the expression may still
// do (add or widen dimensions, use loop indices, compile vector operations).
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QVector>
#include <cstdint>

class XkDimension;

// Created on the stack of a compile operation and passed by reference.
// Nested contexts (arguments that compute arrays of their own, subscript
// expressions) number their index registers behind those of the outer
// context, so an inner loop never overwrites an outer loop's position.
//
// Subscript code of a dimension:
//   -1                the loop position, in the dimension's index register;
//   0 or more         a position fixed at compile time;
//   other negative    bit 31 set, bit 30 clear: a variable read inside the
//                     expression has a different, compatible type on this
//                     dimension. Bit 29 set: the position is the loop's;
//                     clear: a fixed position, kept in bits 0 to 28.
//
// Invariant: SubscriptCodes and KeyValues have one entry per dimension.
class XkFunction::ExpressionDimensions
{
public:
    static constexpr int32_t c_LoopCode = -1;
    static constexpr uint32_t c_MappedBit = 0x80000000u;
    static constexpr uint32_t c_ReservedBit = 0x40000000u;
    static constexpr uint32_t c_MappedLoopBit = 0x20000000u;
    static constexpr uint32_t c_MappedPositionMask = 0x1FFFFFFFu;

    // No dimensions. arrays: dimensions may be added and loop indices
    // used; vector operations follow arrays in the two-flag form.
    explicit ExpressionDimensions(bool arrays = false, bool historyTime = false);
    ExpressionDimensions(bool arrays, bool historyTime, bool vector);
    // Over given dimensions: every position a loop, or fixed at 0 when the
    // dimensions are dense and hold one element.
    ExpressionDimensions(const XkDimensions& dimensions, bool historyTime, bool arrays, bool widen);
    // Nested contexts: the registers follow the outer context's.
    ExpressionDimensions(ExpressionDimensions& outer, bool arrays);
    ExpressionDimensions(ExpressionDimensions& outer, const XkDimensions& dimensions);
    // A copy: shares the dimensions, owns its codes and keys, keeps the
    // outer context.
    ExpressionDimensions(const ExpressionDimensions& other);
    ExpressionDimensions& operator=(const ExpressionDimensions&) = delete;
    // Reports the registers this context used to its outer context.
    ~ExpressionDimensions();

    // Makes dimension index agree with the given one: the same elements
    // clear a mapping mark; a compatible type marks the code as mapped (and
    // widens the dimension where allowed); index == count appends where
    // allowed. "Subscripts do not match." or "Too many dimensions." at the
    // location otherwise.
    void AcquireDimension(unsigned int index, const XkDimension& dimension, const XkSourceLocation& location);
    // Binds the index-th `index` subscript of a reference to that loop
    // dimension and returns its subscript code (0 or more: fixed).
    int AcquireLoopDimension(const XkDimension& dimension, const XkSourceLocation& location, unsigned int index);
    // Adds every stored key tuple of the dimensions to this context's.
    void AddSparseKeys(const XkDimensions& dimensions);

    int DimensionCount() const { return Dimensions.Count(); }
    // The index register of dimension i of this context; "Too many
    // dimensions." at the location when it lies beyond the registers.
    int32_t IndexRegister(int dimension, const XkSourceLocation& location) const;
    // The key fixed for dimension entry i, null when none is known at
    // compile time (also for an entry beyond the context's dimensions).
    XkValue KeyValueAt(int entry) const;
    // What the loop prologues need of this context.
    OpCodes::LoopShape LoopShapeOf(const XkSourceLocation& location) const;

    static bool IsFixedCode(int32_t code) { return code >= 0; }
    // A fixed position of the context's own type mapped to a variable's
    // compatible type (top bits 100).
    static bool IsMappedFixedCode(int32_t code) { return (uint32_t(code) & 0xE0000000u) == c_MappedBit; }

    // While set, no new context allows vector operations (set around the
    // recompilation that breaks a circle through a vector operation).
    static thread_local bool c_BreakingVectorOpCircle;

    // ---- Fields (read and written by the compile operations) ----------------
    bool HistoryTimeSubscript = false;
    bool SingleEvaluation = true;
    bool MayAddDimensions = false;
    bool MayWidenDimensions = true;
    bool LoopIndicesAllowed = false;
    bool DimensionsWidened = false;
    bool VectorOperationAllowed = false;
    bool VectorOperationCompiled = false;
    XkDimensions Dimensions;
    QVector<int32_t> SubscriptCodes;
    QVector<XkValue> KeyValues;
    // Set while a subscript of a variable's dimension is compiled.
    const XkDimension* SubscriptDimension = nullptr;
    int32_t FirstIndexRegister = 0;
    // The highest register number (exclusive) used by nested contexts.
    int32_t IndexRegisterHighWater = 0;
    ExpressionDimensions* Outer = nullptr;

private:
    void TakeDimensions(const XkDimensions& dimensions);
    void Append(const XkDimension& dimension, const XkSourceLocation& location);
};
