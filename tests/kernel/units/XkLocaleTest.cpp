// Tests of XkLocaleId and the language registry XkLocale.
#include "kernel/units/XkLocale.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

class XkLocaleRegistry : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XkLocale::Init(); }
};

} // namespace

TEST(XkLocaleId, ReadsCompactAndXmlFormsButNotPlatformNames)
{
    struct Case
    {
        const char* text;
        const char* language;
        const char* country;
        bool complete;
    };
    const Case cases[] = {
        { "en-GB", "en", "GB", true },
        { "enGB", "en", "GB", true },
        { "en", "en", "", true },
        { "GB", "", "GB", true },
        { "-GB", "", "GB", true },
        { "en_GB", "en", "", false },
        { "en-gb", "en", "", false },
        { "", "", "", true },
    };
    for (const Case& c : cases) {
        QString language;
        QString country;
        EXPECT_EQ(XkLocaleId::Split(QString::fromLatin1(c.text), language, country), c.complete) << c.text;
        EXPECT_EQ(language, QLatin1String(c.language)) << c.text;
        EXPECT_EQ(country, QLatin1String(c.country)) << c.text;
        const XkLocaleId id { QString::fromLatin1(c.text) };
        EXPECT_EQ(id, XkLocaleId(QString::fromLatin1(c.language), QString::fromLatin1(c.country))) << c.text;
    }
    const QString longer = QStringLiteral("xx deCH yy");
    EXPECT_EQ(XkLocaleId(QStringView(longer).mid(3, 4)), XkLocaleId(QStringLiteral("de"), QStringLiteral("CH")));
}

TEST(XkLocaleId, WritesItsThreeTextForms)
{
    const XkLocaleId enGB(QStringLiteral("en"), QStringLiteral("GB"));
    EXPECT_EQ(QString(enGB), QStringLiteral("enGB"));
    EXPECT_EQ(enGB.ToXmlLang(), QStringLiteral("en-GB"));
    EXPECT_EQ(enGB.ToQtLang(), QStringLiteral("en_GB"));
    const XkLocaleId en(QStringLiteral("en"), QString());
    EXPECT_EQ(en.ToXmlLang(), QStringLiteral("en"));
    EXPECT_EQ(en.ToQtLang(), QStringLiteral("en"));
    const XkLocaleId neutral;
    EXPECT_TRUE(QString(neutral).isEmpty());
    EXPECT_TRUE(neutral.ToXmlLang().isEmpty());
    EXPECT_TRUE(neutral.ToQtLang().isEmpty());
}

TEST(XkLocaleId, OrdersByLanguageThenCountry)
{
    EXPECT_TRUE(XkLocaleId(QStringLiteral("de"), QStringLiteral("ZZ")) < XkLocaleId(QStringLiteral("en"), QString()));
    EXPECT_TRUE(XkLocaleId(QStringLiteral("en"), QString()) < XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")));
    EXPECT_FALSE(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))
        < XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")));
    EXPECT_NE(
        XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")), XkLocaleId(QStringLiteral("en"), QStringLiteral("US")));
}

TEST_F(XkLocaleRegistry, NeutralLanguageIsRegisteredUnderTheEmptyId)
{
    const XkLocale* neutral = XkLocale::Find(XkLocaleId());
    ASSERT_NE(neutral, nullptr);
    EXPECT_EQ(neutral->PlatformLocale().language(), QLocale::C);
    EXPECT_EQ(neutral->ReadableName(), QStringLiteral("Neutral"));
    EXPECT_TRUE(neutral->Language().isEmpty());
    EXPECT_TRUE(neutral->Dialect().isEmpty());
    EXPECT_EQ(neutral->CountryNumber(), -1);
    EXPECT_TRUE(XkLocaleId::ValidId(QString()));
    EXPECT_TRUE(XkLocaleId::ValidLanguageCode(QString()));
}

TEST_F(XkLocaleRegistry, ValidityFollowsFindWithItsFallBacks)
{
    EXPECT_TRUE(XkLocaleId::ValidId(QStringLiteral("enGB")));
    EXPECT_TRUE(XkLocaleId::ValidId(QStringLiteral("en-GB")));
    EXPECT_FALSE(XkLocaleId::ValidId(QStringLiteral("en_GB")));
    // A known language with an unknown country falls back to the language.
    EXPECT_TRUE(XkLocaleId::ValidId(QStringLiteral("enQZ")));
    EXPECT_FALSE(XkLocaleId::ValidId(QStringLiteral("qqGB")));
    EXPECT_TRUE(XkLocaleId::ValidLanguageCode(QStringLiteral("de")));
    EXPECT_TRUE(XkLocaleId::ValidCountryCode(QStringLiteral("DE")));
    EXPECT_FALSE(XkLocaleId::ValidCountryCode(QStringLiteral("de")));

    const XkLocale* unknownCountry = XkLocale::Find(XkLocaleId(QStringLiteral("en"), QStringLiteral("QZ")));
    ASSERT_NE(unknownCountry, nullptr);
    EXPECT_EQ(unknownCountry->Id().Language(), QStringLiteral("en"));
    EXPECT_EQ(XkLocale::Find(XkLocaleId(QStringLiteral("qy"), QStringLiteral("GB"))), nullptr);
    const XkLocale* countryOnly = XkLocale::Find(XkLocaleId(QString(), QStringLiteral("GB")));
    ASSERT_NE(countryOnly, nullptr);
    EXPECT_EQ(countryOnly->Id().Country(), QStringLiteral("GB"));
}

TEST_F(XkLocaleRegistry, KeyedIteratorsVisitNewestRegistrationFirst)
{
    auto* older = new XkLocale(XkLocaleId(QStringLiteral("qz"), QStringLiteral("AA")), QLocale::c(), QString());
    auto* newer = new XkLocale(XkLocaleId(QStringLiteral("qz"), QStringLiteral("BB")), QLocale::c(), QString());
    XkLocale::Insert(older->Id(), *older);
    XkLocale::Insert(newer->Id(), *newer);

    XkLocale::CountryIterator countries = XkLocale::EnumCountries(QStringLiteral("qz"));
    ASSERT_FALSE(countries.AtEnd());
    EXPECT_EQ(*countries, newer);
    ++countries;
    ASSERT_FALSE(countries.AtEnd());
    EXPECT_EQ(*countries, older);
    ++countries;
    EXPECT_TRUE(countries.AtEnd());

    EXPECT_EQ(XkLocale::Find(XkLocaleId(QStringLiteral("qz"), QStringLiteral("CC"))), newer);
    EXPECT_TRUE(XkLocale::EnumCountries(QStringLiteral("qw")).AtEnd());
}

TEST_F(XkLocaleRegistry, FindByNumberListsTheLanguagesOfThatCountryNumber)
{
    const QVector<const XkLocale*> one = XkLocale::FindByNumber(1);
    ASSERT_FALSE(one.isEmpty());
    QSet<QString> countries;
    for (const XkLocale* locale : one) {
        EXPECT_FALSE(locale->Id().Language().isEmpty());
        countries.insert(locale->Id().Country());
    }
    EXPECT_TRUE(countries.contains(QStringLiteral("US")));
    for (const QString& country : countries)
        EXPECT_TRUE(QSet<QString>({ "DO", "JM", "PR", "TT", "US" }).contains(country)) << qPrintable(country);

    for (const XkLocale* locale : XkLocale::FindByNumber(7))
        EXPECT_TRUE(QSet<QString>({ "KZ", "RU", "UZ" }).contains(locale->Id().Country()));
    // Languages of unlisted countries carry -1; the neutral language never appears.
    for (const XkLocale* locale : XkLocale::FindByNumber(-1))
        EXPECT_FALSE(locale->Id().Language().isEmpty());
}

TEST_F(XkLocaleRegistry, AcquireCreatesAnUnknownLanguageOnceThroughTheMessageHook)
{
    QStringList messages;
    XkLocale::SetMessageHook([&messages](const QString& message) { messages.append(message); });
    const XkLocaleId id(QStringLiteral("qx"), QStringLiteral("QX"));
    XkLocale* created = XkLocale::Acquire(id);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(messages, QStringList { QStringLiteral("Creating non-OS locale qxQX.") });
    EXPECT_EQ(created->PlatformLocale().language(), QLocale::C);
    EXPECT_EQ(XkLocale::Acquire(id), created);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")))->Id().Language(),
        QStringLiteral("en"));
    EXPECT_EQ(messages.size(), 1);
    XkLocale::SetMessageHook(nullptr);
}

TEST(XkLocale, DerivesFactsFromThePlatformLocale)
{
    const XkLocale german(XkLocaleId(QStringLiteral("de"), QStringLiteral("DE")),
        QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Euro"));
    EXPECT_EQ(german.CountryNumber(), 49);
    EXPECT_EQ(german.DecimalSep(), u',');
    EXPECT_EQ(german.ListSep(), u';');
    EXPECT_EQ(german.CurrencyCode(), QStringLiteral("EUR"));
    EXPECT_EQ(german.CurrencyEnglishName(), QStringLiteral("Euro"));
    EXPECT_FALSE(german.CurrencyFirst());
    EXPECT_TRUE(german.CurrencySpace());
    EXPECT_TRUE(german.Metric());
    EXPECT_FALSE(german.SingularZero());
    EXPECT_EQ(german.SignFormatCurrency(), 1);
    EXPECT_EQ(german.MinDecimalsCurrency(), 2);
    EXPECT_EQ(german.NativeDigits(), QStringLiteral("0123456789"));

    const XkLocale american(XkLocaleId(QStringLiteral("en"), QStringLiteral("US")),
        QLocale(QLocale::English, QLocale::UnitedStates), QString());
    EXPECT_EQ(american.ListSep(), u',');
    EXPECT_TRUE(american.CurrencyFirst());
    EXPECT_FALSE(american.CurrencySpace());
    EXPECT_FALSE(american.Metric());
    // No English name given: the code stands in.
    EXPECT_EQ(american.CurrencyEnglishName(), QStringLiteral("USD"));

    const XkLocale canadian(
        XkLocaleId(QStringLiteral("en"), QStringLiteral("CA")), QLocale(QLocale::English, QLocale::Canada), QString());
    EXPECT_EQ(canadian.CountryNumber(), 2);

    const XkLocale english(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")),
        QLocale(QLocale::English, QLocale::UnitedKingdom), QString());
    EXPECT_EQ(english.Dialect(), QStringLiteral("English(United Kingdom)"));
    EXPECT_EQ(english.ReadableName(), QStringLiteral("English"));
}

TEST(XkLocale, SingularZeroForFrenchAndBrazilianPortuguese)
{
    EXPECT_TRUE(
        XkLocale(XkLocaleId(QStringLiteral("fr"), QStringLiteral("CA")), QLocale::c(), QString()).SingularZero());
    EXPECT_TRUE(
        XkLocale(XkLocaleId(QStringLiteral("pt"), QStringLiteral("BR")), QLocale::c(), QString()).SingularZero());
    EXPECT_FALSE(
        XkLocale(XkLocaleId(QStringLiteral("pt"), QStringLiteral("PT")), QLocale::c(), QString()).SingularZero());
}

TEST(XkLocale, NativeDigitsReplaceAsciiDigits)
{
    const XkLocale arabic(
        XkLocaleId(QStringLiteral("ar"), QStringLiteral("EG")), QLocale(QLocale::Arabic, QLocale::Egypt), QString());
    ASSERT_EQ(arabic.NativeDigits().size(), 10);
    EXPECT_EQ(arabic.NativeDigits()[0], QChar(0x0660));
    QString text = QStringLiteral("x19");
    arabic.ToNativeDigits(text);
    EXPECT_EQ(text, QString::fromUtf16(u"x\u0661\u0669"));
}

TEST(XkLocale, CompareCollatesWithoutTouchingTheDefaultLocale)
{
    const QLocale before;
    const XkLocale german(
        XkLocaleId(QStringLiteral("de"), QStringLiteral("DE")), QLocale(QLocale::German, QLocale::Germany), QString());
    EXPECT_LT(german.Compare(QStringLiteral("\u00e4pfel"), QStringLiteral("birnen")), 0);
    EXPECT_GT(german.Compare(QStringLiteral("birnen"), QStringLiteral("Apfel")), 0);
    EXPECT_EQ(german.Compare(QStringLiteral("gleich"), QStringLiteral("gleich")), 0);
    EXPECT_EQ(QLocale(), before);
}
