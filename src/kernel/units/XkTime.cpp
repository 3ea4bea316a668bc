// Calendar values: points in time, time spans, months and month spans.
#include "kernel/units/XkTime.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace {

// The tolerance of the smaller unit when a value is split into parts.
constexpr double c_Tolerance = 1e-6;
constexpr double c_DaySpan = XkTime::c_DaySpan;
// Day numbers beyond this magnitude (over a billion years) have no calendar
// date here: their years leave the range of int.
constexpr double c_MaxDayNumber = 5e11;

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t quotient = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --quotient;
    return quotient;
}

// Negative years count from -1 as year 0.
bool Leap(int64_t year)
{
    const int64_t y = year < 0 ? year + 1 : year;
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// Days from 0000-01-01 (a leap year 0 included) to January 1 of the year.
int64_t DayAD64(int64_t year)
{
    const int64_t y = year - 1;
    return 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) + 366;
}

int64_t DaysBeforeYear64(int64_t year)
{
    return DayAD64(year) - XkTime::c_DaysToYearOrigin;
}

// The year of a day number, and the 0-based day within it.
int64_t YearOfDay(int64_t day, int& dayOfYear)
{
    const int64_t n = day + XkTime::c_DaysToYearOrigin - 366;
    const int64_t cycles400 = FloorDiv(n, 146097);
    int64_t rest = n - 146097 * cycles400;
    int64_t centuries = rest / 36524;
    if (centuries == 4)
        centuries = 3;
    rest -= 36524 * centuries;
    int64_t cycles4 = rest / 1461;
    if (cycles4 == 25)
        cycles4 = 24;
    rest -= 1461 * cycles4;
    int64_t years = rest / 365;
    if (years == 4)
        years = 3;
    dayOfYear = static_cast<int>(rest - 365 * years);
    return 400 * cycles400 + 100 * centuries + 4 * cycles4 + years + 1;
}

void MonthAndDay(int64_t year, int dayOfYear, int& month, int& day)
{
    const bool leap = Leap(year);
    month = std::clamp(dayOfYear / 31, 0, 11);
    int rest = dayOfYear - XkTime::c_DaysBeforeMonth[leap][month];
    if (rest >= XkTime::c_DaysInMonth[leap][month] && month < 11) {
        rest -= XkTime::c_DaysInMonth[leap][month];
        ++month;
    }
    day = rest + 1;
}

// The day number of a date, month 0 to 11; the day may lie outside its month.
int64_t DayNumber(int64_t year, int month, int64_t day)
{
    return DaysBeforeYear64(year) + XkTime::c_DaysBeforeMonth[Leap(year)][month] + day - 1;
}

// A time snapped down to the resolution, forgiving rounding noise.
double Snap(double t)
{
    return XkTime::c_TimeResolution * std::floor(t / XkTime::c_TimeResolution + c_Tolerance);
}

// The day number of a time with the same tolerance as the time of day, so
// that date, weekday and hour of one value agree just before midnight.
bool DayOf(double t, int64_t& day)
{
    if (!std::isfinite(t))
        return false;
    const double dayNumber = std::floor(Snap(t) / c_DaySpan + c_Tolerance);
    if (std::fabs(dayNumber) > c_MaxDayNumber)
        return false;
    day = static_cast<int64_t>(dayNumber);
    return true;
}

bool DayInRange(double t)
{
    int64_t day;
    return DayOf(t, day);
}

// 0 Monday to 6 Sunday; day 0 (2000-01-01) was a Saturday.
int WeekdayOfDay(int64_t day)
{
    return static_cast<int>(((day + 5) % 7 + 7) % 7);
}

bool IsWorkingDay(int64_t day)
{
    return WeekdayOfDay(day) < 5;
}

// ISO 8601: the week belongs to the year that holds its Thursday.
int IsoWeek(int64_t day)
{
    const int64_t thursday = day - WeekdayOfDay(day) + 3;
    int dayOfYear = 0;
    YearOfDay(thursday, dayOfYear);
    return dayOfYear / 7 + 1;
}

// The integer answer for a time that has no parts: empty for an empty time,
// indefinite otherwise.
XkInteger SpecialInteger(double t)
{
    return XkReal::IsEmptyCoded(t) ? XkInteger::Empty : XkInteger::Indefinite;
}

double RoundHalfAway(double x)
{
    return std::round(x);
}

// The milliseconds of a fraction of a second that is already a multiple of
// the resolution: rounded, since the fraction may lie a hair below it.
int Milliseconds(double fraction)
{
    return std::clamp(static_cast<int>(std::round(fraction * 1000)), 0, 999);
}

double Difference(double a, double b)
{
    XkReal result = a;
    result -= XkReal(b);
    return result;
}

XkInteger Saturated(int64_t value)
{
    if (value > XkElementCode::Maximum)
        return XkInteger::PlusInfinity;
    if (value < XkElementCode::Minimum)
        return XkInteger::MinusInfinity;
    return static_cast<int>(value);
}

// Year offset from 2000, month index and elapsed part of a month value, with
// the tolerance applied once so that all parts agree.
bool SplitMonth(double m, int& year, int& monthIndex, double& fraction)
{
    const double yearOffset = std::floor(m / 12 + c_Tolerance);
    if (std::fabs(yearOffset) > 1e8)
        return false;
    const double rest = m - 12 * yearOffset;
    monthIndex = std::clamp(static_cast<int>(std::trunc(rest)), 0, 11);
    year = 2000 + static_cast<int>(yearOffset);
    fraction = m - (12 * yearOffset + monthIndex);
    return true;
}

double FromSerial(double serial, int daysToOrigin)
{
    XkReal days = serial;
    days += XkReal(static_cast<double>(daysToOrigin));
    return c_DaySpan * (double(days) - XkTime::c_DaysToYearOrigin);
}

// Components need not lie within their ranges; any special component makes
// the time empty (when one is empty) or indefinite.
double Compose(int year, int month, int day, int hour, int minute, double second)
{
    using XkElementCode::IsSpecial;
    if (!IsSpecial(month)) {
        int carry = month / 12;
        month -= 12 * carry;
        if (month < 0) {
            month += 12;
            --carry;
        }
        // A special year stays as it is: adding the carry would turn an
        // empty year into a number.
        if (!IsSpecial(year))
            year = XkInteger::Add(year, carry);
    }
    if (IsSpecial(year) || IsSpecial(month) || IsSpecial(day) || IsSpecial(hour) || IsSpecial(minute)
        || !std::isfinite(second)) {
        const bool anyEmpty = year == XkElementCode::Empty || month == XkElementCode::Empty
            || day == XkElementCode::Empty || hour == XkElementCode::Empty || minute == XkElementCode::Empty
            || XkReal::IsEmptyCoded(second);
        return anyEmpty ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
    }
    const XkInteger monthStart = Saturated(DaysBeforeYear64(year) + XkTime::c_DaysBeforeMonth[Leap(year)][month]);
    const XkInteger days = XkInteger::Add(monthStart, XkInteger::Sub(day, 1));
    XkReal time = c_DaySpan * double(XkReal(days));
    time += XkReal(XkTime::c_HourSpan * hour);
    time += XkReal(XkTime::c_MinuteSpan * minute);
    time += XkReal(second);
    return time;
}

// Empty sorts below every value; between indefinite and anything but empty
// the first argument wins.
template <class T> const T& MinOf(const T& a, const T& b)
{
    const double x = a.Value();
    const double y = b.Value();
    if (x > y)
        return b;
    if (x <= y)
        return a;
    if (XkReal::IsEmptyCoded(x))
        return a;
    return XkReal::IsEmptyCoded(y) ? b : a;
}

template <class T> const T& MaxOf(const T& a, const T& b)
{
    const double x = a.Value();
    const double y = b.Value();
    if (x > y)
        return a;
    if (y > x)
        return b;
    if (x == y)
        return a;
    return XkReal::IsEmptyCoded(x) ? b : a;
}

} // namespace

// ---------------------------------------------------------------------------
// Plain calendar arithmetic

int XkTime::DayAD(int year)
{
    return static_cast<int>(DayAD64(year));
}

int XkTime::DaysBeforeYear(int year)
{
    return static_cast<int>(DayAD64(year) - c_DaysToYearOrigin);
}

bool XkTime::IsLeapYear(int year)
{
    return Leap(year);
}

int XkTime::DaysInMonth(int month, bool leap)
{
    return c_DaysInMonth[leap][month];
}

int XkTime::DaysBeforeMonth(int month, bool leap)
{
    return c_DaysBeforeMonth[leap][month];
}

bool XkTime::IsEndOfMonth(int year, int month, int day)
{
    return day == c_DaysInMonth[Leap(year)][month];
}

int XkTime::DaysToYear(int day, int& dayOfYear)
{
    return static_cast<int>(YearOfDay(day, dayOfYear));
}

void XkTime::YearAndDayToDate(int year, int, int& month, int& day)
{
    MonthAndDay(year, day, month, day);
}

// ---------------------------------------------------------------------------
// Construction

XkTime::XkTime(const QDate& date)
    : XkCalendarNumber(XkReal::NativeEmpty)
{
    if (date.isValid())
        m_Value = c_DaySpan * DayNumber(date.year(), date.month() - 1, date.day());
}

XkTime::XkTime(const QDate& date, const QTime& time)
    : XkTime(date)
{
    if (date.isValid() && time.isValid())
        m_Value += c_HourSpan * time.hour() + c_MinuteSpan * time.minute() + time.second() + time.msec() / 1000.0;
}

XkTime::XkTime(const QDateTime& dateTime)
    : XkTime(dateTime.date(), dateTime.time())
{ }

XkTime::XkTime(const XkExcelTime18991230& serial)
    : XkCalendarNumber(FromSerial(serial.Value(), XkExcelTime18991230::c_DaysToOrigin))
{ }

XkTime::XkTime(const XkExcelTime19040101& serial)
    : XkCalendarNumber(FromSerial(serial.Value(), XkExcelTime19040101::c_DaysToOrigin))
{ }

XkTime::XkTime(const XkMonth& month)
    : XkCalendarNumber(month.Value())
{
    const double m = month.Value();
    if (!std::isfinite(m))
        return;
    int year = 0;
    int monthIndex = 0;
    double fraction = 0;
    if (!SplitMonth(m, year, monthIndex, fraction)) {
        m_Value = m < 0 ? XkReal::NativeMinusInfinity : XkReal::NativePlusInfinity;
        return;
    }
    const bool leap = Leap(year);
    const double elapsed
        = RoundHalfAway(c_DaysInMonth[leap][monthIndex] * fraction * c_DaySpan / c_TimeResolution) * c_TimeResolution;
    const double days = static_cast<double>(DayAD64(year) - c_DaysToYearOrigin) + c_DaysBeforeMonth[leap][monthIndex];
    m_Value = c_DaySpan * days + elapsed;
}

XkTime::XkTime(XkInteger year, XkEnumeration month, XkInteger day, XkInteger hour, XkInteger minute, XkReal second)
    : XkCalendarNumber(Compose(year, month, day, hour, minute, second))
{ }

XkTime XkTime::Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return XkTime(
        date.year(), date.month() - 1, date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0);
}

XkTime XkTime::Today()
{
    const QDate date = QDate::currentDate();
    return XkTime(date.year(), date.month() - 1, date.day(), 0, 0, 0.0);
}

// ---------------------------------------------------------------------------
// Parts

void XkTime::Date(int& year, int& month, int& day, double& dayFraction) const
{
    int64_t dayNumber = 0;
    if (!DayOf(m_Value, dayNumber)) {
        // Callers test for special values first; give a harmless date.
        year = 2000;
        month = 0;
        day = 1;
        dayFraction = m_Value;
        return;
    }
    // The snapped day number may be one past the plain floor just before
    // midnight; the fraction then is a hair below 0 and counts as 0.
    dayFraction = std::max(0.0, (m_Value - c_DaySpan * static_cast<double>(dayNumber)) / c_DaySpan);
    int dayOfYear = 0;
    year = static_cast<int>(YearOfDay(dayNumber, dayOfYear));
    MonthAndDay(year, dayOfYear, month, day);
}

XkInteger XkTime::Year() const
{
    int64_t dayNumber = 0;
    if (!DayOf(m_Value, dayNumber))
        return SpecialInteger(m_Value);
    int dayOfYear = 0;
    return XkInteger(static_cast<double>(YearOfDay(dayNumber, dayOfYear)));
}

int XkTime::Month() const
{
    int year, month, day;
    double fraction;
    Date(year, month, day, fraction);
    return month;
}

XkInteger XkTime::Day() const
{
    if (!std::isfinite(m_Value) || !DayInRange(m_Value))
        return SpecialInteger(m_Value);
    int year, month, day;
    double fraction;
    Date(year, month, day, fraction);
    return day;
}

XkEnumeration XkTime::Weekday() const
{
    int64_t dayNumber = 0;
    if (!DayOf(m_Value, dayNumber))
        return int(SpecialInteger(m_Value));
    return WeekdayOfDay(dayNumber);
}

XkInteger XkTime::Week() const
{
    int64_t dayNumber = 0;
    if (!DayOf(m_Value, dayNumber))
        return XkInteger::Indefinite;
    return IsoWeek(dayNumber);
}

int XkTime::DaysInMonth() const
{
    if (!std::isfinite(m_Value) || !DayInRange(m_Value))
        return 0;
    int year, month, day;
    double fraction;
    Date(year, month, day, fraction);
    return c_DaysInMonth[Leap(year)][month];
}

XkInteger XkTime::Hour() const
{
    if (!std::isfinite(m_Value))
        return SpecialInteger(m_Value);
    const double t = Snap(m_Value);
    return XkInteger(std::trunc((t - c_DaySpan * std::floor(t / c_DaySpan + c_Tolerance)) / c_HourSpan));
}

XkInteger XkTime::Minute() const
{
    if (!std::isfinite(m_Value))
        return SpecialInteger(m_Value);
    const double t = Snap(m_Value);
    return XkInteger(std::trunc((t - c_HourSpan * std::floor(t / c_HourSpan + c_Tolerance)) / c_MinuteSpan));
}

XkReal XkTime::Second() const
{
    if (std::isnan(m_Value))
        return m_Value;
    if (std::isinf(m_Value))
        return XkReal::Indefinite;
    const double t = Snap(m_Value);
    return t - c_MinuteSpan * std::floor(t / c_MinuteSpan + c_Tolerance);
}

XkTime XkTime::DatePart() const
{
    if (!std::isfinite(m_Value))
        return *this;
    return XkTime(c_DaySpan * std::floor(Snap(m_Value) / c_DaySpan + c_Tolerance));
}

XkTimeSpan XkTime::DayFraction() const
{
    // Beyond the calendar's days a time has no day (Date gives a stand-in)
    // and no time of day: its seconds no longer resolve one day.
    if (!std::isfinite(m_Value) || !DayInRange(m_Value))
        return XkTimeSpan(0);
    const double t = Snap(m_Value);
    const double timeOfDay = t - c_DaySpan * std::floor(t / c_DaySpan + c_Tolerance);
    // A time of day of at most one resolution step counts as midnight.
    return XkTimeSpan(XkReal::IsLt(c_TimeResolution, timeOfDay) == XkLogical::True ? timeOfDay : 0.0);
}

QDate XkTime::AsQtDate() const
{
    if (!std::isfinite(m_Value) || !DayInRange(m_Value))
        return QDate();
    int year, month, day;
    double fraction;
    Date(year, month, day, fraction);
    return QDate(year, month + 1, day);
}

QTime XkTime::AsQtTime() const
{
    if (!std::isfinite(m_Value))
        return QTime();
    const double second = Second();
    const double wholeSeconds = std::max(0.0, std::floor(second));
    return QTime(int(Hour()), int(Minute()), static_cast<int>(wholeSeconds), Milliseconds(second - wholeSeconds));
}

// ---------------------------------------------------------------------------
// Rounding by month spans, differences and sums

XkTime XkTime::Floor(const XkMonthSpan& span) const
{
    return XkTime(XkMonth(*this).Floor(span));
}

XkTime XkTime::Ceil(const XkMonthSpan& span) const
{
    return XkTime(XkMonth(*this).Ceil(span));
}

XkTime XkTime::Round(const XkMonthSpan& span) const
{
    return XkTime(XkMonth(*this).Round(span));
}

XkMonthSpan XkTime::Frac(const XkMonthSpan& span, const XkTime& other) const
{
    return XkMonth(*this).Frac(span, XkMonth(other));
}

XkTimeSpan XkTime::Sub(const XkTime& other) const
{
    return XkTimeSpan(Difference(m_Value, other.m_Value));
}

XkTime XkTime::Sub(const XkTimeSpan& span) const
{
    return XkTime(Difference(m_Value, span.Value()));
}

QString XkTime::Text(const XkLocaleInfo& locale) const
{
    return locale.Format(*this, locale.NumberTemplate());
}

QString XkTime::Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const
{
    return locale.Format(*this, numberTemplate);
}

const XkTime& XkTime::Min(const XkTime& a, const XkTime& b)
{
    return MinOf(a, b);
}

const XkTime& XkTime::Max(const XkTime& a, const XkTime& b)
{
    return MaxOf(a, b);
}

// ---------------------------------------------------------------------------
// XkTimeSpan

XkTimeSpan::XkTimeSpan(XkInteger hours, XkInteger minutes, XkReal seconds)
{
    const int h = hours;
    const int m = minutes;
    const double s = seconds;
    if (XkElementCode::IsSpecial(h) || XkElementCode::IsSpecial(m) || !std::isfinite(s)) {
        const bool anyEmpty = h == XkElementCode::Empty || m == XkElementCode::Empty || XkReal::IsEmptyCoded(s);
        m_Value = anyEmpty ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
        return;
    }
    m_Value = XkTime::c_HourSpan * h + XkTime::c_MinuteSpan * m + s;
}

bool XkTimeSpan::GetParts(XkReal& hours, XkInteger& minutes, XkReal& seconds, bool& negative) const
{
    negative = XkReal::IsNegativeFinite(m_Value);
    const double v = negative ? -m_Value : m_Value;
    const double milliseconds = std::isnan(v) ? v : RoundHalfAway(v * XkTime::c_SecondTicks);
    if (!std::isfinite(milliseconds)) {
        if (std::isnan(m_Value)) {
            const bool empty = XkReal::IsEmptyCoded(m_Value);
            hours = empty ? XkReal::Empty : XkReal::Indefinite;
            minutes = empty ? XkInteger::Empty : XkInteger::Indefinite;
            seconds = hours;
        } else {
            hours = XkReal::PlusInfinity;
            minutes = 0;
            seconds = 0.0;
        }
        return false;
    }
    const double wholeHours = std::trunc(milliseconds / XkTime::c_HourTicks);
    // fmod is exact: for spans too long for whole milliseconds the
    // subtraction of the hours would leave a rest of any size.
    const double rest = std::fmod(milliseconds, XkTime::c_HourTicks);
    const double wholeMinutes = std::trunc(rest / XkTime::c_MinuteTicks);
    hours = wholeHours;
    minutes = static_cast<int>(wholeMinutes);
    seconds = (rest - wholeMinutes * XkTime::c_MinuteTicks) / XkTime::c_SecondTicks;
    return true;
}

namespace {

// A part of a span with the span's sign: NaN parts and special codes stay.
double Signed(double part, bool negative)
{
    return negative && !std::isnan(part) ? -part : part;
}

} // namespace

XkReal XkTimeSpan::Hours() const
{
    XkReal hours, seconds;
    XkInteger minutes;
    bool negative;
    GetParts(hours, minutes, seconds, negative);
    return Signed(hours, negative);
}

XkInteger XkTimeSpan::Minute() const
{
    XkReal hours, seconds;
    XkInteger minutes;
    bool negative;
    GetParts(hours, minutes, seconds, negative);
    return negative && minutes.IsFinite() ? XkInteger(-int(minutes)) : minutes;
}

XkReal XkTimeSpan::Second() const
{
    XkReal hours, seconds;
    XkInteger minutes;
    bool negative;
    GetParts(hours, minutes, seconds, negative);
    return Signed(seconds, negative);
}

XkTimeSpan::operator QTime() const
{
    if (!std::isfinite(m_Value))
        return QTime();
    const double second = Second();
    const double wholeSeconds = std::floor(second);
    return QTime(static_cast<int>(std::trunc(double(Hours()))), int(Minute()), static_cast<int>(wholeSeconds),
        Milliseconds(second - wholeSeconds));
}

QString XkTimeSpan::Text(const XkLocaleInfo& locale) const
{
    return locale.Format(*this, locale.NumberTemplate());
}

QString XkTimeSpan::Text(const XkLocaleInfo& locale, const XkNumberTemplate& numberTemplate) const
{
    return locale.Format(*this, numberTemplate);
}

const XkTimeSpan& XkTimeSpan::Min(const XkTimeSpan& a, const XkTimeSpan& b)
{
    return MinOf(a, b);
}

const XkTimeSpan& XkTimeSpan::Max(const XkTimeSpan& a, const XkTimeSpan& b)
{
    return MaxOf(a, b);
}

// ---------------------------------------------------------------------------
// XkMonth

XkMonth::XkMonth(XkInteger year, XkEnumeration month)
{
    XkReal months = 12 * double(XkReal(XkInteger::Sub(year, 2000)));
    months += XkReal(month);
    m_Value = months;
}

XkMonth::XkMonth(const XkTime& time)
    : XkCalendarNumber(time.Value())
{
    if (!std::isfinite(m_Value))
        return;
    int year, month, day;
    double fraction;
    time.Date(year, month, day, fraction);
    m_Value = (year - 2000.0) * 12 + month + (day - 1 + fraction) / XkTime::c_DaysInMonth[Leap(year)][month];
}

XkInteger XkMonth::Year() const
{
    if (std::isnan(m_Value))
        return XkReal::IsEmptyCoded(m_Value) ? XkInteger(2000) : XkInteger::Indefinite;
    return XkInteger(2000 + std::floor(m_Value / 12 + c_Tolerance));
}

XkEnumeration XkMonth::Month() const
{
    if (!std::isfinite(m_Value))
        return XkEnumeration::Indefinite;
    const double rest = m_Value - 12 * std::floor(m_Value / 12 + c_Tolerance);
    const double index = std::trunc(rest);
    if (!(index >= 0 && index <= 11))
        return XkEnumeration::Indefinite;
    return static_cast<int>(index);
}

int XkMonth::DaysInMonth() const
{
    int year = 0;
    int month = 0;
    double fraction = 0;
    if (!std::isfinite(m_Value) || !SplitMonth(m_Value, year, month, fraction))
        return 0;
    return XkTime::c_DaysInMonth[Leap(year)][month];
}

XkMonth XkMonth::Floor(const XkMonthSpan& span) const
{
    const double s = span.Value();
    if (s == 0)
        return *this;
    return XkMonth(s * std::floor(m_Value / s + c_Tolerance));
}

XkMonth XkMonth::Ceil(const XkMonthSpan& span) const
{
    const double s = span.Value();
    if (s == 0)
        return *this;
    return XkMonth(s * std::ceil(m_Value / s - c_Tolerance));
}

XkMonth XkMonth::Round(const XkMonthSpan& span) const
{
    const double s = span.Value();
    if (s == 0)
        return *this;
    return XkMonth(s * RoundHalfAway(m_Value / s));
}

XkMonthSpan XkMonth::Frac(const XkMonthSpan& span, const XkMonth& other) const
{
    const double s = span.Value();
    if (s == 0)
        return XkMonthSpan(0);
    const double quotient = Difference(m_Value, other.m_Value) / s;
    return XkMonthSpan((quotient - std::trunc(quotient)) * s);
}

XkMonthSpan XkMonth::Sub(const XkMonth& other) const
{
    return XkMonthSpan(Difference(m_Value, other.m_Value));
}

XkMonth XkMonth::Add(const XkTimeSpan& span) const
{
    XkReal time = XkTime(*this).Value();
    time += XkReal(span.Value());
    return XkMonth(XkTime(time));
}

XkMonth XkMonth::Sub(const XkTimeSpan& span) const
{
    return XkMonth(XkTime(*this).Sub(span));
}

XkMonth XkMonth::Add(const XkMonthSpan& span) const
{
    XkReal months = m_Value;
    months += XkReal(span.Value());
    return XkMonth(double(months));
}

XkMonth XkMonth::Sub(const XkMonthSpan& span) const
{
    return XkMonth(Difference(m_Value, span.Value()));
}

const XkMonth& XkMonth::Min(const XkMonth& a, const XkMonth& b)
{
    return MinOf(a, b);
}

const XkMonth& XkMonth::Max(const XkMonth& a, const XkMonth& b)
{
    return MaxOf(a, b);
}

const XkMonthSpan& XkMonthSpan::Min(const XkMonthSpan& a, const XkMonthSpan& b)
{
    return MinOf(a, b);
}

const XkMonthSpan& XkMonthSpan::Max(const XkMonthSpan& a, const XkMonthSpan& b)
{
    return MaxOf(a, b);
}

// ---------------------------------------------------------------------------
// Spreadsheet date functions

namespace {

enum DayCount
{
    c_Us360 = 0,
    c_Actual = 1,
    c_Actual360 = 2,
    c_Actual365 = 3,
    c_European360 = 4
};

struct CalendarDate
{
    int64_t year;
    int month;
    int day;
};

CalendarDate DateOfDay(int64_t dayNumber)
{
    CalendarDate date {};
    int dayOfYear = 0;
    date.year = YearOfDay(dayNumber, dayOfYear);
    MonthAndDay(date.year, dayOfYear, date.month, date.day);
    return date;
}

// The 30/360 day count between two day numbers, lo <= hi.
int64_t Days360Between(int64_t lo, int64_t hi, bool european)
{
    CalendarDate first = DateOfDay(lo);
    CalendarDate last = DateOfDay(hi);
    if (european) {
        if (first.day == 31)
            first.day = 30;
        if (last.day == 31)
            last.day = 30;
    } else {
        const bool endOfFebruary = first.month == 1 && first.day == XkTime::c_DaysInMonth[Leap(first.year)][1];
        if (first.day > 29 || endOfFebruary) {
            first.day = 30;
            if (last.day == 31)
                last.day = 30;
        }
    }
    return 360 * (last.year - first.year) + 30 * (last.month - first.month) + last.day - first.day;
}

bool IsDefinitelyTrue(XkLogical answer)
{
    return int(answer) == int(XkLogical::True);
}

// A holiday counts when it lies within [from, to] and falls on a working day;
// the three answers are combined by three-valued conjunction.
bool HolidayCounts(double from, double holiday, double to)
{
    const XkLogical weekday = XkEnumeration::IsLt(XkTime(holiday).Weekday(), 5);
    const XkLogical within = XkLogical::And(XkReal::IsLtEq(from, holiday), XkReal::IsLtEq(holiday, to));
    return IsDefinitelyTrue(XkLogical::And(within, weekday));
}

// Working days from day a to day b, both included, a <= b.
double WorkingDaysBetween(double a, double b)
{
    const double days = b - a + 1;
    const double weeks = std::floor(days / 7);
    const int rest = static_cast<int>(days - 7 * weeks);
    double count = 5 * weeks;
    const int firstWeekday = static_cast<int>(std::fmod(std::fmod(a + 5, 7) + 7, 7));
    for (int i = 0; i < rest; ++i)
        count += (firstWeekday + i) % 7 < 5 ? 1 : 0;
    return count;
}

// Moves a time by whole days until it has passed the given number of
// working days (at least one) in the direction; the time of day stays.
double PassWorkingDays(double time, int64_t day, int64_t workingDays, int direction)
{
    // Every seven consecutive days hold exactly five working days.
    const int64_t weeks = (workingDays - 1) / 5;
    day += direction * 7 * weeks;
    int64_t moved = 7 * weeks;
    for (int64_t rest = workingDays - 5 * weeks; rest > 0;) {
        day += direction;
        ++moved;
        if (IsWorkingDay(day))
            --rest;
    }
    return time + direction * c_DaySpan * static_cast<double>(moved);
}

template <class Order> std::set<XkReal, Order> HolidaySet(const XkTime* holidays, int count)
{
    std::set<XkReal, Order> ordered;
    for (int i = 0; i < count; ++i)
        ordered.insert(XkReal(holidays[i].Value()));
    return ordered;
}

} // namespace

XkInteger XkTime::Days360(XkTime start, XkTime end, XkEnumeration method)
{
    int methodCode = method;
    if (methodCode == XkElementCode::Empty)
        methodCode = c_Us360;
    int64_t a = 0;
    int64_t b = 0;
    if (XkElementCode::IsSpecial(methodCode) || !DayOf(start, a) || !DayOf(end, b)) {
        const bool anyEmpty = XkReal::IsEmptyCoded(start) || XkReal::IsEmptyCoded(end);
        return anyEmpty ? XkInteger::Empty : XkInteger::Indefinite;
    }
    const int sign = b < a ? -1 : 1;
    const int64_t lo = std::min(a, b);
    const int64_t hi = std::max(a, b);
    switch (methodCode) {
    case c_Actual:
    case c_Actual360:
    case c_Actual365:
        return Saturated(b - a);
    case c_Us360:
    case c_European360:
        return Saturated(sign * Days360Between(lo, hi, methodCode == c_European360));
    default:
        return XkInteger::Indefinite;
    }
}

namespace {

double MonthsAway(double time, int months, bool endOfMonth)
{
    int64_t dayNumber = 0;
    if (XkElementCode::IsSpecial(months) || !DayOf(time, dayNumber)) {
        const bool anyEmpty = XkReal::IsEmptyCoded(time) || months == XkElementCode::Empty;
        return anyEmpty ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
    }
    const CalendarDate date = DateOfDay(dayNumber);
    const int64_t monthCount = 12 * date.year + date.month + months;
    const int64_t year = FloorDiv(monthCount, 12);
    const int month = static_cast<int>(monthCount - 12 * year);
    const int length = XkTime::c_DaysInMonth[Leap(year)][month];
    const int day = endOfMonth ? length : std::min(date.day, length);
    return Compose(Saturated(year), month, day, 0, 0, 0.0);
}

} // namespace

XkTime XkTime::EDate(XkInteger months) const
{
    return XkTime(MonthsAway(m_Value, months, false));
}

XkTime XkTime::EOMonth(XkInteger months) const
{
    return XkTime(MonthsAway(m_Value, months, true));
}

XkInteger XkTime::NetWorkdays(XkTime start, XkTime end, const XkTime* holidays, int count)
{
    // An empty start or end counts as midnight of 2000-01-01.
    const double from = XkReal::IsEmptyCoded(start) ? 0.0 : start.Value();
    const double to = XkReal::IsEmptyCoded(end) ? 0.0 : end.Value();
    const XkLogical ordered = XkReal::IsLtEq(from, to);
    if (int(ordered) != int(XkLogical::True) && int(ordered) != int(XkLogical::False)) {
        const bool anyEmpty = XkReal::IsEmptyCoded(start) || XkReal::IsEmptyCoded(end);
        return anyEmpty ? XkInteger::Empty : XkInteger::Indefinite;
    }
    // An infinite range has no count; a null list must come with count 0.
    if (!std::isfinite(from) || !std::isfinite(to) || (!holidays && count != 0))
        return XkInteger::Indefinite;
    // A start after the end counts the same days, negated.
    const bool reversed = int(ordered) == int(XkLogical::False);
    const double lo = reversed ? to : from;
    const double hi = reversed ? from : to;
    const double loDay = std::floor(Snap(lo) / c_DaySpan + c_Tolerance);
    const double hiDay = std::floor(Snap(hi) / c_DaySpan + c_Tolerance);
    double workingDays = WorkingDaysBetween(loDay, hiDay);
    for (int i = 0; i < count; ++i) {
        if (HolidayCounts(lo, holidays[i], hi))
            --workingDays;
    }
    return XkInteger(reversed ? -workingDays : workingDays);
}

XkTime XkTime::Workday(XkInteger days, const XkTime* holidays, int count) const
{
    const int n = days;
    int64_t day = 0;
    if (XkElementCode::IsSpecial(n) || !DayOf(m_Value, day)) {
        const bool anyEmpty = XkReal::IsEmptyCoded(m_Value) || n == XkElementCode::Empty;
        return XkTime(anyEmpty ? XkReal::NativeEmpty : XkReal::NativeIndefinite);
    }
    if (!holidays && count != 0)
        return XkTime(XkReal::NativeIndefinite);
    if (n == 0)
        return *this;
    const int direction = n > 0 ? 1 : -1;
    const int64_t workingDays = n > 0 ? int64_t(n) : -int64_t(n);
    double time = PassWorkingDays(m_Value, day, workingDays, direction);
    if (count > 0) {
        auto visit = [&](const auto& ordered) {
            for (const XkReal& holiday : ordered) {
                const bool counts
                    = direction > 0 ? HolidayCounts(m_Value, holiday, time) : HolidayCounts(time, holiday, m_Value);
                if (counts) {
                    int64_t current = 0;
                    DayOf(time, current);
                    time = PassWorkingDays(time, current, 1, direction);
                }
            }
        };
        // Each holiday once, visited in the direction of travel, so that the
        // days added for earlier holidays bring later ones into range.
        if (direction > 0)
            visit(HolidaySet<XkReal::CmpLtFun>(holidays, count));
        else
            visit(HolidaySet<XkReal::CmpGtFun>(holidays, count));
    }
    return XkTime(time);
}

XkInteger XkTime::Weeknum(XkEnumeration system) const
{
    int64_t day = 0;
    if (!DayOf(m_Value, day))
        return SpecialInteger(m_Value);
    const int code = system;
    if (code == XkElementCode::Empty)
        return IsoWeek(day);
    if (XkElementCode::IsSpecial(code) || code < 0 || code > 6)
        return XkInteger::Indefinite;
    int dayOfYear = 0;
    const int64_t year = YearOfDay(day, dayOfYear);
    const int64_t january1 = DaysBeforeYear64(year);
    return Saturated(FloorDiv(day + 5 - code, 7) - FloorDiv(january1 + 5 - code, 7) + 1);
}

XkReal XkTime::YearFrac(XkTime start, XkTime end, XkEnumeration basis)
{
    const int code = basis;
    int64_t a = 0;
    int64_t b = 0;
    if (XkElementCode::IsSpecial(code) || code < 0 || code > 4 || !DayOf(start, a) || !DayOf(end, b)) {
        const bool anyEmpty = XkReal::IsEmptyCoded(start) || XkReal::IsEmptyCoded(end) || code == XkElementCode::Empty;
        return anyEmpty ? XkReal::Empty : XkReal::Indefinite;
    }
    const int64_t lo = std::min(a, b);
    const int64_t hi = std::max(a, b);
    const double sign = b < a ? -1 : 1;
    double fraction = 0;
    switch (code) {
    case c_Us360:
    case c_European360:
        // Both bases count by the United States rule.
        fraction = static_cast<double>(Days360Between(lo, hi, false)) / 360;
        break;
    case c_Actual: {
        int firstDay = 0;
        int lastDay = 0;
        const int64_t firstYear = YearOfDay(lo, firstDay);
        const int64_t lastYear = YearOfDay(hi, lastDay);
        const double firstLength = Leap(firstYear) ? 366 : 365;
        const double lastLength = Leap(lastYear) ? 366 : 365;
        if (firstYear == lastYear)
            fraction = (lastDay - firstDay) / firstLength;
        else
            fraction = (firstLength - firstDay) / firstLength + static_cast<double>(lastYear - firstYear - 1)
                + lastDay / lastLength;
        break;
    }
    case c_Actual360:
        fraction = static_cast<double>(hi - lo) / 360;
        break;
    case c_Actual365:
        fraction = static_cast<double>(hi - lo) / 365;
        break;
    default:
        XK_INVALID_CASE("XkTime::YearFrac");
    }
    return sign * fraction;
}
