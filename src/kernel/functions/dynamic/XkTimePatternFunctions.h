// Step, ramp and pulse: values shaped over simulated time. Each compiles into
// one operation that compares the current time with its arguments (measured
// against the horizon's type) whenever its code runs; none keeps state.
// step(t) of a type is its step size, a constant.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// The common frame: function form, precedence 11 and the horizon as the
// time axis.
class TimePatternFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }

    // The horizon's type; its definition becomes a source of the definition
    // (a change of the horizon compiles the call again). An ill-defined
    // horizon is the undefined-name error at the location.
    static const XkType& TimeAxis(XkDefinition& definition, const XkSourceLocation& location);
};

// step(height, start); step(t) of a type t. Reached through the reserved
// word "step": the object has no name of its own.
class StepFun : public TimePatternFun
{
public:
    explicit StepFun(XkModel& model)
        : TimePatternFun(model, 19)
    { }
    int HelpID() const override { return 10287; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 2; }
    // The arguments come unloaded: the one-argument form takes a type.
    bool PreloadVariables() const override { return false; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    Parameter CompileStepSize(XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters) const;
};

// ramp(slope, start), ramp(slope, start, stop)
class RampFun : public TimePatternFun
{
public:
    explicit RampFun(XkModel& model)
        : TimePatternFun(model, 18)
    { }
    int HelpID() const override { return 10293; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 3; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// pulse(x, start, duration[, interval[, stop]]): x inside the windows, empty
// outside them.
class PulseFun : public TimePatternFun
{
public:
    explicit PulseFun(XkModel& model)
        : TimePatternFun(model, 16)
    { }
    int HelpID() const override { return 10547; }
    unsigned MinParCount() const override { return 3; }
    unsigned MaxParCount() const override { return 5; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
