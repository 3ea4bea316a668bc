// The text forms of numeric types: type tokens, element and interval texts,
// value tokens and the element XML of numbers.
#include "kernel/types/XkNumericTypeText.h"

#include "XkTypeTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

XkConstPtr<XkType> TextRange(int first, int last, int step = 1, XkTypeCategory category = Fixpoints)
{
    return new XkIntegerType(XkInteger(first), XkInteger(last), XkInteger(step), category);
}

QString TypeTokens(const XkType& type)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, true, false);
    type.GetTokensDeep(tokens, Space::NoSpace());
    return tokens.PlainText();
}

QString IntegerTokens(XkInteger n, bool parseable, bool omitCast = false)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, parseable, false);
    tokens.SetOmitSpecialCast(omitCast);
    XkIntegerType::NativeBase()->ValueAsTokens(tokens, Space::NoSpace(), n);
    return tokens.PlainText();
}

// Texts in the neutral language of a model whose interval naming a test sets.
class NumericTexts : public ::testing::Test
{
protected:
    NumericTexts()
        : m_Locale(XkLocaleId(), QLocale::c(), QString())
        , m_Language(m_Locale, nullptr, false)
        , m_Context(QStringLiteral("x"), &m_Model)
        , m_WholeNumbers(false)
    {
        m_WholeNumbers.SetMinDecimals(0);
    }

    QString Element(const XkType& type, int i) const
    {
        return type.ElementAsText(
            i, m_Language, XkNameFormat::DisplayValueFormat(), m_WholeNumbers, m_Context, OwnCategory);
    }

    XkLocale m_Locale;
    XkLocaleInfo m_Language;
    XkModel m_Model;
    FakeNamedObject m_Context;
    // A display template that writes whole numbers without decimals.
    XkNumberTemplate m_WholeNumbers;
};
} // namespace

TEST(XkIntegerTypeTokens, TypeExpressions)
{
    EXPECT_EQ(TypeTokens(*TextRange(2000, 2020, 5, Intervals)), QStringLiteral("intervals 2000 to 2020 step 5"));
    const XkConstPtr<XkType> unbounded = new XkIntegerType(XkInteger(0), XkInteger(2), XkInteger::PlusInfinity);
    EXPECT_EQ(TypeTokens(*unbounded), QStringLiteral("0 to * step 2"));
    EXPECT_EQ(TypeTokens(*TextRange(1, 10)), QStringLiteral("1 to 10"));
    EXPECT_EQ(TypeTokens(*TextRange(0, 9, 3, LockedStages)), QStringLiteral("locked stages 0 to 9 step 3"));
    EXPECT_EQ(TypeTokens(*XkIntegerType::NativeBase()), QStringLiteral("integer"));
}

TEST(XkIntegerTypeTokens, SpecialValuesAreWordsInStoredText)
{
    EXPECT_EQ(IntegerTokens(XkInteger(42), true), QStringLiteral("42"));
    EXPECT_EQ(IntegerTokens(XkInteger::Empty, true), QStringLiteral("empty(integer)"));
    EXPECT_EQ(IntegerTokens(XkInteger::MinusInfinity, true), QStringLiteral("-infinity(integer)"));
    EXPECT_EQ(IntegerTokens(XkInteger::Indefinite, true, true), QStringLiteral("indefinite"));
    EXPECT_EQ(IntegerTokens(XkInteger::PlusInfinity, false), XkLocaleInfo::FormatNonFinite(XkReal::NativePlusInfinity));
}

TEST_F(NumericTexts, IntegerElementsReadAsTheirFirstAndLastIntegers)
{
    const XkConstPtr<XkType> fives = TextRange(0, 100, 5, Intervals);
    EXPECT_EQ(Element(*fives, 0), QStringLiteral("0 to 4"));
    EXPECT_EQ(Element(*TextRange(0, 10, 1, Intervals), 3), QStringLiteral("3"));
    EXPECT_EQ(Element(*TextRange(0, 100, 5), 2), QStringLiteral("10"));
}

TEST_F(NumericTexts, RealIntervalOfStepOneWithOrdinalNaming)
{
    m_Model.SetIntervalNamingStepOne(OrdinalNaming);
    const XkRealType& plain = *XkRealType::NativeBase();
    EXPECT_EQ(plain.IntervalAsText(XkReal(20.0), XkReal(21.0), m_Language, XkNameFormat::DisplayValueFormat(),
                  m_WholeNumbers, m_Context, false),
        QStringLiteral("21."));
}

TEST(XkRealTypeElementXml, SpecialValuesHaveTheirOwnTexts)
{
    const XkRealType& plain = *XkRealType::NativeBase();
    QDomDocument document;
    const struct
    {
        double value;
        const char* text;
    } cases[]
        = { { XkReal::NativePlusInfinity, "+?" }, { XkReal::NativeEmpty, "" }, { XkReal::NativeIndefinite, "?" } };
    for (const auto& c : cases) {
        const QDomElement node = plain.AsDomElement(document, plain.CreateValueElement(&c.value));
        EXPECT_EQ(node.text(), QString::fromLatin1(c.text));
    }
}

TEST(XkRealTypeElementXml, NumbersReadBackBitForBit)
{
    const XkRealType& plain = *XkRealType::NativeBase();
    QDomDocument document;
    for (double x : { 0.1 + 0.2, 1.0 / 3.0, -123456.789012345678 }) {
        const QDomElement node = plain.AsDomElement(document, plain.CreateValueElement(&x));
        EXPECT_EQ(XkReal(plain.CreateElement(node)->Real()).Bits(), XkReal(x).Bits()) << node.text().toStdString();
    }
}

// Writing and reading are inverses: every double comes back bit for bit.
TEST(XkNumericElementText, RealsRoundTripInTheirShortestForm)
{
    const double cases[] = { 0.1, 1.0 / 3.0, 123456789.123456789, -2.5e-300, std::numeric_limits<double>::denorm_min(),
        XkReal::NativeMaximum, 0.0, XkReal::NativePlusInfinity, XkReal::NativeMinusInfinity, XkReal::NativeEmpty,
        XkReal::NativeIndefinite };
    for (double x : cases) {
        const QString text = XkNumericTypeText::RealElementText(x);
        EXPECT_EQ(XkReal(XkNumericTypeText::ReadRealElementText(text)).Bits(), XkReal(x).Bits()) << text.toStdString();
    }
    EXPECT_EQ(XkNumericTypeText::RealElementText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(XkNumericTypeText::RealElementText(0.125), QStringLiteral("0.125"));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(XkNumericTypeText::ReadRealElementText(QStringLiteral("abc"))));
    EXPECT_EQ(double(XkNumericTypeText::ReadRealElementText(QStringLiteral(" 2.5 "), 1000.0, 0.0)), 2500.0);
}

TEST(XkNumericElementText, IntegersRoundTripAndOutOfRangeTextsSaturate)
{
    QDomDocument document;
    const XkIntegerType& plain = *XkIntegerType::NativeBase();
    for (XkInteger n : { XkInteger(-17), XkInteger::Maximum, XkInteger::PlusInfinity, XkInteger::MinusInfinity,
             XkInteger::Empty, XkInteger::Indefinite }) {
        const QDomElement node = plain.AsDomElement(document, plain.CreateValueElement(&n));
        EXPECT_EQ(node.tagName(), QStringLiteral("element"));
        EXPECT_EQ(int(plain.CreateElement(node)->Integer()), int(n)) << node.text().toStdString();
    }
    const struct
    {
        const char* text;
        int code;
    } cases[] = { { "", XkElementCode::Empty }, { "+?", XkElementCode::PlusInfinity },
        { "?", XkElementCode::Indefinite }, { "12abc", XkElementCode::Indefinite },
        { "2147483647", XkElementCode::PlusInfinity }, { "-2147483648", XkElementCode::MinusInfinity } };
    for (const auto& c : cases)
        EXPECT_EQ(int(XkNumericTypeText::ReadIntegerElementText(QString::fromLatin1(c.text))), c.code) << c.text;
    const XkInteger invalid = XkElementCode::Invalid;
    EXPECT_EQ(XkNumericTypeText::IntegerElementText(invalid), QStringLiteral("?"));
}
