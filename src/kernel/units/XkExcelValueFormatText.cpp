// XkExcelValueFormat: writing values under a format code and reading them back.
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkExcelValueFormat.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"

#include <QDebug>
#include <cmath>
#include <limits>

// The parts of the value being written; which are set depends on its kind.
struct XkExcelValueFormat::Parts
{
    double number = 0; // the real, or what the number item shows
    int integer = 0;
    int year = 0;
    int month = 0; // 0 to 11
    int day = 1;
    int weekday = 0; // 0 Monday
    double hours = 0; // 0 to 23 for a time, any whole number for a span
    int minute = 0;
    double seconds = 0;
    double months = 0; // a month span

    // Sets hours, minute and seconds to the unsigned parts of a span.
    void SetClockParts(const XkTimeSpan& span)
    {
        XkReal spanHours;
        XkInteger spanMinutes;
        XkReal spanSeconds;
        bool negative = false;
        span.GetParts(spanHours, spanMinutes, spanSeconds, negative);
        hours = spanHours;
        minute = spanMinutes;
        seconds = spanSeconds;
    }
};

namespace {

const char* const c_KindName[] = { "XkReal", "XkInteger", "XkTime", "XkTimeSpan", "XkMonth", "XkMonthSpan" };

// A whole number in ASCII digits with leading zeros up to width.
QString Padded(double value, int width)
{
    QString digits = QString::number(std::fabs(value), 'f', 0);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return value < 0 ? u'-' + digits : digits;
}

bool IsAbnormal(double x)
{
    return XkReal::IsAbnormal(x);
}

bool IsEmptyOrIndefinite(double x)
{
    return std::isnan(x);
}

// Powers of ten a double holds exactly.
constexpr double c_ExactPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

double ScaleByPowerOfTen(double mantissa, int power)
{
    if (power < 0 && -power <= 22)
        return mantissa / c_ExactPowers[-power];
    if (power >= 0 && power <= 22)
        return mantissa * c_ExactPowers[power];
    return mantissa * std::pow(10.0, power);
}

} // namespace

// ---------------------------------------------------------------------------
// Writing

QString XkExcelValueFormat::WritePattern(const XkLocaleInfo& locale, ValueKind kind, const Parts& parts) const
{
    QString text;
    for (QChar element : m_Pattern) {
        if (element.unicode() >= 0x20)
            text += element;
        else
            text += WriteItem(locale, kind, parts, element);
    }
    return text;
}

QString XkExcelValueFormat::WriteItem(const XkLocaleInfo& locale, ValueKind kind, const Parts& parts, QChar item) const
{
    const bool time = kind == TimeKind;
    const bool month = kind == MonthKind;
    const bool span = kind == TimeSpanKind;
    const bool monthSpan = kind == MonthSpanKind;
    auto languageNumber = [&](double x, int minDigits) {
        return locale.Format(XkReal(x), m_NumberTemplate, unsigned(qMax(minDigits, 0)));
    };
    switch (item.unicode()) {
    case DayItem:
        if (time)
            return Padded(parts.day, m_DayCount);
        break;
    case HourItem:
        if (time || span)
            return Padded(parts.hours, m_HourCount);
        break;
    case MonthItem:
        if (time || month) {
            if (m_MonthCount <= 2)
                return Padded(parts.month + 1, m_MonthCount);
            return m_MonthCount == 3 ? locale.ShortMonthName(parts.month) : locale.LongMonthName(parts.month);
        }
        if (monthSpan)
            return languageNumber(parts.months, m_MonthCount);
        break;
    case MinuteItem:
        if (time || span)
            return Padded(parts.minute, m_MinuteCount);
        break;
    case NumberItem:
        if (kind == IntegerKind)
            return locale.Format(XkInteger(parts.integer), m_NumberTemplate, unsigned(m_ZeroCount[IntegerPart]));
        return languageNumber(parts.number, m_ZeroCount[IntegerPart]);
    case QuarterItem:
        if (time || month)
            return Padded(parts.month / 3 + 1, m_QuarterCount);
        if (monthSpan)
            return languageNumber(parts.months / 3, m_QuarterCount);
        break;
    case SecondItem:
        if (time || span)
            return languageNumber(parts.seconds, m_SecondCount);
        break;
    case WeekdayItem:
        if (time)
            return m_WeekdayCount >= 4 ? locale.LongDayName(parts.weekday) : locale.ShortDayName(parts.weekday);
        break;
    case YearItem:
        if (time || month)
            return m_YearCount == 2 ? Padded(parts.year % 100, 2) : Padded(parts.year, m_YearCount);
        if (monthSpan)
            return languageNumber(parts.months / 12, m_YearCount);
        if (kind == IntegerKind)
            return Padded(parts.integer, m_YearCount);
        break;
    default:
        break;
    }
    qDebug("%s *** Invalid format code for %s", "Format", c_KindName[kind]);
    return QStringLiteral("?");
}

QString XkExcelValueFormat::Format(const XkLocaleInfo& locale, const XkReal& value) const
{
    if (IsAbnormal(value))
        return QStringLiteral("?");
    if (m_Pattern.isEmpty())
        return locale.Format(value, XkNumberTemplate::Parseable(), 0);
    Parts parts;
    parts.number = value;
    return WritePattern(locale, RealKind, parts);
}

QString XkExcelValueFormat::Format(const XkLocaleInfo& locale, const XkInteger& value) const
{
    if (!value.IsFinite())
        return QStringLiteral("?");
    if (m_Pattern.isEmpty())
        return locale.Format(value, XkNumberTemplate::Parseable(), 0);
    Parts parts;
    parts.integer = value;
    return WritePattern(locale, IntegerKind, parts);
}

QString XkExcelValueFormat::Format(const XkLocaleInfo& locale, const XkReal& value, const XkUnit& unit) const
{
    if (IsAbnormal(value))
        return QStringLiteral("?");
    if (unit.IsNull())
        return Format(locale, value);
    const double shown = (value - unit->Offset()) / unit->Scale();
    if (m_Pattern.isEmpty())
        return Format(locale, XkReal(shown));
    if (unit->Compatible(XkUnit::c_SecondId, true))
        return Format(locale, XkTime(value), XkReal(shown));
    if (unit->Compatible(XkUnit::c_MonthId, true))
        return Format(locale, XkMonth(value), XkReal(shown));
    if (unit->Compatible(XkUnit::c_SecondId, false))
        return Format(locale, XkTimeSpan(value), XkReal(shown));
    if (unit->Compatible(XkUnit::c_MonthId, false))
        return Format(locale, XkMonthSpan(value), XkReal(shown));
    return Format(locale, XkReal(shown));
}

QString XkExcelValueFormat::Format(const XkLocaleInfo& locale, const XkTime& value, const XkReal& number) const
{
    if (IsAbnormal(value))
        return QStringLiteral("?");
    if (m_Pattern.isEmpty())
        return locale.Format(value, XkNumberTemplate::Parseable());
    Parts parts;
    parts.number = number;
    double dayFraction = 0;
    value.Date(parts.year, parts.month, parts.day, dayFraction);
    parts.weekday = value.Weekday();
    parts.SetClockParts(value.DayFraction());
    return WritePattern(locale, TimeKind, parts);
}

QString XkExcelValueFormat::Format(const XkLocaleInfo& locale, const XkTimeSpan& value, const XkReal& number) const
{
    if (IsAbnormal(value))
        return QStringLiteral("?");
    if (m_Pattern.isEmpty())
        return locale.Format(value, XkNumberTemplate::Parseable());
    Parts parts;
    parts.number = number;
    parts.SetClockParts(value);
    return WritePattern(locale, TimeSpanKind, parts);
}

QString XkExcelValueFormat::Format(const XkLocaleInfo& locale, const XkMonth& value, const XkReal& number) const
{
    if (IsAbnormal(value))
        return QStringLiteral("?");
    if (m_Pattern.isEmpty())
        return locale.Format(XkTime(value), XkNumberTemplate::Parseable());
    Parts parts;
    parts.number = number;
    parts.year = value.Year();
    parts.month = value.Month();
    return WritePattern(locale, MonthKind, parts);
}

QString XkExcelValueFormat::Format(const XkLocaleInfo& locale, const XkMonthSpan& value, const XkReal& number) const
{
    if (IsAbnormal(value))
        return QStringLiteral("?");
    if (m_Pattern.isEmpty())
        return locale.Format(XkReal(value.Value()), XkNumberTemplate::Parseable(), 0);
    Parts parts;
    parts.number = number;
    parts.months = value;
    return WritePattern(locale, MonthSpanKind, parts);
}

// ---------------------------------------------------------------------------
// Reading: the public readers

XkTime XkExcelValueFormat::ScanTime(const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const
{
    Scanner scanner(*this, locale, text);
    return scanner.ScanTime(unit, ok);
}

XkTimeSpan XkExcelValueFormat::ScanTimeSpan(
    const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const
{
    Scanner scanner(*this, locale, text);
    return scanner.ScanTimeSpan(unit, ok);
}

XkMonth XkExcelValueFormat::ScanMonthTime(
    const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const
{
    Scanner scanner(*this, locale, text);
    return XkMonth(scanner.ScanTime(unit, ok));
}

XkMonthSpan XkExcelValueFormat::ScanMonthSpan(
    const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const
{
    Scanner scanner(*this, locale, text);
    return scanner.ScanMonthSpan(unit, ok);
}

XkReal XkExcelValueFormat::ScanReal(const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const
{
    Scanner scanner(*this, locale, text);
    return scanner.ScanReal(unit, ok);
}

XkInteger XkExcelValueFormat::ScanInteger(const QString& text, const XkLocaleInfo& locale, bool& ok) const
{
    Scanner scanner(*this, locale, text);
    return scanner.ScanInteger(ok);
}

// ---------------------------------------------------------------------------
// Scanner

XkExcelValueFormat::Scanner::Scanner(const XkExcelValueFormat& format, const XkLocaleInfo& locale, const QString& text)
    : m_Format(format)
    , m_Locale(locale)
    , m_Text(text)
{ }

qint32 XkExcelValueFormat::Scanner::Scan(bool allowFraction)
{
    m_Year = 0;
    m_Month = 1;
    m_Day = 1;
    m_Hour = 0;
    m_Minute = 0;
    m_Seconds = 0;
    m_Number = 0;
    StringScanner scanner(m_Text, m_Locale, m_Format);
    if (m_Format.m_CodeText.isEmpty())
        return scanner.Scan(m_Number, allowFraction) ? -1 : scanner.Position();

    const QString& pattern = m_Format.m_Pattern;
    for (qsizetype index = 0; index < pattern.size(); ++index) {
        const QChar element = pattern[index];
        const QChar next = index + 1 < pattern.size() ? pattern[index + 1] : QChar();
        bool read = true;
        switch (element.unicode()) {
        case DayItem:
            read = scanner.Scan(m_Day, m_Format.m_DayCount, next);
            break;
        case HourItem:
            read = scanner.Scan(m_Hour, m_Format.m_HourCount, next);
            break;
        case MinuteItem:
            read = scanner.Scan(m_Minute, m_Format.m_MinuteCount, next);
            break;
        case YearItem:
            read = scanner.Scan(m_Year, m_Format.m_YearCount, next);
            break;
        case MonthItem:
            read = m_Format.m_MonthCount >= 3 ? scanner.ScanMonthName(m_Month, m_Format.m_MonthCount, next)
                                              : scanner.Scan(m_Month, m_Format.m_MonthCount, next);
            break;
        case QuarterItem: {
            int quarter = 0;
            read = scanner.Scan(quarter, m_Format.m_QuarterCount, next);
            // A quarter outside 1 to 4 gives month 0, which the range check
            // refuses (and the product cannot overflow).
            if (read)
                m_Month = quarter >= 1 && quarter <= 4 ? 3 * quarter - 2 : 0;
            break;
        }
        case NumberItem:
            read = scanner.Scan(m_Number, allowFraction);
            break;
        case SecondItem:
            read = scanner.Scan(m_Seconds, allowFraction);
            break;
        default:
            if (element.unicode() >= 0x20) {
                read = scanner.At() == element;
                if (read)
                    scanner.Advance();
            }
            break;
        }
        if (!read)
            return scanner.Position();
    }
    return -1;
}

bool XkExcelValueFormat::Scanner::TimeInRange() const
{
    // An elapsed part ("[h]", "[mm]", "[ss]") is written without limit, so it
    // is read without one.
    const QChar elapsed = m_Format.m_ElapsedLetter;
    const bool hourOk = m_Hour >= 0 && (m_Hour <= 23 || elapsed == u'h');
    const bool minuteOk = m_Minute >= 0 && (m_Minute <= 59 || elapsed == u'm');
    const bool secondOk = m_Seconds >= 0 && (m_Seconds < 60 || elapsed == u's');
    return hourOk && minuteOk && secondOk;
}

bool XkExcelValueFormat::Scanner::DateInRange() const
{
    return m_Month >= 1 && m_Month <= 12 && m_Day >= 1 && m_Day <= 31 && TimeInRange();
}

double XkExcelValueFormat::Scanner::InBaseUnits(const XkUnit& unit) const
{
    if (IsEmptyOrIndefinite(m_Number) || unit.IsNull())
        return m_Number;
    return unit->Scale() * m_Number + unit->Offset();
}

XkTime XkExcelValueFormat::Scanner::ComponentTime() const
{
    return XkTime(XkInteger(m_Year), XkEnumeration(m_Month - 1), XkInteger(m_Day), XkInteger(m_Hour),
        XkInteger(m_Minute), XkReal(m_Seconds));
}

XkTimeSpan XkExcelValueFormat::Scanner::ComponentSpan() const
{
    return XkTimeSpan(XkInteger(m_Hour), XkInteger(m_Minute), XkReal(m_Seconds));
}

XkTime XkExcelValueFormat::Scanner::ScanTime(const XkUnit& unit, bool& ok)
{
    ok = Scan(true) == -1;
    if (!ok)
        return XkTime(XkReal::NativeIndefinite);
    if (m_Format.m_LastDateLetter.isNull())
        return XkTime(InBaseUnits(unit));
    // A part out of its range is no time: reported, not passed as success.
    ok = DateInRange();
    return ok ? ComponentTime() : XkTime(XkReal::NativeIndefinite);
}

XkTimeSpan XkExcelValueFormat::Scanner::ScanTimeSpan(const XkUnit& unit, bool& ok)
{
    ok = Scan(true) == -1;
    if (!ok)
        return XkTimeSpan(XkReal::NativeIndefinite);
    if (m_Format.m_LastDateLetter.isNull())
        return XkTimeSpan(InBaseUnits(unit));
    ok = TimeInRange();
    return ok ? ComponentSpan() : XkTimeSpan(XkReal::NativeIndefinite);
}

XkMonthSpan XkExcelValueFormat::Scanner::ScanMonthSpan(const XkUnit& unit, bool& ok)
{
    ok = Scan(true) == -1;
    if (!ok)
        return XkMonthSpan(XkReal::NativeIndefinite);
    if (m_Format.m_LastDateLetter.isNull())
        return XkMonthSpan(InBaseUnits(unit));
    ok = MonthSpanInRange();
    return ok ? XkMonthSpan(ComponentMonths()) : XkMonthSpan(XkReal::NativeIndefinite);
}

XkReal XkExcelValueFormat::Scanner::ScanReal(const XkUnit& unit, bool& ok)
{
    ok = Scan(true) == -1;
    if (!ok)
        return XkReal::Indefinite;
    if (m_Format.m_LastDateLetter.isNull())
        return InBaseUnits(unit);
    if (!unit.IsNull()) {
        if (unit->Compatible(XkUnit::c_SecondId, true) || unit->Compatible(XkUnit::c_MonthId, true)) {
            ok = DateInRange();
            if (!ok)
                return XkReal::Indefinite;
            const XkTime time = ComponentTime();
            return unit->Compatible(XkUnit::c_SecondId, true) ? time.Value() : XkMonth(time).Value();
        }
        if (unit->Compatible(XkUnit::c_SecondId, false)) {
            ok = TimeInRange();
            return ok ? ComponentSpan().Value() : XkReal::NativeIndefinite;
        }
        if (unit->Compatible(XkUnit::c_MonthId, false)) {
            ok = MonthSpanInRange();
            return ok ? ComponentMonths() : XkReal::NativeIndefinite;
        }
    }
    // Date parts read into a unit that holds no calendar value.
    ok = false;
    return XkReal::Indefinite;
}

XkInteger XkExcelValueFormat::Scanner::ScanInteger(bool& ok)
{
    ok = Scan(true) == -1;
    if (!ok)
        return XkInteger::Indefinite;
    return XkInteger(XkReal(m_Number));
}

// ---------------------------------------------------------------------------
// StringScanner

QChar XkExcelValueFormat::StringScanner::Advance()
{
    if (m_Position < m_Length)
        ++m_Position;
    return At();
}

bool XkExcelValueFormat::StringScanner::NextIsNumeric(QChar next) const
{
    switch (next.unicode()) {
    case DayItem:
    case HourItem:
    case MinuteItem:
    case NumberItem:
    case QuarterItem:
    case SecondItem:
    case YearItem:
        return true;
    case MonthItem:
        return m_Format.m_MonthCount < 3;
    default:
        return next.unicode() >= 0x20 && next.isDigit();
    }
}

bool XkExcelValueFormat::StringScanner::Scan(int& value, int count, QChar next)
{
    const bool limited = NextIsNumeric(next);
    if (At() == u'+' || At() == u'-')
        Advance();
    qint64 accumulated = 0;
    int digits = 0;
    while (At().isDigit() && (!limited || digits < count)) {
        // Saturate: a part that large is out of every range anyway.
        if (accumulated < 1000000000)
            accumulated = accumulated * 10 + At().digitValue();
        ++digits;
        Advance();
    }
    if (digits == 0)
        return false;
    value = int(qMin<qint64>(accumulated, std::numeric_limits<int>::max()));
    return true;
}

bool XkExcelValueFormat::StringScanner::Scan(double& value, bool allowFraction)
{
    if (m_Position >= m_Length) {
        value = XkReal::NativeEmpty;
        return true;
    }
    if (At() == u'?') {
        Advance();
        value = XkReal::NativeIndefinite;
        return true;
    }
    if ((At() == u'-' || At() == u'+') && m_Position + 1 < m_Length && m_Text[m_Position + 1] == u'?') {
        value = At() == u'-' ? XkReal::NativeMinusInfinity : XkReal::NativePlusInfinity;
        m_Position += 2;
        return true;
    }
    bool negative = false;
    if (At() == u'-' || At() == u'+') {
        negative = At() == u'-';
        Advance();
    }
    const QChar groupSep = m_Locale.GroupSep();
    const QChar decimalSep = m_Locale.DecimalSep();
    double mantissa = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    auto readDigits = [&](bool fraction) {
        for (;; Advance()) {
            if (At().isDigit()) {
                mantissa = mantissa * 10 + At().digitValue();
                anyDigit = true;
                if (fraction)
                    ++fractionDigits;
            } else if (fraction || At() != groupSep || At().isNull()) {
                break;
            }
        }
    };
    readDigits(false);
    int exponent = 0;
    if (allowFraction) {
        if (At() == decimalSep) {
            Advance();
            readDigits(true);
        }
        if (At() == u'e' || At() == u'E') {
            Advance();
            bool negativeExponent = false;
            if (At() == u'-' || At() == u'+') {
                negativeExponent = At() == u'-';
                Advance();
            }
            for (; At().isDigit(); Advance()) {
                if (exponent < 100000)
                    exponent = exponent * 10 + At().digitValue();
                anyDigit = true;
            }
            if (negativeExponent)
                exponent = -exponent;
        }
    }
    if (!anyDigit)
        return false;
    const int power = exponent - fractionDigits;
    value = power != 0 ? ScaleByPowerOfTen(mantissa, power) : mantissa;
    if (negative)
        value = -value;
    return true;
}

bool XkExcelValueFormat::StringScanner::ScanMonthName(int& month, int count, QChar next)
{
    const bool nextIsLetter = next.unicode() >= 0x20 && next.isLetter();
    const int limit = nextIsLetter ? count : 50;
    QString word;
    while (At().isLetter() && word.size() < limit) {
        word += At();
        Advance();
    }
    if (word.isEmpty())
        return false;
    if (const XkLocaleModel* model = m_Locale.Model()) {
        const XkNamedObject* element = model->FindListChild(XkLocaleModel::c_MonthListType, word, m_Locale);
        if (!element || model->ObjectType(*element) != XkLocaleModel::c_ElementObject)
            return false;
        month = model->PredefinedId(*element) + 1;
        return true;
    }
    // A language without a model knows the English month names.
    for (int index = 0; index < 12; ++index) {
        if (word.compare(QLatin1String(XkLocale::c_EnglishMonthNames[index]), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String(XkLocale::c_EnglishShortMonthNames[index]), Qt::CaseInsensitive) == 0) {
            month = index + 1;
            return true;
        }
    }
    return false;
}
