// XkNamedObject: typed text compiled and evaluated at once in the object's
// definition - values, time spans, typed scalars, type expressions and the
// value under the pointer.
#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkNamedVariable.h"

namespace {
using TypedTextParameter = XkFunction::Parameter;
using TypedTextNode = XkFunction::Parameter::RParameter;

// "+?" and "-?" may be written differently in a language; both spellings
// are compared exactly, blanks included.
bool TypedTextIsPlusInfinity(const QString& text)
{
    return text == XkLocaleInfo::PosInf() || text == QLatin1String("+?");
}
bool TypedTextIsMinusInfinity(const QString& text)
{
    return text == XkLocaleInfo::NegInf() || text == QLatin1String("-?");
}

// The value of one of the four special texts, else null.
XkValue TypedTextSpecial(const QString& text, const XkType& type)
{
    if (text.isEmpty())
        return type.CreateEmptyValue();
    if (text == QLatin1String("?"))
        return type.CreateIndefiniteValue();
    if (TypedTextIsPlusInfinity(text))
        return type.CreatePlusInfinityValue();
    if (TypedTextIsMinusInfinity(text))
        return type.CreateMinusInfinityValue();
    return XkValue();
}

// The text as tokens of the context's definition, up to and including the
// end token; lexer errors pass on.
XkTokens TypedTextTokens(XkNamedObject& context, const QString& text, const XkLocaleInfo& language, XkParserHints hints)
{
    XkParser parser(text, language, &context);
    XkTokens tokens(context.Definition());
    for (;;) {
        const XkToken token = parser.GetToken(hints);
        tokens.Append(token);
        if (token.Type() == XkToken::EndToken)
            return tokens;
    }
}

// Cell references are read only where the object's definitions use them.
XkParserHints TypedTextHints(const XkNamedObject& context)
{
    XkParserHints hints = XkParserHints(SignIsOperator) | RejectUnknown;
    if (context.CellReferences())
        hints |= CellReferences;
    return hints;
}

void TypedTextVerifyEnd(const XkToken* cursor)
{
    if (cursor->Type() != XkToken::EndToken)
        ThrowTextPastEnd(XkSourceLocation(*cursor));
}

bool TypedTextIsNumber(const XkToken& token)
{
    return token.Type() == XkToken::IntegerToken || token.Type() == XkToken::RealToken;
}

// A typed value is one expression: a number written right after another
// ("1 2") is text left over, not a product of the two, although the
// compiler joins other neighbouring operands ("2 km", "2 x") by
// multiplication.
void TypedTextVerifyNoAdjacentNumbers(const XkTokens& tokens)
{
    const QList<XkToken>& list = tokens.List();
    for (qsizetype i = 1; i < list.size(); ++i) {
        if (TypedTextIsNumber(list.at(i)) && TypedTextIsNumber(list.at(i - 1)))
            ThrowTextPastEnd(XkSourceLocation(list.at(i)));
    }
}

// One expression at the lowest precedence in a fresh scalar context,
// variables loaded, every token consumed and a constant value computed.
// scalar: a non-scalar (and a mixed value) is refused first.
TypedTextParameter TypedTextCompile(XkNamedObject& context, const XkTokens& tokens, bool scalar)
{
    XkDefinition& definition = context.Definition();
    TypedTextVerifyNoAdjacentNumbers(tokens);
    XkFunction::ExpressionDimensions dims(false, false);
    const XkToken* cursor = tokens.List().constData();
    TypedTextParameter node = XkFunction::GetExpr(dims, definition, cursor, 0);
    node->LoadIfVariable(dims, definition, XkFunction::LoadElement);
    if (scalar && !node->ConstValue.IsNull())
        node->VerifyScalarValue(true);
    TypedTextVerifyEnd(cursor);
    // A value that may change during a run (time, a level) has no value to
    // take now.
    if (node->PropertyBits & TypedTextNode::c_NonStaticBits)
        ThrowValueExpected(node->Location);
    node->VerifyValue();
    return node;
}
} // namespace

XkValue XkNamedObject::Evaluate(const XkTokens& tokens) const
{
    XkDefinition& definition = const_cast<XkNamedObject*>(this)->Definition();
    XkFunction::ExpressionDimensions dims(true, false);
    const XkToken* cursor = tokens.List().constData();
    TypedTextParameter node = XkFunction::GetExpr(dims, definition, cursor, 0);
    node->LoadIfVariable(dims, definition, XkFunction::LoadWholeArray);
    TypedTextVerifyEnd(cursor);
    if (node->ConstValue.IsNull())
        ThrowValueExpected(XkSourceLocation(tokens.List()));
    return node->ConstValue;
}

XkValue XkNamedObject::CompileTimeSpan(const QString& text, const XkLocaleInfo& language, const XkType& type)
{
    if (XkValue special = TypedTextSpecial(text, type); !special.IsNull())
        return special;
    try {
        const XkTokens tokens = TypedTextTokens(*this, text, language, XkParserHints(SignIsOperator) | RejectUnknown);
        TypedTextParameter node = TypedTextCompile(*this, tokens, true);
        const XkUnit unit = node->ConstValue->Type().Unit();
        if (unit.IsNull() || unit->IsPoint() || !unit->GetFactors().CompatibleTime())
            ThrowTimeSpanExpected(XkSourceLocation(tokens.List()));
        return node->ConstValue;
    } catch (const XkException& error) {
        throw XkException(error.Message());
    }
}

XkValue XkNamedObject::CompileScalar(
    const QString& text, const XkLocaleInfo& language, const XkType& type, bool& converted)
{
    converted = false;
    if (XkValue special = TypedTextSpecial(text, type); !special.IsNull())
        return special;
    try {
        const XkTokens tokens = TypedTextTokens(*this, text, language, TypedTextHints(*this));
        TypedTextParameter node = TypedTextCompile(*this, tokens, false);
        converted = node->HarmonizeAndVerifyCompatibleScalar(Definition(), type, true, true, true);
        return type.CreateValue(node->ConstValue->ValueElement());
    } catch (const XkException& error) {
        throw XkUserException(error.Message());
    }
}

XkValue XkNamedObject::CompileScalar(const QString& text, const XkLocaleInfo& language, const XkType& type)
{
    bool converted = false;
    return CompileScalar(text, language, type, converted);
}

XkValue XkNamedObject::CompileScalar(const QString& text, const XkLocaleInfo& language)
{
    if (XkValue special = TypedTextSpecial(text, *XkRealType::NativeBase()); !special.IsNull())
        return special;
    try {
        const XkTokens tokens = TypedTextTokens(*this, text, language, XkParserHints(SignIsOperator) | RejectUnknown);
        return TypedTextCompile(*this, tokens, false)->ConstValue;
    } catch (const XkException& error) {
        throw XkUserException(error.Message());
    }
}

XkConstPtr<XkType> XkNamedObject::CompileTypeExpression(const QString& text, const XkLocaleInfo& language)
{
    // Reserved words of the type expression: "[" and "subset".
    constexpr int leftBracket = 4;
    constexpr int subset = 52;
    try {
        const XkParserHints hints = XkParserHints(SignIsOperator) | RejectUnknown;
        XkParser parser(text, language, this);
        XkTokens tokens(Definition());
        XkToken token = parser.GetToken(hints);
        if (XkTokens::KeywordId(token) == subset) {
            // "subset" is not kept: the list alone denotes the same type.
            token = parser.GetToken(hints);
            if (XkTokens::KeywordId(token) != leftBracket) {
                tokens.Append(token);
                ThrowExpected(XkSourceLocation(tokens.List().constLast()), QStringLiteral("["));
            }
        }
        for (;;) {
            tokens.Append(token);
            if (token.Type() == XkToken::EndToken)
                break;
            token = parser.GetToken(hints);
        }
        const XkToken* cursor = tokens.List().constData();
        return XkFunction::GetTypeExpr(Definition(), cursor, true, XkConstPtr<XkType>(), XkTypeCategory(0));
    } catch (const XkException& error) {
        throw XkException(error.Message());
    }
}

XkConstPtr<XkType> XkNamedObject::CompileTypeCastExpression(
    const QString& text, const XkLocaleInfo& language, bool wholeTypeOnly, QFlags<XkParserHint> hints)
{
    const XkTokens tokens = TypedTextTokens(*this, text, language, hints);
    const XkToken* cursor = tokens.List().constData();
    try {
        return XkFunction::GetTypeCastExpr(Definition(), cursor, wholeTypeOnly);
    } catch (const XkUserException& error) {
        throw XkUserException(error.Message());
    }
}

XkValue XkNamedObject::EvaluateText(QString text, const XkLocaleInfo& language, QPair<int, int>& range) const
{
    try {
        language.ExpandPosToToken(text, range);
        text = text.mid(range.first, range.second - range.first);
        auto& self = const_cast<XkNamedObject&>(*this);
        const XkTokens tokens = TypedTextTokens(self, text, language, TypedTextHints(*this));
        XkDimensions dimensions;
        if (ObjectType() == VariableObject)
            dimensions = self.CastToVariable().Dimensions();
        XkFunction::ExpressionDimensions dims(dimensions, false, false, true);
        const XkToken* cursor = tokens.List().constData();
        TypedTextParameter node = XkFunction::GetExpr(dims, self.Definition(), cursor, 0);
        if (node->Kind >= TypedTextNode::KindValue && node->Kind <= TypedTextNode::KindIndex
            && cursor->Type() == XkToken::EndToken)
            return node->ConstValue;
    } catch (...) {
        // Text around the pointer is often no expression at all.
    }
    return XkValue();
}
