// What the expression parser and the factor reader share: the reserved
// words and predefined objects they recognise by id, and small token tests.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkToken.h"

class XkDefinition;
class XkNamedObject;

namespace XkExpressionParser {

// Reserved-word ids.
enum Word
{
    LeftPar = 0,
    RightPar = 1,
    LeftBrace = 2,
    RightBrace = 3,
    LeftBracket = 4,
    RightBracket = 5,
    ListSep = 6,
    Then = 8,
    Else = 9,
    Except = 10,
    Endif = 11,
    Default = 20,
    To = 21,
    Step = 22,
    As = 25,
    Bar = 26,
    Row = 27,
    Key = 32,
    Question = 40,
    Tilde = 41,
    Subset = 52,
    Intervals = 63,
    Fixpoints = 64,
    Index = 65,
    Stages = 69,
};

// Predefined type ids.
constexpr int c_ErrorType = 11;

// The object of a name token, else null.
XkNamedObject* ObjectOf(const XkToken& token);
// The reserved-word id of the token, -1 for any other token.
int WordOf(const XkToken& token);
bool IsWord(const XkToken& token, Word word);
// A name token of the built-in type "error".
bool IsErrorTypeName(const XkToken& token);
// The function object of a function name token, else null.
const XkFunction* FunctionOf(const XkToken& token);
// The id of the built-in function a name token names (an id of
// XkBuiltInFunctionIds), -1 for any other token, a script function too.
int BuiltInFunctionId(const XkToken& token);
// The model's implicit multiplication, null when the model has none.
const XkFunction* ImplicitOperator(const XkDefinition& definition);
// The name of an object as a message shows it to the definition's author.
QString NameInMessage(const XkNamedObject& object, const XkDefinition& definition);

} // namespace XkExpressionParser

// The element of a type at a position popped from the integer stack (entry:
// the operation, then an 8-byte pointer to the type; 16 bytes). Positions
// outside 1 to the type's cardinality give the kind's empty element. T is
// XkReal, XkInteger, XkLogical, XkEnumeration, XkError or QString.
template <class T> int32_t IndexTypeOp(XkFunction::RuntimeContext& context);
