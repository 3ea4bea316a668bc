// Calendar values: points in time, time spans, months and month spans, the
// spreadsheet serial dates, and the spreadsheet date functions of XkTime.
#pragma once

#include "foundation/XkSimpleType.h"

class QDate;
class QDateTime;
class QString;
class QTime;
class XkLocaleInfo;
class XkNumberTemplate;

class XkTimeSpan;
class XkMonth;
class XkMonthSpan;
class XkExcelTime18991230;
class XkExcelTime19040101;

// Each calendar value is one double that follows the real element kind: a
// finite number, empty, indefinite or an infinity. No operation throws;
// special inputs give special results.
class XkCalendarNumber
{
public:
    constexpr double Value() const noexcept { return m_Value; }
    constexpr operator double() const noexcept { return m_Value; }

protected:
    constexpr XkCalendarNumber() noexcept = default;
    constexpr explicit XkCalendarNumber(double value) noexcept
        : m_Value(value)
    { }

    double m_Value = 0;
};

// A point in time: seconds since 2000-01-01 00:00:00, wall-clock time in the
// proleptic Gregorian calendar, no time zone.
class XkTime : public XkCalendarNumber
{
public:
    static constexpr int c_DaysToYearOrigin = 730485;
    static constexpr double c_TimeResolution = 0.001;
    static constexpr double c_SecondTicks = 1000;
    static constexpr double c_MinuteTicks = 60000;
    static constexpr double c_HourTicks = 3600000;
    static constexpr double c_SecondSpan = 1;
    static constexpr double c_MinuteSpan = 60;
    static constexpr double c_HourSpan = 3600;
    static constexpr double c_DaySpan = 86400;
    static constexpr int c_SecondDecimals = 3;
    static constexpr int c_DaysInMonth[2][12]
        = { { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 }, { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 } };
    static constexpr int c_DaysBeforeMonth[2][12] = { { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 },
        { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 } };

    constexpr XkTime() noexcept = default;
    constexpr explicit XkTime(double seconds) noexcept
        : XkCalendarNumber(seconds)
    { }
    explicit XkTime(const QDate& date);
    XkTime(const QDate& date, const QTime& time);
    explicit XkTime(const QDateTime& dateTime);
    explicit XkTime(const XkExcelTime18991230& serial);
    explicit XkTime(const XkExcelTime19040101& serial);
    explicit XkTime(const XkMonth& month);
    // Components are not limited to their ranges: day 0 is the last day of
    // the previous month, hour 25 is 01:00 of the next day.
    XkTime(XkInteger year, XkEnumeration month, XkInteger day, XkInteger hour, XkInteger minute, XkReal second);

    static XkTime Now();
    static XkTime Today();

    // Calendar arithmetic on plain day numbers and years.
    static int DayAD(int year);
    static int DaysBeforeYear(int year);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int month, bool leap);
    static int DaysBeforeMonth(int month, bool leap);
    static bool IsEndOfMonth(int year, int month, int day);
    static int DaysToYear(int day, int& dayOfYear);
    // The 0-based day of the year passed in day becomes the month (0 to 11)
    // and the day of the month (from 1).
    static void YearAndDayToDate(int year, int unused, int& month, int& day);

    // Month 0 to 11, day from 1.
    void Date(int& year, int& month, int& day, double& dayFraction) const;
    XkInteger Year() const;
    int Month() const;
    XkInteger Day() const;
    XkEnumeration Weekday() const;
    // The ISO 8601 week number.
    XkInteger Week() const;
    int DaysInMonth() const;
    XkInteger Hour() const;
    XkInteger Minute() const;
    XkReal Second() const;
    XkTime DatePart() const;
    XkTimeSpan DayFraction() const;
    QDate AsQtDate() const;
    QTime AsQtTime() const;

    XkTime Floor(const XkMonthSpan& span) const;
    XkTime Ceil(const XkMonthSpan& span) const;
    XkTime Round(const XkMonthSpan& span) const;
    XkMonthSpan Frac(const XkMonthSpan& span, const XkTime& other) const;

    XkTimeSpan Sub(const XkTime& other) const;
    XkTime Sub(const XkTimeSpan& span) const;

    QString Text(const XkLocaleInfo& locale) const;
    QString Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const;

    // Empty sorts below every value; between indefinite and anything but
    // empty the first argument wins.
    static const XkTime& Min(const XkTime& a, const XkTime& b);
    static const XkTime& Max(const XkTime& a, const XkTime& b);

    // Spreadsheet date functions. Methods and bases: 0 US 30/360, 1 actual,
    // 2 actual/360, 3 actual/365, 4 European 30/360.
    static XkInteger Days360(XkTime start, XkTime end, XkEnumeration method);
    XkTime EDate(XkInteger months) const;
    XkTime EOMonth(XkInteger months) const;
    static XkInteger NetWorkdays(XkTime start, XkTime end, const XkTime* holidays, int count);
    XkTime Workday(XkInteger days, const XkTime* holidays, int count) const;
    XkInteger Weeknum(XkEnumeration system) const;
    static XkReal YearFrac(XkTime start, XkTime end, XkEnumeration basis);
};

// A signed duration in seconds.
class XkTimeSpan : public XkCalendarNumber
{
public:
    constexpr XkTimeSpan() noexcept = default;
    constexpr explicit XkTimeSpan(double seconds) noexcept
        : XkCalendarNumber(seconds)
    { }
    XkTimeSpan(XkInteger hours, XkInteger minutes, XkReal seconds);

    // Splits the span into unsigned parts; false for a span that is not
    // finite. Hours are not reduced modulo 24.
    bool GetParts(XkReal& hours, XkInteger& minutes, XkReal& seconds, bool& negative) const;
    XkReal Hours() const;
    XkInteger Minute() const;
    XkReal Second() const;
    operator QTime() const;

    QString Text(const XkLocaleInfo& locale) const;
    QString Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const;

    static const XkTimeSpan& Min(const XkTimeSpan& a, const XkTimeSpan& b);
    static const XkTimeSpan& Max(const XkTimeSpan& a, const XkTimeSpan& b);
};

// A point counted in months since January 2000; the fraction is the part of
// the month elapsed.
class XkMonth : public XkCalendarNumber
{
public:
    constexpr XkMonth() noexcept = default;
    constexpr explicit XkMonth(double months) noexcept
        : XkCalendarNumber(months)
    { }
    // The month is not limited to 0 to 11: month 12 is January of the next year.
    XkMonth(XkInteger year, XkEnumeration month);
    explicit XkMonth(const XkTime& time);

    XkInteger Year() const;
    XkEnumeration Month() const;
    int DaysInMonth() const;

    XkMonth Floor(const XkMonthSpan& span) const;
    XkMonth Ceil(const XkMonthSpan& span) const;
    XkMonth Round(const XkMonthSpan& span) const;
    XkMonthSpan Frac(const XkMonthSpan& span, const XkMonth& other) const;
    XkMonthSpan Sub(const XkMonth& other) const;
    // Spans in seconds move the month's point in time, so that a month
    // position lands where the same span takes the time; spans in months
    // move the position itself. An empty operand is neutral.
    XkMonth Add(const XkTimeSpan& span) const;
    XkMonth Sub(const XkTimeSpan& span) const;
    XkMonth Add(const XkMonthSpan& span) const;
    XkMonth Sub(const XkMonthSpan& span) const;

    static const XkMonth& Min(const XkMonth& a, const XkMonth& b);
    static const XkMonth& Max(const XkMonth& a, const XkMonth& b);
};

// A signed duration in months.
class XkMonthSpan : public XkCalendarNumber
{
public:
    constexpr XkMonthSpan() noexcept = default;
    constexpr explicit XkMonthSpan(double months) noexcept
        : XkCalendarNumber(months)
    { }

    static const XkMonthSpan& Min(const XkMonthSpan& a, const XkMonthSpan& b);
    static const XkMonthSpan& Max(const XkMonthSpan& a, const XkMonthSpan& b);
};

// A spreadsheet serial date of the 1900 date system: days since 1899-12-30,
// the fraction the time of day. The system's nonexistent 1900-02-29 is not
// corrected for.
class XkExcelTime18991230 : public XkCalendarNumber
{
public:
    static constexpr int c_DaysToOrigin = 693959;

    constexpr explicit XkExcelTime18991230(double days) noexcept
        : XkCalendarNumber(days)
    { }
};

// A spreadsheet serial date of the 1904 date system: days since 1904-01-01.
class XkExcelTime19040101 : public XkCalendarNumber
{
public:
    static constexpr int c_DaysToOrigin = 695421;

    constexpr explicit XkExcelTime19040101(double days) noexcept
        : XkCalendarNumber(days)
    { }
};
