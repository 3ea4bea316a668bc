// vector(t, e1, ..., ek): an array whose first dimension is the countable
// type t, element i of t holding ei (scalars, or arrays over the same
// dimensions). array(v, k1, ..., km): the elements of v scattered into a new
// array with one dimension per key array kj (over its element type), each
// element landing in the cell its keys name; an empty key spreads it over
// the whole dimension, a key outside its type drops it, later elements
// overwrite earlier ones. Both build their result once while compiling; the
// operation refills it whenever the code runs.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class VectorFun : public XkBuiltInFunction
{
public:
    explicit VectorFun(XkModel& model)
        : XkBuiltInFunction(model, 399)
    { }
    int HelpID() const override { return 10698; }
    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 255; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class ArrayFun : public XkBuiltInFunction
{
public:
    explicit ArrayFun(XkModel& model)
        : XkBuiltInFunction(model, 406)
    { }
    int HelpID() const override { return 10754; }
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

namespace XkVectorOps {
// [8] owned scalar; pops a scalar of T, stores it in the owned scalar and
// pushes that scalar's storage. 24 bytes.
template <class T> int32_t ValueToArrayOp(XkFunction::RuntimeContext& context);
// [8] owned result; pops one storage per element of the result's first
// dimension (the first element's on top) and copies each into its part of
// the result (empties for a null storage); pushes the result's storage. 24
// bytes.
template <class T> int32_t VectorOp(XkFunction::RuntimeContext& context);
// [8] int32 stored positions of the source, [12] owned result; pops the
// source's storage, then one key storage per result dimension; pushes the
// result's storage. 28 bytes.
template <class T> int32_t ArrayOp(XkFunction::RuntimeContext& context);
// The ValueToArrayOp of a family (XkTypeFamily numbering); null for none.
XkFunction::Operation ValueToArrayOperation(int family);
constexpr int32_t c_ValueEntrySize = 24;
constexpr int32_t c_VectorEntrySize = 24;
constexpr int32_t c_ArrayEntrySize = 28;
void RegisterEntries();
} // namespace XkVectorOps
