// Tests of the date, time and span texts of XkLocaleInfo and of its compiled date patterns.
#include "XkFakeLocaleModel.h"
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkTime.h"

#include <gtest/gtest.h>

namespace {

constexpr double c_OneFiveNine = 13 * 3600 + 5 * 60 + 9.25; // 13:05:09.25

XkNumberTemplate DateTemplate(bool year, bool month, bool day, bool weekday)
{
    XkNumberTemplate t = XkNumberTemplate::Standard();
    t.SetUseCustomFormat(true);
    t.SetDateInclude(XkNumberTemplate::Date);
    t.SetIncludeYear(year);
    t.SetIncludeMonth(month);
    t.SetIncludeDay(day);
    t.SetIncludeWeekday(weekday);
    t.SetUseLongName(true);
    return t;
}

XkNumberTemplate TimeTemplate(bool hour, bool minute, bool second, int decimals)
{
    XkNumberTemplate t = XkNumberTemplate::Standard();
    t.SetUseCustomFormat(true);
    t.SetDateInclude(XkNumberTemplate::Time);
    t.SetIncludeHour(hour);
    t.SetIncludeMinute(minute);
    t.SetIncludeSecond(second);
    t.SetMinDecimalsTime(decimals);
    return t;
}

} // namespace

TEST(XkLocaleInfoDateString, CompilesPartsAndAlwaysHasAWeekday)
{
    const XkLocaleInfo::DateString neutralLong(QStringLiteral("dddd, d. MMMM yyyy"));
    EXPECT_EQ(neutralLong.Compiled(), QString::fromUtf16(u"\u0001, \u0002. \u0003 \u0004"));
    EXPECT_EQ(neutralLong.WeekdayPart(), 0);
    EXPECT_EQ(neutralLong.DayPart(), 1);
    EXPECT_EQ(neutralLong.MonthPart(), 2);
    EXPECT_EQ(neutralLong.YearPart(), 3);

    const XkLocaleInfo::DateString american(QStringLiteral("M/d/yy"));
    EXPECT_EQ(american.Compiled(), QString::fromUtf16(u"\u0001 \u0003/\u0002/\u0004"));
    EXPECT_EQ(american.MonthPart(), 1);

    const XkLocaleInfo::DateString quoted(QStringLiteral("d 'de' MMMM"));
    EXPECT_EQ(quoted.Compiled(), QString::fromUtf16(u"\u0001 \u0002 de \u0003"));
    const XkLocaleInfo::DateString unterminated(QStringLiteral("dddd d 'o''clock"));
    EXPECT_EQ(unterminated.Compiled(), QString::fromUtf16(u"\u0001 \u0002 oclock"));
}

TEST(XkLocaleInfoDateString, ExtractFormatDropsTheSeparatorBeforeAMissingMiddlePart)
{
    const XkLocaleInfo::DateString pattern(QStringLiteral("<dddd|dd/MM-yyyy>"));
    struct Case
    {
        bool year, month, day, weekday;
        const char16_t* format;
    };
    const Case cases[] = {
        { false, false, false, false, u"" },
        { false, true, false, false, u"\u0003" },
        { true, true, true, false, u"\u0002/\u0003-\u0004" },
        { true, false, true, false, u"\u0002-\u0004" },
        { false, true, false, true, u"\u0001/\u0003" },
        { true, false, false, true, u"\u0001-\u0004" },
        { true, true, false, true, u"\u0001/\u0003-\u0004" },
        { true, false, true, true, u"\u0001|\u0002-\u0004" },
        { true, true, true, true, u"<\u0001|\u0002/\u0003-\u0004>" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pattern.ExtractFormat(c.year, c.month, c.day, c.weekday), QString::fromUtf16(c.format))
            << c.year << c.month << c.day << c.weekday;
    }
}

TEST(XkLocaleInfoDates, NeutralDatesUseTheLongPatternForMonthNames)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& neutral = languages.Neutral();
    const XkTime newYear(0.0); // 2000-01-01, a Saturday
    EXPECT_EQ(neutral.Format(newYear, DateTemplate(true, true, true, false)), QStringLiteral("1. January 2000"));
    EXPECT_EQ(
        neutral.Format(newYear, DateTemplate(true, true, true, true)), QStringLiteral("Saturday, 1. January 2000"));
    EXPECT_EQ(neutral.Format(newYear, DateTemplate(true, true, false, false)), QStringLiteral("January 2000"));

    XkNumberTemplate numeric = DateTemplate(true, true, true, false);
    numeric.SetMonthAsNumber(true);
    EXPECT_EQ(neutral.Format(newYear, numeric), QStringLiteral("01/01/2000"));
    numeric.SetYearAsTwoDigits(true);
    EXPECT_EQ(neutral.Format(newYear, numeric), QStringLiteral("01/01/00"));
    EXPECT_EQ(neutral.Format(newYear, DateTemplate(true, false, true, false)), QStringLiteral("01/2000"));

    XkNumberTemplate shortNames = DateTemplate(true, true, true, true);
    shortNames.SetUseLongName(false);
    EXPECT_EQ(neutral.Format(newYear, shortNames), QStringLiteral("Sat, 1. Jan 2000"));
}

TEST(XkLocaleInfoDates, AutomaticDateIncludeAddsTheTimeOfDayWhenNotMidnight)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& neutral = languages.Neutral();
    XkNumberTemplate automatic = DateTemplate(true, true, true, false);
    automatic.SetDateInclude(XkNumberTemplate::AutomaticDate);
    automatic.SetMonthAsNumber(true);
    EXPECT_EQ(neutral.Format(XkTime(86400.0 * 31), automatic), QStringLiteral("01/02/2000"));
    EXPECT_EQ(neutral.Format(XkTime(c_OneFiveNine), automatic), QStringLiteral("01/01/2000 13:05:09.25"));
    automatic.SetDateInclude(XkNumberTemplate::DateAndTime);
    EXPECT_EQ(neutral.Format(XkTime(0.0), automatic), QStringLiteral("01/01/2000 00:00:00.00"));
}

TEST(XkLocaleInfoDates, SpecialTimesHaveTheTextsOfSpecialValues)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& neutral = languages.Neutral();
    EXPECT_EQ(neutral.Format(XkTime(XkReal::NativeEmpty), XkNumberTemplate::Standard()), QString());
    EXPECT_EQ(neutral.Format(XkTime(XkReal::NativeIndefinite), XkNumberTemplate::Standard()), QStringLiteral("?"));
    EXPECT_EQ(neutral.Format(XkTime(XkReal::NativePlusInfinity), XkNumberTemplate::Standard()), QStringLiteral("+?"));
    EXPECT_EQ(
        neutral.Format(XkTimeSpan(XkReal::NativeMinusInfinity), XkNumberTemplate::Standard()), QStringLiteral("-?"));
}

TEST(XkLocaleInfoDates, TimeOfDayOnBothClocks)
{
    XkFakeLanguages languages;
    const XkTime time(c_OneFiveNine);
    EXPECT_EQ(languages.Neutral().Format(time, TimeTemplate(true, true, true, 2)), QStringLiteral("13:05:09.25"));
    // Seconds alone still show hours and minutes.
    EXPECT_EQ(languages.Neutral().Format(time, TimeTemplate(false, false, true, 2)), QStringLiteral("13:05:09.25"));
    EXPECT_EQ(languages.Neutral().Format(time, TimeTemplate(true, false, false, 2)), QStringLiteral("13"));

    const XkLocaleInfo& american
        = languages.Add(QStringLiteral("en"), QStringLiteral("US"), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(
        american.Format(time, TimeTemplate(true, true, true, 2)), QStringLiteral("1:05:09.25 ") + american.PmText());
    XkNumberTemplate forced = TimeTemplate(true, true, false, 2);
    forced.SetForceClock24(true);
    EXPECT_EQ(american.Format(time, forced), QStringLiteral("13:05"));

    const XkLocaleInfo& korean
        = languages.Add(QStringLiteral("ko"), QStringLiteral("KR"), QLocale(QLocale::Korean, QLocale::SouthKorea));
    ASSERT_TRUE(korean.AmPmFirst());
    ASSERT_FALSE(korean.Clock24());
    EXPECT_EQ(korean.Format(time, TimeTemplate(true, true, true, 2)), korean.PmText() + QStringLiteral(" 1:05:09.25"));
}

TEST(XkLocaleInfoDates, SpansFoldLeftOutPartsIntoSmallerOnes)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& neutral = languages.Neutral();
    const XkTimeSpan span(3725.5);
    EXPECT_EQ(neutral.Format(span, TimeTemplate(true, true, true, 1)), QStringLiteral("1:02:05.5"));
    EXPECT_EQ(neutral.Format(span, TimeTemplate(false, true, true, 1)), QStringLiteral("62:05.5"));
    EXPECT_EQ(neutral.Format(span, TimeTemplate(false, false, true, 0)), QStringLiteral("3725"));
    EXPECT_EQ(neutral.Format(span, TimeTemplate(true, false, true, 0)), QStringLiteral("1:02:05"));
    EXPECT_EQ(neutral.Format(XkTimeSpan(90000), TimeTemplate(true, true, true, 0)), QStringLiteral("25:00:00"));
    EXPECT_EQ(neutral.Format(XkTimeSpan(-61), TimeTemplate(true, true, true, 0)), QStringLiteral("-0:01:01"));
    EXPECT_EQ(neutral.Format(XkTimeSpan(36e9), TimeTemplate(true, true, false, 0)), QStringLiteral("10000000:00"));
}

TEST(XkLocaleInfoDates, SecondsDecimalsBeyondTheConvertedOnesAreZeros)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& neutral = languages.Neutral();
    EXPECT_EQ(neutral.Format(XkTimeSpan(1.5), TimeTemplate(true, true, true, 6)), QStringLiteral("0:00:01.500000"));
    EXPECT_EQ(neutral.Format(XkTimeSpan(0.05), TimeTemplate(true, true, true, 5)), QStringLiteral("0:00:00.05000"));
    EXPECT_EQ(neutral.Format(XkTimeSpan(0.0004), TimeTemplate(true, true, true, 4)), QStringLiteral("0:00:00.0000"));
    EXPECT_EQ(neutral.Format(XkTimeSpan(7.123), TimeTemplate(true, true, true, 17)),
        QStringLiteral("0:00:07.12300000000000000"));
}

TEST(XkLocaleInfoDates, MonthsYearsAndCalendarNames)
{
    XkFakeLanguages languages;
    const XkLocaleInfo& neutral = languages.Neutral();
    XkNumberTemplate t = XkNumberTemplate::Standard();
    t.SetUseLongName(true);
    EXPECT_EQ(neutral.FormatMonth(8, t), QStringLiteral("September"));
    t.SetUseLongName(false);
    EXPECT_EQ(neutral.FormatMonth(8, t), QStringLiteral("Sep"));
    t.SetMonthAsNumber(true);
    EXPECT_EQ(neutral.FormatMonth(8, t), QStringLiteral("9"));
    EXPECT_EQ(neutral.FormatYear(7, t), QStringLiteral("0007"));
    t.SetYearAsTwoDigits(true);
    EXPECT_EQ(neutral.FormatYear(2024, t), QStringLiteral("24"));
    EXPECT_EQ(neutral.LongDayName(0), QStringLiteral("Monday"));
    EXPECT_EQ(neutral.ShortQuarterName(2), QStringLiteral("Q3"));
    EXPECT_EQ(neutral.LongQuarterName(3), QStringLiteral("Quarter 4"));
}
