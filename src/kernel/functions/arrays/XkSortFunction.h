// sort(x[, ascending]): the keys of a vector in the order of its values, as a
// vector over 1 to n (n its stored elements). A constant x and direction are
// sorted while compiling; otherwise SortPositionsOp sorts at every run into
// the result array its code owns.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class SortFun : public XkBuiltInFunction
{
public:
    explicit SortFun(XkModel& model)
        : XkBuiltInFunction(model, 405)
    { }
    int HelpID() const override { return 10709; }
    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 2; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

namespace XkSort {
// [8] owned type of x, [24] owned result (a vector of keys); pops the
// direction (a logical: false descending, empty or true ascending) and x's
// storage, pushes the result's storage. An indefinite direction or a null
// storage gives an all-empty result. 40 bytes. U the kind of the keys.
template <class U> int32_t SortPositionsOp(XkFunction::RuntimeContext& context);
constexpr int32_t c_EntrySize = 40;
// The operation for keys of the family (XkTypeFamily numbering); null for
// the error family.
XkFunction::Operation Operation(int keyFamily);
// Writes into the result, a vector of keys of its own type, the key at each
// of the positions, in order.
void WriteKeys(XkValue::RValue& result, const QVector<int>& positions);
void RegisterEntries();
} // namespace XkSort
