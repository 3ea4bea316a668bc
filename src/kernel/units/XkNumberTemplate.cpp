// XkNumberTemplate: presets, completion, ordering and the 32-byte stream form.
#include "kernel/units/XkNumberTemplate.h"

#include <QDataStream>

XkNumberTemplate::XkNumberTemplate()
    : m_MinDecimals(2)
    , m_MinDecimalsCurrency(2)
    , m_MinDecimalsTime(2)
    , m_MinSignificance(1)
    , m_Flags(c_StandardFlags)
{ }

XkNumberTemplate::XkNumberTemplate(bool parseable)
    : XkNumberTemplate()
{
    if (parseable) {
        m_MinDecimals = m_MinDecimalsCurrency = m_MinDecimalsTime = 0;
        m_MinSignificance = c_MaxSignificance;
        m_Flags = c_ParseableFlags;
        return;
    }
    SetUseCustomFormat(true);
    SetDigitGroupingIntegers(true);
    SetUseNativeDigits(true);
    SetLeadingZero(false);
}

const XkNumberTemplate& XkNumberTemplate::Standard()
{
    static const XkNumberTemplate standard;
    return standard;
}

const XkNumberTemplate& XkNumberTemplate::Parseable()
{
    static const XkNumberTemplate parseable(true);
    return parseable;
}

void XkNumberTemplate::MakeParseable()
{
    SetUseSpecialFormat(false);
    SetUseRegionalFormat(false);
    SetDigitGroupingReals(false);
    SetDigitGroupingIntegers(false);
    SetUseNativeDigits(false);
    SetSignSpace(false);
    SetUsePlus(false);
    SetCurrencyFirst(false);
    SetSignOnCurrency(false);
    SetLeadingZero(true);
    SetSignFormat(SignBefore);
    SetSignFormatCurrency(SignBefore);
}

void XkNumberTemplate::Complete(const XkNumberTemplate& languageTemplate)
{
    if (UseCustomFormat())
        return;
    const bool useSpecialFormat = UseSpecialFormat();
    *this = languageTemplate;
    SetUseSpecialFormat(useSpecialFormat);
}

bool XkNumberTemplate::IsDefault() const
{
    return *this == Standard();
}

quint32 XkNumberTemplate::V1() const
{
    return quint32(quint8(m_MinDecimals)) << 24 | quint32(quint8(m_MinDecimalsCurrency)) << 16
        | quint32(quint8(m_MinDecimalsTime)) << 8 | quint32(m_MinSignificance);
}

bool XkNumberTemplate::operator<(const XkNumberTemplate& other) const
{
    if (V1() != other.V1())
        return V1() < other.V1();
    return V2() < other.V2();
}

namespace {

// The byte order of the stream form: each entry names the flag shift of a
// field, or a count (negative: -1 MinDecimals ... -4 MinSignificance).
struct StreamField
{
    int shift;
    int width;
};

constexpr StreamField c_StreamFields[32] = {
    { 1, 1 },
    { 2, 1 },
    { 3, 1 },
    { 4, 2 },
    { 6, 1 },
    { 7, 1 },
    { 8, 1 },
    { 9, 1 },
    { 10, 1 },
    { 11, 1 },
    { 12, 2 },
    { 14, 2 },
    { -1, 0 },
    { -2, 0 },
    { -3, 0 },
    { -4, 0 },
    { 16, 1 },
    { 17, 1 },
    { 18, 1 },
    { 19, 1 },
    { 20, 1 },
    { 21, 1 },
    { 22, 2 },
    { 24, 1 },
    { 25, 1 },
    { 26, 1 },
    { 27, 1 },
    { 28, 1 },
    { 29, 1 },
    { 0, 1 },
    { 30, 1 },
    { 31, 1 },
};

constexpr int c_AlwaysReadBytes = 29;

} // namespace

QDataStream& operator<<(QDataStream& stream, const XkNumberTemplate& numberTemplate)
{
    for (const StreamField& field : c_StreamFields) {
        qint8 byte = 0;
        switch (field.shift) {
        case -1:
            byte = qint8(numberTemplate.MinDecimals());
            break;
        case -2:
            byte = qint8(numberTemplate.MinDecimalsCurrency());
            break;
        case -3:
            byte = qint8(numberTemplate.MinDecimalsTime());
            break;
        case -4:
            byte = qint8(numberTemplate.MinSignificance());
            break;
        default:
            byte = qint8((numberTemplate.Flags() >> field.shift) & ((1u << field.width) - 1u));
            break;
        }
        stream << byte;
    }
    return stream;
}

QDataStream& operator>>(QDataStream& stream, XkNumberTemplate& numberTemplate)
{
    XkNumberTemplate read;
    read.m_Flags = 0;
    // Older writers stopped before UseCustomFormat (29 bytes) or before the
    // hour and minute flags (30 bytes).
    read.SetIncludeHour(true);
    read.SetIncludeMinute(true);
    for (int index = 0; index < 32; ++index) {
        if ((index == c_AlwaysReadBytes || index == c_AlwaysReadBytes + 1) && stream.atEnd())
            break;
        if (index == c_AlwaysReadBytes + 1) {
            read.SetIncludeHour(false);
            read.SetIncludeMinute(false);
        }
        qint8 byte = 0;
        stream >> byte;
        const StreamField& field = c_StreamFields[index];
        switch (field.shift) {
        case -1:
            read.SetMinDecimals(byte);
            break;
        case -2:
            read.SetMinDecimalsCurrency(byte);
            break;
        case -3:
            read.SetMinDecimalsTime(byte);
            break;
        case -4:
            read.SetMinSignificance(quint8(byte));
            break;
        default:
            read.m_Flags |= (quint32(quint8(byte)) & ((1u << field.width) - 1u)) << field.shift;
            break;
        }
    }
    numberTemplate = read;
    return stream;
}
