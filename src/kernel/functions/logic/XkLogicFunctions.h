// The comparison operators, the Kronecker delta and the step function, the
// conditional "if", "select era" and the logical operators of the
// expression language: fixity, precedence and argument counts as the
// parser asks for them, and their compile steps. Constant operands fold at
// compile time with the rule of the run-time operation; other operands
// compile to the typed operations of XkComparisonOps.h and
// XkConditionalOps.h.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/values/XkValue.h"

namespace XkModFun {

// ---- Comparisons --------------------------------------------------------------------

// The six comparisons. Two operands of the same kind (an integer meets a
// real as a real, an error meets any kind) compare element by element as
// three-valued logicals; a comparison with the built-in variable time tests
// the current step's time window, one with a type tests set membership.
class Helper_ComparisonFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsInfix() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 4; }
    bool HasVectorOp() const override { return true; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The relation, as the values number it.
    virtual XkValue::CompareFunIndex FunIdx() const = 0;

    // The result of two operands checked for the operation: a constant when
    // neither carries code, else their code and the operation's entry with
    // the relation byte (and the result storage of an array shape).
    static Parameter GenerateCmpCode(const Parameter& left, const Parameter& right, const XkSourceLocation& location,
        Operation operation, XkValue::CompareFunIndex relation, unsigned vectorMask);

private:
    Parameter CompareTime(XkDefinition& definition, Parameter other, bool timeLeft) const;
    Parameter CompareTypes(XkDefinition& definition, Parameter& left, Parameter& right,
        const XkSourceLocation& location) const;
};

// "=" and "<" bind at 4, the other four at 5.
template <int Id, XkValue::CompareFunIndex Index, int Binding, int Help>
class ComparisonOperator : public Helper_ComparisonFun
{
public:
    explicit ComparisonOperator(XkModel& model)
        : Helper_ComparisonFun(model, Id)
    { }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override
    {
        return Binding;
    }
    int HelpID() const override { return Help; }
    XkValue::CompareFunIndex FunIdx() const override { return Index; }
};

using EqualFun = ComparisonOperator<114, XkValue::EqualFun, 4, 10029>;
using UnequalFun = ComparisonOperator<115, XkValue::NotEqualFun, 5, 10110>;
using LessFun = ComparisonOperator<116, XkValue::LessThanFun, 4, 10111>;
using LessOrEqualFun = ComparisonOperator<117, XkValue::LessThanOrEqualFun, 5, 10112>;
using GreaterFun = ComparisonOperator<118, XkValue::GreaterThanFun, 5, 10113>;
using GreaterOrEqualFun = ComparisonOperator<119, XkValue::GreaterThanOrEqualFun, 5, 10114>;

// "delta" (a = b) and "gestep" (a >= b) as integers 1, 0 or indefinite; with
// one argument the second is the zero of the first one's kind.
class DeltaFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 2; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // True for gestep.
    virtual bool IsStep() const = 0;
};

class DeltaFun : public DeltaFunBase
{
public:
    explicit DeltaFun(XkModel& model)
        : DeltaFunBase(model, 122)
    { }
    int HelpID() const override { return 10241; }
    bool IsStep() const override { return false; }
};

class GEStepFun : public DeltaFunBase
{
public:
    explicit GEStepFun(XkModel& model)
        : DeltaFunBase(model, 121)
    { }
    int HelpID() const override { return 10242; }
    bool IsStep() const override { return true; }
};

// ---- Conditionals --------------------------------------------------------------------

// if(cond, whentrue, whenfalse, whenerror), also "if" cond "then" x "else"
// y "except" z. A scalar condition jumps to the one branch that runs; an
// array condition chooses element by element among branches that all ran.
// A call whose arguments are all constants is the selected constant.
class IfFun : public XkBuiltInFunction
{
public:
    explicit IfFun(XkModel& model)
        : XkBuiltInFunction(model, IfId)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 4; }
    bool HasVectorOp() const override { return true; }
    int HelpID() const override { return 10123; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "select era"(historical_value, future_value): the first argument before
// the first future step of a run, the second from it on. Never folded.
class SelectEraFun : public XkBuiltInFunction
{
public:
    explicit SelectEraFun(XkModel& model)
        : XkBuiltInFunction(model, 409)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    bool HasVectorOp() const override { return true; }
    int HelpID() const override { return 10757; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// ---- Logic -------------------------------------------------------------------------------

// "and", "or" and "exclusive or": between two operands, or called with up to
// 255 arguments, or with one array whose elements they reduce. Every
// argument is evaluated; nothing short-circuits.
class AndOrFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsInfix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 255; }
    bool HasVectorOp() const override { return true; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual XkValue::AndOrFunIndex FunIdx() const = 0;
};

template <int Id, XkValue::AndOrFunIndex Index, int Binding, int Help>
class LogicalOperator : public AndOrFunBase
{
public:
    explicit LogicalOperator(XkModel& model)
        : AndOrFunBase(model, Id)
    { }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override
    {
        return Binding;
    }
    int HelpID() const override { return Help; }
    XkValue::AndOrFunIndex FunIdx() const override { return Index; }
};

using AndFun = LogicalOperator<124, XkValue::AndFun, 2, 10243>;
using OrFun = LogicalOperator<126, XkValue::OrFun, 1, 10244>;
using XOrFun = LogicalOperator<127, XkValue::XOrFun, 1, 10245>;

// Prefix "not": binds looser than the comparisons, so not x = y is
// not (x = y).
class NotFun : public XkBuiltInFunction
{
public:
    explicit NotFun(XkModel& model)
        : XkBuiltInFunction(model, NotId)
    { }
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    bool HasVectorOp() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 3; }
    int HelpID() const override { return 10246; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
