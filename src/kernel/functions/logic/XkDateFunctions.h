// The calendar functions of the expression language: the parts of a point in
// time (year, month, day, hour, minute, second), the clock (now, today),
// points in time and times of day from their parts (date, time), and the
// spreadsheet date functions (days360, edate, eomonth, net workdays,
// weekday, weeknum, workday, year fraction). A point in time is a real
// whose unit is a point unit on the second (an XkTime, operations named SI)
// or on the month (an XkMonth, NonSI). The calendar arithmetic is XkTime's.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

#include <QDateTime>

// The clock that now and today read: the system's local time unless a test
// installs another (null restores the system's).
namespace XkDateClock {
using Source = QDateTime (*)();
void Install(Source source);
QDateTime Now();
} // namespace XkDateClock

namespace XkModFun {

// A calendar function called with parentheses; fixity, precedence and the
// help topic.
template <int Id, int Help, unsigned Min, unsigned Max> class CalendarFun : public XkBuiltInFunction
{
public:
    explicit CalendarFun(XkModel& model)
        : XkBuiltInFunction(model, Id)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return Min; }
    unsigned MaxParCount() const override { return Max; }
    int HelpID() const override { return Help; }
};

// year(t), month(t), day(t), hour(t), minute(t), second(t), called through
// the units of those names. A point on either scale; hour, minute and
// second also take a time span in seconds.
class TimePartFunBase : public XkBuiltInFunction
{
public:
    enum Part
    {
        YearPart,
        MonthPart,
        DayPart,
        HourPart,
        MinutePart,
        SecondPart,
    };

    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual Part Which() const = 0;
};

template <int Id, TimePartFunBase::Part P, int Help> class TimePartFun : public TimePartFunBase
{
public:
    explicit TimePartFun(XkModel& model)
        : TimePartFunBase(model, Id)
    { }
    int HelpID() const override { return Help; }
    Part Which() const override { return P; }
};

using YearFun = TimePartFun<157, TimePartFunBase::YearPart, 10037>;
using MonthFun = TimePartFun<158, TimePartFunBase::MonthPart, 10038>;
using DayFun = TimePartFun<159, TimePartFunBase::DayPart, 10039>;
using HourFun = TimePartFun<160, TimePartFunBase::HourPart, 10040>;
using MinuteFun = TimePartFun<161, TimePartFunBase::MinutePart, 10041>;
using SecondFun = TimePartFun<162, TimePartFunBase::SecondPart, 10042>;

// date(year [, month [, day [, hour [, minute [, second]]]]]) and date(t).
// One or two parts give a point on the months scale, three to six a point on
// the seconds scale typed in the finest part given (day, hour, minute,
// second). A single argument that is already a point in time gives the
// midnight of its day. Constant parts fold at compile time.
class DateFun : public CalendarFun<163, 10034, 1, 6>
{
public:
    using CalendarFun::CalendarFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// time(hours [, minutes [, seconds]]), a span in seconds, and time(t), the
// time of day of a point; called through the variable "time".
class TimeFun : public CalendarFun<164, 10035, 1, 3>
{
public:
    using CalendarFun::CalendarFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// now() and today(): the clock, read again whenever the code runs; never
// folded.
class ClockFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 0; }
    unsigned MaxParCount() const override { return 0; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // False for today, which gives the midnight of the day.
    virtual bool WithTimeOfDay() const = 0;
};

class NowFun : public ClockFunBase
{
public:
    explicit NowFun(XkModel& model)
        : ClockFunBase(model, 167)
    { }
    int HelpID() const override { return 10032; }
    bool WithTimeOfDay() const override { return true; }
};

class TodayFun : public ClockFunBase
{
public:
    explicit TodayFun(XkModel& model)
        : ClockFunBase(model, 166)
    { }
    int HelpID() const override { return 10033; }
    bool WithTimeOfDay() const override { return false; }
};

// days360(from, to [, basis]) and year fraction(from, to [, basis]).
class Days360Fun : public CalendarFun<168, 10125, 2, 3>
{
public:
    using CalendarFun::CalendarFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class YearfracFun : public CalendarFun<175, 10133, 2, 3>
{
public:
    using CalendarFun::CalendarFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// edate(from [, months]) and eomonth(from [, months]): the same day or the
// month's last day that many months later, at midnight.
class EDateFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 2; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual bool EndOfMonth() const = 0;
};

class EDateFun : public EDateFunBase
{
public:
    explicit EDateFun(XkModel& model)
        : EDateFunBase(model, 169)
    { }
    int HelpID() const override { return 10127; }
    bool EndOfMonth() const override { return false; }
};

class EOMonthFun : public EDateFunBase
{
public:
    explicit EOMonthFun(XkModel& model)
        : EDateFunBase(model, 170)
    { }
    int HelpID() const override { return 10128; }
    bool EndOfMonth() const override { return true; }
};

// weekday(t), also written before its operand: an element of the day list.
class WeekdayFun : public CalendarFun<172, 10130, 1, 1>
{
public:
    using CalendarFun::CalendarFun;
    bool IsPrefix() const override { return true; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// weeknum(t [, first]): ISO 8601 week numbers without first, else weeks
// that begin on that day of the day list.
class WeeknumFun : public CalendarFun<173, 10131, 1, 2>
{
public:
    using CalendarFun::CalendarFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// workday(from, days [, holidays]) and net workdays(from, to [, holidays]):
// Monday to Friday are working days, the holidays a vector of points in
// time (the whole array, not element by element).
class WorkdayFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 3; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // False for net workdays, whose second argument is a point in time.
    virtual bool CountsDays() const = 0;
};

class WorkdayFun : public WorkdayFunBase
{
public:
    explicit WorkdayFun(XkModel& model)
        : WorkdayFunBase(model, 174)
    { }
    int HelpID() const override { return 10132; }
    bool CountsDays() const override { return true; }
};

class NetWorkdaysFun : public WorkdayFunBase
{
public:
    explicit NetWorkdaysFun(XkModel& model)
        : WorkdayFunBase(model, 171)
    { }
    int HelpID() const override { return 10129; }
    bool CountsDays() const override { return false; }
};

} // namespace XkModFun

// ---- Typed operations ----------------------------------------------------------------------
// Points and spans are popped from the real stack, counts, month and day
// list elements from the integer stack. Entries of 8 bytes unless noted.
int32_t YearSIOp(XkFunction::RuntimeContext& context);
int32_t YearNonSIOp(XkFunction::RuntimeContext& context);
int32_t MonthSIOp(XkFunction::RuntimeContext& context);
int32_t MonthNonSIOp(XkFunction::RuntimeContext& context);
int32_t DaySIOp(XkFunction::RuntimeContext& context);
int32_t DayNonSIOp(XkFunction::RuntimeContext& context);
int32_t HourSIOp(XkFunction::RuntimeContext& context);
int32_t HourNonSIOp(XkFunction::RuntimeContext& context);
int32_t HourSpanOp(XkFunction::RuntimeContext& context);
int32_t MinuteSIOp(XkFunction::RuntimeContext& context);
int32_t MinuteNonSIOp(XkFunction::RuntimeContext& context);
int32_t MinuteSpanOp(XkFunction::RuntimeContext& context);
int32_t SecondSIOp(XkFunction::RuntimeContext& context);
int32_t SecondNonSIOp(XkFunction::RuntimeContext& context);
int32_t SecondSpanOp(XkFunction::RuntimeContext& context);
int32_t NowOp(XkFunction::RuntimeContext& context);
int32_t TodayOp(XkFunction::RuntimeContext& context);
// The four-byte operand is the number of parts of the call; absent parts
// are 0. DateSecondOp pops the real second (six parts), then the integers
// minute, hour, day, month and year as far as given, and pushes the point in
// seconds. DateMonthOp pops month (two parts) and year and pushes the point
// in months. TimeOp pops the real seconds (three parts), then the integers
// minutes and hours as far as given, and pushes the span. Entries of 12
// bytes.
int32_t DateSecondOp(XkFunction::RuntimeContext& context);
int32_t DateMonthOp(XkFunction::RuntimeContext& context);
int32_t TimeOp(XkFunction::RuntimeContext& context);
// Midnight of the point on top of the real stack, in seconds, and the time
// of day since then, a span; the month forms convert a point in months
// first.
int32_t DatePartSecondOp(XkFunction::RuntimeContext& context);
int32_t DatePartMonthOp(XkFunction::RuntimeContext& context);
int32_t DayFracSecondOp(XkFunction::RuntimeContext& context);
int32_t DayFracMonthOp(XkFunction::RuntimeContext& context);
// Pop the basis (an integer), to, then from.
int32_t Days360Op(XkFunction::RuntimeContext& context);
int32_t YearfracOp(XkFunction::RuntimeContext& context);
// Pop the months, then from.
int32_t EDateOp(XkFunction::RuntimeContext& context);
int32_t EOMonthOp(XkFunction::RuntimeContext& context);
int32_t WeekdayOp(XkFunction::RuntimeContext& context);
// Pops the first day (an element of the day list), then t.
int32_t WeeknumOp(XkFunction::RuntimeContext& context);
// [i32 holiday count] (12): pop the holidays' address, then the days or to,
// then from.
int32_t WorkdayOp(XkFunction::RuntimeContext& context);
int32_t NetWorkdaysOp(XkFunction::RuntimeContext& context);
