// XkCompilerException: a compile error located in a definition's tokens,
// and the family of throwers through which the compiler raises every one of
// its messages.
#pragma once

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkSourceLocation.h"

#include <QPair>
#include <QString>

class XkDefinition;
class XkDimensions;
class XkNamedObject;
class XkValueElements;

class XkCompilerException : public XkUserException, public XkParseOrCompileError
{
public:
    // warning: the record made from it is a warning, not an error; circle:
    // the error starts a circular definition (a self-reference); undefined:
    // a name the definition uses is not well defined yet.
    XkCompilerException(const QString& message, const XkSourceLocation& location, bool warning = false,
        bool circle = false, bool undefined = false)
        : XkUserException(message)
        , m_Location(location)
        , m_Warning(warning)
        , m_Circle(circle)
        , m_Undefined(undefined)
    { }

    const XkSourceLocation& Location() const { return m_Location; }
    // The characters [first, second) of the text the definition was read
    // from that the location covers; (-1, -1) when not known. An error that
    // refuses a text (a prolog) leaves no tokens to map the location with,
    // so the reading sets the range before the error leaves it.
    QPair<int, int> TextRange() const { return m_TextRange; }
    void SetTextRange(const QPair<int, int>& range) { m_TextRange = range; }
    bool IsWarning() const { return m_Warning; }
    bool IsCircle() const { return m_Circle; }
    bool IsUndefinedName() const { return m_Undefined; }

private:
    XkSourceLocation m_Location;
    QPair<int, int> m_TextRange { -1, -1 };
    bool m_Warning;
    bool m_Circle;
    bool m_Undefined;
};

// ---------------------------------------------------------------------------
// The compiler's messages. Each function raises XkCompilerException at the
// location with its message translated (context "QObject", comment
// "exception") and never returns. Object names are written the way the user
// would type them in the definition being compiled: in the model's current
// language, input-definition format, seen from the definition's object.
// Running out of memory while a message is built raises "Not enough memory"
// at the same location instead.
// ---------------------------------------------------------------------------

// The translated "Not enough memory"; element compiles record it when a
// compile runs out of memory.
QString XkNotEnoughMemoryText();
// A compiler message translated as all of them are, for the few messages
// without a thrower of their own here.
QString XkCompilerTr(const char* text);
[[noreturn]] void ThrowCompilerMessage(const XkSourceLocation& location, const char* text);
[[noreturn]] void ThrowNotEnoughMemory(const XkSourceLocation& location);

// ---- Internal error ---------------------------------------------------------
// "Internal error %1\nShould never happen."
[[noreturn]] void ThrowInternalError(const XkSourceLocation& location, const QString& text);

// ---- Syntax -------------------------------------------------------------------
[[noreturn]] void ThrowFactorExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowUnmatchedParenthesis(const XkSourceLocation& location);
[[noreturn]] void ThrowOpeningParenthesisExpected(const XkSourceLocation& location, const QString& bracket);
[[noreturn]] void ThrowClosingParenthesisExpected(const XkSourceLocation& location, const QString& bracket);
// "%1 expected." with the first character of the result upper-cased.
[[noreturn]] void ThrowExpected(const XkSourceLocation& location, const QString& text);
// "Expected %1." naming the object (usually a reserved word).
[[noreturn]] void ThrowExpected(
    const XkSourceLocation& location, const XkNamedObject& object, const XkDefinition& definition);
[[noreturn]] void ThrowUnexpected(
    const XkSourceLocation& location, const XkNamedObject& object, const XkDefinition& definition);
[[noreturn]] void ThrowTextPastEnd(const XkSourceLocation& location);
[[noreturn]] void ThrowOperatorUsedAsFunction(const XkSourceLocation& location, const QString& name);
[[noreturn]] void ThrowTooManyParameters(const XkSourceLocation& location);
[[noreturn]] void ThrowTooFewParameters(const XkSourceLocation& location);
// Names the limit of XkCompilerMaxParameterVariables.
[[noreturn]] void ThrowTooManyParameterVariables(const XkSourceLocation& location);
[[noreturn]] void ThrowListSeparatorExpected(const XkSourceLocation& location, const QString& separator);
[[noreturn]] void ThrowRowSeparatorExpected(const XkSourceLocation& location, const QString& separator);
[[noreturn]] void ThrowIndexOperatorExpected(const XkSourceLocation& location);

// The most parameter variables a function definition may declare.
inline constexpr int XkCompilerMaxParameterVariables = 8;

// ---- Names and objects --------------------------------------------------------
// An unknown object: "Name %1 is unknown."; the definition's own object:
// "Circular definition of %1." (self-reference flag); any other object:
// "Name %1 is not welldefined." (undefined-name flag).
[[noreturn]] void ThrowUsingUndefinedObject(
    const XkSourceLocation& location, const XkNamedObject& object, const XkDefinition& definition);
[[noreturn]] void ThrowUsingUnknown(const XkSourceLocation& location, const QString& name);
[[noreturn]] void ThrowSelfReference(const XkSourceLocation& location, const QString& name);
[[noreturn]] void ThrowUsingUndefinedObject(const XkSourceLocation& location, const QString& name);
[[noreturn]] void ThrowUsingTemplateObject(const XkSourceLocation& location, const QString& name);
[[noreturn]] void ThrowIntrospectionIntoArchive(const XkSourceLocation& location, const QString& variable);
[[noreturn]] void ThrowVariableNotDynamic(const XkSourceLocation& location, const QString& variable);
[[noreturn]] void ThrowVariableHasTooFewDimensions(const XkSourceLocation& location, const QString& variable);
[[noreturn]] void ThrowIndexAlreadyDefined(const XkSourceLocation& location, const QString& index);

// ---- Values and element kinds ---------------------------------------------------
[[noreturn]] void ThrowValueExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowStaticExpressionExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowRealExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowIntegerExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowRealOrIntegerExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowRealOrIntegerArrayExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowElementOrIntegerExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowLogicalExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowElementExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowStringExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowRealIntEnumExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowRealIntEnumTextExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowRealIntEnumLogExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowValueOfGivenTypeExpected(const XkSourceLocation& location, const QString& typeName);
[[noreturn]] void ThrowValueOrTypeExpected(const XkSourceLocation& location);
// "%1 does not support argument type %2": the function's name seen from the
// context object (none: the name alone), and the value family (XkTypeFamily
// numbering: "list" for 6, else the name of the built-in type of the family).
[[noreturn]] void ThrowArgumentTypeUnsupported(
    const XkSourceLocation& location, const XkNamedObject& function, int family, const XkNamedObject* context);

// ---- Shapes ---------------------------------------------------------------------
[[noreturn]] void ThrowScalarExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowArrayExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowVectorExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowNonpointRealVectorExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowLogicalArrayExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowMatrixExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowSquareMatrixExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowVectorOrMatrixExpected(const XkSourceLocation& location);

// ---- Units and time ---------------------------------------------------------------
[[noreturn]] void ThrowUnitExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowPointUnitExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowNormalUnitExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowUnitlessExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowUnitlessArrayExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowNormalUnitArrayExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowIntlCurrNameExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowPointInTimeExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowTimeSpanExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowTimeExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowMonthExpected(const XkSourceLocation& location, const QString& name);

// ---- Types ---------------------------------------------------------------------------
[[noreturn]] void ThrowTypeExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowTypeCastExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowNumericTypeExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowCountableTypeExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowTypeWithUpperLimitExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowTypeWithLowerLimitExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowTypeMismatch(const XkSourceLocation& location);
[[noreturn]] void ThrowMixedTypeElementMismatch(const XkSourceLocation& location);
[[noreturn]] void ThrowSubsetUnordered(const XkSourceLocation& location);
[[noreturn]] void ThrowReverseInterval(const XkSourceLocation& location);
[[noreturn]] void ThrowOutOfBounds(const XkSourceLocation& location);
[[noreturn]] void ThrowStepIllegalForEnum(const XkSourceLocation& location);
[[noreturn]] void ThrowStepsizeMustBePositive(const XkSourceLocation& location);
[[noreturn]] void ThrowMixedDimension(const XkSourceLocation& location);

// ---- Dimensions and subscripts ----------------------------------------------------------
[[noreturn]] void ThrowDimensionExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowDimensionMismatch(const XkSourceLocation& location);
[[noreturn]] void ThrowTooManyDimensions(const XkSourceLocation& location);
[[noreturn]] void ThrowTooManyImplicitDimensions(const XkSourceLocation& location);
[[noreturn]] void ThrowTooFewDimensions(const XkSourceLocation& location);
[[noreturn]] void ThrowTooManySubscripts(const XkSourceLocation& location);
[[noreturn]] void ThrowSubscriptExpected(const XkSourceLocation& location);
[[noreturn]] void ThrowSubscriptOutOfRange(const XkSourceLocation& location);
[[noreturn]] void ThrowImplicitSubscriptTypeMismatch(const XkSourceLocation& location);
// "Sparse keys %1 already defined." / "... not defined.": the keys as text
// seen from the definition's object, over the dimensions of that object's
// value (the caller passes them: the variable's dimensions).
[[noreturn]] void ThrowKeysAlreadyDefined(const XkSourceLocation& location, const XkValueElements& keys,
    const XkDefinition& definition, const XkDimensions& dimensions);
[[noreturn]] void ThrowKeysNotDefined(const XkSourceLocation& location, const XkValueElements& keys,
    const XkDefinition& definition, const XkDimensions& dimensions);

// ---- Array literals and data ---------------------------------------------------------------
[[noreturn]] void ThrowTooFewColumns(const XkSourceLocation& location);
[[noreturn]] void ThrowTooManyColumns(const XkSourceLocation& location);
[[noreturn]] void ThrowTooFewElements(const XkSourceLocation& location);
[[noreturn]] void ThrowTooManyElements(const XkSourceLocation& location);
[[noreturn]] void ThrowEndOfArrayExpected(const XkSourceLocation& location);

// ---- Arithmetic on kinds that do not allow it ---------------------------------------------
[[noreturn]] void ThrowCannotAddLogical(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotAddError(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotSubtractLogical(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotSubtractString(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotSubtractError(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotMultiplyElement(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotMultiplyLogical(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotMultiplyError(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotMultiplyString(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotDivideElement(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotDivideLogical(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotDivideError(const XkSourceLocation& location);
[[noreturn]] void ThrowCannotDivideString(const XkSourceLocation& location);
[[noreturn]] void ThrowInvalidExponent(const XkSourceLocation& location);
