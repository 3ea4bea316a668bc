// XkLocaleInfo: texts of dates, times of day, spans, months, years and calendar names; date patterns.
#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkTime.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Date patterns

void XkLocaleInfo::DateString::Compile(const QString& pattern)
{
    CompileOnce(pattern);
    // Every compiled pattern starts with a weekday part, so that a weekday can
    // be selected whatever the platform's pattern holds.
    if (m_WeekdayPart == -1)
        CompileOnce(QStringLiteral("dddd ") + pattern);
}

void XkLocaleInfo::DateString::CompileOnce(const QString& pattern)
{
    m_Compiled.clear();
    m_YearPart = m_MonthPart = m_DayPart = m_WeekdayPart = -1;
    std::fill(std::begin(m_PartPos), std::end(m_PartPos), 0);
    int part = 0;
    const qsizetype length = pattern.size();
    for (qsizetype index = 0; index < length;) {
        const QChar c = pattern[index];
        if (c == u'M' || c == u'd' || c == u'y') {
            qsizetype run = 1;
            while (index + run < length && pattern[index + run] == c)
                ++run;
            m_PartPos[part] = int(m_Compiled.size());
            if (c == u'M') {
                m_Compiled += c_MonthMark;
                m_MonthPart = part;
            } else if (c == u'y') {
                m_Compiled += c_YearMark;
                m_YearPart = part;
            } else if (run >= 3) {
                m_Compiled += c_WeekdayMark;
                m_WeekdayPart = part;
            } else {
                m_Compiled += c_DayMark;
                m_DayPart = part;
            }
            if (part < 4)
                ++part;
            index += run;
        } else if (c == u'\'') {
            const qsizetype closing = pattern.indexOf(u'\'', index + 1);
            const qsizetype end = closing < 0 ? length : closing;
            m_Compiled += QStringView(pattern).mid(index + 1, end - index - 1);
            index = end + 1;
        } else {
            m_Compiled += c;
            ++index;
        }
    }
    m_PartPos[part] = int(m_Compiled.size());
}

QString XkLocaleInfo::DateString::ExtractFormat(bool year, bool month, bool day, bool weekday) const
{
    unsigned selected = 0;
    auto select = [&selected](bool wanted, int part) {
        if (wanted && part >= 0 && part < 4)
            selected |= 1u << part;
    };
    select(year, m_YearPart);
    select(month, m_MonthPart);
    select(day, m_DayPart);
    select(weekday, m_WeekdayPart);

    const int* P = m_PartPos;
    auto placeholder = [&](int part) { return m_Compiled.mid(P[part], 1); };
    auto from = [&](int first, int last) { return m_Compiled.mid(P[first], P[last] - P[first] + 1); };
    auto after = [&](int first, int last) { return m_Compiled.mid(P[first] + 1, P[last] - P[first]); };
    // A part left out in the middle takes the separator before it along; the
    // one after it stays.
    switch (selected) {
    case 0b0000:
        return QString();
    case 0b0001:
        return placeholder(0);
    case 0b0010:
        return placeholder(1);
    case 0b0100:
        return placeholder(2);
    case 0b1000:
        return placeholder(3);
    case 0b0011:
        return from(0, 1);
    case 0b0110:
        return from(1, 2);
    case 0b1100:
        return from(2, 3);
    case 0b0111:
        return from(0, 2);
    case 0b1110:
        return from(1, 3);
    case 0b0101:
        return placeholder(0) + after(1, 2);
    case 0b1001:
        return placeholder(0) + after(2, 3);
    case 0b1010:
        return placeholder(1) + after(2, 3);
    case 0b1011:
        return from(0, 1) + after(2, 3);
    case 0b1101:
        return placeholder(0) + after(1, 3);
    case 0b1111:
        return m_Compiled;
    }
    XK_INVALID_CASE("XkLocaleInfo::DateString::ExtractFormat");
}

// ---------------------------------------------------------------------------
// Points in time

QString XkLocaleInfo::Format(const XkTime& time, const XkNumberTemplate& numberTemplate) const
{
    if (XkReal::IsAbnormal(time))
        return FormatNonFinite(time);
    XkNumberTemplate completed = numberTemplate;
    completed.Complete(m_NumberTemplate);
    return FormatDateTime(time, completed);
}

QString XkLocaleInfo::FormatDateTime(const XkTime& time, const XkNumberTemplate& completed) const
{
    switch (completed.DateInclude()) {
    case XkNumberTemplate::Date:
        return FormatDatePart(time, completed);
    case XkNumberTemplate::Time:
        return FormatTimePart(time.DayFraction(), completed);
    case XkNumberTemplate::DateAndTime:
        return FormatDatePart(time, completed) + u' ' + FormatTimePart(time.DayFraction(), completed);
    case XkNumberTemplate::AutomaticDate: {
        const XkTimeSpan timeOfDay = time.DayFraction();
        if (XkReal::IsEq(timeOfDay, 0) == XkLogical::True)
            return FormatDatePart(time, completed);
        return FormatDatePart(time, completed) + u' ' + FormatTimePart(timeOfDay, completed);
    }
    }
    XK_INVALID_CASE("XkLocaleInfo::FormatDateTime");
}

QString XkLocaleInfo::FormatDatePart(const XkTime& time, const XkNumberTemplate& t) const
{
    const bool longPattern = t.IncludeMonth() && !t.MonthAsNumber();
    const DateString& pattern = longPattern ? m_LongDate : m_ShortDate;
    const QString format = pattern.ExtractFormat(t.IncludeYear(), t.IncludeMonth(), t.IncludeDay(), t.IncludeWeekday());
    int year = 0;
    int month = 0;
    int day = 0;
    double dayFraction = 0;
    time.Date(year, month, day, dayFraction);

    QString text;
    for (QChar c : format) {
        if (c == DateString::c_WeekdayMark) {
            const int weekday = time.Weekday();
            text += t.UseLongName() ? LongDayName(weekday) : ShortDayName(weekday);
        } else if (c == DateString::c_DayMark) {
            text += IntToStr(day, longPattern ? 1 : 2);
        } else if (c == DateString::c_MonthMark) {
            if (t.MonthAsNumber())
                text += IntToStr(month + 1, 2);
            else
                text += t.UseLongName() ? LongMonthName(month) : ShortMonthName(month);
        } else if (c == DateString::c_YearMark) {
            text += t.YearAsTwoDigits() ? IntToStr(year % 100, 2) : IntToStr(year, 4);
        } else if (c.unicode() >= 0x20) {
            text += c;
        }
    }
    if (t.UseNativeDigits())
        ToNativeDigits(text);
    return text;
}

QString XkLocaleInfo::FormatTimePart(const XkTimeSpan& sinceMidnight, const XkNumberTemplate& t) const
{
    XkReal hours;
    XkInteger minutes;
    XkReal seconds;
    bool negative = false;
    if (!sinceMidnight.GetParts(hours, minutes, seconds, negative))
        return FormatNonFinite(sinceMidnight);
    const bool clock24 = m_Clock24 || t.ForceClock24();
    int hour = int(hours);
    QString marker;
    if (!clock24) {
        marker = hour > 11 ? m_PmText : m_AmText;
        if (hour > 11)
            hour -= 12;
    }

    QString text;
    if (!clock24 && m_AmPmFirst)
        text = marker + u' ';
    if (t.IncludeHour() || t.IncludeMinute() || t.IncludeSecond())
        text += IntToStr(hour, clock24 || m_TwoDigitHours ? 2 : 1);
    // A smaller part never shows without the larger ones: the hour above is
    // always written before minutes and seconds.
    if (t.IncludeMinute() || t.IncludeSecond())
        text += m_TimeSep + IntToStr(minutes, 2);
    if (t.IncludeSecond())
        text += m_TimeSep + FormatSeconds(seconds, t.MinDecimalsTime());
    if (!clock24 && !m_AmPmFirst)
        text += u' ' + marker;
    if (t.UseNativeDigits())
        ToNativeDigits(text);
    return text;
}

// ---------------------------------------------------------------------------
// Durations

QString XkLocaleInfo::Format(const XkTimeSpan& span, const XkNumberTemplate& numberTemplate) const
{
    XkReal hours;
    XkInteger minutes;
    XkReal seconds;
    bool negative = false;
    if (!span.GetParts(hours, minutes, seconds, negative))
        return FormatNonFinite(span);
    XkNumberTemplate completed = numberTemplate;
    completed.Complete(m_NumberTemplate);
    return FormatTimeSpan(hours, minutes, seconds, negative, completed);
}

QString XkLocaleInfo::FormatTimeSpan(
    double hours, int minutes, double seconds, bool negative, const XkNumberTemplate& t) const
{
    QString text = negative ? QStringLiteral("-") : QString();
    bool written = false;
    // Larger parts that are left out fold into the next smaller one, so
    // minutes alone may exceed 59 and hours are never limited to 24.
    double allMinutes = minutes;
    if (t.IncludeHour()) {
        text += WholeNumber(hours, 1);
        written = true;
    } else {
        allMinutes += 60 * hours;
    }
    double allSeconds = seconds;
    if (t.IncludeMinute() || (t.IncludeHour() && t.IncludeSecond())) {
        if (written)
            text += m_TimeSep;
        text += WholeNumber(allMinutes, 2);
        written = true;
    } else {
        allSeconds += 60 * allMinutes;
    }
    if (t.IncludeSecond()) {
        if (written)
            text += m_TimeSep;
        text += FormatSeconds(allSeconds, t.MinDecimalsTime());
    }
    if (t.UseNativeDigits())
        ToNativeDigits(text);
    return text;
}

// ---------------------------------------------------------------------------
// Months, years and calendar names

QString XkLocaleInfo::FormatMonth(int month, const XkNumberTemplate& numberTemplate) const
{
    if (numberTemplate.MonthAsNumber())
        return FormatFixedWidth(month + 1, 1);
    return numberTemplate.UseLongName() ? LongMonthName(month) : ShortMonthName(month);
}

QString XkLocaleInfo::FormatYear(int year, const XkNumberTemplate& numberTemplate) const
{
    if (numberTemplate.YearAsTwoDigits())
        return FormatFixedWidth(year % 100, 2);
    return FormatFixedWidth(year, 4);
}

QString XkLocaleInfo::ListElementName(int typeId, int index, int nameForm) const
{
    if (m_Model)
        return m_Model->ListElementName(typeId, index, *this, nameForm);
    // A language without a model uses the English names that the model
    // gives its predefined elements when they are created.
    const bool month = typeId == XkLocaleModel::c_MonthListType;
    if (index < 0 || index >= (month ? 12 : typeId == XkLocaleModel::c_DayListType ? 7 : 4))
        return QString();
    switch (typeId) {
    case XkLocaleModel::c_MonthListType:
        return QString::fromLatin1(
            nameForm == 0 ? XkLocale::c_EnglishMonthNames[index] : XkLocale::c_EnglishShortMonthNames[index]);
    case XkLocaleModel::c_DayListType:
        return QString::fromLatin1(
            nameForm == 0 ? XkLocale::c_EnglishDayNames[index] : XkLocale::c_EnglishShortDayNames[index]);
    default:
        return QStringLiteral("Q%1").arg(index + 1);
    }
}

QString XkLocaleInfo::LongMonthName(int month) const
{
    return ListElementName(XkLocaleModel::c_MonthListType, month, 0);
}

QString XkLocaleInfo::ShortMonthName(int month) const
{
    return ListElementName(XkLocaleModel::c_MonthListType, month, 1);
}

QString XkLocaleInfo::LongDayName(int weekday) const
{
    return ListElementName(XkLocaleModel::c_DayListType, weekday, 0);
}

QString XkLocaleInfo::ShortDayName(int weekday) const
{
    return ListElementName(XkLocaleModel::c_DayListType, weekday, 1);
}

QString XkLocaleInfo::LongQuarterName(int quarter) const
{
    return ListElementName(XkLocaleModel::c_QuarterListType, quarter, 0);
}

QString XkLocaleInfo::ShortQuarterName(int quarter) const
{
    return ListElementName(XkLocaleModel::c_QuarterListType, quarter, 1);
}
