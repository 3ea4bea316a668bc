#include "kernel/units/XkTime.h"

#include "foundation/XkSimpleType.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double c_Day = 86400;

bool TimeIsEmpty(double x)
{
    return XkReal::IsEmptyCoded(x);
}
bool IsIndefinite(double x)
{
    return XkReal::IsIndefiniteCoded(x);
}

XkTime Date(int year, int month, int day)
{
    return XkTime(QDate(year, month, day));
}
XkTime DateTime(int year, int month, int day, int hour, int minute = 0, int second = 0, int ms = 0)
{
    return XkTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

// ---------------------------------------------------------------------------
// Calendar arithmetic

TEST(CalendarTime, TimeFromQtDates)
{
    EXPECT_EQ(double(Date(2000, 1, 1)), 0);
    EXPECT_EQ(double(Date(1999, 12, 31)), -c_Day);
    EXPECT_EQ(double(XkTime(QDate(2000, 3, 1))), 5184000);
    EXPECT_EQ(double(DateTime(2000, 1, 2, 1, 2, 3, 500)), c_Day + 3723.5);
    EXPECT_EQ(double(XkTime(QDateTime(QDate(2000, 1, 1), QTime(12, 0)))), c_Day / 2);
    EXPECT_TRUE(TimeIsEmpty(XkTime(QDate())));
}

TEST(CalendarTime, DayCountsAndLeapYears)
{
    EXPECT_EQ(XkTime::DayAD(1), 366);
    EXPECT_EQ(XkTime::DayAD(2000), 730485);
    EXPECT_EQ(XkTime::DaysBeforeYear(2001), 366);
    EXPECT_FALSE(XkTime::IsLeapYear(1900));
    EXPECT_TRUE(XkTime::IsLeapYear(2000));
    EXPECT_TRUE(XkTime::IsLeapYear(2004));
    EXPECT_TRUE(XkTime::IsLeapYear(-1));
    EXPECT_TRUE(XkTime::IsLeapYear(-5));
    EXPECT_TRUE(XkTime::IsEndOfMonth(2000, 1, 29));
    EXPECT_FALSE(XkTime::IsEndOfMonth(2001, 1, 28 + 1));

    int dayOfYear = -1;
    EXPECT_EQ(XkTime::DaysToYear(0, dayOfYear), 2000);
    EXPECT_EQ(dayOfYear, 0);
    EXPECT_EQ(XkTime::DaysToYear(366, dayOfYear), 2001);
    EXPECT_EQ(dayOfYear, 0);
    EXPECT_EQ(XkTime::DaysToYear(-1, dayOfYear), 1999);
    EXPECT_EQ(dayOfYear, 364);

    int month = -1;
    int day = 59;
    XkTime::YearAndDayToDate(2000, 0, month, day);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 29);
}

TEST(CalendarTime, DaysToYearRoundTripsEveryDayOfFourCenturies)
{
    for (int dayNumber = -146097; dayNumber < 146097; ++dayNumber) {
        int dayOfYear = 0;
        const int year = XkTime::DaysToYear(dayNumber, dayOfYear);
        ASSERT_EQ(XkTime::DaysBeforeYear(year) + dayOfYear, dayNumber);
        ASSERT_LT(dayOfYear, XkTime::IsLeapYear(year) ? 366 : 365);
    }
}

TEST(CalendarTime, ComponentsNeedNotLieInTheirRanges)
{
    struct Case
    {
        const char* name;
        int year, month, day, hour;
        XkTime expected;
    };
    const Case cases[] = {
        { "month 12 is next January", 2000, 12, 1, 0, Date(2001, 1, 1) },
        { "month -1 is last December", 2000, -1, 1, 0, Date(1999, 12, 1) },
        { "day 0 of March", 2000, 2, 0, 0, Date(2000, 2, 29) },
        { "day 32 of January", 2000, 0, 32, 0, Date(2000, 2, 1) },
        { "hour 24", 2000, 0, 1, 24, Date(2000, 1, 2) },
        { "negative hour", 2000, 0, 1, -1, DateTime(1999, 12, 31, 23) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(double(XkTime(c.year, c.month, c.day, c.hour, 0, 0.0)), double(c.expected)) << c.name;
    EXPECT_EQ(double(XkTime(2000, 0, 1, 1, 2, 3.25)), 3723.25);
}

TEST(CalendarTime, SpecialComponentsGiveSpecialTimes)
{
    EXPECT_TRUE(TimeIsEmpty(XkTime(XkInteger::Empty, 0, 1, 0, 0, 0.0)));
    EXPECT_TRUE(TimeIsEmpty(XkTime(2000, 0, 1, XkInteger::PlusInfinity, 0, XkReal::Empty)));
    EXPECT_TRUE(IsIndefinite(XkTime(2000, 0, 1, XkInteger::PlusInfinity, 0, 0.0)));
    EXPECT_TRUE(IsIndefinite(XkTime(2000, XkEnumeration::Indefinite, 1, 0, 0, 0.0)));
    EXPECT_TRUE(IsIndefinite(XkTime(2000, 0, 1, 0, 0, XkReal::PlusInfinity)));
}

TEST(CalendarTime, SpreadsheetSerialDates)
{
    EXPECT_EQ(double(XkTime(XkExcelTime18991230(36526))), 0);
    EXPECT_EQ(double(XkTime(XkExcelTime19040101(35064))), 0);
    EXPECT_EQ(XkTime(XkExcelTime18991230(0)).AsQtDate(), QDate(1899, 12, 30));
    EXPECT_EQ(XkTime(XkExcelTime18991230(60)).AsQtDate(), QDate(1900, 2, 28));
    EXPECT_EQ(XkTime(XkExcelTime18991230(XkReal::NativeEmpty)).AsQtDate(), QDate(1899, 12, 30));
    EXPECT_EQ(XkTime(XkExcelTime19040101(XkReal::NativeEmpty)).AsQtDate(), QDate(1904, 1, 1));
    EXPECT_TRUE(IsIndefinite(XkTime(XkExcelTime18991230(XkReal::NativeIndefinite))));
    EXPECT_EQ(double(XkTime(XkExcelTime18991230(XkReal::NativePlusInfinity))), XkReal::NativePlusInfinity);
}

TEST(CalendarTime, DateParts)
{
    const XkTime time = DateTime(2024, 2, 29, 13, 45, 30, 250);
    int year, month, day;
    double fraction;
    time.Date(year, month, day, fraction);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 29);
    EXPECT_NEAR(fraction, (13 * 3600 + 45 * 60 + 30.25) / c_Day, 1e-12);
    EXPECT_EQ(int(time.Year()), 2024);
    EXPECT_EQ(time.Month(), 1);
    EXPECT_EQ(int(time.Day()), 29);
    EXPECT_EQ(time.DaysInMonth(), 29);
    EXPECT_EQ(int(time.Hour()), 13);
    EXPECT_EQ(int(time.Minute()), 45);
    EXPECT_NEAR(double(time.Second()), 30.25, 1e-6);
    EXPECT_EQ(double(time.DatePart()), double(Date(2024, 2, 29)));
    EXPECT_EQ(time.AsQtDate(), QDate(2024, 2, 29));
    EXPECT_EQ(time.AsQtTime(), QTime(13, 45, 30, 250));
}

TEST(CalendarTime, PartsOfSpecialTimes)
{
    const XkTime empty(XkReal::NativeEmpty);
    const XkTime infinite(XkReal::NativePlusInfinity);
    EXPECT_EQ(int(empty.Hour()), int(XkInteger::Empty));
    EXPECT_EQ(int(infinite.Minute()), int(XkInteger::Indefinite));
    EXPECT_EQ(int(empty.Weekday()), int(XkEnumeration::Empty));
    EXPECT_EQ(int(infinite.Weekday()), int(XkEnumeration::Indefinite));
    EXPECT_EQ(int(empty.Week()), int(XkInteger::Indefinite));
    EXPECT_TRUE(TimeIsEmpty(empty.Second()));
    EXPECT_FALSE(empty.AsQtDate().isValid());
    EXPECT_FALSE(infinite.AsQtTime().isValid());
}

TEST(CalendarTime, Weekdays)
{
    EXPECT_EQ(int(XkTime(0).Weekday()), 5);
    EXPECT_EQ(int(Date(1999, 12, 27).Weekday()), 0);
    EXPECT_EQ(int(DateTime(1999, 12, 26, 12).Weekday()), 6);
}

TEST(CalendarTime, IsoWeeks)
{
    struct Case
    {
        QDate date;
        int week;
    };
    const Case cases[] = { { QDate(2000, 1, 1), 52 }, { QDate(2000, 1, 3), 1 }, { QDate(2004, 12, 31), 53 },
        { QDate(2005, 1, 2), 53 }, { QDate(2008, 12, 29), 1 }, { QDate(2010, 1, 3), 53 } };
    for (const Case& c : cases) {
        EXPECT_EQ(int(XkTime(c.date).Week()), c.week) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(int(XkTime(c.date).Week()), c.date.weekNumber());
    }
}

TEST(CalendarTime, DayFractionSnapsToTheResolution)
{
    EXPECT_EQ(double(XkTime(0.0015).DayFraction()), 0);
    EXPECT_NEAR(double(XkTime(0.002).DayFraction()), 0.002, 1e-12);
    EXPECT_EQ(double(XkTime(43200.0005).DayFraction()), 43200);
    // Beyond the calendar's days there is no time of day.
    EXPECT_EQ(double(XkTime(5e33).DayFraction()), 0);
    EXPECT_EQ(double(XkTime(-5e33).DayFraction()), 0);
}

TEST(CalendarTime, PartsAgreeJustBeforeMidnight)
{
    const XkTime time(c_Day - 0.01);
    int year, month, day;
    double fraction;
    time.Date(year, month, day, fraction);
    EXPECT_EQ(int(time.Hour()), 0);
    EXPECT_EQ(day, 2);
    EXPECT_EQ(int(time.Weekday()), 6);
}

TEST(CalendarTime, MonthsAndTimes)
{
    EXPECT_DOUBLE_EQ(double(XkMonth(DateTime(2000, 1, 16, 12))), 0.5);
    EXPECT_EQ(double(XkTime(XkMonth(0.5))), double(DateTime(2000, 1, 16, 12)));
    EXPECT_EQ(double(XkMonth(2001, 13)), 25);
    EXPECT_EQ(double(XkMonth(XkInteger::Empty, 3)), -24000 + 3);
    EXPECT_EQ(int(XkMonth(25).Year()), 2002);
    EXPECT_EQ(int(XkMonth(25).Month()), 1);
    EXPECT_EQ(XkMonth(25).DaysInMonth(), 28);
    EXPECT_EQ(int(XkMonth(XkReal::NativeEmpty).Year()), 2000);
    EXPECT_EQ(int(XkMonth(XkReal::NativeIndefinite).Month()), int(XkEnumeration::Indefinite));
    EXPECT_TRUE(TimeIsEmpty(XkTime(XkMonth(XkReal::NativeEmpty))));
    EXPECT_TRUE(IsIndefinite(XkMonth(XkTime(XkReal::NativeIndefinite))));
}

TEST(CalendarTime, MonthJustBelowAYearBoundaryStaysConsistent)
{
    const XkMonth month(12 - 1e-7);
    EXPECT_EQ(int(month.Year()), 2001);
    EXPECT_EQ(int(month.Month()), 0);
    EXPECT_NEAR(double(XkTime(month)), double(Date(2001, 1, 1)), 1.0);
}

TEST(CalendarTime, RoundingByMonthSpans)
{
    EXPECT_EQ(double(XkMonth(1.7).Floor(XkMonthSpan(3))), 0);
    EXPECT_EQ(double(XkMonth(1.7).Ceil(XkMonthSpan(3))), 3);
    EXPECT_EQ(double(XkMonth(1.5).Round(XkMonthSpan(3))), 3);
    EXPECT_EQ(double(XkMonth(-1.5).Round(XkMonthSpan(3))), -3);
    EXPECT_EQ(double(XkMonth(7.5).Frac(XkMonthSpan(3), XkMonth(0))), 1.5);
    EXPECT_EQ(double(XkMonth(7.5).Floor(XkMonthSpan(0))), 7.5);
    EXPECT_EQ(double(DateTime(2001, 5, 17, 8).Floor(XkMonthSpan(12))), double(Date(2001, 1, 1)));
    EXPECT_EQ(double(DateTime(2001, 5, 17, 8).Floor(XkMonthSpan(1))), double(Date(2001, 5, 1)));
}

TEST(CalendarTime, DifferencesTreatEmptyAsNeutral)
{
    EXPECT_EQ(double(XkTime(XkReal::NativeEmpty).Sub(XkTimeSpan(10))), -10);
    EXPECT_EQ(double(XkTime(10).Sub(XkTimeSpan(XkReal::NativeEmpty))), 10);
    EXPECT_EQ(double(XkTime(100).Sub(XkTime(40))), 60);
    EXPECT_EQ(double(XkMonth(3).Sub(XkMonth(5))), -2);
    EXPECT_TRUE(IsIndefinite(XkTime(XkReal::NativeEmpty).Sub(XkTime(XkReal::NativeIndefinite))));
    EXPECT_DOUBLE_EQ(double(XkMonth(0).Add(XkTimeSpan(15.5 * c_Day))), 0.5);
}

// Seconds move a month position through its point in time, so one day back
// from February 1 is the start of January 31, not a fixed part of a month.
TEST(CalendarTime, MonthsMoveBySecondsThroughTheirTime)
{
    EXPECT_DOUBLE_EQ(double(XkMonth(0.5).Sub(XkTimeSpan(15.5 * c_Day))), 0);
    EXPECT_DOUBLE_EQ(double(XkMonth(1).Sub(XkTimeSpan(c_Day))), 30.0 / 31);
    EXPECT_DOUBLE_EQ(double(XkMonth(2).Sub(XkTimeSpan(c_Day))), 1 + 28.0 / 29);
    EXPECT_DOUBLE_EQ(double(XkMonth(0.5).Sub(XkTimeSpan(XkReal::NativeEmpty))), 0.5);
    // An empty month is the origin's time: ten days before it is 1999-12-22.
    EXPECT_DOUBLE_EQ(double(XkMonth(XkReal::NativeEmpty).Sub(XkTimeSpan(10 * c_Day))), -10.0 / 31);
    EXPECT_TRUE(IsIndefinite(XkMonth(XkReal::NativeIndefinite).Sub(XkTimeSpan(c_Day))));
}

TEST(CalendarTime, MonthsMoveByMonthSpansWithEmptyNeutral)
{
    const double empty = XkReal::NativeEmpty;
    const double indefinite = XkReal::NativeIndefinite;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(double(XkMonth(1.5).Add(XkMonthSpan(12))), 13.5);
    EXPECT_EQ(double(XkMonth(5).Sub(XkMonthSpan(7))), -2);
    EXPECT_EQ(double(XkMonth(empty).Add(XkMonthSpan(2))), 2);
    EXPECT_EQ(double(XkMonth(2).Add(XkMonthSpan(empty))), 2);
    EXPECT_EQ(double(XkMonth(empty).Sub(XkMonthSpan(3))), -3);
    EXPECT_EQ(double(XkMonth(3).Sub(XkMonthSpan(empty))), 3);
    EXPECT_TRUE(TimeIsEmpty(XkMonth(empty).Sub(XkMonthSpan(empty))));
    EXPECT_TRUE(IsIndefinite(XkMonth(indefinite).Add(XkMonthSpan(empty))));
    EXPECT_TRUE(IsIndefinite(XkMonth(empty).Sub(XkMonthSpan(indefinite))));
    EXPECT_TRUE(IsIndefinite(XkMonth(inf).Add(XkMonthSpan(-inf))));
    EXPECT_TRUE(IsIndefinite(XkMonth(inf).Sub(XkMonthSpan(inf))));
}

TEST(CalendarTime, MinAndMaxOrderEmptyFirstAndLetTheFirstIndefiniteWin)
{
    const XkTime empty(XkReal::NativeEmpty);
    const XkTime indefinite(XkReal::NativeIndefinite);
    const XkTime five(5);
    EXPECT_TRUE(TimeIsEmpty(XkTime::Min(empty, five)));
    EXPECT_EQ(double(XkTime::Max(empty, five)), 5);
    EXPECT_EQ(double(XkTime::Min(five, indefinite)), 5);
    EXPECT_TRUE(IsIndefinite(XkTime::Min(indefinite, five)));
}

TEST(CalendarTime, TimeSpanParts)
{
    XkReal hours, seconds;
    XkInteger minutes;
    bool negative = true;
    EXPECT_TRUE(XkTimeSpan(3725.5).GetParts(hours, minutes, seconds, negative));
    EXPECT_EQ(double(hours), 1);
    EXPECT_EQ(int(minutes), 2);
    EXPECT_DOUBLE_EQ(double(seconds), 5.5);
    EXPECT_FALSE(negative);

    EXPECT_TRUE(XkTimeSpan(-90).GetParts(hours, minutes, seconds, negative));
    EXPECT_TRUE(negative);
    EXPECT_EQ(double(hours), 0);
    EXPECT_EQ(int(minutes), 1);
    EXPECT_EQ(double(seconds), 30);
    EXPECT_EQ(int(XkTimeSpan(-90).Minute()), -1);
    EXPECT_EQ(double(XkTimeSpan(-90).Second()), -30);

    EXPECT_TRUE(XkTimeSpan(0.0004).GetParts(hours, minutes, seconds, negative));
    EXPECT_EQ(double(seconds), 0);

    // Spans too long for whole milliseconds still split into minutes and
    // seconds of an hour.
    for (const double span : { 5e33, -1e20 }) {
        EXPECT_TRUE(XkTimeSpan(span).GetParts(hours, minutes, seconds, negative)) << span;
        EXPECT_GE(int(minutes), 0) << span;
        EXPECT_LT(int(minutes), 60) << span;
        EXPECT_GE(double(seconds), 0) << span;
        EXPECT_LT(double(seconds), 60) << span;
    }

    EXPECT_FALSE(XkTimeSpan(XkReal::NativeMinusInfinity).GetParts(hours, minutes, seconds, negative));
    EXPECT_EQ(double(hours), XkReal::NativePlusInfinity);
    EXPECT_EQ(double(XkTimeSpan(90000).Hours()), 25);
    EXPECT_EQ(QTime(XkTimeSpan(3725.5)), QTime(1, 2, 5, 500));
}

TEST(CalendarTime, TimeSpanFromParts)
{
    EXPECT_EQ(double(XkTimeSpan(1, 2, 3.5)), 3723.5);
    EXPECT_TRUE(TimeIsEmpty(XkTimeSpan(XkInteger::Empty, XkInteger::PlusInfinity, 0.0)));
    EXPECT_TRUE(IsIndefinite(XkTimeSpan(1, XkInteger::PlusInfinity, 0.0)));
}

// ---------------------------------------------------------------------------
// Spreadsheet date functions

TEST(SpreadsheetDates, Days360)
{
    struct Case
    {
        const char* name;
        XkTime start, end;
        int method;
        int expected;
    };
    const Case cases[] = {
        { "US, end of January to March", Date(2000, 1, 31), Date(2000, 3, 1), 0, 31 },
        { "US, reversed", Date(2000, 3, 1), Date(2000, 1, 31), 0, -31 },
        { "US, last of February", Date(2000, 2, 29), Date(2000, 3, 31), 0, 30 },
        { "US, whole January", Date(2000, 1, 1), Date(2000, 1, 31), 0, 30 },
        { "European, whole January", Date(2000, 1, 1), Date(2000, 1, 31), 4, 29 },
        { "actual", Date(2000, 1, 1), Date(2000, 3, 1), 1, 60 },
        { "actual/360", Date(2000, 1, 1), Date(2000, 3, 1), 2, 60 },
        { "actual/365", Date(2000, 1, 1), Date(2000, 3, 1), 3, 60 },
        { "empty method is US", Date(2000, 1, 31), Date(2000, 3, 1), XkEnumeration::Empty, 31 },
        { "method 5", Date(2000, 1, 1), Date(2000, 3, 1), 5, XkInteger::Indefinite },
        { "empty start", XkTime(XkReal::NativeEmpty), Date(2000, 3, 1), 0, XkInteger::Empty },
        { "infinite end", Date(2000, 1, 1), XkTime(XkReal::NativePlusInfinity), 0, XkInteger::Indefinite },
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(XkTime::Days360(c.start, c.end, c.method)), c.expected) << c.name;
}

TEST(SpreadsheetDates, EDateAndEOMonth)
{
    EXPECT_EQ(double(DateTime(2000, 1, 31, 10).EDate(1)), double(Date(2000, 2, 29)));
    EXPECT_EQ(double(Date(2000, 3, 31).EDate(-13)), double(Date(1999, 2, 28)));
    EXPECT_EQ(double(Date(2000, 2, 10).EOMonth(0)), double(Date(2000, 2, 29)));
    EXPECT_EQ(double(Date(2000, 12, 15).EOMonth(1)), double(Date(2001, 1, 31)));
    EXPECT_TRUE(TimeIsEmpty(Date(2000, 1, 1).EDate(XkInteger::Empty)));
    EXPECT_TRUE(IsIndefinite(Date(2000, 1, 1).EOMonth(XkInteger::PlusInfinity)));
}

TEST(SpreadsheetDates, NetWorkdays)
{
    const XkTime holidayWednesday = Date(2000, 1, 5);
    const XkTime holidaySaturday = Date(2000, 1, 8);
    const XkTime holidayOutside = Date(2000, 1, 17);
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(2000, 1, 3), Date(2000, 1, 7), nullptr, 0)), 5);
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(2000, 1, 1), Date(2000, 1, 2), nullptr, 0)), 0);
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(1999, 12, 13), Date(1999, 12, 29), nullptr, 0)), 13);
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(2000, 1, 3), Date(2000, 1, 14), &holidayWednesday, 1)), 9);
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(2000, 1, 3), Date(2000, 1, 14), &holidaySaturday, 1)), 10);
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(2000, 1, 3), Date(2000, 1, 14), &holidayOutside, 1)), 10);
    const XkTime twice[] = { holidayWednesday, holidayWednesday };
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(2000, 1, 3), Date(2000, 1, 14), twice, 2)), 8);
}

TEST(SpreadsheetDates, NetWorkdaysWithoutAFiniteRange)
{
    const XkTime start = Date(2000, 1, 3);
    EXPECT_EQ(
        int(XkTime::NetWorkdays(start, XkTime(XkReal::NativePlusInfinity), nullptr, 0)), int(XkInteger::Indefinite));
    EXPECT_EQ(
        int(XkTime::NetWorkdays(XkTime(XkReal::NativeMinusInfinity), start, nullptr, 0)), int(XkInteger::Indefinite));
    EXPECT_EQ(
        int(XkTime::NetWorkdays(start, XkTime(XkReal::NativeIndefinite), nullptr, 0)), int(XkInteger::Indefinite));
    EXPECT_EQ(int(XkTime::NetWorkdays(XkTime(XkReal::NativeEmpty), XkTime(XkReal::NativeIndefinite), nullptr, 0)),
        int(XkInteger::Empty));
    EXPECT_EQ(int(XkTime::NetWorkdays(start, Date(2000, 1, 7), nullptr, 3)), int(XkInteger::Indefinite));
    // A start after the end counts the same days, negated.
    EXPECT_EQ(int(XkTime::NetWorkdays(Date(2000, 1, 7), start, nullptr, 0)), -5);
}

TEST(SpreadsheetDates, Workday)
{
    const XkTime monday = Date(2000, 1, 3);
    const XkTime wednesday = Date(2000, 1, 5);
    const XkTime saturday = Date(2000, 1, 1);
    EXPECT_EQ(double(monday.Workday(3, nullptr, 0)), double(Date(2000, 1, 6)));
    EXPECT_EQ(double(monday.Workday(3, &wednesday, 1)), double(Date(2000, 1, 7)));
    EXPECT_EQ(double(saturday.Workday(5, nullptr, 0)), double(Date(2000, 1, 7)));
    EXPECT_EQ(double(saturday.Workday(-5, nullptr, 0)), double(Date(1999, 12, 27)));
    EXPECT_EQ(double(DateTime(2000, 1, 4, 1).Workday(1, nullptr, 0)), double(DateTime(2000, 1, 5, 1)));
    const XkTime twice[] = { wednesday, wednesday };
    EXPECT_EQ(double(monday.Workday(3, twice, 2)), double(Date(2000, 1, 7)));
    EXPECT_EQ(double(monday.Workday(3, &saturday, 1)), double(Date(2000, 1, 6)));
    EXPECT_EQ(double(monday.Workday(0, &wednesday, 1)), double(monday));
    const XkTime holidaysBack[] = { Date(1999, 12, 31), Date(1999, 12, 29) };
    EXPECT_EQ(double(monday.Workday(-3, holidaysBack, 2)), double(Date(1999, 12, 27)));
}

TEST(SpreadsheetDates, WorkdayJumpsWholeWeeks)
{
    const XkTime monday = Date(2000, 1, 3);
    EXPECT_EQ(double(monday.Workday(10, nullptr, 0)), double(Date(2000, 1, 17)));
    EXPECT_EQ(double(monday.Workday(-10, nullptr, 0)), double(Date(1999, 12, 20)));
    // The largest count returns at once, far in the future, on a working day.
    const XkTime far = monday.Workday(XkInteger::Maximum, nullptr, 0);
    EXPECT_TRUE(std::isfinite(double(far)));
    EXPECT_LT(int(far.Weekday()), 5);
    EXPECT_EQ(int(XkTime::NetWorkdays(monday, monday.Workday(1234567, nullptr, 0), nullptr, 0)), 1234568);
}

TEST(SpreadsheetDates, WorkdayWithSpecialArguments)
{
    const XkTime monday = Date(2000, 1, 3);
    EXPECT_TRUE(TimeIsEmpty(XkTime(XkReal::NativeEmpty).Workday(3, nullptr, 0)));
    EXPECT_TRUE(TimeIsEmpty(monday.Workday(XkInteger::Empty, nullptr, 0)));
    EXPECT_TRUE(IsIndefinite(XkTime(XkReal::NativePlusInfinity).Workday(3, nullptr, 0)));
    EXPECT_TRUE(IsIndefinite(monday.Workday(XkInteger::MinusInfinity, nullptr, 0)));
    EXPECT_TRUE(IsIndefinite(monday.Workday(3, nullptr, 1)));
}

TEST(SpreadsheetDates, Weeknum)
{
    EXPECT_EQ(int(Date(2000, 1, 1).Weeknum(6)), 1);
    EXPECT_EQ(int(Date(2000, 1, 2).Weeknum(6)), 2);
    EXPECT_EQ(int(Date(2000, 1, 2).Weeknum(0)), 1);
    EXPECT_EQ(int(Date(2000, 1, 3).Weeknum(0)), 2);
    EXPECT_EQ(int(Date(2000, 1, 1).Weeknum(XkEnumeration::Empty)), 52);
    EXPECT_EQ(int(Date(2000, 1, 1).Weeknum(7)), int(XkInteger::Indefinite));
    EXPECT_EQ(int(XkTime(XkReal::NativeEmpty).Weeknum(0)), int(XkInteger::Empty));
}

TEST(SpreadsheetDates, YearFrac)
{
    const XkTime january = Date(2000, 1, 1);
    const XkTime july = Date(2000, 7, 1);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(january, july, 0)), 0.5);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(january, july, 1)), 182.0 / 366);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(january, july, 2)), 182.0 / 360);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(january, july, 3)), 182.0 / 365);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(july, Date(2002, 3, 1), 1)), 184.0 / 366 + 1 + 59.0 / 365);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(Date(2000, 1, 31), Date(2000, 3, 31), 0)), 60.0 / 360);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(Date(2000, 1, 31), Date(2000, 3, 31), 4)), 60.0 / 360);
    EXPECT_DOUBLE_EQ(double(XkTime::YearFrac(july, january, 3)), -182.0 / 365);
    EXPECT_TRUE(TimeIsEmpty(XkTime::YearFrac(january, july, XkEnumeration::Empty)));
    EXPECT_TRUE(IsIndefinite(XkTime::YearFrac(january, july, 5)));
}

} // namespace
