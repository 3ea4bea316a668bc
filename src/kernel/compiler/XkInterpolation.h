// Reading a real variable between its elements: at real positions, at the
// elements of another list type, as running sums (cumulate), as differences
// of balances (decumulate), or both (conserve). The subscript reader loads
// the block R of the variable that such a reference needs and appends one of
// the two operations below, which compute the result from that block.
//
// Every dimension of R carries a 16-bit word (the subscript mode word):
//   bits 0-2  in-range rule: 1 interpolate, 2 backward lookup, 3 forward
//             lookup, 0 exact
//   bits 4-5  below the first element: 0 missing, 1 extrapolate linearly
//             from the first two elements, 2 the first element's value
//   bits 6-7  above the last element: 0 as inside, 1 extrapolate linearly
//             from the last two elements, 2 the last element's value
//   0x100     lookup present
//   0x200     cumulate the source along this dimension first
//   0x400     take differences along this dimension afterwards (opening
//             balances under the backward rule, closing balances otherwise)
//   0x800     the dimension is kept: the result has one element per element
//             of the subscript's type
// A dimension without 0x800 is a value dimension: its position (a real
// offset, ordinal times stride) comes from the real stack.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/values/XkDimensions.h"

#include <QVector>
#include <cstdint>

class XkType;

namespace XkInterpolationWord {
inline constexpr uint16_t c_RuleMask = 0x7;
inline constexpr uint16_t c_Interpolate = 1;
inline constexpr uint16_t c_Backward = 2;
inline constexpr uint16_t c_BelowShift = 4;
inline constexpr uint16_t c_AboveShift = 6;
inline constexpr uint16_t c_Lookup = 0x100;
inline constexpr uint16_t c_Cumulate = 0x200;
inline constexpr uint16_t c_Decumulate = 0x400;
inline constexpr uint16_t c_Balance = c_Cumulate | c_Decumulate;
inline constexpr uint16_t c_Kept = 0x800;
// Interpolate, clamped at both ends.
inline constexpr int c_ClampedInterpolation = 0xA1;
} // namespace XkInterpolationWord

// The most dimensions a block read through interpolation may have (as many
// as the runtime context has index registers).
inline constexpr int c_XkInterpolationMaxDimensions = XkFunction::c_IndexRegisterCount;

// ---- Operations --------------------------------------------------------------------
// [8] owned dimensions of R, [24] one word per dimension. Pops one position
// per dimension (the last dimension's first), then the block address; pushes
// the interpolated real: empty for a bad position, indefinite for a null
// block. 24 + 2n bytes.
template <class T> int32_t InterpolateArrayRetScalarOp(XkFunction::RuntimeContext& context);
// [8] owned dimensions of R, [24] owned result array, [40] one word per
// dimension. Pops the positions of the value dimensions (the last first),
// then the block address; fills the result (all empty for a bad position,
// all indefinite for a null block) and pushes its element address.
// 40 + 2n bytes.
template <class T> int32_t InterpolateArrayRetArrayOp(XkFunction::RuntimeContext& context);

// Entry sizes of the operations for a block of n dimensions.
constexpr int32_t XkInterpolateScalarOpSize(int n)
{
    return 24 + 2 * n;
}
constexpr int32_t XkInterpolateArrayOpSize(int n)
{
    return 40 + 2 * n;
}

// ---- Appenders ----------------------------------------------------------------------
// Append the operations for a block with the given dimensions and one word
// per dimension. A block of more than c_XkInterpolationMaxDimensions
// dimensions is the compile error "Too many dimensions." at the location.
// The scalar form takes no kept dimension; the array form takes the result
// array, which has exactly one dimension per kept word, in order.
void XkAppendInterpolateArrayRetScalarOp(XkFunction::OpCodes& code, const XkDimensions& block,
    const QVector<uint16_t>& words, const XkSourceLocation& location);
void XkAppendInterpolateArrayRetArrayOp(XkFunction::OpCodes& code, const XkDimensions& block, const XkValue& result,
    const QVector<uint16_t>& words, const XkSourceLocation& location);

// ---- The walker ---------------------------------------------------------------------
// Does all its work in its constructor: writes the elements read from the
// block at the positions, in the order of the output (kept dimensions
// outermost first), advancing output by one element per element written.
// positions: one per dimension of R (the real offset of a value dimension;
// unused for kept ones). types: per dimension of R, the type of a kept
// dimension's subscript, else null; may be null when nothing is kept.
// Refuses (system exception) more than c_XkInterpolationMaxDimensions
// dimensions.
template <class T> class InterpolateArray
{
public:
    InterpolateArray(const T* source, T* output, const uint16_t* words, const double* positions,
        const XkType* const* types, const XkDimensions::RDimensions& dimensions);

    // The element count of R that was read (its compact count).
    int ElementCount() const { return m_ElementCount; }
    // Where the next element would have been written.
    T* Cursor() const { return m_Cursor; }

private:
    void Simple(int d, int64_t offset);
    void Difficult(int d, int64_t offset, int b);
    void Corners(int64_t offset);
    // Writes the element at the offset, or the empty one when the offset is
    // missing or outside the block.
    void Assign(int64_t offset);
    T Read(int64_t offset) const;
    int Count(int d) const { return m_Counts[d]; }

    const T* m_Source;
    T* m_Cursor;
    const uint16_t* m_Words;
    const double* m_Positions;
    const XkType* const* m_Types;
    const XkDimensions::RDimensions& m_Dimensions;
    int m_DimensionCount = 0;
    int m_ElementCount = 0;
    int m_InterpolatedCount = 0;
    int m_Counts[c_XkInterpolationMaxDimensions] = {};
    int m_Strides[c_XkInterpolationMaxDimensions] = {};
    int m_Interpolated[c_XkInterpolationMaxDimensions] = {};
    double m_RealPositions[c_XkInterpolationMaxDimensions] = {};
};

// ---- Balances along one dimension ---------------------------------------------------
// The array is outer blocks of count rows of stride elements.
// Running sums from source into target (which may be the source); empty
// elements keep the previous running sum, indefinite ones propagate.
template <class T> void Cumulate(const T* source, T* target, int outer, int count, int stride);
// In place: every row but the first becomes its change from the row before.
template <class T> void DecumulateClosingBalance(T* data, int outer, int count, int stride);
// In place: row 0 becomes 0, row r the change from row r - 2 to row r - 1.
template <class T> void DecumulateOpeningBalance(T* data, int outer, int count, int stride);
