// XkExcelValueFormat: spreadsheet number-format codes, parsed into a pattern, a number template and a unit text.
#pragma once

#include "kernel/units/XkNumberTemplate.h"

#include <QChar>
#include <QString>

class XkInteger;
class XkLocaleInfo;
class XkMonth;
class XkMonthSpan;
class XkReal;
class XkTime;
class XkTimeSpan;
class XkUnit;

// One spreadsheet number-format code ("#,##0.00", "[h]:mm:ss", "yyyymmdd",
// "[$€-407]0.00", "Short Date"). Only the first section counts. The pattern
// holds literal text (characters from U+0020) and item codes (below U+0020);
// the counts hold the letter runs of the date and time items and the digit
// placeholders of the one number item. Built once, read-only afterwards.
class XkExcelValueFormat
{
public:
    // Item codes of the pattern.
    enum ItemCode : char16_t
    {
        DayItem = 4,
        HourItem = 8,
        MonthItem = 12,
        MinuteItem = 13,
        NumberItem = 14,
        QuarterItem = 17,
        SecondItem = 19,
        WeekdayItem = 23,
        YearItem = 25,
    };
    // Where digit placeholders are counted.
    enum NumberPart
    {
        IntegerPart = 0,
        DecimalsPart = 1,
        ExponentPart = 2
    };

    class Scanner;
    class StringScanner;

    XkExcelValueFormat();
    // currencyText is the unit text of the named format "Currency",
    // dateUnitText that of codes with date parts ("EUR" and "@_en_day").
    XkExcelValueFormat(
        const QString& code, bool quarterCodes, const QString& currencyText, const QString& dateUnitText);
    void Set(const QString& code, bool quarterCodes, const QString& currencyText, const QString& dateUnitText);
    // Set with the current quarter-codes flag, "EUR" and "@_en_day".
    XkExcelValueFormat& operator=(const QString& code);

    // Compiles the code text; a second call applies other unit texts to the
    // counts of the first.
    void Parse(const QString& currencyText, const QString& dateUnitText);
    void ParseFormatNames(const QString& currencyText, const QString& dateUnitText);
    void GetCurrencyAndLocale();
    void GetCondition();
    void GetColour();

    // The cursor over the code text; 0 past the end.
    QChar At() const { return At(0); }
    QChar At(int n) const;
    QChar Advance();
    QChar Advance(int n);
    int Count() const { return int(m_CodeText.size()); }

    bool QuarterCodes() const { return m_QuarterCodes; }
    const QString& CodeText() const { return m_CodeText; }
    const QString& Pattern() const { return m_Pattern; }
    const QString& UnitText() const { return m_UnitText; }
    double Scale() const { return m_Scale; }
    const XkNumberTemplate& NumberTemplate() const { return m_NumberTemplate; }
    bool GroupingSeen() const { return m_GroupingSeen; }
    bool DecimalPointSeen() const { return m_DecimalPointSeen; }
    bool FractionSeen() const { return m_FractionSeen; }
    bool ElapsedSeen() const { return m_ElapsedSeen; }
    int ZeroCount(NumberPart part) const { return m_ZeroCount[part]; }
    int QuestionCount(NumberPart part) const { return m_QuestionCount[part]; }
    int HashCount(NumberPart part) const { return m_HashCount[part]; }
    int NamedDigitCount(NumberPart part) const { return m_NamedDigitCount[part]; }
    int YearCount() const { return m_YearCount; }
    int QuarterCount() const { return m_QuarterCount; }
    int MonthCount() const { return m_MonthCount; }
    int DayCount() const { return m_DayCount; }
    int WeekdayCount() const { return m_WeekdayCount; }
    int HourCount() const { return m_HourCount; }
    int MinuteCount() const { return m_MinuteCount; }
    int SecondCount() const { return m_SecondCount; }
    QChar LastDateLetter() const { return m_LastDateLetter; }

    // The type family of values in this format: 2 integer, 3 real, 4 text.
    int TypeFamily() const;
    bool IsTimeFormat() const;
    bool IsTimeSpanFormat() const;
    bool IsMonthFormat() const;
    bool IsMonthSpanFormat() const;
    bool IsRealFormat() const;
    bool IsIntegerFormat() const;

    // Writing. Special values give "?"; an item the kind of value cannot show
    // gives "?". In the calendar forms, number is what the number item shows.
    QString Format(const XkLocaleInfo& locale, const XkReal& value) const;
    QString Format(const XkLocaleInfo& locale, const XkInteger& value) const;
    QString Format(const XkLocaleInfo& locale, const XkReal& value, const XkUnit& unit) const;
    QString Format(const XkLocaleInfo& locale, const XkTime& value, const XkReal& number) const;
    QString Format(const XkLocaleInfo& locale, const XkTimeSpan& value, const XkReal& number) const;
    QString Format(const XkLocaleInfo& locale, const XkMonth& value, const XkReal& number) const;
    QString Format(const XkLocaleInfo& locale, const XkMonthSpan& value, const XkReal& number) const;

    // Reading. ok tells whether the text matched the code and the value lies
    // within the ranges of its parts; otherwise the result is indefinite.
    XkTime ScanTime(const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const;
    XkTimeSpan ScanTimeSpan(const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const;
    XkMonth ScanMonthTime(const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const;
    XkMonthSpan ScanMonthSpan(const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const;
    XkReal ScanReal(const QString& text, const XkLocaleInfo& locale, const XkUnit& unit, bool& ok) const;
    XkInteger ScanInteger(const QString& text, const XkLocaleInfo& locale, bool& ok) const;

private:
    enum ValueKind
    {
        RealKind,
        IntegerKind,
        TimeKind,
        TimeSpanKind,
        MonthKind,
        MonthSpanKind
    };
    struct Parts;

    void Reset();
    void AddNumberItem();
    void InsertItem(int position, ItemCode code);
    int LetterRun() const;
    void ParseLetter(QChar lower);
    void ParseBracket();
    void ApplyFinalSettings(const QString& dateUnitText);
    int DateItemCount() const;
    int DigitCount(NumberPart part) const;
    QString WritePattern(const XkLocaleInfo& locale, ValueKind kind, const Parts& parts) const;
    QString WriteItem(const XkLocaleInfo& locale, ValueKind kind, const Parts& parts, QChar item) const;

    bool m_QuarterCodes = false;
    QString m_CodeText;
    QString m_Pattern;
    QChar m_CursorChar;
    qint32 m_Cursor = 0;
    QString m_UnitText;
    double m_Scale = 1.0;
    XkNumberTemplate m_NumberTemplate;
    bool m_GroupingSeen = false;
    bool m_DecimalPointSeen = false;
    bool m_FractionSeen = false;
    bool m_ElapsedSeen = false;
    qint32 m_NumberPart = IntegerPart;
    qint32 m_ZeroCount[3] = { 0, 0, 0 };
    qint32 m_QuestionCount[3] = { 0, 0, 0 };
    qint32 m_HashCount[3] = { 0, 0, 0 };
    qint32 m_NamedDigitCount[3] = { 0, 0, 0 };
    qint32 m_YearCount = 0;
    qint32 m_QuarterCount = 0;
    qint32 m_MonthCount = 0;
    qint32 m_DayCount = 0;
    qint32 m_WeekdayCount = 0;
    qint32 m_HourCount = 0;
    qint32 m_MinuteCount = 0;
    qint32 m_SecondCount = 0;
    qint32 m_PendingMonthRun = 0;
    QChar m_LastDateLetter;
    // The letter of the first elapsed item ("[h]", "[mm]", "[ss]"): its part
    // is not limited when read, as the writer does not limit it either.
    QChar m_ElapsedLetter;
    // Parse state: where the pending "m" run's item goes, and whether the
    // number item is in the pattern.
    qint32 m_InsertionPoint = 0;
    bool m_NumberPlaced = false;
};

// The reading state of one text under a format.
class XkExcelValueFormat::Scanner
{
public:
    Scanner(const XkExcelValueFormat& format, const XkLocaleInfo& locale, const QString& text);
    // The scanner keeps a reference to its format, which must outlive it.
    Scanner(XkExcelValueFormat&& format, const XkLocaleInfo& locale, const QString& text) = delete;

    // -1 when every element of the pattern matched, else the position in the
    // text where matching stopped.
    qint32 Scan(bool allowFraction);
    XkTime ScanTime(const XkUnit& unit, bool& ok);
    XkTimeSpan ScanTimeSpan(const XkUnit& unit, bool& ok);
    XkMonthSpan ScanMonthSpan(const XkUnit& unit, bool& ok);
    XkReal ScanReal(const XkUnit& unit, bool& ok);
    XkInteger ScanInteger(bool& ok);

    int Year() const { return m_Year; }
    int Month() const { return m_Month; }
    int Day() const { return m_Day; }
    int Hour() const { return m_Hour; }
    int Minute() const { return m_Minute; }
    double Seconds() const { return m_Seconds; }
    double Number() const { return m_Number; }

private:
    bool DateInRange() const;
    bool TimeInRange() const;
    double InBaseUnits(const XkUnit& unit) const;
    XkTime ComponentTime() const;
    XkTimeSpan ComponentSpan() const;
    // A month span read as years and months needs a month of 1 to 12.
    bool MonthSpanInRange() const { return m_Month >= 1 && m_Month <= 12; }
    double ComponentMonths() const { return m_Month + 12.0 * m_Year; }

    const XkExcelValueFormat& m_Format;
    const XkLocaleInfo& m_Locale;
    QString m_Text;
    qint32 m_Year = 0;
    qint32 m_Month = 1;
    qint32 m_Day = 1;
    qint32 m_Hour = 0;
    qint32 m_Minute = 0;
    double m_Seconds = 0;
    double m_Number = 0;
};

// A cursor over the text being read.
class XkExcelValueFormat::StringScanner
{
public:
    StringScanner(const QString& text, const XkLocaleInfo& locale, const XkExcelValueFormat& format)
        : m_Text(text)
        , m_Locale(locale)
        , m_Format(format)
        , m_Length(qint32(text.size()))
    { }

    // An integer of at most count digits when the next element of the
    // pattern begins with digits; an optional sign is skipped.
    bool Scan(int& value, int count, QChar next);
    // A number, "?", "+?" or "-?"; the end of the text reads as empty.
    bool Scan(double& value, bool allowFraction);
    // A month name of the model language; month 1 to 12.
    bool ScanMonthName(int& month, int count, QChar next);
    QChar At() const { return m_Position < m_Length ? m_Text[m_Position] : QChar(); }
    QChar Advance();
    qint32 Position() const { return m_Position; }

private:
    bool NextIsNumeric(QChar next) const;

    const QString& m_Text;
    const XkLocaleInfo& m_Locale;
    const XkExcelValueFormat& m_Format;
    qint32 m_Position = 0;
    qint32 m_Length;
};
