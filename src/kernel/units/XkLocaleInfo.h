// XkLocaleInfo: one language of one model, with its texts of numbers, dates, times and names.
#pragma once

#include "kernel/units/XkNumberTemplate.h"

#include <QByteArray>
#include <QChar>
#include <QPair>
#include <QString>
#include <QVector>

class XkInteger;
class XkLocale;
class XkLocaleModel;
class XkNameFormat;
class XkNamedObject;
class XkReal;
class XkTime;
class XkTimeSpan;

// The conventions of one model language: separators, clock habits, date
// patterns and the language's own number template, derived from a registered
// XkLocale by Refresh. Formatting reads these fields from any thread; only
// Refresh (user-interface thread) changes them.
class XkLocaleInfo
{
public:
    // A compiled date pattern: literal text and one placeholder per part.
    class DateString
    {
    public:
        // The placeholders in the compiled text.
        static constexpr QChar c_WeekdayMark = QChar(1);
        static constexpr QChar c_DayMark = QChar(2);
        static constexpr QChar c_MonthMark = QChar(3);
        static constexpr QChar c_YearMark = QChar(4);

        DateString() = default;
        explicit DateString(const QString& pattern) { Compile(pattern); }
        void Compile(const QString& pattern);
        QString ExtractFormat(bool year, bool month, bool day, bool weekday) const;
        const QString& Compiled() const { return m_Compiled; }
        int YearPart() const { return m_YearPart; }
        int MonthPart() const { return m_MonthPart; }
        int DayPart() const { return m_DayPart; }
        int WeekdayPart() const { return m_WeekdayPart; }

    private:
        void CompileOnce(const QString& pattern);

        QString m_Compiled;
        int m_YearPart = -1;
        int m_MonthPart = -1;
        int m_DayPart = -1;
        int m_WeekdayPart = -1;
        int m_PartPos[5] = { 0, 0, 0, 0, 0 };
    };

    static constexpr int c_SecondDecimals = 3;

    // The model may be null: a language without a model writes numbers and
    // dates but has no object names (month and day names are empty).
    XkLocaleInfo(XkLocale& locale, XkLocaleModel* model, bool postponeRefresh);
    XkLocaleInfo(const XkLocaleInfo&) = delete;
    XkLocaleInfo& operator=(const XkLocaleInfo&) = delete;

    void Refresh();
    qint32 Priority() const;
    const XkLocaleInfo* NeutralLocale() const;
    QString True() const;
    QString False() const;

    const XkLocale& Locale() const { return *m_Locale; }
    // The language part of the language code ("en" of en_US).
    QString LanguageCode() const;
    // The language collection may point its English entry to another English
    // language.
    void SetLocale(XkLocale& locale) { m_Locale = &locale; }
    XkLocaleModel* Model() const { return m_Model; }
    QChar ListSep() const { return m_ListSep; }
    QChar GroupSep() const { return m_GroupSep; }
    QChar DecimalSep() const { return m_DecimalSep; }
    QChar TimeSep() const { return m_TimeSep; }
    const QString& AmText() const { return m_AmText; }
    const QString& PmText() const { return m_PmText; }
    bool TwoDigitHours() const { return m_TwoDigitHours; }
    bool Clock24() const { return m_Clock24; }
    bool AmPmFirst() const { return m_AmPmFirst; }
    const QString& Grouping() const { return m_Grouping; }
    QChar RowLetter() const { return m_RowLetter; }
    QChar ColumnLetter() const { return m_ColumnLetter; }
    const XkNumberTemplate& NumberTemplate() const { return m_NumberTemplate; }
    const DateString& LongDate() const { return m_LongDate; }
    const DateString& ShortDate() const { return m_ShortDate; }

    // Numbers. minIntegerDigits 0 lets LeadingZero decide.
    QString Format(const XkReal& value, const XkNumberTemplate& numberTemplate, unsigned minIntegerDigits = 0) const;
    QString FormatRealNumber(double value, const XkNumberTemplate& completed, unsigned minIntegerDigits) const;
    QString FormatCurrency(
        const XkReal& value, const XkNumberTemplate& numberTemplate, const QByteArray& currencyCode) const;
    QString FormatRealCurrency(double value, const XkNumberTemplate& completed, const QByteArray& currencyCode) const;
    QString Format(const XkInteger& value, const XkNumberTemplate& numberTemplate, unsigned minDigits = 0) const;
    QString FormatIntegerNumber(int value, const XkNumberTemplate& completed, unsigned minDigits) const;
    static QString FormatNonFinite(double value);
    static const QString& PosInf();
    static const QString& NegInf();
    QString FormatFixedWidth(int value, int width) const;
    void GroupDigits(QString& digits) const;
    void ToNativeDigits(QString& text) const;
    static QString IntToStr(int value, int minDigits);

    // Readers: position -1 on success, else the first character not read.
    XkReal ToReal(const QString& text, int& position) const;
    XkInteger ToInteger(const QString& text, int& position) const;

    // Dates, times and spans.
    QString Format(const XkTime& time, const XkNumberTemplate& numberTemplate) const;
    QString FormatDateTime(const XkTime& time, const XkNumberTemplate& completed) const;
    QString FormatDatePart(const XkTime& time, const XkNumberTemplate& completed) const;
    QString FormatTimePart(const XkTimeSpan& sinceMidnight, const XkNumberTemplate& completed) const;
    QString Format(const XkTimeSpan& span, const XkNumberTemplate& numberTemplate) const;
    QString FormatTimeSpan(
        double hours, int minutes, double seconds, bool negative, const XkNumberTemplate& completed) const;
    QString FormatMonth(int month, const XkNumberTemplate& numberTemplate) const;
    QString FormatYear(int year, const XkNumberTemplate& numberTemplate) const;
    QString LongMonthName(int month) const;
    QString ShortMonthName(int month) const;
    QString LongDayName(int weekday) const;
    QString ShortDayName(int weekday) const;
    QString LongQuarterName(int quarter) const;
    QString ShortQuarterName(int quarter) const;

    // Name decoration and quoting.
    static bool ValidFirstInName(QChar c);
    static bool ValidFollowInName(QChar c);
    static bool IsSign(QChar c);
    static bool IsSingleCharacterName(QChar c);
    static bool IsExpChar(QChar c);
    bool MustDecorateName(const QString& name, bool checkReference) const;
    QString DecorateName(const QString& name, bool checkReference = false) const;
    bool MustDecorateLeftHandName(const QString& name) const;
    QString DecorateLeftHandName(const QString& name) const;
    static QString AddQuotes(const QString& text, QChar open, QChar close);
    static QString QuoteString(const QString& text);
    static QString QuotePlaceholder(const QString& text);
    static bool NextQuotedToken(const QString& text, QChar open, QChar close, QPair<int, int>& run);
    void ExpandPosToToken(const QString& text, QPair<int, int>& selection) const;
    bool EnclosingSeparators(const QString& text, int position, int& open, int& close, QVector<int>& unmatched) const;
    // Whether the text reads as a cell reference in A1 or R1C1 notation with
    // this language's row and column letters.
    bool LooksLikeCellReference(const QString& text) const;

    // Names of objects and predefined objects, through the model.
    QString Format(const XkNamedObject& object, const XkNameFormat& format, const XkNamedObject& context) const;
    QString Format(const XkNamedObject& object, const XkNameFormat& format, const XkNamedObject* context) const;
    QString FormatKeyword(int id, const XkNameFormat& format, const XkNamedObject& context) const;
    QString FormatFunction(int id, const XkNameFormat& format, const XkNamedObject& context) const;
    QString FormatType(int id, const XkNameFormat& format, const XkNamedObject& context) const;
    QString FormatVariable(int id, const XkNameFormat& format, const XkNamedObject& context) const;
    QString FormatVariable(int id, const XkNameFormat& format, const XkNamedObject* context) const;

private:
    // Seconds of a time or span: two whole digits (more when minutes were
    // folded in), then minDecimals decimals, from three rounded decimals.
    QString FormatSeconds(double seconds, int minDecimals) const;
    // A non-negative whole number of any size with at least minDigits digits.
    static QString WholeNumber(double value, int minDigits);
    QString ListElementName(int typeId, int index, int nameForm) const;
    QString PredefinedName(int kind, int id, const XkNameFormat& format, const XkNamedObject& context) const;
    void RefreshTimeFormat(const QString& shortTimeFormat);
    void RefreshModelNames();
    void RefreshCurrencyUnit();

    XkLocale* m_Locale;
    XkLocaleModel* m_Model;
    QChar m_ListSep;
    QChar m_GroupSep;
    QChar m_DecimalSep;
    QChar m_TimeSep;
    QString m_AmText;
    QString m_PmText;
    bool m_TwoDigitHours;
    bool m_Clock24;
    bool m_AmPmFirst;
    QString m_Grouping;
    QChar m_RowLetter;
    QChar m_ColumnLetter;
    XkNumberTemplate m_NumberTemplate;
    DateString m_LongDate;
    DateString m_ShortDate;
};
