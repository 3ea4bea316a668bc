// The text functions of the expression language: case conversion, trimming
// and cleaning, parts of a text, searching, replacing, repeating, and the
// conversion between characters and their codes. Texts are UTF-16;
// positions and lengths count code units from 1. Out-of-range positions and
// counts give the empty text or the indefinite integer, never an error at
// run time. A call whose arguments are all constants folds with the rule
// its run-time operation uses.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

#include <QString>

// ---- Typed operations ----------------------------------------------------------------------
// Every entry is the operation alone (8 bytes). Arguments are popped last
// first: texts from the text stack, integers from the integer stack; the
// result is pushed on the stack of its kind.
int32_t LowerOp(XkFunction::RuntimeContext& context);
int32_t UpperOp(XkFunction::RuntimeContext& context);
int32_t ProperOp(XkFunction::RuntimeContext& context);
int32_t TrimOp(XkFunction::RuntimeContext& context);
int32_t CleanOp(XkFunction::RuntimeContext& context);
int32_t CodeOp(XkFunction::RuntimeContext& context);
int32_t LenOp(XkFunction::RuntimeContext& context);
int32_t LeftOp(XkFunction::RuntimeContext& context);
int32_t RightOp(XkFunction::RuntimeContext& context);
int32_t ReptOp(XkFunction::RuntimeContext& context);
int32_t MidOp(XkFunction::RuntimeContext& context);
int32_t FindOp(XkFunction::RuntimeContext& context);
int32_t SearchOp(XkFunction::RuntimeContext& context);
int32_t ReplaceOp(XkFunction::RuntimeContext& context);
int32_t SubstituteAllOp(XkFunction::RuntimeContext& context);
int32_t SubstituteOp(XkFunction::RuntimeContext& context);
int32_t CharOp(XkFunction::RuntimeContext& context);

// The rules shared by folding and the run-time operations. Integer
// arguments are element codes; their range tests are three-valued (empty
// counts as 0, indefinite never passes).
namespace XkTextRules {
QString Proper(const QString& text);
QString Clean(const QString& text);
QString Left(const QString& text, XkInteger count);
QString Right(const QString& text, XkInteger count);
// The empty text beyond the largest text the expression language measures
// (a length must be an integer).
QString Repeat(const QString& text, XkInteger count);
QString Mid(const QString& text, XkInteger position, XkInteger length);
XkInteger Find(const QString& part, const QString& text, XkInteger position);
// "*" any run of characters, "?" any one, "~" makes the next character
// itself; every other character keeps its regular-expression meaning.
// Without regard to case.
XkInteger Search(const QString& pattern, const QString& text, XkInteger position);
QString Replace(const QString& text, XkInteger position, XkInteger length, const QString& replacement);
QString Substitute(const QString& text, const QString& old, const QString& replacement);
QString Substitute(const QString& text, const QString& old, const QString& replacement, XkInteger instance);
QString Char(XkInteger code);
} // namespace XkTextRules

namespace XkModFun {

// The one-argument text functions: lower, upper, proper, clean, trim.
class TextFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual QString Eval(const QString& text) const = 0;
    virtual Operation Op() const = 0;
};

// code and length: a text to an integer.
class CodeFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual XkInteger Eval(const QString& text) const = 0;
    virtual Operation Op() const = 0;
};

// left, right and repeat: a text and a count (default 1).
class LeftFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 2; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual QString Eval(const QString& text, XkInteger count) const = 0;
    virtual Operation Op() const = 0;
};

// find and search: what to look for, the text and the position to start
// at (default 1); the position found or indefinite.
class FindFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 3; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual XkInteger Eval(const QString& part, const QString& text, XkInteger position) const = 0;
    virtual Operation Op() const = 0;
};

template <class Base, int Id, int Help, bool Prefix> class TextFunction : public Base
{
public:
    explicit TextFunction(XkModel& model)
        : Base(model, Id)
    { }
    bool IsPrefix() const override { return Prefix; }
    int HelpID() const override { return Help; }
};

#define XK_TEXT_FUNCTION(Name, Base, Id, Help, Prefix, Signature, Rule, OperationName)                                     \
    class Name : public TextFunction<Base, Id, Help, Prefix>                                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        using TextFunction<Base, Id, Help, Prefix>::TextFunction;                                                      \
        Signature const override { return Rule; }                                                                      \
        XkFunction::Operation Op() const override { return OperationName; }                                                \
    };

XK_TEXT_FUNCTION(LowerFun, TextFunBase, 262, 10225, true, QString Eval(const QString& t), t.toLower(), LowerOp)
XK_TEXT_FUNCTION(UpperFun, TextFunBase, 263, 10224, true, QString Eval(const QString& t), t.toUpper(), UpperOp)
XK_TEXT_FUNCTION(ProperFun, TextFunBase, 264, 10226, true, QString Eval(const QString& t), XkTextRules::Proper(t),
    ProperOp)
XK_TEXT_FUNCTION(CleanFun, TextFunBase, 265, 10227, true, QString Eval(const QString& t), XkTextRules::Clean(t),
    CleanOp)
XK_TEXT_FUNCTION(TrimFun, TextFunBase, 266, 10228, true, QString Eval(const QString& t), t.simplified(), TrimOp)
XK_TEXT_FUNCTION(CodeFun, CodeFunBase, 275, 10240, true, XkInteger Eval(const QString& t),
    XkInteger(t.isEmpty() ? 0 : int(t.at(0).unicode())), CodeOp)
XK_TEXT_FUNCTION(LenFun, CodeFunBase, 276, 10236, true, XkInteger Eval(const QString& t), XkInteger(int(t.size())),
    LenOp)
XK_TEXT_FUNCTION(LeftFun, LeftFunBase, 267, 10229, false, QString Eval(const QString& t, XkInteger n),
    XkTextRules::Left(t, n), LeftOp)
XK_TEXT_FUNCTION(RightFun, LeftFunBase, 268, 10230, false, QString Eval(const QString& t, XkInteger n),
    XkTextRules::Right(t, n), RightOp)
XK_TEXT_FUNCTION(ReptFun, LeftFunBase, 277, 10237, false, QString Eval(const QString& t, XkInteger n),
    XkTextRules::Repeat(t, n), ReptOp)
XK_TEXT_FUNCTION(FindFun, FindFunBase, 270, 10232, false,
    XkInteger Eval(const QString& s, const QString& t, XkInteger p), XkTextRules::Find(s, t, p), FindOp)
XK_TEXT_FUNCTION(SearchFun, FindFunBase, 271, 10233, false,
    XkInteger Eval(const QString& s, const QString& t, XkInteger p), XkTextRules::Search(s, t, p), SearchOp)
#undef XK_TEXT_FUNCTION

// mid(t, pos [, len]), len defaulting to 1.
class MidFun : public XkBuiltInFunction
{
public:
    explicit MidFun(XkModel& model)
        : XkBuiltInFunction(model, MidId)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 3; }
    int HelpID() const override { return 10231; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// replace(t, pos, len, replacement).
class ReplaceFun : public XkBuiltInFunction
{
public:
    explicit ReplaceFun(XkModel& model)
        : XkBuiltInFunction(model, 272)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 4; }
    unsigned MaxParCount() const override { return 4; }
    int HelpID() const override { return 10234; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// substitute(t, old, new [, instance]): every occurrence, or the given one.
class SubstituteFun : public XkBuiltInFunction
{
public:
    explicit SubstituteFun(XkModel& model)
        : XkBuiltInFunction(model, 273)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 3; }
    unsigned MaxParCount() const override { return 4; }
    int HelpID() const override { return 10235; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// char(i): the one-character text of a code unit.
class CharFun : public XkBuiltInFunction
{
public:
    explicit CharFun(XkModel& model)
        : XkBuiltInFunction(model, 274)
    { }
    bool IsPrefix() const override { return true; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    int HelpID() const override { return 10239; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
