// "sum product", the sums over the element pairs of two arrays ("sum y2
// minus y2", "sum y2 plus y2", "sum x minus y squared") and "series sum".
// Each reduces to one scalar; a constant call folds with the rule its
// operation applies.
//
// SeriessumOp: the coefficient count k as one byte after the operation
// (9 bytes); it pops the k coefficients (real stack), then m and n
// (integer stack), then x (real stack), and pushes the sum.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"

namespace XkModFun {

// Every argument a whole array over the first one's elements.
class SumProductFun : public TabledFun
{
public:
    static constexpr int c_Id = 70;
    explicit SumProductFun(XkModel& model)
        : TabledFun(model, c_Id)
    { }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// Two integer or real arrays x and y over the same elements; y is taken
// in x's unit.
class SumXYBaseFun : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual Operation IntegerOp() const;
    virtual Operation RealOp() const;
    virtual XkInteger Eval(const XkInteger* x, const XkInteger* y, int n) const;
    virtual XkReal Eval(const XkReal* x, const XkReal* y, int n) const;
};

// "series sum(x, n, m, a1, ...)": the sum of ai x^(n + (i - 1) m).
class SeriessumFun : public TabledFun
{
public:
    static constexpr int c_Id = 66;
    explicit SeriessumFun(XkModel& model)
        : TabledFun(model, c_Id)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

using SumX2mY2Fun = Tabled<71, SumXYBaseFun>;
using SumX2pY2Fun = Tabled<72, SumXYBaseFun>;
using SumXmY2Fun = Tabled<73, SumXYBaseFun>;

} // namespace XkModFun

namespace XkSumRules {
// The series: empty coefficients and empty powers are skipped, any other
// NaN makes it indefinite; from zero.
double SeriesSum(double x, XkInteger n, XkInteger m, const double* coefficients, int k) noexcept;
} // namespace XkSumRules

int32_t SeriessumOp(XkFunction::RuntimeContext& context);

// Registers the entry size of SeriessumOp (once, at start-up).
void XkSumArrayOpsRegisterEntries();
