// The arithmetic operators of the expression language - "+", "-", "*", the
// juxtaposition, the divisions, "^", "mod" and "rem" - the integer
// conversion and the scalar number functions: sign, abs, even, odd, the
// parity tests, the factorials, gamma, combin, permut and volatile (what
// the parser asks of them comes from the function table).
// Constant operands fold at compile time with the rule the run-time
// operation applies; other operands compile to the typed operations of
// XkArithmeticOps.h.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"

namespace XkModFun {

// "+": infix, and prefix as the identity. Fixity, precedence and argument
// counts come from the function table; the compile steps check the kinds
// and units of the operands, insert conversions, fold constants and
// otherwise emit one typed operation of XkArithmeticOps.h chosen by the
// operands' kinds and shape mask (bit i: argument i is a whole array).
class AddFun : public TabledFun
{
public:
    explicit AddFun(XkModel& model)
        : TabledFun(model, AddId)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "-": infix, and prefix as the negation.
class SubtractFun : public TabledFun
{
public:
    explicit SubtractFun(XkModel& model)
        : TabledFun(model, SubtractId)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class MultiplyFun : public TabledFun
{
public:
    explicit MultiplyFun(XkModel& model, int id = MultiplyId)
        : TabledFun(model, id)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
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

// "/" and the divisions derived from it. An alternative that is the real
// default code (XkReal::Default) divides plainly; any other is the result
// where the divisor is zero, tiny, empty or within the tolerance.
class DivideFun : public TabledFun
{
public:
    explicit DivideFun(XkModel& model, int id = DivideId)
        : TabledFun(model, id)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // Single values divided by the operator's rule.
    virtual XkValue Div(const XkValue& dividend, const XkValue& divisor) const;
    virtual XkReal Div(const XkReal& dividend, const XkReal& divisor) const;
    // Whether a real divisor's tolerance is scaled by its unit.
    virtual bool UseEpsilon() const { return false; }
    virtual XkReal Div(const XkReal& dividend, const XkReal& divisor, const XkReal& epsilon) const;

protected:
    // The shared division compiler.
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask, const XkReal& alternative) const;
};

// "per" divides as "/" does.
using PerFun = Tabled<346, DivideFun>;

// "divz0" and "divz1": 0 or 1 where the divisor is negligible.
template <int Id> class ProtectedDivideFun : public DivideFun
{
public:
    explicit ProtectedDivideFun(XkModel& model)
        : DivideFun(model, Id)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
    XkValue Div(const XkValue& dividend, const XkValue& divisor) const override;
    XkReal Div(const XkReal& dividend, const XkReal& divisor) const override;
    bool UseEpsilon() const override { return true; }
    XkReal Div(const XkReal& dividend, const XkReal& divisor, const XkReal& epsilon) const override;

    static constexpr double c_Alternative = Id == 34 ? 1.0 : 0.0;
};
using Divz0Fun = ProtectedDivideFun<33>;
using Divz1Fun = ProtectedDivideFun<34>;

// "divz(a, b, z)": z where b is negligible.
class DivzFun : public DivideFun
{
public:
    explicit DivzFun(XkModel& model)
        : DivideFun(model, 35)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "div" ("divide"): the quotient cut to a whole number toward zero.
class IDivFun : public DivideFun
{
public:
    explicit IDivFun(XkModel& model)
        : DivideFun(model, 32)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "^": right-associative, x ^ y ^ z is x ^ (y ^ z).
class PowerFun : public TabledFun
{
public:
    explicit PowerFun(XkModel& model)
        : TabledFun(model, PowerId)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "mod" and "rem": the floored remainder, with the sign of the divisor;
// both compute the same.
class RemModFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual Operation IntOp() const = 0;
    virtual Operation RealOp() const = 0;
    virtual XkReal Eval(const XkReal& dividend, const XkReal& divisor) const = 0;
    virtual XkInteger Eval(XkInteger dividend, XkInteger divisor) const = 0;
};

// "mod" (39) and "rem" (38): two functions of one behaviour, each with
// operations of its own.
template <int Id> class RemModFun : public RemModFunBase
{
public:
    explicit RemModFun(XkModel& model)
        : RemModFunBase(model, Id)
    { }
    Operation IntOp() const override;
    Operation RealOp() const override;
    XkReal Eval(const XkReal& dividend, const XkReal& divisor) const override;
    XkInteger Eval(XkInteger dividend, XkInteger divisor) const override;
};
using ModFun = RemModFun<39>;
using RemFun = RemModFun<38>;

// The function of the type "integer": a real rounded half away from zero.
class IntFun : public TabledFun
{
public:
    explicit IntFun(XkModel& model)
        : TabledFun(model, 43)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "abs" ("absolute"): a function that may also be written as a prefix
// operator without brackets. A real keeps its type and unit; a mixed value
// that holds numbers only is taken as their kind.
class AbsFun : public TabledFun
{
public:
    explicit AbsFun(XkModel& model)
        : TabledFun(model, AbsId)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "sign", "even", "odd", "is even" and "is odd": one integer or real
// argument, each kind with its operation and its element rule
// (XkScalarOps.h). A real needs a normal unit, which the result drops.
class NumberRuleFun : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// Postfix "!" and "!!" ("‼"): the factorial and the double factorial of an
// integer, as a real.
class FactorialFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "gamma" and "log gamma" of a unitless real (an integer is promoted).
class GammaFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "combin" and "permut" of two integers n and k, as a real.
class CombinPermutFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "volatile": its argument, scalar or whole array, unchanged but never
// constant, so nothing computed from it folds while compiling.
class VolatileFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

using SignFun = Tabled<41, NumberRuleFun>;
using EvenFun = Tabled<45, NumberRuleFun>;
using OddFun = Tabled<46, NumberRuleFun>;
using IsEvenFun = Tabled<47, NumberRuleFun>;
using IsOddFun = Tabled<48, NumberRuleFun>;
using CombinFun = Tabled<56, CombinPermutFunBase>;
using FactFun = Tabled<58, FactorialFunBase>;
using FactDoubleFun = Tabled<59, FactorialFunBase>;
using LogGammaFun = Tabled<234, GammaFunBase>;
using PermutFun = Tabled<254, CombinPermutFunBase>;
using GammaFun = Tabled<332, GammaFunBase>;
using VolatileFun = Tabled<415, VolatileFunBase>;

} // namespace XkModFun

