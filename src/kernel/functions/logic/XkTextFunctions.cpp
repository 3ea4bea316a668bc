// The text functions: their rules, compile steps and run-time operations.
#include "kernel/functions/logic/XkTextFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkStringType.h"

#include <QRegularExpression>
#include <new>

namespace {

// A three-valued test passes only when it holds.
bool TextHolds(XkLogical answer)
{
    return int(answer) == int(XkLogical::True);
}

bool TextPositive(XkInteger n)
{
    return TextHolds(XkInteger::HardIsGt(int(n), 0));
}

bool TextNonNegative(XkInteger n)
{
    return TextHolds(XkInteger::HardIsGtEq(int(n), 0));
}

// The pattern of "search" as a regular expression.
QString TextSearchExpression(const QString& pattern)
{
    QString expression;
    expression.reserve(pattern.size() * 2);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'*') {
            expression += QStringLiteral(".*");
        } else if (c == u'?') {
            expression += u'.';
        } else if (c == u'~' && i + 1 < pattern.size()) {
            expression += u'\\';
            expression += pattern.at(++i);
        } else {
            expression += c;
        }
    }
    return expression;
}

// A text argument must be a text, an integer argument an integer; nothing
// is converted.
void TextVerifyText(const XkFunction::Parameter& argument)
{
    if (XkMathCompile::ArithFamily(argument) != StringFamily)
        ThrowStringExpected(argument->Location);
}

void TextVerifyInteger(const XkFunction::Parameter& argument)
{
    if (XkMathCompile::ArithFamily(argument) != IntegerFamily)
        ThrowIntegerExpected(argument->Location);
}

// Checks the arguments in order: 't' a text, 'i' an integer.
void TextVerify(const XkFunction::Parameters& parameters, const char* kinds)
{
    for (int i = 0; i < parameters.size(); ++i) {
        if (kinds[i] == 't')
            TextVerifyText(parameters[i]);
        else
            TextVerifyInteger(parameters[i]);
    }
}

QString TextAt(const XkFunction::Parameters& parameters, int index)
{
    QString text;
    parameters.ValueAt(index, text);
    return text;
}

// An omitted integer argument takes its default.
XkInteger TextIntegerAt(const XkFunction::Parameters& parameters, int index, XkInteger omitted = XkInteger(1))
{
    if (index >= parameters.size())
        return omitted;
    XkInteger n;
    parameters.ValueAt(index, n);
    return n;
}

// The result: a constant when every argument is one, else the arguments'
// code, the pushes of omitted defaults and the operation.
template <class R>
XkFunction::Parameter TextResult(const XkSourceLocation& location, const XkFunction::Parameters& parameters,
    const R& result, XkFunction::Operation operation, int defaults)
{
    if (parameters.Constant())
        return XkFunction::Parameter(location, result);
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    for (const XkFunction::Parameter& argument : parameters)
        *code += argument->Code();
    for (int i = 0; i < defaults; ++i) {
        *code += LiteralValOp<XkInteger>;
        *code += int32_t(1);
    }
    *code += operation;
    XkValue prototype;
    if constexpr (std::is_same_v<R, QString>)
        prototype = XkStringType::NativeBase()->CreateValue(result);
    else
        prototype = XkIntegerType::NativeBase()->CreateValue(result);
    XkFunction::Parameter node(location, prototype);
    node->PropertyBits = 0;
    for (const XkFunction::Parameter& argument : parameters) {
        node->PropertyBits |= argument->PropertyBits;
        node->SourceChunks.unite(argument->SourceChunks);
    }
    node.SetCode(code);
    return node;
}

} // namespace

// ---- Rules ----------------------------------------------------------------------------------

QString XkTextRules::Proper(const QString& text)
{
    QString result = text;
    bool afterLetter = false;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.unicode() == 0)
            break;
        const bool letter = c.isLetter();
        if (letter && !afterLetter)
            result[i] = c.toUpper();
        afterLetter = letter;
    }
    return result;
}

QString XkTextRules::Clean(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() == 0)
            break;
        if (c.isPrint())
            result += c;
    }
    return result;
}

QString XkTextRules::Left(const QString& text, XkInteger count)
{
    // An empty count passes as 0 but is handed on as its (negative) code,
    // for which the whole text is kept.
    return TextNonNegative(count) ? text.left(int(count)) : QString();
}

QString XkTextRules::Right(const QString& text, XkInteger count)
{
    return TextNonNegative(count) ? text.right(int(count)) : QString();
}

QString XkTextRules::Repeat(const QString& text, XkInteger count)
{
    if (!TextPositive(count) || text.isEmpty())
        return QString();
    const qint64 length = qint64(text.size()) * qint64(int(count));
    if (length > qint64(XkElementCode::Maximum))
        return QString();
    QString result;
    try {
        result.reserve(qsizetype(length));
    } catch (const std::bad_alloc&) {
        return QString();
    }
    for (int i = 0; i < int(count); ++i)
        result += text;
    return result;
}

QString XkTextRules::Mid(const QString& text, XkInteger position, XkInteger length)
{
    if (!TextPositive(position) || !TextNonNegative(length))
        return QString();
    const qsizetype from = qsizetype(int(position)) - 1;
    if (from >= text.size())
        return QString();
    // An empty length is a negative code: the rest of the text.
    const qsizetype count = int(length) < 0 ? text.size() - from : std::min<qsizetype>(int(length), text.size() - from);
    return text.mid(from, count);
}

XkInteger XkTextRules::Find(const QString& part, const QString& text, XkInteger position)
{
    if (!TextPositive(position))
        return XkInteger::Indefinite;
    const qsizetype found = text.indexOf(part, qsizetype(int(position)) - 1, Qt::CaseSensitive);
    return found < 0 ? XkInteger::Indefinite : XkInteger(int(found + 1));
}

XkInteger XkTextRules::Search(const QString& pattern, const QString& text, XkInteger position)
{
    if (!TextPositive(position))
        return XkInteger::Indefinite;
    const qsizetype from = qsizetype(int(position)) - 1;
    if (from > text.size())
        return XkInteger::Indefinite;
    const QRegularExpression expression(TextSearchExpression(pattern), QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return XkInteger::Indefinite;
    const QRegularExpressionMatch match = expression.match(text, from);
    return match.hasMatch() ? XkInteger(int(match.capturedStart() + 1)) : XkInteger::Indefinite;
}

QString XkTextRules::Replace(const QString& text, XkInteger position, XkInteger length, const QString& replacement)
{
    if (!TextPositive(position) || !TextNonNegative(length))
        return QString();
    const qsizetype from = qsizetype(int(position)) - 1;
    if (from > text.size())
        return text;
    const qsizetype count = int(length) == XkElementCode::Empty
        ? 0
        : std::min<qsizetype>(int(length), text.size() - from);
    QString result = text;
    return result.replace(from, count, replacement);
}

QString XkTextRules::Substitute(const QString& text, const QString& old, const QString& replacement)
{
    if (old.isEmpty())
        return QString();
    QString result = text;
    return result.replace(old, replacement, Qt::CaseSensitive);
}

QString XkTextRules::Substitute(
    const QString& text, const QString& old, const QString& replacement, XkInteger instance)
{
    if (old.isEmpty())
        return QString();
    if (int(instance) == 0 || int(instance) == XkElementCode::Empty)
        return Substitute(text, old, replacement);
    if (!TextPositive(instance))
        return QString();
    qsizetype found = -old.size();
    for (int k = 0; k < int(instance); ++k) {
        found = text.indexOf(old, found + old.size(), Qt::CaseSensitive);
        if (found < 0)
            return text;
    }
    QString result = text;
    return result.replace(found, old.size(), replacement);
}

QString XkTextRules::Char(XkInteger code)
{
    if (!TextPositive(code))
        return QString();
    return QString(QChar(char16_t(unsigned(int(code)) % 65536u)));
}

// ---- Compile steps ----------------------------------------------------------------------

XkFunction::Parameter XkModFun::TextFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "t");
    return TextResult(XkMathCompile::ArithSpan(location, parameters[0]), parameters, Eval(TextAt(parameters, 0)), Op(), 0);
}

XkFunction::Parameter XkModFun::CodeFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "t");
    return TextResult(XkMathCompile::ArithSpan(location, parameters[0]), parameters, Eval(TextAt(parameters, 0)), Op(), 0);
}

XkFunction::Parameter XkModFun::LeftFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "ti");
    const QString result = Eval(TextAt(parameters, 0), TextIntegerAt(parameters, 1));
    return TextResult(location, parameters, result, Op(), 2 - int(parameters.size()));
}

XkFunction::Parameter XkModFun::FindFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "tti");
    const XkInteger result = Eval(TextAt(parameters, 0), TextAt(parameters, 1), TextIntegerAt(parameters, 2));
    return TextResult(location, parameters, result, Op(), 3 - int(parameters.size()));
}

XkFunction::Parameter XkModFun::MidFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "tii");
    const QString result
        = XkTextRules::Mid(TextAt(parameters, 0), TextIntegerAt(parameters, 1), TextIntegerAt(parameters, 2));
    return TextResult(location, parameters, result, MidOp, 3 - int(parameters.size()));
}

XkFunction::Parameter XkModFun::ReplaceFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "tiit");
    const QString result = XkTextRules::Replace(
        TextAt(parameters, 0), TextIntegerAt(parameters, 1), TextIntegerAt(parameters, 2), TextAt(parameters, 3));
    return TextResult(location, parameters, result, ReplaceOp, 0);
}

XkFunction::Parameter XkModFun::SubstituteFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "ttti");
    const bool all = parameters.size() == 3;
    const QString text = TextAt(parameters, 0);
    const QString old = TextAt(parameters, 1);
    const QString replacement = TextAt(parameters, 2);
    const QString result = all ? XkTextRules::Substitute(text, old, replacement)
                               : XkTextRules::Substitute(text, old, replacement, TextIntegerAt(parameters, 3));
    return TextResult(location, parameters, result, all ? SubstituteAllOp : SubstituteOp, 0);
}

XkFunction::Parameter XkModFun::CharFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    TextVerify(parameters, "i");
    return TextResult(XkMathCompile::ArithSpan(location, parameters[0]), parameters,
        XkTextRules::Char(TextIntegerAt(parameters, 0)), CharOp, 0);
}

// ---- Typed operations ----------------------------------------------------------------------

namespace {

XkInteger TextPopInteger(XkFunction::RuntimeContext& context)
{
    return XkInteger(context.integerStack.Pop());
}

template <class Rule> int32_t TextOnTop(XkFunction::RuntimeContext& context, Rule rule)
{
    const QString text = context.PopString();
    context.PushText(rule(text));
    return 8;
}

} // namespace

int32_t LowerOp(XkFunction::RuntimeContext& context)
{
    return TextOnTop(context, [](const QString& t) { return t.toLower(); });
}

int32_t UpperOp(XkFunction::RuntimeContext& context)
{
    return TextOnTop(context, [](const QString& t) { return t.toUpper(); });
}

int32_t ProperOp(XkFunction::RuntimeContext& context)
{
    return TextOnTop(context, XkTextRules::Proper);
}

int32_t TrimOp(XkFunction::RuntimeContext& context)
{
    return TextOnTop(context, [](const QString& t) { return t.simplified(); });
}

int32_t CleanOp(XkFunction::RuntimeContext& context)
{
    return TextOnTop(context, XkTextRules::Clean);
}

int32_t CodeOp(XkFunction::RuntimeContext& context)
{
    const QString text = context.PopString();
    context.integerStack.Push(text.isEmpty() ? 0 : int(text.at(0).unicode()));
    return 8;
}

int32_t LenOp(XkFunction::RuntimeContext& context)
{
    const QString text = context.PopString();
    context.integerStack.Push(int(text.size()));
    return 8;
}

int32_t LeftOp(XkFunction::RuntimeContext& context)
{
    const XkInteger count = TextPopInteger(context);
    return TextOnTop(context, [count](const QString& t) { return XkTextRules::Left(t, count); });
}

int32_t RightOp(XkFunction::RuntimeContext& context)
{
    const XkInteger count = TextPopInteger(context);
    return TextOnTop(context, [count](const QString& t) { return XkTextRules::Right(t, count); });
}

int32_t ReptOp(XkFunction::RuntimeContext& context)
{
    const XkInteger count = TextPopInteger(context);
    return TextOnTop(context, [count](const QString& t) { return XkTextRules::Repeat(t, count); });
}

int32_t MidOp(XkFunction::RuntimeContext& context)
{
    const XkInteger length = TextPopInteger(context);
    const XkInteger position = TextPopInteger(context);
    return TextOnTop(context, [&](const QString& t) { return XkTextRules::Mid(t, position, length); });
}

int32_t FindOp(XkFunction::RuntimeContext& context)
{
    const XkInteger position = TextPopInteger(context);
    const QString text = context.PopString();
    const QString part = context.PopString();
    context.integerStack.Push(int(XkTextRules::Find(part, text, position)));
    return 8;
}

int32_t SearchOp(XkFunction::RuntimeContext& context)
{
    const XkInteger position = TextPopInteger(context);
    const QString text = context.PopString();
    const QString pattern = context.PopString();
    context.integerStack.Push(int(XkTextRules::Search(pattern, text, position)));
    return 8;
}

int32_t ReplaceOp(XkFunction::RuntimeContext& context)
{
    const QString replacement = context.PopString();
    const XkInteger length = TextPopInteger(context);
    const XkInteger position = TextPopInteger(context);
    return TextOnTop(
        context, [&](const QString& t) { return XkTextRules::Replace(t, position, length, replacement); });
}

int32_t SubstituteAllOp(XkFunction::RuntimeContext& context)
{
    const QString replacement = context.PopString();
    const QString old = context.PopString();
    return TextOnTop(context, [&](const QString& t) { return XkTextRules::Substitute(t, old, replacement); });
}

int32_t SubstituteOp(XkFunction::RuntimeContext& context)
{
    const XkInteger instance = TextPopInteger(context);
    const QString replacement = context.PopString();
    const QString old = context.PopString();
    return TextOnTop(
        context, [&](const QString& t) { return XkTextRules::Substitute(t, old, replacement, instance); });
}

int32_t CharOp(XkFunction::RuntimeContext& context)
{
    context.PushText(XkTextRules::Char(TextPopInteger(context)));
    return 8;
}
