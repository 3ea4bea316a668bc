// The operators of the expression language that work on units: "@", which
// reads a number as a point on a unit's scale ("20 @ °C", "273.15 @ K").
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// "x @ unit": the number x as a point on the unit's scale. The result is a
// real of the unit's point form holding x * scale + offset, the point in
// base units; a normal unit is taken as its point form.
class AtFun : public XkBuiltInFunction
{
public:
    explicit AtFun(XkModel& model)
        : XkBuiltInFunction(model, AtId)
    { }
    bool IsInfix() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    // Binds like "*" and "/", left to right, and looser than a prefix sign:
    // "-32 @ unit" is the point -32, "5/9*32 @ unit" the point 5/9*32.
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 7; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
