// The functions that look at the model itself rather than compute with
// numbers: the cell value a conditional format is evaluated for ("cell",
// "default", "reference"), the upper end of a type ("end") and the number
// of elements of a type or of non-empty elements of an array ("count").
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

class XkCellProbe;

namespace XkModFun {

// cell, default and reference: accepted only in the definitions of a probe
// that offers the matching value; elsewhere "%1 can only be used inside
// conditional format definitions".
class CellValueFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    int HelpID() const override;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 0; }
    unsigned MaxParCount() const override { return 0; }
    bool PreloadVariables() const override { return false; }
    // A mixed value: at compile time the probe's current cell value; at run
    // time the value the probe holds then.
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The value of the probe this function reads.
    XkValue CellValue(const XkCellProbe& probe) const;

private:
    bool Offers(const XkCellProbe& probe) const;
};

class CellFun : public CellValueFun
{
public:
    explicit CellFun(XkModel& model)
        : CellValueFun(model, 400)
    { }
};

// Without a name of its own: the reserved word "default" stands for it in
// probe definitions.
class DefaultFun : public CellValueFun
{
public:
    explicit DefaultFun(XkModel& model)
        : CellValueFun(model, 416)
    { }
    bool IsPrefix() const override { return true; }
};

class ReferenceFun : public CellValueFun
{
public:
    explicit ReferenceFun(XkModel& model)
        : CellValueFun(model, 417)
    { }
};

// end(t): the end of a type's last element, a constant.
class EndFun : public XkBuiltInFunction
{
public:
    explicit EndFun(XkModel& model)
        : XkBuiltInFunction(model, 372)
    { }
    int HelpID() const override { return 10522; }
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    bool PreloadVariables() const override { return false; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// count(t): the number of elements of a countable type; count(x): the
// number of non-empty elements of an array, counted again at run time when
// the array varies.
class CountFun : public XkBuiltInFunction
{
public:
    explicit CountFun(XkModel& model)
        : XkBuiltInFunction(model, 189)
    { }
    int HelpID() const override { return 10049; }
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    bool PreloadVariables() const override { return false; }
    // The argument keeps dimensions of its own: it compiles in a nested
    // context, which Compile receives.
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// The type an argument denotes: a type expression, a named type (which
// becomes a source of the definition) or a named object with a list
// subrange type; null for anything else.
const XkType* XkArgumentType(const XkFunction::Parameter& argument, XkDefinition& definition);

} // namespace XkModFun

// The run-time operation of cell, default and reference: an owned probe
// reference, the int32 function id (28 bytes); pushes the probe's value as a
// mixed value on the value stack.
int32_t CellValueOp(XkFunction::RuntimeContext& context);
void XkIntrospectionOpsRegisterEntries();
