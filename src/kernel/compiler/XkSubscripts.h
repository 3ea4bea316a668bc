// The subscript reader: one subscript of a variable reference, with the
// lookup words written before it, "redim", "index", "*" and ranges, read
// into a parameter node that carries the subscript's lookup option.
//
// XkFunction::GetSubscript (declared with the parser in XkFunction.h) hands
// back the node unloaded; the analysis of the whole subscript list loads it
// and chooses the offset operations (XkOffsetOps.h). The node is one of:
//   - a type node (kind 7) of a block of positions: a range, a type
//     expression, "*", a whole dimension after "cumulate"/"decumulate" or
//     "redim" written alone;
//   - an index node: the element of the context's loop dimension at its
//     index register (built by the register constructor of RParameter);
//   - a constant node: the element at a position the context fixed;
//   - the expression node as the parser compiled it (a value, a variable, a
//     named type, an object ...) with SubscriptMode set.
//
// Lookup option (RParameter::SubscriptMode, 16 bits): the low byte is the
// lookup mode handed to the real-ordinal search of the dimension's type, the
// bits above say what was written. The mode and accumulation bits are those
// of XkInterpolationWord (XkInterpolation.h): rule bits 0-2, below-rule bits
// 4-5, above-rule bits 6-7, c_Lookup (a lookup word was written), c_Cumulate,
// c_Decumulate (both: conserve). The reader adds the redim bits below.
#pragma once

#include "kernel/compiler/XkInterpolation.h"

#include <cstdint>

namespace XkSubscriptOption {
inline constexpr uint16_t c_ModeMask = 0xFF;
inline constexpr uint16_t c_Conserve = XkInterpolationWord::c_Cumulate | XkInterpolationWord::c_Decumulate;
// "redim" was written.
inline constexpr uint16_t c_Redim = 0x1000;
// Every element re-dimensioned: "redim" with "*" or "redim" alone.
inline constexpr uint16_t c_RedimAll = 0x2000;
inline constexpr uint16_t c_RedimBits = c_Redim | c_RedimAll;

// The lookup option a reserved word (wordId 0 or more) or a function
// (functionId 0 or more; the other id -1) gives when it opens a subscript;
// -1 for anything that is no lookup word. "~=" and the function "=" give 0.
int LookupWordOption(int wordId, int functionId);

// Whether the option's mode reads between elements (real offsets).
constexpr bool Interpolates(uint16_t option)
{
    return (option & XkInterpolationWord::c_Lookup) != 0
        && (option & XkInterpolationWord::c_RuleMask) == XkInterpolationWord::c_Interpolate;
}
} // namespace XkSubscriptOption
