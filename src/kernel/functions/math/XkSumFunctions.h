// "sum", "sum squared" and "product": one argument is reduced as a whole
// array over all its dimensions; two or more are taken as scalars, element
// by element in an array context.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"

namespace XkModFun {

class SumFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    // A single argument is compiled as a whole array (mixed arrays
    // demoted where they can be); more as scalars.
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

using SumFun = Tabled<68, SumFunBase>;
using SumSqFun = Tabled<69, SumFunBase>;
using ProductFun = Tabled<42, SumFunBase>;

} // namespace XkModFun
