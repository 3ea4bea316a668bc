// The special-value constants "empty", "indefinite" and "infinity", the
// special-value predicates ("is empty", "is null", ...), the kind predicates
// ("is logical", "is number", ...), "is na" and "error type". Most of their
// work is done at compile time: the constants always fold, the kind
// predicates decide from the argument's type unless it is mixed, and every
// predicate folds over a constant argument. What is left for run time is one
// operation that pops the argument and pushes a logical (or integer) code.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// ---- Constants -----------------------------------------------------------------------
// The special value of the type of the optional argument (a unit, a type, a
// named type or object, or any value); without an argument, the error
// type's (for "infinity" the plain integer's plus infinity). The argument
// is handed over as written and only its type counts: no code remains.
class SpecialValueFunBase : public XkBuiltInFunction
{
public:
    enum Special
    {
        EmptySpecial,
        IndefiniteSpecial,
        InfinitySpecial,
    };

    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 0; }
    unsigned MaxParCount() const override { return 1; }
    bool PreloadVariables() const override { return false; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual Special Which() const = 0;
};

template <int Id, SpecialValueFunBase::Special S, int Help> class SpecialValueFun : public SpecialValueFunBase
{
public:
    explicit SpecialValueFun(XkModel& model)
        : SpecialValueFunBase(model, Id)
    { }
    int HelpID() const override { return Help; }
    Special Which() const override { return S; }
};

using EmptyFun = SpecialValueFun<154, SpecialValueFunBase::EmptySpecial, 10262>;
using IndefiniteFun = SpecialValueFun<156, SpecialValueFunBase::IndefiniteSpecial, 10263>;
using InfinityFun = SpecialValueFun<155, SpecialValueFunBase::InfinitySpecial, 10264>;

// ---- Special-value predicates -------------------------------------------------------
enum class XkSpecialPredicate
{
    Empty,
    Null,
    Normal,
    Finite,
    Indefinite,
    Infinity,
};

// Tests one element for a special value; "is empty" and "is null" stand
// only before their operand, the others are also called with parentheses.
class SpecialPredicateFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual XkSpecialPredicate Which() const = 0;
};

template <int Id, XkSpecialPredicate P, bool PrefixOnly, int Help>
class SpecialPredicateFun : public SpecialPredicateFunBase
{
public:
    explicit SpecialPredicateFun(XkModel& model)
        : SpecialPredicateFunBase(model, Id)
    { }
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return !PrefixOnly; }
    int HelpID() const override { return Help; }
    XkSpecialPredicate Which() const override { return P; }
};

using IsEmptyFun = SpecialPredicateFun<149, XkSpecialPredicate::Empty, true, 10255>;
using IsNullFun = SpecialPredicateFun<414, XkSpecialPredicate::Null, true, 10761>;
using IsNormalFun = SpecialPredicateFun<151, XkSpecialPredicate::Normal, false, 10258>;
using IsFiniteFun = SpecialPredicateFun<150, XkSpecialPredicate::Finite, false, 10257>;
using IsIndefiniteFun = SpecialPredicateFun<153, XkSpecialPredicate::Indefinite, false, 10256>;
using IsInfinityFun = SpecialPredicateFun<152, XkSpecialPredicate::Infinity, false, 10259>;

// ---- Kind predicates, "is na" and "error type" -----------------------------------------
enum class XkKindPredicate
{
    Logical,
    Number,
    Integer,
    Real,
    List,
    Text,
    NonText,
    Error,
    Na,
    ErrorType,
};

// Decides from the argument's type; only a mixed argument computed at run
// time leaves an operation that looks at the element's own type.
class KindPredicateFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual XkKindPredicate Which() const = 0;
};

template <int Id, XkKindPredicate P, int Help> class KindPredicateFun : public KindPredicateFunBase
{
public:
    explicit KindPredicateFun(XkModel& model)
        : KindPredicateFunBase(model, Id)
    { }
    int HelpID() const override { return Help; }
    XkKindPredicate Which() const override { return P; }
};

using IsLogicalFun = KindPredicateFun<319, XkKindPredicate::Logical, 10362>;
using IsNumberFun = KindPredicateFun<320, XkKindPredicate::Number, 10363>;
using IsIntegerFun = KindPredicateFun<329, XkKindPredicate::Integer, 10404>;
using IsRealFun = KindPredicateFun<330, XkKindPredicate::Real, 10405>;
using IsListFun = KindPredicateFun<331, XkKindPredicate::List, 10406>;
using IsTextFun = KindPredicateFun<321, XkKindPredicate::Text, 10364>;
using IsNonTextFun = KindPredicateFun<322, XkKindPredicate::NonText, 10365>;
using IsErrorFun = KindPredicateFun<324, XkKindPredicate::Error, 10367>;
using IsNaFun = KindPredicateFun<326, XkKindPredicate::Na, 10369>;
using ErrorTypeFun = KindPredicateFun<327, XkKindPredicate::ErrorType, 10370>;

} // namespace XkModFun

// The type an argument handed over as written stands for: a unit the real
// type in it (the normal form for a unit in normal form), a named type or a
// type that type, a named object the list-subrange type it defines (none:
// the compile error missing, at the argument), a value, variable or index
// its type (a value without one: the mixed type).
XkConstPtr<XkType> XkArgumentType(const XkFunction::Parameter& argument, const char* missing);

// ---- Element rules ------------------------------------------------------------------------
// The answer of a special-value predicate for one element, as a logical
// code; the same rule folds constants and runs in the operations. T: the
// code kinds (XkInteger, XkEnumeration, XkLogical, XkError), XkReal,
// QString and XkValue (a mixed element, null when empty).
template <class T> int XkSpecialPredicateAnswer(XkModFun::XkSpecialPredicate predicate, const T& element);
// The answer of a kind predicate for a mixed element (null when empty); for
// "error type" the integer code.
int XkKindPredicateAnswer(XkModFun::XkKindPredicate predicate, const XkValue& element);
// "error type" of an error code: the code plus one, empty for the empty and
// the indefinite error.
int XkErrorTypeOf(int code);

// ---- Typed operations ----------------------------------------------------------------------
// Every entry is the operation alone (8 bytes): pop the element from the
// kind's stack (mixed: the value stack, error codes: the integer stack) and
// push a logical code ("error type": an integer) on the integer stack.
template <class T> int32_t IsEmptyOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsNullOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsNormalOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsFiniteOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsIndefiniteOp(XkFunction::RuntimeContext& context);
template <class T> int32_t IsInfinityOp(XkFunction::RuntimeContext& context);
int32_t IsLogicalOp(XkFunction::RuntimeContext& context);
int32_t IsNumberOp(XkFunction::RuntimeContext& context);
int32_t IsIntegerOp(XkFunction::RuntimeContext& context);
int32_t IsRealOp(XkFunction::RuntimeContext& context);
int32_t IsListOp(XkFunction::RuntimeContext& context);
int32_t IsTextOp(XkFunction::RuntimeContext& context);
int32_t IsNonTextOp(XkFunction::RuntimeContext& context);
int32_t IsErrorOp(XkFunction::RuntimeContext& context);
int32_t IsMixedNaOp(XkFunction::RuntimeContext& context);
int32_t MixedErrorTypeOp(XkFunction::RuntimeContext& context);
int32_t IsNaOp(XkFunction::RuntimeContext& context);
int32_t ErrorTypeOp(XkFunction::RuntimeContext& context);
