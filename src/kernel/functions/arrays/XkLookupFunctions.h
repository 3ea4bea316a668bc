// The lookups: lookup linear, backward, forward and discrete read a value of
// a one-dimensional table at the position of x - among the keys of yv's
// dimension, or among the ascending points xv over the same elements as yv.
// They differ in the rule between two points and in their defaults outside
// the table; one or two trailing logicals (below, above) choose hold (false)
// or extend (true: the line through the end points for lookup linear, hold
// for the others). A call always runs at run time.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class Helper_LookupFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    bool PreloadVariables() const override { return false; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
    // The in-range rule (XkLookupOption): 1 linear, 2 backward, 3 forward, 4
    // discrete.
    virtual int Interpolation() const = 0;
};

template <int Id, int Help, unsigned Max, int Rule> class LookupFun : public Helper_LookupFun
{
public:
    explicit LookupFun(XkModel& model)
        : Helper_LookupFun(model, Id)
    { }
    int HelpID() const override { return Help; }
    unsigned MaxParCount() const override { return Max; }
    int Interpolation() const override { return Rule; }
};

using LookupLinearFun = LookupFun<141, 10306, 5, 1>;
using LookupBackwardFun = LookupFun<139, 10303, 4, 2>;
using LookupForwardFun = LookupFun<140, 10304, 4, 3>;
using LookupDiscreteFun = LookupFun<142, 10305, 3, 4>;

} // namespace XkModFun
