// The rounding functions - "ceiling", "floor", "round", "round up", "round
// down", "truncate" and "fraction", each with an optional scale and offset
// and a calendar form (a calendar time rounded to a span of months) - and
// the functions of the types "real" and "mixed".
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"
#include "kernel/functions/math/XkScalarOps.h"

namespace XkModFun {

// One value, an optional scale (a multiple of it is taken) and an optional
// offset (multiples counted from it). The value's type is the result's,
// "fraction" giving the normal form of it (the fraction of a date is a
// duration; in the calendar form a span of months).
class CeilFloorFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The run-time operation of 1 to 3 arguments, or of the calendar form.
    Operation Op(int count, bool calendar) const;
    // The rule its operations and its folding apply.
    virtual XkScalarRules::Rounding Kind() const = 0;
};

template <int Id, XkScalarRules::Rounding K> class RoundingFun : public CeilFloorFunBase
{
public:
    explicit RoundingFun(XkModel& model)
        : CeilFloorFunBase(model, Id)
    { }
    XkScalarRules::Rounding Kind() const override { return K; }
};

// "round down" and "truncate" behave alike.
template <int Id> using TruncAndRoundDownFun = RoundingFun<Id, XkScalarRules::Rounding::RoundDown>;

using CeilFun = RoundingFun<49, XkScalarRules::Rounding::Ceil>;
using FloorFun = RoundingFun<50, XkScalarRules::Rounding::Floor>;
using RoundFun = RoundingFun<51, XkScalarRules::Rounding::Round>;
using TruncFun = TruncAndRoundDownFun<52>;
using RoundDownFun = TruncAndRoundDownFun<53>;
using RoundUpFun = RoundingFun<54, XkScalarRules::Rounding::RoundUp>;
using FracFun = RoundingFun<55, XkScalarRules::Rounding::Frac>;

// The function of the type "real": an integer becomes a real; a real keeps
// its number and loses its unit and subrange (no conversion).
class RealFun : public TabledFun
{
public:
    explicit RealFun(XkModel& model)
        : TabledFun(model, 44)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// The function of the type "mixed": the argument as a mixed value that no
// later step demotes.
class MixedFun : public TabledFun
{
public:
    explicit MixedFun(XkModel& model)
        : TabledFun(model, 398)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
