// dimension(n, a): the type that indexes dimension n of an array, resolved
// while compiling. match(x, v[, ordering]): the key of the vector v at which
// x stands (exact, or the last element not above x in an ascending vector,
// or not below it in a descending one); match(x, t[, lowerbound]): the
// 1-based position of x among the elements of a countable type. A match is
// folded when its inputs allow it.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class DimensionFun : public XkBuiltInFunction
{
public:
    explicit DimensionFun(XkModel& model)
        : XkBuiltInFunction(model, 282)
    { }
    int HelpID() const override { return 10454; }
    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    bool PreloadVariables() const override { return false; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class MatchFun : public XkBuiltInFunction
{
public:
    explicit MatchFun(XkModel& model)
        : XkBuiltInFunction(model, 128)
    { }
    int HelpID() const override { return 10307; }
    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 3; }
    bool PreloadVariables() const override { return false; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

namespace XkMatch {
// [8] owned type; pops x, pushes its 1-based position among the type's
// elements (exact, or the last not above it) or the integer empty value.
// 24 bytes.
template <class T> int32_t MatchExactTypeOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MatchRangeTypeOp(XkFunction::RuntimeContext& context);
// [8] int32 element count; pops the vector's storage, then x; pushes the
// 0-based index found, or -1 (also for a null storage). 12 bytes.
template <class T> int32_t MatchExactVectorOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MatchLowerAscendingOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MatchUpperDescendingOp(XkFunction::RuntimeContext& context);
// [8] owned key type; pops an index, pushes the key there or the key kind's
// empty value. 24 bytes.
template <class K> int32_t LookupTypeOp(XkFunction::RuntimeContext& context);

constexpr int32_t c_TypeEntrySize = 24;
constexpr int32_t c_VectorEntrySize = 12;
void RegisterEntries();
} // namespace XkMatch
