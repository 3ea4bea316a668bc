// concatenate(a1, ..., an): arrays joined along one dimension, or texts
// joined when no argument is an array (arrays of texts are refused). The reference is the argument with the
// most dimensions; the joined dimension is the one where the arguments differ
// from it, the one a "redim" subscript left non-specific, or else its last
// standard vector dimension. The new dimension runs over the arguments' keys
// in order (or 1 to n when they are plain positions). An argument that lacks
// the joined dimension gives one slice; a scalar is repeated over its slice.
// The result array is built once while compiling; ConcatOp refills it
// whenever the code runs.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class ConcatFun : public XkBuiltInFunction
{
public:
    explicit ConcatFun(XkModel& model)
        : XkBuiltInFunction(model, 366)
    { }
    int HelpID() const override { return 10461; }
    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 255; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

namespace XkConcat {
// [8] owned result, [24] int32 n, [28] int32 outer, [32] int32 middle,
// [36] int32 inner, [40] n int32 slice sizes; pops n storages (the first
// argument's on top) and copies, per outer block, inner x slice elements of
// each argument into its run of the result, the arguments side by side
// (empties for a null storage). A slice size of c_RepeatedSlice stands for a
// scalar: its one element fills inner elements of every block. Pushes the
// result's storage. 40 + 4n bytes.
template <class T> int32_t ConcatOp(XkFunction::RuntimeContext& context);
// [8] uint8 n; pops n texts (the first argument's on top) and pushes them
// joined in argument order. 9 bytes.
int32_t ConcatStrOp(XkFunction::RuntimeContext& context);
constexpr int32_t c_RepeatedSlice = -1;
constexpr int32_t c_StrEntrySize = 9;
constexpr int32_t EntrySize(int32_t n)
{
    return 40 + 4 * n;
}
void RegisterEntries();
} // namespace XkConcat
