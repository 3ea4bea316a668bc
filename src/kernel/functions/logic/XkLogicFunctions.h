// The comparison and logical operators and the conditional "if" of the
// expression language: fixity, precedence and associativity as the parser
// asks for them, and their compilation for scalars. Constant operands fold
// at compile time; other operands compile to the operations declared at the
// end, which leave logical codes on the integer stack.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// A comparison of two reals or two integers (an integer meets a real as a
// real). "=" and "<" bind one level below the other four.
class ComparisonFun : public XkBuiltInFunction
{
public:
    enum Relation
    {
        Equal,
        Unequal,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
    };
    ComparisonFun(XkModel& model, int id, Relation relation)
        : XkBuiltInFunction(model, id)
        , m_Relation(relation)
    { }
    bool IsInfix() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override
    {
        return m_Relation == Equal || m_Relation == Less ? 4 : 5;
    }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    Relation m_Relation;
};

// "and", "or", "xor" over three-valued logicals.
class LogicalFun : public XkBuiltInFunction
{
public:
    enum Connective
    {
        And,
        Or,
        XOr,
    };
    LogicalFun(XkModel& model, int id, Connective connective)
        : XkBuiltInFunction(model, id)
        , m_Connective(connective)
    { }
    bool IsInfix() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override
    {
        return m_Connective == And ? 2 : 1;
    }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    Connective m_Connective;
};

// Prefix "not": binds looser than the comparisons, so not x = y is
// not (x = y).
class NotFun : public XkBuiltInFunction
{
public:
    explicit NotFun(XkModel& model)
        : XkBuiltInFunction(model, NotId)
    { }
    bool IsPrefix() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 3; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "if" condition "then" x "else" y ["except" z], or if(condition, x, y).
// Without an else branch the result is the empty value of the then branch's
// kind. The exception branch is compiled (its errors reported) and otherwise
// left aside until run-time errors join the element kinds.
class IfFun : public XkBuiltInFunction
{
public:
    explicit IfFun(XkModel& model)
        : XkBuiltInFunction(model, IfId)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 4; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

// ---- Typed operations ------------------------------------------------------------
// T is XkReal or XkInteger; pop the right operand, then the left, push the
// logical code of the relation (8 bytes). An empty or indefinite operand
// gives the indefinite logical.
template <class T> int32_t IsEqOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsNeOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsLtOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsLtEqOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsGtOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsGtEqOp(XkFunction::RuntimeContext& context);
// Three-valued logic on logical codes (8 bytes each).
int32_t AndLogicalOp(XkFunction::RuntimeContext& context);
int32_t OrLogicalOp(XkFunction::RuntimeContext& context);
int32_t XOrLogicalOp(XkFunction::RuntimeContext& context);
int32_t NotLogicalOp(XkFunction::RuntimeContext& context);
// Pops a logical; unless it is true, jumps forward by the int32 operand
// (counted from the end of this 12-byte entry).
int32_t IfFalseJumpOp(XkFunction::RuntimeContext& context);
// Jumps forward by the int32 operand (counted from the end of the entry).
int32_t JumpOp(XkFunction::RuntimeContext& context);
