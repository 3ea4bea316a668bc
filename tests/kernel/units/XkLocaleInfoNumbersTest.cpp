// Tests of the number texts of XkLocaleInfo: reals, integers, currency amounts, and the readers.
#include "XkFakeLocaleModel.h"
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkLocale.h"

#include <gtest/gtest.h>

namespace {

// The neutral language: "." and "," with groups of three, never platform data.
class NeutralNumbers : public ::testing::Test
{
protected:
    NeutralNumbers()
        : m_Locale(XkLocaleId(), QLocale::c(), QString())
        , m_Language(m_Locale, nullptr, false)
    { }

    QString Real(double x, const XkNumberTemplate& t = XkNumberTemplate::Standard(), unsigned digits = 0) const
    {
        return m_Language.Format(XkReal(x), t, digits);
    }
    QString Integer(int x, const XkNumberTemplate& t, unsigned digits = 0) const
    {
        return m_Language.Format(XkInteger(x), t, digits);
    }
    // The language's template with its own settings in force.
    static XkNumberTemplate Custom()
    {
        XkNumberTemplate t = XkNumberTemplate::Standard();
        t.SetUseCustomFormat(true);
        t.SetUseRegionalFormat(false);
        return t;
    }

    XkLocale m_Locale;
    XkLocaleInfo m_Language;
};

struct RealCase
{
    const char* name;
    double value;
    const char* text;
};

} // namespace

TEST_F(NeutralNumbers, StandardTemplateWritesTwoDecimalsAndOneSignificantDigit)
{
    const RealCase cases[] = {
        { "grouped and rounded", 1234.5678, "1,234.57" },
        { "negative", -1234.5678, "-1,234.57" },
        { "trailing zero kept", 2.5, "2.50" },
        { "whole number", 100, "100.00" },
        { "zero", 0, "0.00" },
        { "significance wins over decimals", 0.000123, "0.0001" },
        { "tie rounds to even", 0.125, "0.12" },
        { "small negative", -0.001, "-0.001" },
        { "largest decimal form", 1e15, "1,000,000,000,000,000.00" },
        { "exponential beyond 17 digits", 1e16, "1.00e+16" },
        { "smallest decimal form", 1e-17, "0.00000000000000001" },
        { "tiny value exponential", 1e-18, "1.00e-18" },
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(Real(c.value), QLatin1String(c.text)) << c.name;
}

TEST_F(NeutralNumbers, TemplateSettingsShapeTheText)
{
    EXPECT_EQ(Real(7, XkNumberTemplate::Standard(), 3), QStringLiteral("007.00"));

    XkNumberTemplate rounded = Custom();
    rounded.SetMinDecimals(-2);
    EXPECT_EQ(Real(1234.5, rounded), QStringLiteral("1,200"));

    XkNumberTemplate noLeadingZero = Custom();
    noLeadingZero.SetLeadingZero(false);
    EXPECT_EQ(Real(0.5, noLeadingZero), QStringLiteral(".50"));
    noLeadingZero.SetMinSignificance(0);
    EXPECT_EQ(Real(0.001, noLeadingZero), QStringLiteral(".00"));
    XkNumberTemplate noSignificance = Custom();
    noSignificance.SetMinSignificance(0);
    EXPECT_EQ(Real(0.001, noSignificance), QStringLiteral("0.00"));
    EXPECT_EQ(Real(-0.001, noSignificance), QStringLiteral("0.00"));

    XkNumberTemplate exponential = Custom();
    exponential.SetRealFormat(XkNumberTemplate::Exponential);
    EXPECT_EQ(Real(1234.5, exponential), QStringLiteral("1.23e+3"));
    exponential.SetMinSignificance(3);
    EXPECT_EQ(Real(-0.00012345, exponential), QStringLiteral("-1.23e-4"));
}

TEST_F(NeutralNumbers, SignFormats)
{
    XkNumberTemplate parenthesis = Custom();
    parenthesis.SetSignFormat(XkNumberTemplate::SignParenthesis);
    parenthesis.SetSignSpace(true);
    EXPECT_EQ(Real(-1234.5, parenthesis), QStringLiteral("( 1,234.50 )"));
    EXPECT_EQ(Real(1234.5, parenthesis), QStringLiteral("1,234.50"));

    XkNumberTemplate after = Custom();
    after.SetSignFormat(XkNumberTemplate::SignAfter);
    after.SetUsePlus(true);
    EXPECT_EQ(Real(1234.5, after), QStringLiteral("1,234.50+"));
    EXPECT_EQ(Real(-2, after), QStringLiteral("2.00-"));

    // With UseRegionalFormat the sign settings are the language's.
    XkNumberTemplate regional = parenthesis;
    regional.SetUseRegionalFormat(true);
    EXPECT_EQ(Real(-1234.5, regional), QStringLiteral("-1,234.50"));
}

TEST_F(NeutralNumbers, ParseableTemplateWritesSeventeenDigitsWithoutGrouping)
{
    const RealCase cases[] = {
        { "plain", 1234.5678, "1234.5678" },
        { "seventeen digits", 0.1, "0.10000000000000001" },
        { "no exponent up to 17 digits", 1e16, "10000000000000000" },
        { "exponential below 1e-17", 1e-20, "9.9999999999999995e-21" },
        { "zero", 0, "0" },
        { "negative", -2.5, "-2.5" },
    };
    for (const RealCase& c : cases) {
        const QString text = Real(c.value, XkNumberTemplate::Parseable());
        EXPECT_EQ(text, QLatin1String(c.text)) << c.name;
        // A parseable text reads back as exactly the double it was written from.
        int position = 0;
        EXPECT_EQ(double(m_Language.ToReal(text, position)), c.value) << c.name;
        EXPECT_EQ(position, -1) << c.name;
    }
}

TEST_F(NeutralNumbers, ParseableTextsRoundTripBitForBit)
{
    const double values[] = { 0.1, 1.0 / 3, 2.0 / 3, 123456.789e-300, 1.7976931348623157e308, 5e-324, -9.87654321e123 };
    for (double value : values) {
        const QString text = Real(value, XkNumberTemplate::Parseable());
        int position = 0;
        EXPECT_EQ(XkReal(m_Language.ToReal(text, position)).Bits(), XkReal(value).Bits()) << qPrintable(text);
        EXPECT_EQ(position, -1) << qPrintable(text);
    }
    int position = 0;
    EXPECT_EQ(double(m_Language.ToReal(QStringLiteral("1e999"), position)), XkReal::NativePlusInfinity);
}

TEST_F(NeutralNumbers, ExtremeMagnitudesStayWithinTheDigitBuffers)
{
    XkNumberTemplate decimal = Custom();
    decimal.SetRealFormat(XkNumberTemplate::Decimal);
    decimal.SetMinSignificance(17);
    const QString tiny = Real(4.9e-324, decimal);
    EXPECT_TRUE(tiny.startsWith(QStringLiteral("0.000"))) << qPrintable(tiny);
    EXPECT_TRUE(tiny.endsWith(QStringLiteral("49406564584124654"))) << qPrintable(tiny);
    EXPECT_EQ(Real(1.7976931348623157e308, decimal).size(), 309 + 102 + 3);
    EXPECT_EQ(Real(1.7976931348623157e308), QStringLiteral("1.80e+308"));
}

TEST_F(NeutralNumbers, SpecialValuesHaveFixedTexts)
{
    EXPECT_EQ(Real(XkReal::NativeEmpty), QString());
    EXPECT_EQ(Real(XkReal::NativeDefault), QString());
    EXPECT_EQ(Real(XkReal::NativeIndefinite), QStringLiteral("?"));
    EXPECT_EQ(Real(XkReal::NativePlusInfinity), QStringLiteral("+?"));
    EXPECT_EQ(Real(XkReal::NativeMinusInfinity), QStringLiteral("-?"));
    const XkNumberTemplate& t = XkNumberTemplate::Standard();
    EXPECT_EQ(m_Language.Format(XkInteger::Empty, t), QString());
    EXPECT_EQ(m_Language.Format(XkInteger::Indefinite, t), QStringLiteral("?"));
    EXPECT_EQ(m_Language.Format(XkInteger(qint32(0x80000000u)), t), QStringLiteral("?"));
    EXPECT_EQ(m_Language.Format(XkInteger::PlusInfinity, t), QStringLiteral("+?"));
    EXPECT_EQ(m_Language.Format(XkInteger::MinusInfinity, t), QStringLiteral("-?"));
}

TEST_F(NeutralNumbers, IntegersGroupTheirDigitsAndLeadingZeros)
{
    XkNumberTemplate grouped = Custom();
    grouped.SetDigitGroupingIntegers(true);
    EXPECT_EQ(Integer(1234567, grouped), QStringLiteral("1,234,567"));
    EXPECT_EQ(Integer(5, grouped, 4), QStringLiteral("0,005"));
    grouped.SetSignFormat(XkNumberTemplate::SignParenthesis);
    grouped.SetSignSpace(true);
    EXPECT_EQ(Integer(-5, grouped), QStringLiteral("( 5 )"));
    EXPECT_EQ(Integer(-2147483645, Custom()), QStringLiteral("-2147483645"));
    EXPECT_EQ(Integer(0, Custom()), QStringLiteral("0"));
}

TEST_F(NeutralNumbers, GroupingPatternNamesTheGroupNearestThePointFirst)
{
    QString digits = QStringLiteral("12345678");
    m_Language.GroupDigits(digits);
    EXPECT_EQ(digits, QStringLiteral("12,345,678"));
    QString single = QStringLiteral("1");
    m_Language.GroupDigits(single);
    EXPECT_EQ(single, QStringLiteral("1"));
}

TEST_F(NeutralNumbers, FixedWidthAndIntToStr)
{
    EXPECT_EQ(m_Language.FormatFixedWidth(7, 4), QStringLiteral("0007"));
    EXPECT_EQ(m_Language.FormatFixedWidth(12345, 2), QStringLiteral("12345"));
    EXPECT_EQ(XkLocaleInfo::IntToStr(-5, 3), QStringLiteral("-005"));
    EXPECT_EQ(XkLocaleInfo::IntToStr(0, 0), QString());
    EXPECT_EQ(XkLocaleInfo::IntToStr(0, 1), QStringLiteral("0"));
}

TEST_F(NeutralNumbers, ToRealReadsNumbersAndReportsTheFirstUnreadCharacter)
{
    struct Case
    {
        const char* text;
        double value; // NaN: indefinite
        int position;
    };
    const Case cases[] = {
        { "1,234.5", 1234.5, -1 },
        { "-2.5e-3", -0.0025, -1 },
        { "+7", 7, -1 },
        { "1e", NAN, 1 },
        { "1.", NAN, 1 },
        { "12a", NAN, 2 },
        { "", NAN, 0 },
        { "-", NAN, 1 },
        { "1e+", NAN, 1 },
        { "3E2", 300, -1 },
    };
    for (const Case& c : cases) {
        int position = 99;
        const XkReal value = m_Language.ToReal(QString::fromLatin1(c.text), position);
        if (std::isnan(c.value))
            EXPECT_EQ(value.Bits(), XkReal::Indefinite.Bits()) << c.text;
        else
            EXPECT_DOUBLE_EQ(double(value), c.value) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
    }
    int position = 0;
    EXPECT_DOUBLE_EQ(double(m_Language.ToReal(QString::fromUtf16(u"\u0661\u0662"), position)), 12);
}

TEST_F(NeutralNumbers, ToIntegerSaturatesOutsideTheFiniteRange)
{
    int position = 99;
    EXPECT_EQ(int(m_Language.ToInteger(QStringLiteral("2147483645"), position)), 2147483645);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(int(m_Language.ToInteger(QStringLiteral("2147483646"), position)), int(XkInteger::PlusInfinity));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(int(m_Language.ToInteger(QStringLiteral("-99999999999"), position)), int(XkInteger::MinusInfinity));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(int(m_Language.ToInteger(QStringLiteral("-12x"), position)), int(XkInteger::Indefinite));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(int(m_Language.ToInteger(QStringLiteral("1,000"), position)), 1000);
    EXPECT_EQ(int(m_Language.ToInteger(QString(), position)), int(XkInteger::Indefinite));
    EXPECT_EQ(position, 0);
}

TEST(XkLocaleInfoCurrency, OwnCurrencyIsNamedByItsSymbol)
{
    XkLocale american(XkLocaleId(QStringLiteral("en"), QStringLiteral("US")),
        QLocale(QLocale::English, QLocale::UnitedStates), QString());
    // Postponed: the neutral separators with the American currency.
    const XkLocaleInfo language(american, nullptr, true);
    const XkNumberTemplate& standard = XkNumberTemplate::Standard();
    EXPECT_EQ(language.FormatCurrency(XkReal(-1234.5), standard, "USD"), QStringLiteral("-1,234.50 $"));

    XkNumberTemplate signOnName = language.NumberTemplate();
    signOnName.SetSignOnCurrency(true);
    signOnName.SetSignFormatCurrency(XkNumberTemplate::SignAfter);
    signOnName.SetCurrencyFirst(true);
    EXPECT_EQ(language.FormatCurrency(XkReal(-1234.5), signOnName, "USD"), QStringLiteral("$- 1,234.50"));
    signOnName.SetSignFormatCurrency(XkNumberTemplate::SignParenthesis);
    EXPECT_EQ(language.FormatCurrency(XkReal(-1234.5), signOnName, "USD"), QStringLiteral("($ 1,234.50)"));

    XkNumberTemplate byCode = language.NumberTemplate();
    byCode.SetUseLocalCurrencyName(false);
    EXPECT_EQ(language.FormatCurrency(XkReal(3), byCode, "USD"), QStringLiteral("3.00 USD"));
    EXPECT_EQ(language.FormatCurrency(XkReal(3), byCode, "QQQ"), QStringLiteral("3.00 QQQ"));
    EXPECT_EQ(language.FormatCurrency(XkReal::Indefinite, byCode, "USD"), QStringLiteral("?"));
}

TEST(XkLocaleInfoCurrency, ForeignCurrencyTakesNameAndPlacementFromItsLanguage)
{
    XkLocale::Init();
    XkLocale neutral(XkLocaleId(), QLocale::c(), QString());
    const XkLocaleInfo language(neutral, nullptr, false);
    const XkLocale* euroUser = *XkLocale::EnumCurrencies(QStringLiteral("EUR"));
    ASSERT_NE(euroUser, nullptr);
    const QString text = language.FormatCurrency(XkReal(2), XkNumberTemplate::Standard(), "EUR");
    const QString amount = QStringLiteral("2.00");
    const QString space = euroUser->CurrencySpace() ? QStringLiteral(" ") : QString();
    const QString expected = euroUser->CurrencyFirst() ? euroUser->CurrencySymbol() + space + amount
                                                       : amount + space + euroUser->CurrencySymbol();
    EXPECT_EQ(text, expected);
}
