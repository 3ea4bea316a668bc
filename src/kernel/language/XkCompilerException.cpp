// The compiler's messages: one thrower per message.
#include "kernel/language/XkCompilerException.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueElements.h"

#include <QCoreApplication>
#include <new>

QString XkCompilerTr(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

namespace {
// Builds the message with make() and raises it. A message that cannot be
// built for want of memory becomes "Not enough memory" at the same place.
template <class Make>
[[noreturn]] void CompilerExceptionRaise(
    const XkSourceLocation& location, Make make, bool circle = false, bool undefined = false)
{
    QString message;
    try {
        message = make();
    } catch (const std::bad_alloc&) {
        ThrowNotEnoughMemory(location);
    }
    throw XkCompilerException(message, location, false, circle, undefined);
}

[[noreturn]] void CompilerExceptionPlain(const XkSourceLocation& location, const char* text)
{
    CompilerExceptionRaise(location, [text] { return XkCompilerTr(text); });
}

[[noreturn]] void CompilerExceptionWith(const XkSourceLocation& location, const char* text, const QString& argument)
{
    CompilerExceptionRaise(location, [text, &argument] { return XkCompilerTr(text).arg(argument, 0, QChar(u' ')); });
}

// The object's name as the user would type it in a definition of the context
// object: current language, input-definition format.
QString CompilerExceptionName(const XkNamedObject& object, const XkNamedObject* context)
{
    XkModel* model = context && context->Model() ? context->Model() : object.Model();
    if (!model)
        return object.Name();
    const XkSymbolTable& table = model->SymbolTable();
    const XkLocaleInfo* language = table.Locales().Current();
    if (!language)
        return object.Name();
    return table.Name(
        object, *language, XkNameFormat::InputDefinitionFormat(), context, context ? context->Parent() : nullptr);
}

QString CompilerExceptionName(const XkNamedObject& object, const XkDefinition& definition)
{
    return CompilerExceptionName(object, &definition.Owner());
}

// The built-in type that stands for a family in messages, with its English
// name for a model without that type.
struct CompilerExceptionFamilyType
{
    int predefined;
    const char* english;
};
constexpr CompilerExceptionFamilyType c_CompilerExceptionFamilyTypes[] = {
    { 11, "error" },
    { 0, "mixed" },
    { 1, "integer" },
    { 2, "real" },
    { 3, "text" },
    { 4, "logical" },
};

QString CompilerExceptionFamilyName(int family, const XkNamedObject& function, const XkNamedObject* context)
{
    if (family == EnumerationFamily)
        return QCoreApplication::translate("QObject", "list");
    if (family < 0 || family >= int(std::size(c_CompilerExceptionFamilyTypes)))
        return QString::number(family);
    const CompilerExceptionFamilyType& entry = c_CompilerExceptionFamilyTypes[family];
    XkModel* model = context && context->Model() ? context->Model() : function.Model();
    if (model) {
        if (const XkNamedObject* type = model->SymbolTable().PredefinedType(entry.predefined))
            return CompilerExceptionName(*type, context);
    }
    return QCoreApplication::translate("QObject", entry.english);
}
} // namespace

void ThrowCompilerMessage(const XkSourceLocation& location, const char* text)
{
    CompilerExceptionPlain(location, text);
}

QString XkNotEnoughMemoryText()
{
    return XkCompilerTr("Not enough memory");
}

void ThrowNotEnoughMemory(const XkSourceLocation& location)
{
    throw XkCompilerException(XkNotEnoughMemoryText(), location);
}

// ---- Internal error -------------------------------------------------------------------
void ThrowInternalError(const XkSourceLocation& location, const QString& text)
{
    CompilerExceptionWith(location, "Internal error %1\nShould never happen.", text);
}

// ---- Syntax -------------------------------------------------------------------------------
void ThrowFactorExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Factor expected.");
}

void ThrowUnmatchedParenthesis(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Unmatched parenthesis.");
}

void ThrowOpeningParenthesisExpected(const XkSourceLocation& location, const QString& bracket)
{
    CompilerExceptionWith(location, "Opening parenthesis %1 expected.", bracket);
}

void ThrowClosingParenthesisExpected(const XkSourceLocation& location, const QString& bracket)
{
    CompilerExceptionWith(location, "Closing parenthesis %1 expected.", bracket);
}

void ThrowExpected(const XkSourceLocation& location, const QString& text)
{
    CompilerExceptionRaise(location, [&text] {
        QString message = XkCompilerTr("%1 expected.").arg(text, 0, QChar(u' '));
        if (!message.isEmpty())
            message[0] = message[0].toUpper();
        return message;
    });
}

void ThrowExpected(const XkSourceLocation& location, const XkNamedObject& object, const XkDefinition& definition)
{
    CompilerExceptionRaise(location,
        [&] { return XkCompilerTr("Expected %1.").arg(CompilerExceptionName(object, definition), 0, QChar(u' ')); });
}

void ThrowUnexpected(const XkSourceLocation& location, const XkNamedObject& object, const XkDefinition& definition)
{
    CompilerExceptionRaise(location,
        [&] { return XkCompilerTr("Unexpected %1.").arg(CompilerExceptionName(object, definition), 0, QChar(u' ')); });
}

void ThrowTextPastEnd(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "End of definition expected.");
}

void ThrowOperatorUsedAsFunction(const XkSourceLocation& location, const QString& name)
{
    CompilerExceptionWith(location, "Operator %1 used as function.", name);
}

void ThrowTooManyParameters(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too many parameters.");
}

void ThrowTooFewParameters(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too few parameters.");
}

void ThrowTooManyParameterVariables(const XkSourceLocation& location)
{
    CompilerExceptionWith(location, "Too many parameter variables. Maximum limit is %1.",
        QString::number(XkCompilerMaxParameterVariables));
}

void ThrowListSeparatorExpected(const XkSourceLocation& location, const QString& separator)
{
    CompilerExceptionWith(location, "List separator %1 expected.", separator);
}

void ThrowRowSeparatorExpected(const XkSourceLocation& location, const QString& separator)
{
    CompilerExceptionWith(location, "Row separator %1 expected.", separator);
}

void ThrowIndexOperatorExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Index operator (=, ==, :=, =:, in) expected.");
}

// ---- Names and objects ------------------------------------------------------------------
void ThrowUsingUndefinedObject(
    const XkSourceLocation& location, const XkNamedObject& object, const XkDefinition& definition)
{
    QString name;
    try {
        name = CompilerExceptionName(object, definition);
    } catch (const std::bad_alloc&) {
        ThrowNotEnoughMemory(location);
    }
    if (object.ObjectType() == XkNamedObject::UnknownObject)
        ThrowUsingUnknown(location, name);
    if (&object == &definition.Owner())
        ThrowSelfReference(location, name);
    ThrowUsingUndefinedObject(location, name);
}

void ThrowUsingUnknown(const XkSourceLocation& location, const QString& name)
{
    CompilerExceptionWith(location, "Name %1 is unknown.", name);
}

void ThrowSelfReference(const XkSourceLocation& location, const QString& name)
{
    CompilerExceptionRaise(
        location, [&name] { return XkCompilerTr("Circular definition of %1.").arg(name, 0, QChar(u' ')); }, true,
        false);
}

void ThrowUsingUndefinedObject(const XkSourceLocation& location, const QString& name)
{
    CompilerExceptionRaise(
        location, [&name] { return XkCompilerTr("Name %1 is not welldefined.").arg(name, 0, QChar(u' ')); }, false,
        true);
}

void ThrowUsingTemplateObject(const XkSourceLocation& location, const QString& name)
{
    CompilerExceptionWith(
        location, "Object %1 belongs to a template component. (Templates must be cloned before use).", name);
}

void ThrowIntrospectionIntoArchive(const XkSourceLocation& location, const QString& variable)
{
    CompilerExceptionWith(location, "Introspection cannot be used with scenario variable %1.", variable);
}

void ThrowVariableNotDynamic(const XkSourceLocation& location, const QString& variable)
{
    CompilerExceptionWith(location, "Variable %1 is not dynamic.", variable);
}

void ThrowVariableHasTooFewDimensions(const XkSourceLocation& location, const QString& variable)
{
    CompilerExceptionWith(location, "Variable %1 has too few dimensions.", variable);
}

void ThrowIndexAlreadyDefined(const XkSourceLocation& location, const QString& index)
{
    CompilerExceptionWith(location, "Index %1 already defined.", index);
}

// ---- Values and element kinds --------------------------------------------------------------
void ThrowValueExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Value expected.");
}

void ThrowStaticExpressionExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Static value expected.");
}

void ThrowRealExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Real expected.");
}

void ThrowIntegerExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Integer expected.");
}

void ThrowRealOrIntegerExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Real or integer expected.");
}

void ThrowRealOrIntegerArrayExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Real or integer array expected.");
}

void ThrowElementOrIntegerExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "List element or integer expected.");
}

void ThrowLogicalExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Logical expected.");
}

void ThrowElementExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "List element expected.");
}

void ThrowStringExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Text expected.");
}

void ThrowRealIntEnumExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Real, integer, or list element expected.");
}

void ThrowRealIntEnumTextExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Real, integer, list element, or text expected.");
}

void ThrowRealIntEnumLogExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Real, integer, list element, or logical expected.");
}

void ThrowValueOfGivenTypeExpected(const XkSourceLocation& location, const QString& typeName)
{
    CompilerExceptionWith(location, "Value from %1 expected.", typeName);
}

void ThrowValueOrTypeExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Value or type expected.");
}

void ThrowArgumentTypeUnsupported(
    const XkSourceLocation& location, const XkNamedObject& function, int family, const XkNamedObject* context)
{
    // The one message translated without the "exception" comment.
    CompilerExceptionRaise(location, [&] {
        return QCoreApplication::translate("QObject", "%1 does not support argument type %2")
            .arg(CompilerExceptionName(function, context), CompilerExceptionFamilyName(family, function, context));
    });
}

// ---- Shapes ----------------------------------------------------------------------------------
void ThrowScalarExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Scalar expected.");
}

void ThrowArrayExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Array expected.");
}

void ThrowVectorExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Vector expected.");
}

void ThrowNonpointRealVectorExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Vector with normal (non-point) real values expected.");
}

void ThrowLogicalArrayExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Logical array expected.");
}

void ThrowMatrixExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Matrix expected.");
}

void ThrowSquareMatrixExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Square matrix expected.");
}

void ThrowVectorOrMatrixExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Vector or matrix expected.");
}

// ---- Units and time ----------------------------------------------------------------------------
void ThrowUnitExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Unit expected.");
}

void ThrowPointUnitExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Point unit expected.");
}

void ThrowNormalUnitExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Normal unit expected.");
}

void ThrowUnitlessExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Value without unit expected.");
}

void ThrowUnitlessArrayExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Unitless array expected.");
}

void ThrowNormalUnitArrayExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Normal unit array expected.");
}

void ThrowIntlCurrNameExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Three-letter international currency name expected.");
}

void ThrowPointInTimeExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Point in time expected.");
}

void ThrowTimeSpanExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Time span expected.");
}

void ThrowTimeExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Time expected.");
}

void ThrowMonthExpected(const XkSourceLocation& location, const QString& name)
{
    CompilerExceptionWith(location, "Month name of %1 expected.", name);
}

// ---- Types -------------------------------------------------------------------------------------
void ThrowTypeExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Type expected.");
}

void ThrowTypeCastExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Type cast expected.");
}

void ThrowNumericTypeExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Numeric type (integer or real) expected.");
}

void ThrowCountableTypeExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Countable type expected.");
}

void ThrowTypeWithUpperLimitExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Type with upper limit expected.");
}

void ThrowTypeWithLowerLimitExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Type with lower limit expected.");
}

void ThrowTypeMismatch(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Type or unit mismatch.");
}

void ThrowMixedTypeElementMismatch(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Type or unit mismatch among mixed type elements.");
}

void ThrowSubsetUnordered(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Subset elements must be ordered.");
}

void ThrowReverseInterval(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Lower limit cannot be greater than upper limit.");
}

void ThrowOutOfBounds(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Value outside type limits.");
}

void ThrowStepIllegalForEnum(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Step not supported for lists.");
}

void ThrowStepsizeMustBePositive(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Step size must be greater than zero.");
}

void ThrowMixedDimension(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Variable dimension cannot have mixed type.");
}

// ---- Dimensions and subscripts ---------------------------------------------------------------
void ThrowDimensionExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Dimension expected.");
}

void ThrowDimensionMismatch(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Dimension mismatch.");
}

void ThrowTooManyDimensions(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too many dimensions.");
}

void ThrowTooManyImplicitDimensions(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too many dimensions.");
}

void ThrowTooFewDimensions(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too few dimensions.");
}

void ThrowTooManySubscripts(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "More subscripts than array dimensions.");
}

void ThrowSubscriptExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Invalid subscript.");
}

void ThrowSubscriptOutOfRange(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Subscript out of range.");
}

void ThrowImplicitSubscriptTypeMismatch(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Subscripts do not match.");
}

namespace {
[[noreturn]] void CompilerExceptionKeys(const XkSourceLocation& location, const char* text, const XkValueElements& keys,
    const XkDefinition& definition, const XkDimensions& dimensions)
{
    CompilerExceptionRaise(location, [&] {
        const XkNamedObject& owner = definition.Owner();
        QString keysText;
        const XkModel* model = owner.Model();
        const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
        if (language)
            keysText = keys.Text(*language, XkNameFormat::InputDefinitionFormat(), owner, dimensions);
        return XkCompilerTr(text).arg(keysText, 0, QChar(u' '));
    });
}
} // namespace

void ThrowKeysAlreadyDefined(const XkSourceLocation& location, const XkValueElements& keys,
    const XkDefinition& definition, const XkDimensions& dimensions)
{
    CompilerExceptionKeys(location, "Sparse keys %1 already defined.", keys, definition, dimensions);
}

void ThrowKeysNotDefined(const XkSourceLocation& location, const XkValueElements& keys, const XkDefinition& definition,
    const XkDimensions& dimensions)
{
    CompilerExceptionKeys(location, "Sparse keys %1 not defined.", keys, definition, dimensions);
}

// ---- Array literals and data -------------------------------------------------------------------
void ThrowTooFewColumns(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too few columns.");
}

void ThrowTooManyColumns(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too many columns. End of row expected.");
}

void ThrowTooFewElements(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too few elements.");
}

void ThrowTooManyElements(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Too many elements.");
}

void ThrowEndOfArrayExpected(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "End of array expected.");
}

// ---- Arithmetic on kinds that do not allow it ----------------------------------------------------
void ThrowCannotAddLogical(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot add to logical.");
}

void ThrowCannotAddError(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot add to error value.");
}

void ThrowCannotSubtractLogical(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot subtract from logical.");
}

void ThrowCannotSubtractString(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot subtract from text.");
}

void ThrowCannotSubtractError(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot subtract from error value.");
}

void ThrowCannotMultiplyElement(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot multiply list element.");
}

void ThrowCannotMultiplyLogical(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot multiply logical.");
}

void ThrowCannotMultiplyError(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot multiply error value.");
}

void ThrowCannotMultiplyString(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot multiply text.");
}

void ThrowCannotDivideElement(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot divide list element.");
}

void ThrowCannotDivideLogical(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot divide logical.");
}

void ThrowCannotDivideError(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot divide error value.");
}

void ThrowCannotDivideString(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Cannot divide text.");
}

void ThrowInvalidExponent(const XkSourceLocation& location)
{
    CompilerExceptionPlain(location, "Invalid exponent.");
}
