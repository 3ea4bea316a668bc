// Tests of XkLocaleInfo as a model language: construction, Refresh, priority and the words it writes into the model.
#include "XkFakeLocaleModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkLocale.h"

#include <gtest/gtest.h>

using Object = XkFakeLocaleModel::Object;

TEST(XkLocaleInfo, NeutralLanguageKeepsItsConstructionValues)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& neutral = languages.Neutral();
    EXPECT_EQ(neutral.ListSep(), u',');
    EXPECT_EQ(neutral.GroupSep(), u',');
    EXPECT_EQ(neutral.DecimalSep(), u'.');
    EXPECT_EQ(neutral.TimeSep(), u':');
    EXPECT_EQ(neutral.AmText(), QStringLiteral("am"));
    EXPECT_EQ(neutral.PmText(), QStringLiteral("pm"));
    EXPECT_TRUE(neutral.TwoDigitHours());
    EXPECT_TRUE(neutral.Clock24());
    EXPECT_FALSE(neutral.AmPmFirst());
    EXPECT_EQ(neutral.Grouping(), QStringLiteral("3;0"));
    EXPECT_EQ(neutral.RowLetter(), u'R');
    EXPECT_EQ(neutral.ColumnLetter(), u'C');
    XkNumberTemplate expected = XkNumberTemplate::Standard();
    expected.SetUseCustomFormat(true);
    EXPECT_EQ(neutral.NumberTemplate(), expected);
    EXPECT_EQ(neutral.LongDate().Compiled(), QString::fromUtf16(u"\u0001, \u0002. \u0003 \u0004"));
    EXPECT_EQ(neutral.ShortDate().Compiled(), QString::fromUtf16(u"\u0001 \u0002/\u0003/\u0004"));
    // Refreshing the neutral language only sets its priority; nothing is named.
    EXPECT_EQ(neutral.Locale().Priority(), XkLocale::c_NeutralPriority);
    EXPECT_EQ(neutral.Priority(), XkLocale::c_NeutralPriority);
    EXPECT_TRUE(languages.Model().NameOf(*languages.Model().Find(XkLocaleModel::Keyword, 6), &neutral, 0).isEmpty());
}

TEST(XkLocaleInfo, RefreshTakesSeparatorsAndNamesFromThePlatform)
{
    XkFakeLanguages languages;
    XkFakeLocaleModel& model = languages.Model();
    const XkLocaleInfo& german
        = languages.Add(QStringLiteral("de"), QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DecimalSep(), u',');
    EXPECT_EQ(german.GroupSep(), u'.');
    EXPECT_EQ(german.ListSep(), u';');
    EXPECT_EQ(german.TimeSep(), u':');
    EXPECT_TRUE(german.Clock24());
    EXPECT_TRUE(german.AmPmFirst());
    EXPECT_EQ(german.Grouping(), QStringLiteral("3;0"));
    EXPECT_TRUE(german.NumberTemplate().UseCustomFormat());
    EXPECT_FALSE(german.NumberTemplate().CurrencyFirst());
    EXPECT_TRUE(german.NumberTemplate().CurrencySpace());
    EXPECT_EQ(german.NumberTemplate().SignFormat(), XkNumberTemplate::SignBefore);

    EXPECT_EQ(model.NameOf(*model.Find(XkLocaleModel::Keyword, 6), &german, 0), QStringLiteral(";"));
    EXPECT_EQ(model.NameOf(*model.Find(XkLocaleModel::Element, 0), &german, 0), QStringLiteral("Januar"));
    EXPECT_EQ(model.NameOf(*model.Find(XkLocaleModel::Element, 12), &german, 0), QStringLiteral("Montag"));
    EXPECT_EQ(german.LongMonthName(2), QStringLiteral("März"));
    EXPECT_EQ(german.LongDayName(6), QStringLiteral("Sonntag"));
}

TEST(XkLocaleInfo, TimeFormatDecidesClockAndMarkerPlace)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& american
        = languages.Add(QStringLiteral("en"), QStringLiteral("US"), QLocale(QLocale::English, QLocale::UnitedStates));
    // "h:mm AP": the marker after the minutes, one-digit hours.
    EXPECT_FALSE(american.Clock24());
    EXPECT_FALSE(american.AmPmFirst());
    EXPECT_FALSE(american.TwoDigitHours());
    EXPECT_EQ(american.TimeSep(), u':');
    EXPECT_EQ(american.AmText(), QStringLiteral("AM"));
}

TEST(XkLocaleInfo, CurrencyUnitIsCreatedOnceAndNamedPerLanguage)
{
    XkFakeLanguages languages;
    XkFakeLocaleModel& model = languages.Model();
    const XkLocaleInfo& german
        = languages.Add(QStringLiteral("de"), QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany));
    const XkLocaleInfo& french
        = languages.Add(QStringLiteral("fr"), QStringLiteral("FR"), QLocale(QLocale::French, QLocale::France));
    ASSERT_EQ(model.GlobalUnits().size(), 1);
    const Object& euro = *model.GlobalUnits().front();
    EXPECT_EQ(model.NameOf(euro, &languages.Neutral(), 1), QStringLiteral("EUR"));
    EXPECT_EQ(model.NameOf(euro, &german, 1), QStringLiteral("€"));
    EXPECT_FALSE(model.NameOf(euro, &german, 0).isEmpty());
    EXPECT_FALSE(model.NameOf(euro, &french, 0).isEmpty());
    EXPECT_EQ(euro.definition, QStringLiteral("#_en_currency \"EUR\""));
    EXPECT_EQ(euro.definitionLanguage, &languages.English());
}

TEST(XkLocaleInfo, PredefinedCurrencyUnitGetsNoEnglishNamesOrDefinitionFromEnglish)
{
    XkFakeLanguages languages;
    XkFakeLocaleModel& model = languages.Model();
    Object& dollar = model.AddPredefinedUnit(21, QStringLiteral("USD"));
    const XkLocaleInfo& american
        = languages.Add(QStringLiteral("en"), QStringLiteral("US"), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(model.GlobalUnits().size(), 1);
    EXPECT_TRUE(model.NameOf(dollar, &american, 0).isEmpty());
    EXPECT_TRUE(model.NameOf(dollar, &languages.English(), 0).isEmpty());
    EXPECT_TRUE(dollar.definition.isEmpty());

    const XkLocaleInfo& ecuador
        = languages.Add(QStringLiteral("es"), QStringLiteral("EC"), QLocale(QLocale::Spanish, QLocale::Ecuador));
    EXPECT_FALSE(model.NameOf(dollar, &ecuador, 0).isEmpty());
    EXPECT_TRUE(dollar.definition.isEmpty());
}

TEST(XkLocaleInfo, FailedMonthNamesAreSkippedButTheListSeparatorFailureReachesTheCaller)
{
    XkFakeLanguages languages;
    XkFakeLocaleModel& model = languages.Model();
    model.m_FailingObjects.insert(model.Find(XkLocaleModel::Element, 0));
    const XkLocaleInfo& german
        = languages.Add(QStringLiteral("de"), QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(model.NameOf(*model.Find(XkLocaleModel::Element, 0), &german, 0).isEmpty());
    EXPECT_EQ(model.NameOf(*model.Find(XkLocaleModel::Element, 1), &german, 0), QStringLiteral("Februar"));

    model.m_FailingObjects.insert(model.Find(XkLocaleModel::Keyword, 6));
    XkLocaleInfo& italian
        = languages.Add(QStringLiteral("it"), QStringLiteral("IT"), QLocale(QLocale::Italian, QLocale::Italy), true);
    EXPECT_THROW(italian.Refresh(), XkUserException);
    // The fields before the list separator are already set.
    EXPECT_EQ(italian.DecimalSep(), u',');
}

TEST(XkLocaleInfo, NonPlatformLanguageGetsNoMonthOrCurrencyNames)
{
    XkFakeLanguages languages;
    XkFakeLocaleModel& model = languages.Model();
    const XkLocaleInfo& unknown = languages.Add(QStringLiteral("qv"), QString(), QLocale::c());
    EXPECT_EQ(model.NameOf(*model.Find(XkLocaleModel::Keyword, 6), &unknown, 0), QStringLiteral(","));
    EXPECT_TRUE(model.NameOf(*model.Find(XkLocaleModel::Element, 0), &unknown, 0).isEmpty());
    EXPECT_TRUE(model.GlobalUnits().isEmpty());
}

TEST(XkLocaleInfo, PriorityPrefersUserLanguagesThenEnglishThenNeutral)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& german
        = languages.Add(QStringLiteral("de"), QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.Priority(), XkLocale::c_DefaultPriority);
    EXPECT_EQ(languages.English().Priority(), XkLocale::c_EnglishPriority);
    EXPECT_EQ(languages.Neutral().Priority(), XkLocale::c_NeutralPriority);
    EXPECT_EQ(german.NeutralLocale(), &languages.Neutral());
}

TEST(XkLocaleInfo, TrueAndFalseAreTheNamesOfThePredefinedVariables)
{
    XkFakeLanguages languages;
    EXPECT_EQ(languages.English().True(), QStringLiteral("true"));
    EXPECT_EQ(languages.English().False(), QStringLiteral("false"));
    XkFakeLocaleModel& model = languages.Model();
    const XkLocaleInfo& german
        = languages.Add(QStringLiteral("de"), QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany));
    model.SetName(
        XkFakeLocaleModel::Handle(*model.Find(XkLocaleModel::Variable, 10)), german, 0, QStringLiteral("wahr"));
    EXPECT_EQ(german.True(), QStringLiteral("wahr"));
    EXPECT_EQ(german.False(), QStringLiteral("false"));
}

TEST(XkLocaleInfo, LanguageWithoutModelUsesEnglishWords)
{
    XkLocale neutral(XkLocaleId(), QLocale::c(), QString());
    const XkLocaleInfo detached(neutral, nullptr, false);
    EXPECT_EQ(detached.True(), QStringLiteral("true"));
    EXPECT_EQ(detached.False(), QStringLiteral("false"));
    EXPECT_EQ(detached.LongMonthName(0), QStringLiteral("January"));
    EXPECT_EQ(detached.ShortDayName(5), QStringLiteral("Sat"));
    EXPECT_EQ(detached.NeutralLocale(), nullptr);
}
