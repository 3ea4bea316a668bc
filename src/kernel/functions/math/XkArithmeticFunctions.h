// The arithmetic operators of the expression language: their fixity,
// precedence and associativity as the parser asks for them, and their
// compilation for scalars of the integer and real kinds. Constant operands
// fold at compile time with the value arithmetic (units included); other
// operands compile to the typed operations declared at the end. Reals are
// stored in the base scale of their unit, so adding metres to kilometres
// needs no conversion at run time; the fold checks that the units fit.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// A binary arithmetic operator. Subclasses choose the operation.
class ArithmeticFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsInfix() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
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
    explicit AddFun(XkModel& model, int id = AddId)
        : ArithmeticFun(model, id)
    { }
    bool IsPrefix() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType position) const override
    {
        return position == XkFunctionSignatures::PrefixPosition ? 7 : 6;
    }
    Operation Kind() const override { return Add; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "-": infix, and prefix as the negation.
class SubtractFun : public ArithmeticFun
{
public:
    explicit SubtractFun(XkModel& model, int id = SubtractId)
        : ArithmeticFun(model, id)
    { }
    bool IsPrefix() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType position) const override
    {
        return position == XkFunctionSignatures::PrefixPosition ? 7 : 6;
    }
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
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 7; }
    Operation Kind() const override { return Multiply; }
};

// Two operands side by side ("2 m", "2 x"): a multiplication that binds
// tighter than the written one. It has no name; the parser reaches it by id.
class SpaceMulFun : public MultiplyFun
{
public:
    explicit SpaceMulFun(XkModel& model)
        : MultiplyFun(model, SpaceMultiplyId)
    { }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 8; }
};

class DivideFun : public ArithmeticFun
{
public:
    explicit DivideFun(XkModel& model, int id = DivideId)
        : ArithmeticFun(model, id)
    { }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 7; }
    Operation Kind() const override { return Divide; }
};

// "^": right-associative, x ^ y ^ z is x ^ (y ^ z).
class PowerFun : public ArithmeticFun
{
public:
    explicit PowerFun(XkModel& model)
        : ArithmeticFun(model, PowerId)
    { }
    int Associativity() const override { return 1; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 9; }
    Operation Kind() const override { return Power; }
};

// Postfix "!": the factorial of a non-negative integer.
class FactFun : public XkBuiltInFunction
{
public:
    explicit FactFun(XkModel& model)
        : XkBuiltInFunction(model, FactorialId)
    { }
    bool IsPostfix() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 10; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "abs" ("absolute"): a function that may also be written as a prefix
// operator without brackets.
class AbsFun : public XkBuiltInFunction
{
public:
    explicit AbsFun(XkModel& model)
        : XkBuiltInFunction(model, AbsId)
    { }
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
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
