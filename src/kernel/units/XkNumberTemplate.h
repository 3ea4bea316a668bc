// XkNumberTemplate: how numbers, currency amounts, dates, times and spans are written.
#pragma once

#include <QtGlobal>

class QDataStream;

// Four 8-bit counts and one word of flag fields. A template without
// UseCustomFormat defers to the language's own template (Complete), except for
// UseSpecialFormat, which it always decides itself.
class XkNumberTemplate
{
public:
    enum RealFormatType
    {
        AutomaticReal = 0,
        Decimal = 1,
        Exponential = 2
    };
    enum SignFormatType
    {
        SignParenthesis = 0,
        SignBefore = 1,
        SignAfter = 2
    };
    enum DateIncludeType
    {
        AutomaticDate = 0,
        Date = 1,
        Time = 2,
        DateAndTime = 3
    };

    static constexpr int c_MaxDecimals = 17;
    static constexpr int c_MaxSignificance = 17;
    // The flag words of the two presets.
    static constexpr quint32 c_StandardFlags = 0xCE2550C6u;
    static constexpr quint32 c_ParseableFlags = 0xCE355041u;

    // The standard values, as Standard().
    XkNumberTemplate();
    // With true the values of Parseable(); with false the standard counts and
    // flags plus UseCustomFormat, DigitGroupingIntegers and UseNativeDigits,
    // without LeadingZero.
    explicit XkNumberTemplate(bool parseable);

    static const XkNumberTemplate& Standard();
    static const XkNumberTemplate& Parseable();

    void MakeParseable();
    void Complete(const XkNumberTemplate& languageTemplate);
    bool IsDefault() const;

    quint32 V1() const;
    quint32 V2() const { return m_Flags; }
    bool operator==(const XkNumberTemplate& other) const { return V1() == other.V1() && V2() == other.V2(); }
    bool operator!=(const XkNumberTemplate& other) const { return !(*this == other); }
    bool operator<(const XkNumberTemplate& other) const;

    // Counts. The setters clamp to their ranges (-17 to 17, 0 to 17).
    int MinDecimals() const { return m_MinDecimals; }
    int MinDecimalsCurrency() const { return m_MinDecimalsCurrency; }
    int MinDecimalsTime() const { return m_MinDecimalsTime; }
    int MinSignificance() const { return m_MinSignificance; }
    void SetMinDecimals(int count) { m_MinDecimals = ClampDecimals(count); }
    void SetMinDecimalsCurrency(int count) { m_MinDecimalsCurrency = ClampDecimals(count); }
    void SetMinDecimalsTime(int count) { m_MinDecimalsTime = ClampDecimals(count); }
    void SetMinSignificance(int count) { m_MinSignificance = quint8(qBound(0, count, c_MaxSignificance)); }

    // The whole flag word (bit 0 UseCustomFormat ... bit 31 IncludeMinute).
    quint32 Flags() const { return m_Flags; }
    void SetFlags(quint32 flags) { m_Flags = flags; }

#define XK_TEMPLATE_FIELD(name, shift, width)                                                                          \
    int name() const                                                                                                   \
    {                                                                                                                  \
        return int((m_Flags >> (shift)) & ((1u << (width)) - 1u));                                                     \
    }                                                                                                                  \
    void Set##name(int value)                                                                                          \
    {                                                                                                                  \
        const quint32 mask = ((1u << (width)) - 1u) << (shift);                                                        \
        m_Flags = (m_Flags & ~mask) | ((quint32(value) << (shift)) & mask);                                            \
    }
#define XK_TEMPLATE_FLAG(name, shift)                                                                                  \
    bool name() const                                                                                                  \
    {                                                                                                                  \
        return (m_Flags >> (shift)) & 1u;                                                                              \
    }                                                                                                                  \
    void Set##name(bool on)                                                                                            \
    {                                                                                                                  \
        m_Flags = on ? (m_Flags | (1u << (shift))) : (m_Flags & ~(1u << (shift)));                                     \
    }

    XK_TEMPLATE_FLAG(UseCustomFormat, 0)
    XK_TEMPLATE_FLAG(UseSpecialFormat, 1)
    XK_TEMPLATE_FLAG(UseRegionalFormat, 2)
    XK_TEMPLATE_FLAG(UseLongName, 3)
    XK_TEMPLATE_FIELD(RealFormat, 4, 2)
    XK_TEMPLATE_FLAG(LeadingZero, 6)
    XK_TEMPLATE_FLAG(DigitGroupingReals, 7)
    XK_TEMPLATE_FLAG(DigitGroupingIntegers, 8)
    XK_TEMPLATE_FLAG(UseNativeDigits, 9)
    XK_TEMPLATE_FLAG(SignSpace, 10)
    XK_TEMPLATE_FLAG(UsePlus, 11)
    XK_TEMPLATE_FIELD(SignFormat, 12, 2)
    XK_TEMPLATE_FIELD(SignFormatCurrency, 14, 2)
    XK_TEMPLATE_FLAG(UseLocalCurrencyName, 16)
    XK_TEMPLATE_FLAG(CurrencyFirst, 17)
    XK_TEMPLATE_FLAG(CurrencySpace, 18)
    XK_TEMPLATE_FLAG(SignOnCurrency, 19)
    XK_TEMPLATE_FLAG(ForceClock24, 20)
    XK_TEMPLATE_FLAG(IncludeSecond, 21)
    XK_TEMPLATE_FIELD(DateInclude, 22, 2)
    XK_TEMPLATE_FLAG(MonthAsNumber, 24)
    XK_TEMPLATE_FLAG(IncludeYear, 25)
    XK_TEMPLATE_FLAG(IncludeMonth, 26)
    XK_TEMPLATE_FLAG(IncludeDay, 27)
    XK_TEMPLATE_FLAG(IncludeWeekday, 28)
    XK_TEMPLATE_FLAG(YearAsTwoDigits, 29)
    XK_TEMPLATE_FLAG(IncludeHour, 30)
    XK_TEMPLATE_FLAG(IncludeMinute, 31)

#undef XK_TEMPLATE_FIELD
#undef XK_TEMPLATE_FLAG

private:
    friend QDataStream& operator>>(QDataStream& stream, XkNumberTemplate& numberTemplate);

    static qint8 ClampDecimals(int count)
    {
        return qint8(qBound(-c_MaxDecimals, count, c_MaxDecimals));
    }

    qint8 m_MinDecimals;
    qint8 m_MinDecimalsCurrency;
    qint8 m_MinDecimalsTime;
    quint8 m_MinSignificance;
    quint32 m_Flags;
};

// The 32-byte stream form kept in property-XML snapshots.
QDataStream& operator<<(QDataStream& stream, const XkNumberTemplate& numberTemplate);
QDataStream& operator>>(QDataStream& stream, XkNumberTemplate& numberTemplate);
