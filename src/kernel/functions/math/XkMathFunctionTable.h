// The class table of the operators and mathematical functions: for every
// function id what the object answers to the parser and the compiler
// (fixity, precedence, associativity, argument counts, whole-array
// operation, help topic). XkModFun::TabledFun
// answers from it, so each of these facts is stated once.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

#include <cstdint>

namespace XkModFun {

// Where a function may stand.
enum FunctionFixity : uint8_t
{
    PrefixFixity = 1, // before one operand, without brackets
    InfixFixity = 2, // between two operands
    PostfixFixity = 4, // after one operand
    CallFixity = 8, // written with a bracketed argument list
};

struct FunctionTraits
{
    int id;
    uint8_t fixity;
    // Precedence before an operand (prefix position) and in any other
    // position; larger binds tighter.
    int8_t prefixPrecedence;
    int8_t infixPrecedence;
    // 0 left, 1 right.
    int8_t associativity;
    uint8_t minParCount;
    uint8_t maxParCount;
    bool vectorOp;
    int helpTopic;
};

// The traits of a function id; null for an id the table does not hold.
const FunctionTraits* TraitsOf(int id);
// Every row, in id order.
const FunctionTraits* TraitsBegin();
const FunctionTraits* TraitsEnd();

// A function whose answers come from its row of the table. Its Compile
// refuses until the function's own compile step is built.
class TabledFun : public XkBuiltInFunction
{
public:
    // The id must have a row.
    TabledFun(XkModel& model, int id);

    const FunctionTraits& Traits() const { return *m_Traits; }

    int HelpID() const override { return m_Traits->helpTopic; }
    int Associativity() const override { return m_Traits->associativity; }
    bool IsPrefix() const override { return (m_Traits->fixity & PrefixFixity) != 0; }
    bool IsInfix() const override { return (m_Traits->fixity & InfixFixity) != 0; }
    bool IsPostfix() const override { return (m_Traits->fixity & PostfixFixity) != 0; }
    bool IsFunction() const override { return (m_Traits->fixity & CallFixity) != 0; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType position) const override
    {
        return position == XkFunctionSignatures::PrefixPosition ? m_Traits->prefixPrecedence
                                                                : m_Traits->infixPrecedence;
    }
    unsigned MinParCount() const override { return m_Traits->minParCount; }
    unsigned MaxParCount() const override { return m_Traits->maxParCount; }
    bool HasVectorOp() const override { return m_Traits->vectorOp; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    const FunctionTraits* m_Traits;
};

// A class of the table with its fixed id: class SinFun : public Tabled<80> {}.
template <int Id, class Base = TabledFun> class Tabled : public Base
{
public:
    static constexpr int c_Id = Id;
    explicit Tabled(XkModel& model)
        : Base(model, Id)
    { }
};

} // namespace XkModFun
