// The elementary functions: exp, ln, log10, log with a base, the square
// roots, the angle conversions of the units "degree", "grad" and "radian",
// the circular and hyperbolic functions and their inverses, atan of one or
// two arguments.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"
#include "kernel/functions/math/XkScalarOps.h"

namespace XkModFun {

// One dimensionless real argument (an integer is promoted, a unit that
// reduces to a number converted), a plain real result.
class MathXFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The run-time operation and the rule it applies, which folding applies
    // too.
    virtual Operation Op() const;
    virtual XkReal Eval(const XkReal& x) const;
    XkScalarRules::Elementary Kind() const;
};

// "sqrt" and "sqrtpi": one real whose unit is a square; the result has the
// root of that unit.
class SqrtFunBase : public MathXFunBase
{
public:
    using MathXFunBase::MathXFunBase;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "atan(y)" and "atan(y, x)": the angle of the point (x, y), x converted to
// the unit of y.
class ATanFun : public TabledFun
{
public:
    explicit ATanFun(XkModel& model)
        : TabledFun(model, 87)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "log(x)" (base 10) and "log(x, b)"; a constant base is written into the
// operation as ln b.
class LogFun : public TabledFun
{
public:
    explicit LogFun(XkModel& model)
        : TabledFun(model, 63)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

using ExpFun = Tabled<57, MathXFunBase>;
using LnFun = Tabled<62, MathXFunBase>;
using Log10Fun = Tabled<64, MathXFunBase>;
using SqrtFun = Tabled<67, SqrtFunBase>;
using SqrtPiFun = Tabled<74, SqrtFunBase>;
using DegreesFun = Tabled<75, MathXFunBase>;
using RadiansFun = Tabled<76, MathXFunBase>;
using GradFun = Tabled<77, MathXFunBase>;
using CosFun = Tabled<79, MathXFunBase>;
using SinFun = Tabled<80, MathXFunBase>;
using TanFun = Tabled<81, MathXFunBase>;
using SinHFun = Tabled<82, MathXFunBase>;
using TanHFun = Tabled<83, MathXFunBase>;
using CosHFun = Tabled<84, MathXFunBase>;
using ASinFun = Tabled<85, MathXFunBase>;
using ACosFun = Tabled<86, MathXFunBase>;
using ASinHFun = Tabled<88, MathXFunBase>;
using ACosHFun = Tabled<89, MathXFunBase>;
using ATanHFun = Tabled<90, MathXFunBase>;

} // namespace XkModFun
