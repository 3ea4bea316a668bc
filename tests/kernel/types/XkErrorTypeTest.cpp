// The error type: its shared values, elements, conversions, tokens and XML.
#include "kernel/types/XkErrorType.h"

#include "XkTypeTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
int CodeOf(const XkValue& value)
{
    return value.IsNull() ? XkElementCode::Empty : int(value->Error());
}

// The value's tokens in display form (parseable form when asked).
QString Written(const XkValue& value, bool parseable = false)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, parseable, false);
    XkErrorType::NativeBase()->ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), value);
    return tokens.PlainText();
}

QDomElement XmlElement(QDomDocument& document, const QString* text)
{
    QDomElement element = document.createElement(QStringLiteral("element"));
    if (text)
        element.appendChild(document.createTextNode(*text));
    return element;
}
} // namespace

TEST(XkErrorTypeShared, ErrorValuesAreSharedPerCode)
{
    EXPECT_EQ(Written(XkErrorType::ErrorValue(9)), QStringLiteral("#N/A"));
    EXPECT_EQ(CodeOf(XkErrorType::ErrorValue(-1)), int(XkError::SubscriptError));
    EXPECT_EQ(Written(XkErrorType::ErrorValue(0)), QStringLiteral("#NULL!"));
    EXPECT_EQ(XkErrorType::NA().Get(), XkErrorType::SubscriptErrorValue().Get());
    EXPECT_EQ(XkErrorType::DivZeroValue().Get(), XkErrorType::ConstErrorValue(1).Get());
    EXPECT_EQ(&XkErrorType::UnitErrorValue()->Type(), XkErrorType::NativeBase());
    EXPECT_EQ(XkErrorType::Create().Get(), XkErrorType::StaticBase());
}

TEST(XkErrorTypeShared, NativeTypeIsCreatedOnceAcrossThreads)
{
    std::vector<const XkValue::RValue*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = XkErrorType::IndefiniteValue().Get(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const XkValue::RValue* value : seen)
        EXPECT_EQ(value, seen.front());
}

TEST(XkErrorTypeElements, ElementsAreTheNineCodes)
{
    const XkErrorType& errors = *XkErrorType::NativeBase();
    EXPECT_EQ(Written(errors[12]), QStringLiteral("#DIM!"));
    EXPECT_EQ(errors[unsigned(XkElementCode::Empty)].Get(), XkErrorType::EmptyValue().Get());
    EXPECT_EQ(errors[unsigned(XkElementCode::Indefinite)].Get(), XkErrorType::IndefiniteValue().Get());
    EXPECT_EQ(errors.Cardinality(), 9);
    EXPECT_EQ(CodeOf(errors.First()), 0);
    EXPECT_EQ(CodeOf(errors.Last()), 8);
    EXPECT_EQ(errors.Ordinal(XkError::UnitError), 7);
    EXPECT_EQ(errors.Ordinal(XkError::Indefinite), -1);
    EXPECT_EQ(double(errors.RealOrdinalEx(XkErrorType::RefErrorValue(), 0, 9)), 3.0);
    EXPECT_EQ(double(errors.RealOrdinalEx(XkError::Empty, 0, 9)), -1.0);
    EXPECT_FALSE(errors.Contains(XkError::Empty));
    EXPECT_TRUE(errors.Contains(XkErrorType::EmptyValue()));
}

TEST(XkErrorTypeElements, StepsAreFixedErrorCodes)
{
    const XkErrorType& errors = *XkErrorType::NativeBase();
    XkValue step = errors.CreateValue();
    errors.StepAt(3, step);
    EXPECT_EQ(CodeOf(step), 8);
    EXPECT_EQ(step.Get(), XkErrorType::DimErrorValue().Get());
    XkValue own = errors.CreateValue();
    errors.StepAt(0, *own);
    EXPECT_EQ(CodeOf(own), 5);
}

TEST(XkErrorTypeConversion, OnlyErrorsConvertToErrors)
{
    const XkErrorType& errors = *XkErrorType::NativeBase();
    EXPECT_EQ(Written(errors.CreateValueFromReal(7.9)), QStringLiteral("#UNIT!"));
    EXPECT_EQ(CodeOf(errors.CreateValueFromReal(-1.0)), XkElementCode::Indefinite);
    EXPECT_TRUE(errors.CreateValue(XkRealType::NativeBase()->CreateValueFromReal(1.0)).IsNull());
    EXPECT_EQ(
        CodeOf(errors.CreateValue(XkRealType::NativeBase()->CreateValueFromReal(XkReal::Empty))), XkElementCode::Empty);
    const XkValue wrapped = XkMixedType::NativeBase()->CreateValue(XkErrorType::RefErrorValue());
    const XkValue unwrapped = errors.CreateValue(wrapped);
    EXPECT_EQ(CodeOf(unwrapped), int(XkError::RefError));
    EXPECT_EQ(&unwrapped->Type(), &errors);
    const XkValue same = XkErrorType::NumErrorValue();
    EXPECT_EQ(errors.CreateValue(errors, same).Get(), same.Get());
    EXPECT_EQ(CodeOf(errors.CreatePlusInfinityValue()), int(XkError::NumError));
}

TEST(XkErrorTypeText, ErrorsAsDisplayAndStoredTokens)
{
    EXPECT_EQ(Written(XkErrorType::IndefiniteValue()), QStringLiteral("?"));
    EXPECT_EQ(Written(XkErrorType::EmptyValue()), QString());
    EXPECT_EQ(Written(XkErrorType::ErrorValue(6)), QStringLiteral("#N/A"));
    EXPECT_EQ(Written(XkErrorType::DivZeroValue(), true), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(Written(XkErrorType::IndefiniteValue(), true), QStringLiteral("indefinite(error)"));
    EXPECT_EQ(Written(XkErrorType::EmptyValue(), true), QStringLiteral("empty(error)"));
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, true, false);
    tokens.SetOmitSpecialCast(true);
    XkErrorType::NativeBase()->ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), XkError::Empty);
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("empty"));
}

TEST(XkErrorTypeText, ElementXmlReadsCodesAndRejectsTheRest)
{
    const XkErrorType& errors = *XkErrorType::NativeBase();
    QDomDocument document;
    const struct
    {
        const char* text; // null: no text node at all
        int code;
    } cases[] = { { "abc", XkElementCode::Indefinite }, { "9", XkElementCode::Indefinite },
        { "?", XkElementCode::Indefinite }, { " 7 ", 7 }, { "", XkElementCode::Empty },
        { nullptr, XkElementCode::Empty } };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(int(errors.CreateElement(XmlElement(document, c.text ? &text : nullptr))->Error()), c.code)
            << (c.text ? c.text : "(none)");
    }
    const XkError empty = XkError::Empty;
    const QDomElement written = errors.AsDomElement(document, errors.CreateValueElement(&empty));
    EXPECT_EQ(written.tagName(), QStringLiteral("element"));
    EXPECT_TRUE(written.text().isEmpty());
    const XkError dim = XkError::DimError;
    EXPECT_EQ(errors.AsDomElement(document, errors.CreateValueElement(&dim)).text(), QStringLiteral("8"));
}
