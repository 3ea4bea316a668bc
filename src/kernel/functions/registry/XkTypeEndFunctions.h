// first(type) and last(type): the first and the last element of a countable
// type, such as the horizon's first and last point in time.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class FirstLastFun : public XkBuiltInFunction
{
public:
    // Id 0 is "first", 1 "last".
    FirstLastFun(XkModel& model, int id)
        : XkBuiltInFunction(model, id)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    // The argument is a type, not a value to load.
    bool PreloadVariables() const override { return false; }
    // The element as a constant of the type; the named type becomes a
    // source, so that the value follows a change of it. A type without
    // elements gives its empty value.
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
