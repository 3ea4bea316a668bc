// The compile steps of the division classes that are not built yet: they
// refuse as every function of the table without its own compile step does.
#include "kernel/functions/math/XkMathFunctions.h"

XkFunction::Parameter XkModFun::Divz0Fun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    return TabledFun::Compile(dims, definition, location, parameters, vectorMask);
}

XkFunction::Parameter XkModFun::Divz1Fun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    return TabledFun::Compile(dims, definition, location, parameters, vectorMask);
}

XkFunction::Parameter XkModFun::DivzFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    return TabledFun::Compile(dims, definition, location, parameters, vectorMask);
}

XkFunction::Parameter XkModFun::IDivFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    return TabledFun::Compile(dims, definition, location, parameters, vectorMask);
}
