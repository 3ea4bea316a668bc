// The matrix functions and operators: "mdeterm", "minverse", "mmult" and
// "**", "\\", "//", "^^", "transpose", "rows" and "columns". A value of one
// dimension is a vector, of two a matrix (rows first). Their compile steps
// check kinds, shapes and units, make the result's type and dimensions,
// and fold a call whose arguments are all constant with the rules the
// operations apply (XkMatrixOps.h); otherwise they append the operation.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"

namespace XkModFun {

// A function of one matrix ("mdeterm", "minverse", "transpose", "rows",
// "columns"), compiled as a whole array.
class MatrixFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "mmult" and "**": a vector on the left is a row, on the right a column.
class MMultFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "\\" (the first operand's inverse times the second) and "//" (the first
// times the second's inverse). The result's dimension that pairs with the
// inverted matrix is the one the solution pairs with: A \\ B over A's
// columns and B's columns, B // A over B's rows and A's rows.
class MDivFunBase : public MMultFunBase
{
public:
    using MMultFunBase::MMultFunBase;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "^^": a square matrix to an integer power.
class MPowOpFun : public TabledFun
{
public:
    explicit MPowOpFun(XkModel& model)
        : TabledFun(model, 94)
    { }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

using MMultOpFun = Tabled<91, MMultFunBase>;
using MRDivOpFun = Tabled<92, MDivFunBase>;
using MLDivOpFun = Tabled<93, MDivFunBase>;
using MMultFun = Tabled<97, MMultFunBase>;
using MDetermFun = Tabled<95, MatrixFunBase>;
using MInverseFun = Tabled<96, MatrixFunBase>;
using TransposeFun = Tabled<98, MatrixFunBase>;
using ColumnsFun = Tabled<100, MatrixFunBase>;
using RowsFun = Tabled<101, MatrixFunBase>;

} // namespace XkModFun
