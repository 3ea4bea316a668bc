// The arithmetic operators of the expression language and their compilation
// for scalars of the integer and real kinds (what the parser asks of them
// comes from the function table). Constant operands fold at compile time
// with the value arithmetic (units included); other operands compile to the
// typed operations of XkArithmeticOps.h. Reals are
// stored in the base scale of their unit, so adding metres to kilometres
// needs no conversion at run time; the fold checks that the units fit.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"

namespace XkModFun {

// A binary arithmetic operator. Subclasses choose the operation; fixity,
// precedence and argument counts come from the function table.
class ArithmeticFun : public TabledFun
{
public:
    using TabledFun::TabledFun;
    // Array operands are compiled element by element until the compile step
    // chooses the whole-array operations.
    bool HasVectorOp() const override { return false; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    enum Operation
    {
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
    };
    virtual Operation Kind() const = 0;
};

// "+": infix, and prefix as the identity.
class AddFun : public ArithmeticFun
{
public:
    explicit AddFun(XkModel& model)
        : ArithmeticFun(model, AddId)
    { }
    Operation Kind() const override { return Add; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "-": infix, and prefix as the negation.
class SubtractFun : public ArithmeticFun
{
public:
    explicit SubtractFun(XkModel& model)
        : ArithmeticFun(model, SubtractId)
    { }
    Operation Kind() const override { return Subtract; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class MultiplyFun : public ArithmeticFun
{
public:
    explicit MultiplyFun(XkModel& model, int id = MultiplyId)
        : ArithmeticFun(model, id)
    { }
    Operation Kind() const override { return Multiply; }
};

// Two operands side by side ("2 m", "2 x"): a multiplication that binds
// tighter than the written one. Its name is a blank; the parser reaches it
// by id.
class SpaceMulFun : public MultiplyFun
{
public:
    explicit SpaceMulFun(XkModel& model)
        : MultiplyFun(model, SpaceMultiplyId)
    { }
};

// "/" and the protected divisions derived from it.
class DivideFun : public ArithmeticFun
{
public:
    explicit DivideFun(XkModel& model, int id = DivideId)
        : ArithmeticFun(model, id)
    { }
    Operation Kind() const override { return Divide; }
    // Whether a real divisor's tolerance is scaled by its unit.
    virtual bool UseEpsilon() const { return false; }
};

// "^": right-associative, x ^ y ^ z is x ^ (y ^ z).
class PowerFun : public ArithmeticFun
{
public:
    explicit PowerFun(XkModel& model)
        : ArithmeticFun(model, PowerId)
    { }
    Operation Kind() const override { return Power; }
};

// Postfix "!": the factorial of a non-negative integer.
class FactFun : public TabledFun
{
public:
    explicit FactFun(XkModel& model)
        : TabledFun(model, FactorialId)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "abs" ("absolute"): a function that may also be written as a prefix
// operator without brackets.
class AbsFun : public TabledFun
{
public:
    explicit AbsFun(XkModel& model)
        : TabledFun(model, AbsId)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

// ---- Typed operations ------------------------------------------------------------
// The sums, differences, products and quotients are the typed operations of
// XkArithmeticOps.h. T is XkReal or XkInteger; the entry is the operation
// pointer alone (8 bytes).
template <class T> int32_t AbsOp(XkFunction::RuntimeContext& context);
int32_t PowRealOp(XkFunction::RuntimeContext& context);
