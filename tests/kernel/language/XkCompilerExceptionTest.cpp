// The compiler's messages: texts, arguments, flags, translation and names.
#include "kernel/language/XkCompilerException.h"

#include "../model/XkModelTestSupport.h"
#include "../model/XkNamedObjectTestSupport.h"
#include "kernel/types/XkType.h"

#include <QCoreApplication>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

namespace {
XkCompilerException CompilerExceptionTestCatch(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (const XkCompilerException& error) {
        return error;
    }
    ADD_FAILURE() << "nothing raised";
    return XkCompilerException(QString(), XkSourceLocation());
}

QString CompilerExceptionTestMessage(const std::function<void()>& raise)
{
    return CompilerExceptionTestCatch(raise).Message();
}

// Answers for the messages of the compiler's translation context only, so
// the test sees which context and comment a message was looked up with.
class CompilerExceptionTestTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        const QString comment = QString::fromLatin1(disambiguation ? disambiguation : "");
        if (QLatin1String(context) != QLatin1String("QObject"))
            return QString();
        if (QLatin1String(source) == QLatin1String("Factor expected.") && comment == QLatin1String("exception"))
            return QStringLiteral("Faktor erwartet.");
        if (QLatin1String(source) == QLatin1String("%1 does not support argument type %2") && comment.isEmpty())
            return QStringLiteral("%1 unterstützt den Argumenttyp %2 nicht");
        if (QLatin1String(source) == QLatin1String("%1 expected.") && comment == QLatin1String("exception"))
            return QStringLiteral("erwartet: %1.");
        return QString();
    }
    bool isEmpty() const override { return false; }
};
} // namespace

TEST(XkCompilerException, MessagesWithoutArguments)
{
    const XkSourceLocation at;
    struct Row
    {
        void (*raise)(const XkSourceLocation&);
        const char* message;
    };
    // A sample across the groups, including the texts that differ from
    // their function's name.
    const Row rows[] = {
        { ThrowFactorExpected, "Factor expected." },
        { ThrowTextPastEnd, "End of definition expected." },
        { ThrowIndexOperatorExpected, "Index operator (=, ==, :=, =:, in) expected." },
        { ThrowStringExpected, "Text expected." },
        { ThrowElementOrIntegerExpected, "List element or integer expected." },
        { ThrowRealIntEnumLogExpected, "Real, integer, list element, or logical expected." },
        { ThrowNonpointRealVectorExpected, "Vector with normal (non-point) real values expected." },
        { ThrowUnitlessExpected, "Value without unit expected." },
        { ThrowIntlCurrNameExpected, "Three-letter international currency name expected." },
        { ThrowNumericTypeExpected, "Numeric type (integer or real) expected." },
        { ThrowTypeMismatch, "Type or unit mismatch." },
        { ThrowReverseInterval, "Lower limit cannot be greater than upper limit." },
        { ThrowOutOfBounds, "Value outside type limits." },
        { ThrowMixedDimension, "Variable dimension cannot have mixed type." },
        { ThrowTooManyDimensions, "Too many dimensions." },
        { ThrowTooManyImplicitDimensions, "Too many dimensions." },
        { ThrowTooManySubscripts, "More subscripts than array dimensions." },
        { ThrowSubscriptExpected, "Invalid subscript." },
        { ThrowImplicitSubscriptTypeMismatch, "Subscripts do not match." },
        { ThrowTooManyColumns, "Too many columns. End of row expected." },
        { ThrowCannotAddError, "Cannot add to error value." },
        { ThrowCannotSubtractString, "Cannot subtract from text." },
        { ThrowCannotMultiplyElement, "Cannot multiply list element." },
        { ThrowInvalidExponent, "Invalid exponent." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const XkCompilerException error = CompilerExceptionTestCatch([&] { row.raise(at); });
        EXPECT_EQ(error.Message(), QString::fromLatin1(row.message));
        EXPECT_FALSE(error.IsCircle());
        EXPECT_FALSE(error.IsUndefinedName());
        EXPECT_FALSE(error.IsWarning());
    }
}

TEST(XkCompilerException, ArgumentsAreFilledIn)
{
    const XkSourceLocation at;
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowExpected(at, QStringLiteral("then")); }),
        QStringLiteral("Then expected."));
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowTooManyParameterVariables(at); }),
        QStringLiteral("Too many parameter variables. Maximum limit is 8."));
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowInternalError(at, QStringLiteral("x")); }),
        QStringLiteral("Internal error x\nShould never happen."));
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowClosingParenthesisExpected(at, QStringLiteral(")")); }),
        QStringLiteral("Closing parenthesis ) expected."));
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowUsingTemplateObject(at, QStringLiteral("a.b")); }),
        QStringLiteral("Object a.b belongs to a template component. (Templates must be cloned before use)."));
    // A text holding a placeholder is inserted as it is.
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowUsingUnknown(at, QStringLiteral("%2")); }),
        QStringLiteral("Name %2 is unknown."));
}

TEST(XkCompilerException, TheLocationTravelsWithTheError)
{
    const XkToken first = XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace());
    const XkToken last = XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace());
    const XkCompilerException error = CompilerExceptionTestCatch([&] { ThrowValueExpected({ first, last }); });
    EXPECT_EQ(error.Location().From().Rep(), first.Rep());
    EXPECT_EQ(error.Location().To().Rep(), last.Rep());
}

TEST(XkCompilerException, FlagsOfTheNameErrors)
{
    const XkSourceLocation at;
    const XkCompilerException circle = CompilerExceptionTestCatch([&] { ThrowSelfReference(at, QStringLiteral("x")); });
    EXPECT_EQ(circle.Message(), QStringLiteral("Circular definition of x."));
    EXPECT_TRUE(circle.IsCircle());
    EXPECT_FALSE(circle.IsUndefinedName());

    const XkCompilerException undefined
        = CompilerExceptionTestCatch([&] { ThrowUsingUndefinedObject(at, QStringLiteral("x")); });
    EXPECT_EQ(undefined.Message(), QStringLiteral("Name x is not welldefined."));
    EXPECT_TRUE(undefined.IsUndefinedName());
    EXPECT_FALSE(undefined.IsCircle());
}

TEST(XkCompilerException, AnUndefinedObjectIsUnknownCircularOrNotWellDefined)
{
    XkTestNamedModel fixture;
    XkTestObject* own = fixture.Variable(fixture.root, QStringLiteral("Sales"));
    XkTestObject* other = fixture.Variable(fixture.root, QStringLiteral("Costs"));
    XkTestObject* unknown = fixture.Make(XkNamedObject::UnknownObject, fixture.root, QStringLiteral("Prices"));
    XkModelTest::CountingDefinition definition(*own);
    const XkSourceLocation at;

    const XkCompilerException circle
        = CompilerExceptionTestCatch([&] { ThrowUsingUndefinedObject(at, *own, definition); });
    EXPECT_EQ(circle.Message(), QStringLiteral("Circular definition of Sales."));
    EXPECT_TRUE(circle.IsCircle());
    EXPECT_FALSE(circle.IsUndefinedName());

    const XkCompilerException undefined
        = CompilerExceptionTestCatch([&] { ThrowUsingUndefinedObject(at, *other, definition); });
    EXPECT_EQ(undefined.Message(), QStringLiteral("Name Costs is not welldefined."));
    EXPECT_TRUE(undefined.IsUndefinedName());

    const XkCompilerException missing
        = CompilerExceptionTestCatch([&] { ThrowUsingUndefinedObject(at, *unknown, definition); });
    EXPECT_EQ(missing.Message(), QStringLiteral("Name Prices is unknown."));
    EXPECT_FALSE(missing.IsUndefinedName());
    EXPECT_FALSE(missing.IsCircle());

    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowUnexpected(at, *other, definition); }),
        QStringLiteral("Unexpected Costs."));
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowExpected(at, *other, definition); }),
        QStringLiteral("Expected Costs."));
}

TEST(XkCompilerException, UnsupportedArgumentTypeNamesTheFamily)
{
    XkTestNamedModel fixture;
    XkTestObject* function = fixture.Make(XkNamedObject::FunctionObject, fixture.root, QStringLiteral("Sum"));
    XkTestObject* real = fixture.Make(XkNamedObject::TypeObject, fixture.root, QStringLiteral("Real"));
    const XkSourceLocation at;

    EXPECT_EQ(
        CompilerExceptionTestMessage([&] { ThrowArgumentTypeUnsupported(at, *function, EnumerationFamily, real); }),
        QStringLiteral("Sum does not support argument type list"));
    // Without the built-in type the English word stands in.
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowArgumentTypeUnsupported(at, *function, RealFamily, nullptr); }),
        QStringLiteral("Sum does not support argument type real"));
    // With it, the type's name in the model's language.
    fixture.table.PredefinedType(2) = real;
    EXPECT_EQ(CompilerExceptionTestMessage([&] { ThrowArgumentTypeUnsupported(at, *function, RealFamily, nullptr); }),
        QStringLiteral("Sum does not support argument type Real"));
    fixture.table.PredefinedType(2) = nullptr;
}

TEST(XkCompilerException, MessagesAreTranslatedWithTheExceptionComment)
{
    CompilerExceptionTestTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const XkSourceLocation at;
    XkTestNamedModel fixture;
    XkTestObject* function = fixture.Make(XkNamedObject::FunctionObject, fixture.root, QStringLiteral("Sum"));

    const QString factor = CompilerExceptionTestMessage([&] { ThrowFactorExpected(at); });
    const QString argument
        = CompilerExceptionTestMessage([&] { ThrowArgumentTypeUnsupported(at, *function, IntegerFamily, nullptr); });
    // Upper-casing applies to the translated, filled message.
    const QString expected = CompilerExceptionTestMessage([&] { ThrowExpected(at, QStringLiteral("then")); });
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(factor, QStringLiteral("Faktor erwartet."));
    EXPECT_EQ(argument, QStringLiteral("Sum unterstützt den Argumenttyp integer nicht"));
    EXPECT_EQ(expected, QStringLiteral("Erwartet: then."));
}

TEST(XkCompilerException, OutOfMemoryHasItsOwnMessage)
{
    const XkCompilerException error = CompilerExceptionTestCatch([] { ThrowNotEnoughMemory(XkSourceLocation()); });
    EXPECT_EQ(error.Message(), QStringLiteral("Not enough memory"));
    EXPECT_EQ(XkNotEnoughMemoryText(), QStringLiteral("Not enough memory"));
}
