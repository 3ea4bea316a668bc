// The introspection functions: "unit" (one of the argument's unit), "type"
// (the argument's type), "value" (a list element's name as a value),
// "toplevel" (the whole list type of a list level) and "level" (a level of a
// hierarchical list, or the element of that level above a given element or
// index position). All but "level" work at compile time alone; the
// arguments are handed over as written.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// One argument, as written, before it or in parentheses.
class IntrospectionFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    bool PreloadVariables() const override { return false; }
};

// Reached through the reserved word "unit".
class UnitFun : public IntrospectionFunBase
{
public:
    explicit UnitFun(XkModel& model)
        : IntrospectionFunBase(model, 360)
    { }
    int HelpID() const override { return 10453; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// Reached through the reserved word "type".
class TypeFun : public IntrospectionFunBase
{
public:
    explicit TypeFun(XkModel& model)
        : IntrospectionFunBase(model, 361)
    { }
    int HelpID() const override { return 10452; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class ValueFun : public IntrospectionFunBase
{
public:
    explicit ValueFun(XkModel& model)
        : IntrospectionFunBase(model, 418)
    { }
    int HelpID() const override { return 10767; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class ToplevelFun : public IntrospectionFunBase
{
public:
    explicit ToplevelFun(XkModel& model)
        : IntrospectionFunBase(model, 396)
    { }
    int HelpID() const override { return 10703; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// level(n, x): n a static integer from 1 to the number of levels; x a
// value or variable (the element at level n above it), an index (the
// superior position), or a type, named type or object (the type of level n).
class LevelFun : public XkBuiltInFunction
{
public:
    explicit LevelFun(XkModel& model)
        : XkBuiltInFunction(model, 397)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    bool PreloadVariables() const override { return false; }
    int HelpID() const override { return 10702; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

// [list type address][i32 level index k] (20): pops an element code of the
// list and pushes the ordinal of its ancestor at level k, or the empty
// element when it lies above that level or names no element.
int32_t SuperValueOp(XkFunction::RuntimeContext& context);
