// The expression parser: precedence climbing over the function objects'
// fixity, precedence and associativity, the words that end an expression,
// and the type-expression, "to" and "as" forms of a whole expression.
#include "kernel/compiler/XkExpressionParser.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkType.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Token tests
// ---------------------------------------------------------------------------
XkNamedObject* XkExpressionParser::ObjectOf(const XkToken& token)
{
    return token.Type() == XkToken::NameToken ? const_cast<XkNamedObject*>(token.ObjectPtr()) : nullptr;
}

int XkExpressionParser::WordOf(const XkToken& token)
{
    return XkTokens::KeywordId(token);
}

bool XkExpressionParser::IsWord(const XkToken& token, Word word)
{
    return WordOf(token) == word;
}

bool XkExpressionParser::IsErrorTypeName(const XkToken& token)
{
    const XkNamedObject* object = ObjectOf(token);
    return object && object->ObjectType() == XkNamedObject::TypeObject && object->PredefinedId() == c_ErrorType;
}

const XkFunction* XkExpressionParser::FunctionOf(const XkToken& token)
{
    XkNamedObject* object = ObjectOf(token);
    return object && object->ObjectType() == XkNamedObject::FunctionObject ? &object->CastToFunction() : nullptr;
}

int XkExpressionParser::BuiltInFunctionId(const XkToken& token)
{
    const XkNamedObject* object = ObjectOf(token);
    return object && object->ObjectType() == XkNamedObject::FunctionObject && !object->IsScriptFunction()
        ? object->PredefinedId()
        : -1;
}

const XkFunction* XkExpressionParser::ImplicitOperator(const XkDefinition& definition)
{
    constexpr int c_ImplicitOperator = 345;
    const XkModel* model = definition.Model();
    XkNamedObject* object = model ? model->SymbolTable().PredefinedFunction(c_ImplicitOperator) : nullptr;
    return object ? &object->CastToFunction() : nullptr;
}

QString XkExpressionParser::NameInMessage(const XkNamedObject& object, const XkDefinition& definition)
{
    const XkNamedObject& context = definition.Owner();
    XkModel* model = context.Model() ? context.Model() : object.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return object.Name();
    return model->SymbolTable().Name(
        object, *language, XkNameFormat::InputDefinitionFormat(), &context, context.Parent());
}

// ---------------------------------------------------------------------------
// Peeking operators
// ---------------------------------------------------------------------------
namespace {
using ExpressionWord = XkExpressionParser::Word;

bool ExpressionParserEndsExpression(int word)
{
    switch (word) {
    case ExpressionWord::RightPar:
    case ExpressionWord::RightBrace:
    case ExpressionWord::LeftBracket:
    case ExpressionWord::RightBracket:
    case ExpressionWord::ListSep:
    case ExpressionWord::Then:
    case ExpressionWord::Else:
    case ExpressionWord::Except:
    case ExpressionWord::Endif:
    case ExpressionWord::Default:
    case ExpressionWord::To:
    case ExpressionWord::Step:
    case ExpressionWord::As:
    case ExpressionWord::Bar:
    case ExpressionWord::Row:
    case ExpressionWord::Key:
        return true;
    default:
        return false;
    }
}

int ExpressionParserInfix(const XkFunction& function)
{
    return function.Precedence(XkFunctionSignatures::InfixPosition);
}

// Whether the expression read at the level ends before the candidate.
bool ExpressionParserStops(const XkFunction* candidate, int level)
{
    if (!candidate)
        return true;
    const int precedence = ExpressionParserInfix(*candidate);
    return precedence < level || (candidate->Associativity() == 0 && precedence == level);
}

bool ExpressionParserOpensType(int word, bool subsetToo)
{
    return word == ExpressionWord::LeftBracket || word == ExpressionWord::Intervals || word == ExpressionWord::Fixpoints
        || word == ExpressionWord::Stages || (subsetToo && word == ExpressionWord::Subset);
}
} // namespace

const XkFunction* XkFunction::PeekPrefixOperator(const XkToken& token)
{
    const XkFunction* function = XkExpressionParser::FunctionOf(token);
    return function && function->IsPrefix() ? function : nullptr;
}

const XkFunction* XkFunction::PeekInfixOrPostfixOperator(const XkToken& token, const XkDefinition& definition)
{
    if (token.Type() == XkToken::EndToken)
        return nullptr;
    if (ExpressionParserEndsExpression(XkExpressionParser::WordOf(token)))
        return nullptr;
    if (XkExpressionParser::IsErrorTypeName(token))
        return nullptr;
    if (const XkFunction* function = XkExpressionParser::FunctionOf(token)) {
        if (function->IsInfix() || function->IsPostfix())
            return function;
    }
    return XkExpressionParser::ImplicitOperator(definition);
}

// ---------------------------------------------------------------------------
// Basic expressions and the operator loop
// ---------------------------------------------------------------------------
XkFunction::Parameter XkFunction::GetBasicExprTree(
    ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level)
{
    Parameter node;
    if (const XkFunction* prefix = PeekPrefixOperator(*cursor)) {
        const XkSourceLocation location(*cursor);
        ++cursor;
        const int operandLevel = std::max(prefix->Precedence(XkFunctionSignatures::PrefixPosition), level);
        Parameters arguments { GetBasicExprTree(dims, definition, cursor, operandLevel) };
        node = prefix->CompileToNode(location, arguments);
    } else {
        node = GetFactor(dims, definition, cursor);
    }
    const XkFunction* next = PeekInfixOrPostfixOperator(*cursor, definition);
    if (ExpressionParserStops(next, level))
        return node;
    return GetTailExpr(dims, definition, cursor, node, next, level);
}

XkFunction::Parameter XkFunction::GetBasicExpr(
    ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level)
{
    Parameter node = GetBasicExprTree(dims, definition, cursor, level);
    node.CompileIfNode(dims, definition);
    return node;
}

XkFunction::Parameter XkFunction::GetBasicExpr(
    ExpressionDimensions&& dims, XkDefinition& definition, const XkToken*& cursor, int level)
{
    ExpressionDimensions copy(dims);
    return GetBasicExpr(copy, definition, cursor, level);
}

XkFunction::Parameter XkFunction::GetTailExpr(
    ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, Parameter left, int level)
{
    const XkFunction* next = PeekInfixOrPostfixOperator(*cursor, definition);
    if (ExpressionParserStops(next, level))
        return left;
    return GetTailExpr(dims, definition, cursor, std::move(left), next, level);
}

XkFunction::Parameter XkFunction::GetTailExpr(ExpressionDimensions& dims, XkDefinition& definition,
    const XkToken*& cursor, Parameter left, const XkFunction* peeked, int level)
{
    const XkFunction* implicit = XkExpressionParser::ImplicitOperator(definition);
    const XkFunction* current = peeked;
    for (;;) {
        // The implicit operator has no token: it is located where its right
        // operand begins.
        const XkSourceLocation location(*cursor);
        if (current != implicit)
            ++cursor;
        if (current->IsPostfix()) {
            Parameters arguments { left };
            left = current->CompileToNode(location, arguments);
        } else {
            const int precedence = ExpressionParserInfix(*current);
            Parameter right = GetBasicExprTree(dims, definition, cursor, precedence);
            const XkFunction* follower = PeekInfixOrPostfixOperator(*cursor, definition);
            // A right-associative operator followed by a left-associative one
            // of the same level takes the follower into its right operand.
            if (follower && ExpressionParserInfix(*follower) >= precedence
                && (ExpressionParserInfix(*follower) != precedence || current->Associativity() == 1)) {
                const XkSourceLocation followerLocation(*cursor);
                if (follower != implicit)
                    ++cursor;
                Parameters inner { right, GetBasicExprTree(dims, definition, cursor, precedence) };
                right = follower->CompileToNode(followerLocation, inner);
            }
            Parameters arguments { left, right };
            left = current->CompileToNode(location, arguments);
        }
        current = PeekInfixOrPostfixOperator(*cursor, definition);
        if (ExpressionParserStops(current, level))
            return left;
    }
}

// ---------------------------------------------------------------------------
// Whole expressions
// ---------------------------------------------------------------------------
namespace {
// A type expression read from the first token: a type node located from
// there to the last token consumed.
XkFunction::Parameter ExpressionParserTypeExpression(XkDefinition& definition, const XkToken*& cursor, bool dimension)
{
    const XkToken* first = cursor;
    const XkConstPtr<XkType> type
        = XkFunction::GetTypeExpr(definition, cursor, dimension, XkConstPtr<XkType>(), OwnCategory);
    return XkFunction::Parameter(XkSourceLocation(first, cursor > first ? cursor - 1 : cursor), *type, uint16_t(0));
}

// The type a cast names, read after "as".
XkConstPtr<XkType> ExpressionParserCastType(XkDefinition& definition, const XkToken*& cursor)
{
    return XkFunction::GetTypeCastExpr(definition, cursor, false);
}

void ExpressionParserCast(XkFunction::Parameter& node, XkFunction::ExpressionDimensions& dims, XkDefinition& definition,
    const XkToken*& cursor)
{
    node->LoadIfVariable(dims, definition, XkFunction::LoadVariableHint(0));
    ++cursor;
    const XkConstPtr<XkType> type = ExpressionParserCastType(definition, cursor);
    node->HarmonizeAndVerifyCompatible(definition, *type, true, true, true);
    node->ExplicitCast = 1;
}
} // namespace

XkFunction::Parameter XkFunction::GetExpr(
    ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level)
{
    const XkToken* first = cursor;
    if (ExpressionParserOpensType(XkExpressionParser::WordOf(*cursor), true))
        return ExpressionParserTypeExpression(definition, cursor, false);
    Parameter node = GetBasicExprTree(dims, definition, cursor, level);
    if (XkExpressionParser::IsWord(*cursor, ExpressionWord::To)) {
        cursor = first;
        return ExpressionParserTypeExpression(definition, cursor, false);
    }
    node.CompileIfNode(dims, definition);
    if (XkExpressionParser::IsWord(*cursor, ExpressionWord::As))
        ExpressionParserCast(node, dims, definition, cursor);
    return node;
}

XkFunction::Parameter XkFunction::GetExprTree(
    ExpressionDimensions& dims, XkDefinition& definition, const XkToken*& cursor, int level)
{
    const XkToken* first = cursor;
    if (ExpressionParserOpensType(XkExpressionParser::WordOf(*cursor), false))
        return ExpressionParserTypeExpression(definition, cursor, true);
    Parameter node = GetBasicExprTree(dims, definition, cursor, level);
    if (XkExpressionParser::IsWord(*cursor, ExpressionWord::To)) {
        cursor = first;
        return ExpressionParserTypeExpression(definition, cursor, false);
    }
    if (!XkExpressionParser::IsWord(*cursor, ExpressionWord::As))
        return node;
    node.CompileIfNode(dims, definition);
    const XkValue value = node->ValueEx();
    const bool array = !value.IsNull() && value->DimensionCount() > 0;
    node->LoadIfVariable(dims, definition, XkFunction::LoadVariableHint(array ? 1 : 0));
    node->VerifyValue();
    ++cursor;
    const XkConstPtr<XkType> type = ExpressionParserCastType(definition, cursor);
    node->HarmonizeAndVerifyCompatible(definition, *type, true, true, true);
    node->ExplicitCast = 1;
    return node;
}
