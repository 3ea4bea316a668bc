// XkExcelValueFormat: parsing spreadsheet number-format codes and classifying them.
#include "kernel/units/XkExcelValueFormat.h"

#include <QLatin1StringView>
#include <algorithm>

namespace {

// The named formats, searched in this order (a longer name before the name
// it contains).
enum FormatNameId
{
    GeneralNumber,
    GeneralDate,
    General,
    LongDate,
    MediumDate,
    ShortDate,
    LongTime,
    MediumTime,
    ShortTime,
    EuroCurrency,
    Currency,
    Fixed,
    Standard,
    Percent,
    Scientific,
    YesNo,
    TrueFalse,
    OnOff,
    FormatNameCount
};

constexpr const char* c_FormatName[FormatNameCount] = {
    "General Number",
    "General Date",
    "General",
    "Long Date",
    "Medium Date",
    "Short Date",
    "Long Time",
    "Medium Time",
    "Short Time",
    "Euro Currency",
    "Currency",
    "Fixed",
    "Standard",
    "Percent",
    "Scientific",
    "Yes/No",
    "True/False",
    "On/Off",
};

const QString c_DayUnitText = QStringLiteral("_en_day");

// The ISO code of a currency symbol in a "[$symbol-language]" item: a
// three-letter code stands for itself, a few unambiguous symbols for their
// currency; anything else is unknown (an empty text).
QString CurrencyCodeOfSymbol(const QString& symbol)
{
    if (symbol.size() == 3
        && std::all_of(symbol.cbegin(), symbol.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return symbol;
    struct SymbolCode
    {
        const char16_t* symbol;
        const char* code;
    };
    static constexpr SymbolCode c_Symbols[] = {
        { u"\u20ac", "EUR" },
        { u"\u00a3", "GBP" },
        { u"$", "USD" },
        { u"US$", "USD" },
        { u"\u00a5", "JPY" },
        { u"\u20b9", "INR" },
        { u"\u20a9", "KRW" },
        { u"\u20bd", "RUB" },
        { u"\u20ba", "TRY" },
        { u"\u20aa", "ILS" },
        { u"\u20ab", "VND" },
        { u"\u20b4", "UAH" },
        { u"\u0e3f", "THB" },
        { u"z\u0142", "PLN" },
        { u"K\u010d", "CZK" },
        { u"R$", "BRL" },
        { u"Fr.", "CHF" },
        { u"\u20b1", "PHP" },
        { u"\u20a6", "NGN" },
    };
    for (const SymbolCode& entry : c_Symbols) {
        if (symbol == QStringView(entry.symbol))
            return QString::fromLatin1(entry.code);
    }
    return QString();
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

XkExcelValueFormat::XkExcelValueFormat()
{
    m_NumberTemplate.SetUseCustomFormat(false);
}

XkExcelValueFormat::XkExcelValueFormat(
    const QString& code, bool quarterCodes, const QString& currencyText, const QString& dateUnitText)
{
    Set(code, quarterCodes, currencyText, dateUnitText);
}

void XkExcelValueFormat::Set(
    const QString& code, bool quarterCodes, const QString& currencyText, const QString& dateUnitText)
{
    Reset();
    m_QuarterCodes = quarterCodes;
    m_CodeText = code;
    m_CursorChar = At(0);
    if (m_CodeText.isEmpty()) {
        m_NumberTemplate.SetUseCustomFormat(false);
        return;
    }
    Parse(currencyText, dateUnitText);
}

XkExcelValueFormat& XkExcelValueFormat::operator=(const QString& code)
{
    Set(code, m_QuarterCodes, QStringLiteral("EUR"), QStringLiteral("@_en_day"));
    return *this;
}

void XkExcelValueFormat::Reset()
{
    *this = XkExcelValueFormat();
}

QChar XkExcelValueFormat::At(int n) const
{
    const qint64 position = qint64(m_Cursor) + n;
    return position >= 0 && position < m_CodeText.size() ? m_CodeText[position] : QChar();
}

QChar XkExcelValueFormat::Advance()
{
    if (m_Cursor < Count())
        ++m_Cursor;
    m_CursorChar = At(0);
    return m_CursorChar;
}

QChar XkExcelValueFormat::Advance(int n)
{
    m_Cursor = qMin(m_Cursor + qMax(n, 0), Count());
    m_CursorChar = At(0);
    return m_CursorChar;
}

// ---------------------------------------------------------------------------
// Parsing

void XkExcelValueFormat::Parse(const QString& currencyText, const QString& dateUnitText)
{
    m_NumberTemplate.SetUseCustomFormat(true);
    ParseFormatNames(currencyText, dateUnitText);
    m_NumberPlaced = false;
    m_CursorChar = At(0);
    while (m_Cursor < Count()) {
        const QChar c = At();
        if (c == u';')
            break;
        switch (c.unicode()) {
        case u'"':
            // Quoted text up to the closing quote; a backslash makes the next
            // character plain.
            for (Advance(); m_Cursor < Count() && At() != u'"'; Advance()) {
                if (At() == u'\\' && m_Cursor + 1 < Count())
                    Advance();
                m_UnitText += At();
                if (At().unicode() >= 0x20)
                    m_Pattern += At();
            }
            break;
        case u'\\':
            if (m_Cursor + 1 < Count()) {
                Advance();
                m_UnitText += At();
                if (At().unicode() >= 0x20)
                    m_Pattern += At();
            }
            break;
        case u'#':
            AddNumberItem();
            ++m_HashCount[m_NumberPart];
            break;
        case u'0':
            AddNumberItem();
            ++m_ZeroCount[m_NumberPart];
            break;
        case u'?':
            AddNumberItem();
            ++m_QuestionCount[m_NumberPart];
            break;
        case u'.':
            AddNumberItem();
            m_DecimalPointSeen = true;
            m_NumberPart = DecimalsPart;
            break;
        case u',':
            AddNumberItem();
            m_GroupingSeen = true;
            break;
        case u'+':
            AddNumberItem();
            m_NumberTemplate.SetUsePlus(true);
            break;
        case u'-':
            AddNumberItem();
            m_NumberTemplate.SetUsePlus(false);
            break;
        case u'(':
        case u')':
            AddNumberItem();
            m_NumberTemplate.SetSignFormat(XkNumberTemplate::SignParenthesis);
            m_NumberTemplate.SetSignFormatCurrency(XkNumberTemplate::SignParenthesis);
            break;
        case u'E':
        case u'e':
            AddNumberItem();
            if (At(1) == u'+' || At(1) == u'-') {
                Advance();
                m_NumberPart = ExponentPart;
                m_NumberTemplate.SetRealFormat(XkNumberTemplate::Exponential);
                ++m_ZeroCount[ExponentPart];
            } else {
                m_UnitText += c;
            }
            break;
        case u'%':
            m_UnitText += c;
            m_Scale = 100.0;
            break;
        case u'/':
            m_FractionSeen = true;
            break;
        case u'*':
        case u'_':
            // A fill or a space the width of the next character.
            Advance();
            break;
        case u'@':
            break;
        case u'[':
            ParseBracket();
            break;
        default:
            if (c.isLetter() && c.unicode() < 0x80)
                ParseLetter(c.toLower());
            else if (c.unicode() >= 0x20) {
                m_UnitText += c;
                m_Pattern += c;
            }
            break;
        }
        Advance();
    }
    ApplyFinalSettings(dateUnitText);
}

void XkExcelValueFormat::ParseFormatNames(const QString& currencyText, const QString& dateUnitText)
{
    for (int id = 0; id < FormatNameCount;) {
        const QLatin1StringView name(c_FormatName[id]);
        const qsizetype found = m_CodeText.indexOf(name, 0, Qt::CaseInsensitive);
        if (found < 0) {
            ++id;
            continue;
        }
        m_CodeText.remove(found, name.size());
        auto setDate = [&](XkNumberTemplate::DateIncludeType include) {
            m_NumberTemplate.SetUseSpecialFormat(true);
            m_NumberTemplate.SetDateInclude(include);
        };
        auto setNamedDigits = [&](int integer, int decimals, int exponent) {
            m_NamedDigitCount[IntegerPart] = integer;
            m_NamedDigitCount[DecimalsPart] = decimals;
            m_NamedDigitCount[ExponentPart] = exponent;
        };
        switch (FormatNameId(id)) {
        case GeneralNumber:
            m_NamedDigitCount[IntegerPart] = 1;
            break;
        case GeneralDate:
            m_UnitText = dateUnitText;
            setDate(XkNumberTemplate::Date);
            break;
        case LongDate:
        case MediumDate:
        case ShortDate:
            m_UnitText = dateUnitText;
            setDate(XkNumberTemplate::Date);
            m_NumberTemplate.SetUseLongName(id == LongDate);
            if (id == ShortDate)
                m_NumberTemplate.SetMonthAsNumber(true);
            break;
        case LongTime:
        case MediumTime:
        case ShortTime:
            m_UnitText = c_DayUnitText;
            setDate(XkNumberTemplate::Time);
            m_NumberTemplate.SetUseLongName(id == LongTime);
            break;
        case EuroCurrency:
        case Currency:
            m_UnitText = id == EuroCurrency ? QStringLiteral("EUR") : currencyText;
            m_NumberTemplate.SetMinDecimals(2);
            setNamedDigits(1, 2, 0);
            break;
        case Fixed:
            m_NumberTemplate.SetMinDecimals(2);
            setNamedDigits(1, 2, 0);
            break;
        case Percent:
            m_UnitText = QStringLiteral("%");
            m_Scale = 100.0;
            setNamedDigits(1, 1, 0);
            break;
        case Scientific:
            m_NumberTemplate.SetRealFormat(XkNumberTemplate::Exponential);
            setNamedDigits(1, 1, 1);
            break;
        case General:
        case Standard:
        case YesNo:
        case TrueFalse:
        case OnOff:
        case FormatNameCount:
            break;
        }
        id = 0;
    }
}

void XkExcelValueFormat::AddNumberItem()
{
    if (m_NumberPlaced)
        return;
    m_Pattern += QChar(NumberItem);
    m_NumberPlaced = true;
}

void XkExcelValueFormat::InsertItem(int position, ItemCode code)
{
    m_Pattern.insert(qBound(0, position, int(m_Pattern.size())), QChar(code));
}

int XkExcelValueFormat::LetterRun() const
{
    const QChar letter = At().toLower();
    int run = 1;
    while (At(run).toLower() == letter)
        ++run;
    return run;
}

void XkExcelValueFormat::ParseLetter(QChar lower)
{
    const QChar c = At();
    switch (lower.unicode()) {
    case u'a':
        // "AM/PM" and "A/P" write nothing: hours are always on the 24-hour clock.
        if (At(1).toLower() == u'm' && At(2) == u'/' && At(3).toLower() == u'p' && At(4).toLower() == u'm')
            Advance(4);
        else if (At(1) == u'/' && At(2).toLower() == u'p')
            Advance(2);
        else
            m_UnitText += c;
        return;
    case u'q':
        if (!m_QuarterCodes) {
            m_UnitText += c;
            return;
        }
        break;
    case u'd':
    case u'h':
    case u'm':
    case u's':
    case u'y':
        break;
    default:
        m_UnitText += c;
        m_Pattern += c;
        return;
    }

    const int run = LetterRun();
    Advance(run - 1);
    switch (lower.unicode()) {
    case u'd':
        if (run <= 2) {
            m_Pattern += QChar(DayItem);
            m_DayCount = run;
        } else {
            m_Pattern += QChar(WeekdayItem);
            m_WeekdayCount = run;
        }
        break;
    case u'h':
        m_Pattern += QChar(HourItem);
        m_HourCount = run;
        break;
    case u'm':
        // An "m" run is a minute after an hour or before a second, otherwise
        // a month; the decision may wait for the next date letter.
        if (m_PendingMonthRun > 0) {
            InsertItem(m_InsertionPoint, MonthItem);
            m_MonthCount = m_PendingMonthRun;
        }
        m_InsertionPoint = int(m_Pattern.size());
        m_PendingMonthRun = run;
        if (m_LastDateLetter == u'h') {
            m_Pattern += QChar(MinuteItem);
            m_MinuteCount = run;
            m_PendingMonthRun = 0;
        }
        break;
    case u's':
        if (m_LastDateLetter == u'm' && m_PendingMonthRun > 0) {
            InsertItem(m_InsertionPoint, MinuteItem);
            m_MinuteCount = m_PendingMonthRun;
            m_PendingMonthRun = 0;
        }
        m_Pattern += QChar(SecondItem);
        m_SecondCount = run;
        // "ss.00": the point and zeros give the seconds their decimals.
        m_NumberPlaced = true;
        break;
    case u'q':
        m_Pattern += QChar(QuarterItem);
        m_QuarterCount = run;
        break;
    case u'y':
        m_Pattern += QChar(YearItem);
        m_YearCount = run;
        break;
    }
    m_LastDateLetter = lower;
}

void XkExcelValueFormat::ParseBracket()
{
    const QChar kind = At(1).toLower();
    if (kind == u'<' || kind == u'=' || kind == u'>') {
        GetCondition();
        return;
    }
    if (kind == u'$') {
        GetCurrencyAndLocale();
        return;
    }
    if (kind == u'h' || kind == u'm' || kind == u's') {
        int letters = 1;
        while (At(1 + letters).toLower() == kind)
            ++letters;
        if (At(1 + letters) == u']') {
            m_ElapsedSeen = true;
            if (m_ElapsedLetter.isNull())
                m_ElapsedLetter = kind;
            m_LastDateLetter = kind;
            if (kind == u'h') {
                m_Pattern += QChar(HourItem);
                m_HourCount = letters;
            } else if (kind == u'm') {
                m_Pattern += QChar(MinuteItem);
                m_MinuteCount = letters;
            } else {
                m_Pattern += QChar(SecondItem);
                m_SecondCount = letters;
                m_NumberPlaced = true;
            }
            Advance(1 + letters);
            return;
        }
    }
    GetColour();
}

void XkExcelValueFormat::GetCondition()
{
    // Conditions have no effect; a condition without "]" ends the code.
    while (m_Cursor < Count() && At() != u']')
        Advance();
}

void XkExcelValueFormat::GetColour()
{
    while (m_Cursor < Count() && At() != u']')
        Advance();
}

void XkExcelValueFormat::GetCurrencyAndLocale()
{
    // "[$" symbol "-" language number "]"; the language number has no effect.
    Advance(2);
    QString symbol;
    while (m_Cursor < Count() && At() != u'-' && At() != u']') {
        symbol += At();
        Advance();
    }
    if (At() == u'-') {
        Advance();
        while (IsHexDigit(At()))
            Advance();
    }
    while (m_Cursor < Count() && At() != u']')
        Advance();
    if (!symbol.isEmpty()) {
        // An unknown symbol leaves the unit unset rather than guessing one.
        m_UnitText = CurrencyCodeOfSymbol(symbol);
    }
}

void XkExcelValueFormat::ApplyFinalSettings(const QString& dateUnitText)
{
    if (m_PendingMonthRun > 0) {
        InsertItem(m_InsertionPoint, MonthItem);
        m_MonthCount = m_PendingMonthRun;
        m_PendingMonthRun = 0;
    }
    XkNumberTemplate& t = m_NumberTemplate;
    if (m_MonthCount == 4)
        t.SetUseLongName(true);
    if (m_MonthCount < 3)
        t.SetMonthAsNumber(true);
    if (m_YearCount >= 1)
        t.SetIncludeYear(true);
    if (m_YearCount < 3)
        t.SetYearAsTwoDigits(true);
    if (m_MonthCount >= 1)
        t.SetIncludeMonth(true);
    if (m_DayCount >= 1)
        t.SetIncludeDay(true);
    if (m_WeekdayCount >= 1)
        t.SetIncludeWeekday(true);
    t.SetIncludeSecond(m_SecondCount > 0);
    t.SetIncludeHour(m_HourCount > 0);
    t.SetIncludeMinute(m_MinuteCount > 0 || (m_SecondCount > 0 && m_HourCount > 0));

    const bool hasDate = m_YearCount || m_MonthCount || m_DayCount;
    const bool hasTime = m_HourCount || m_MinuteCount || m_SecondCount;
    if (!m_FractionSeen) {
        int include = t.DateInclude();
        if (hasDate)
            include |= XkNumberTemplate::Date;
        if (hasTime)
            include |= XkNumberTemplate::Time;
        t.SetDateInclude(include);
        t.SetDigitGroupingReals(m_GroupingSeen);
        t.SetDigitGroupingIntegers(m_GroupingSeen);
        if (m_NumberPlaced) {
            t.SetMinDecimals(m_ZeroCount[DecimalsPart]);
            t.SetMinDecimalsCurrency(m_ZeroCount[DecimalsPart]);
            t.SetMinDecimalsTime(m_ZeroCount[DecimalsPart]);
        }
    }
    if (hasDate)
        m_UnitText = dateUnitText;
    else if (hasTime)
        m_UnitText = c_DayUnitText;
}

// ---------------------------------------------------------------------------
// Classification

int XkExcelValueFormat::TypeFamily() const
{
    constexpr int integerFamily = 2;
    constexpr int realFamily = 3;
    constexpr int textFamily = 4;
    const bool fractional = m_DecimalPointSeen || m_FractionSeen;
    if (m_Pattern.isEmpty()) {
        if (!m_UnitText.isEmpty())
            return textFamily;
        return fractional || m_CodeText.isEmpty() ? realFamily : integerFamily;
    }
    int dateItems = 0;
    for (QChar c : m_Pattern) {
        switch (c.unicode()) {
        case NumberItem:
            break;
        case MonthItem:
            if (m_MonthCount >= 3)
                return textFamily;
            ++dateItems;
            break;
        case DayItem:
        case HourItem:
        case MinuteItem:
        case QuarterItem:
        case SecondItem:
        case YearItem:
            ++dateItems;
            break;
        default:
            return textFamily;
        }
    }
    if (dateItems > 1)
        return textFamily;
    return fractional ? realFamily : integerFamily;
}

bool XkExcelValueFormat::IsTimeFormat() const
{
    const int timeOfDay = m_DayCount + m_HourCount + m_MinuteCount + m_SecondCount;
    return m_Scale == 1.0 && !m_ElapsedSeen && m_YearCount > 0 && timeOfDay > 0;
}

bool XkExcelValueFormat::IsMonthFormat() const
{
    const int timeOfDay = m_DayCount + m_HourCount + m_MinuteCount + m_SecondCount;
    return m_Scale == 1.0 && !m_ElapsedSeen && m_YearCount > 0 && timeOfDay == 0;
}

bool XkExcelValueFormat::IsTimeSpanFormat() const
{
    const int timeOfDay = m_DayCount + m_HourCount + m_MinuteCount + m_SecondCount;
    return m_Scale == 1.0 && m_ElapsedSeen && timeOfDay > 0 && m_YearCount + m_QuarterCount + m_MonthCount == 0;
}

bool XkExcelValueFormat::IsMonthSpanFormat() const
{
    return false;
}

// Every date and time item of the code.
int XkExcelValueFormat::DateItemCount() const
{
    return m_YearCount + m_QuarterCount + m_MonthCount + m_DayCount + m_WeekdayCount + m_HourCount + m_MinuteCount
        + m_SecondCount;
}

// The digit places of one part of the number: zeros, question marks, hashes
// and named digits.
int XkExcelValueFormat::DigitCount(NumberPart part) const
{
    return m_ZeroCount[part] + m_QuestionCount[part] + m_HashCount[part] + m_NamedDigitCount[part];
}

bool XkExcelValueFormat::IsRealFormat() const
{
    const int otherDigits = DigitCount(DecimalsPart) + DigitCount(ExponentPart);
    return DateItemCount() == 0 && DigitCount(IntegerPart) > 0 && (m_Scale != 1.0 || otherDigits > 0);
}

bool XkExcelValueFormat::IsIntegerFormat() const
{
    const int otherDigits = DigitCount(DecimalsPart) + DigitCount(ExponentPart);
    return m_Scale == 1.0 && DateItemCount() == 0 && DigitCount(IntegerPart) > 0 && otherDigits == 0;
}
