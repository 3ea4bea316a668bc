// XkLocaleInfo: writing reals, integers and currency amounts, and reading reals and integers.
#include "foundation/XkSimpleType.h"
#include "foundation/XkStd.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Digits of a non-negative value and the position of the decimal point
// within them (0 or negative for values below 1), from the reentrant digit
// conversions (correctly rounded, an exact tie to even).
struct Digits
{
    QByteArray text;
    int point = 0;
    int Length() const { return int(text.size()); }
};

// The value rounded to n decimals (n of 0 or less rounds to units, tens,
// hundreds); empty with point -n when it rounds to zero.
Digits FixedDigits(double value, int n)
{
    Digits digits;
    int sign = 0;
    digits.text = xkfcvt(value, n, digits.point, sign);
    return digits;
}

// The first n significant digits, with value = 0.digits x 10^point.
Digits SignificantDigits(double value, int n)
{
    Digits digits;
    int sign = 0;
    digits.text = xkecvt(value, n, digits.point, sign);
    return digits;
}

QString Zeros(int count)
{
    return count > 0 ? QString(count, u'0') : QString();
}

struct SignSettings
{
    int format;
    bool space;
    bool plus;
};

QString SignPrefix(double x, const SignSettings& sign)
{
    QString prefix;
    if (sign.format == XkNumberTemplate::SignBefore) {
        if (x < 0)
            prefix = QStringLiteral("-");
        else if (x > 0 && sign.plus)
            prefix = QStringLiteral("+");
        if (sign.space && !prefix.isEmpty())
            prefix += u' ';
    } else if (sign.format == XkNumberTemplate::SignParenthesis && x < 0) {
        prefix = sign.space ? QStringLiteral("( ") : QStringLiteral("(");
    }
    return prefix;
}

QString SignSuffix(double x, const SignSettings& sign)
{
    if (sign.format == XkNumberTemplate::SignAfter && (x < 0 || (x > 0 && sign.plus)))
        return QString(sign.space ? QStringLiteral(" ") : QString()) + (x < 0 ? u'-' : u'+');
    if (sign.format == XkNumberTemplate::SignParenthesis && x < 0)
        return sign.space ? QStringLiteral(" )") : QStringLiteral(")");
    return QString();
}

bool IsNumberChar(QChar c)
{
    return c.isNumber();
}

} // namespace

// ---------------------------------------------------------------------------
// Special values

QString XkLocaleInfo::FormatNonFinite(double value)
{
    const quint64 bits = XkReal::BitsOf(value);
    const bool negative = bits >> 63;
    const bool topMantissa = (bits >> 51) & 1u;
    if (!topMantissa)
        return negative ? NegInf() : PosInf();
    return negative ? QStringLiteral("?") : QString();
}

const QString& XkLocaleInfo::PosInf()
{
    static const QString text = QStringLiteral("+?");
    return text;
}

const QString& XkLocaleInfo::NegInf()
{
    static const QString text = QStringLiteral("-?");
    return text;
}

// ---------------------------------------------------------------------------
// Reals

QString XkLocaleInfo::Format(
    const XkReal& value, const XkNumberTemplate& numberTemplate, unsigned minIntegerDigits) const
{
    if (XkReal::IsAbnormal(value))
        return FormatNonFinite(value);
    XkNumberTemplate completed = numberTemplate;
    completed.Complete(m_NumberTemplate);
    return FormatRealNumber(value, completed, minIntegerDigits);
}

QString XkLocaleInfo::FormatRealNumber(double x, const XkNumberTemplate& t, unsigned minIntegerDigits) const
{
    const XkNumberTemplate& signSource = t.UseRegionalFormat() ? m_NumberTemplate : t;
    const SignSettings sign { signSource.SignFormat(), signSource.SignSpace(), t.UsePlus() };
    const bool leadingZero = signSource.LeadingZero();
    const int integerDigits = minIntegerDigits ? int(qMin(minIntegerDigits, 400u)) : (leadingZero ? 1 : 0);
    const double magnitude = std::fabs(x);
    const int exponent = x != 0 ? int(std::floor(std::log10(magnitude))) : 0;
    const int minDecimals = t.MinDecimals();
    const int minSignificance = t.MinSignificance();

    bool exponential = false;
    bool significance = false;
    switch (t.RealFormat()) {
    case XkNumberTemplate::Decimal:
        significance = true;
        break;
    case XkNumberTemplate::AutomaticReal:
        if (exponent >= 0 && minDecimals + exponent > XkNumberTemplate::c_MaxDecimals)
            exponential = true;
        else if (exponent > -18)
            significance = true;
        else
            exponential = minSignificance != 0;
        break;
    default:
        exponential = true;
        break;
    }

    QString text;
    if (exponential) {
        const int n = qMax(qMax(minSignificance, 1), minDecimals + 1);
        Digits digits = SignificantDigits(magnitude, n);
        const int keep = qMax(1, minDecimals + 1);
        while (digits.Length() > keep && digits.text.endsWith('0'))
            digits.text.chop(1);
        text = SignPrefix(x, sign);
        text += QLatin1Char(digits.text.isEmpty() ? '0' : digits.text[0]);
        if (digits.Length() > 1) {
            text += m_DecimalSep;
            text += QLatin1String(digits.text.mid(1));
        }
        text += u'e';
        text += digits.point < 1 ? u'-' : u'+';
        text += IntToStr(std::abs(digits.point - 1), 1);
        text += SignSuffix(x, sign);
    } else {
        int decimals = minDecimals;
        if (significance && minSignificance != 0)
            decimals = qMax(minDecimals, minSignificance - exponent - 1);
        Digits digits = FixedDigits(magnitude, decimals);
        while (digits.Length() - digits.point > minDecimals && digits.text.endsWith('0'))
            digits.text.chop(1);

        auto grouped = [this, &t](QString integerPart) {
            if (t.DigitGroupingReals())
                GroupDigits(integerPart);
            return integerPart;
        };
        if (digits.text.isEmpty()) {
            // The value rounds to zero: no sign.
            if (minDecimals <= 0)
                text = integerDigits == 0 ? QStringLiteral("0") : grouped(Zeros(integerDigits));
            else
                text = grouped(Zeros(integerDigits)) + m_DecimalSep + Zeros(minDecimals);
        } else {
            const QLatin1String all(digits.text);
            const int length = digits.Length();
            text = SignPrefix(x, sign);
            int fractionDigits = 0;
            if (digits.point <= 0) {
                text += grouped(Zeros(integerDigits));
                text += m_DecimalSep;
                text += Zeros(-digits.point);
                text += all;
                fractionDigits = length - digits.point;
            } else if (digits.point < length) {
                text += grouped(Zeros(integerDigits - digits.point) + all.left(digits.point));
                text += m_DecimalSep;
                text += all.mid(digits.point);
                fractionDigits = length - digits.point;
            } else {
                QString integerPart = all + Zeros(digits.point - length);
                text += grouped(Zeros(integerDigits - integerPart.size()) + integerPart);
                if (minDecimals > 0)
                    text += m_DecimalSep + Zeros(minDecimals);
                fractionDigits = qMax(minDecimals, 0);
            }
            text += Zeros(minDecimals - fractionDigits);
            text += SignSuffix(x, sign);
        }
    }
    if (t.UseNativeDigits())
        ToNativeDigits(text);
    return text;
}

// ---------------------------------------------------------------------------
// Currency amounts

QString XkLocaleInfo::FormatCurrency(
    const XkReal& value, const XkNumberTemplate& numberTemplate, const QByteArray& currencyCode) const
{
    if (XkReal::IsAbnormal(value))
        return FormatNonFinite(value);
    XkNumberTemplate completed = numberTemplate;
    completed.Complete(m_NumberTemplate);
    return FormatRealCurrency(value, completed, currencyCode);
}

QString XkLocaleInfo::FormatRealCurrency(double x, const XkNumberTemplate& t, const QByteArray& currencyCode) const
{
    XkNumberTemplate amountTemplate = t;
    amountTemplate.SetMinDecimals(t.MinDecimalsCurrency());
    amountTemplate.SetMinSignificance(0);
    amountTemplate.SetRealFormat(XkNumberTemplate::Decimal);
    amountTemplate.SetSignFormat(t.SignFormatCurrency());
    amountTemplate.SetSignSpace(false);
    amountTemplate.SetUsePlus(false);

    int signFormat = t.SignFormatCurrency();
    bool currencyFirst = t.CurrencyFirst();
    bool currencySpace = t.CurrencySpace();
    bool signOnCurrency = t.SignOnCurrency();
    const QString code = QString::fromLatin1(currencyCode);
    QString name = code;
    if (code == m_Locale->CurrencyCode()) {
        if (t.UseLocalCurrencyName())
            name = m_Locale->CurrencySymbol();
    } else {
        const XkLocale::CurrencyIterator users = XkLocale::EnumCurrencies(code);
        if (!users.AtEnd()) {
            const XkLocale& user = **users;
            name = t.UseLocalCurrencyName() ? user.CurrencySymbol() : user.CurrencyCode();
            if (t.UseRegionalFormat()) {
                signFormat = user.SignFormatCurrency();
                currencyFirst = user.CurrencyFirst();
                currencySpace = user.CurrencySpace();
                signOnCurrency = user.SignOnCurrency();
            }
        }
    }

    const QString amount = FormatRealNumber(signOnCurrency ? std::fabs(x) : x, amountTemplate, 0);
    QString currency = name;
    if (signOnCurrency && x < 0) {
        if (signFormat == XkNumberTemplate::SignBefore)
            currency = u'-' + name;
        else if (signFormat == XkNumberTemplate::SignAfter)
            currency = name + u'-';
    }
    const QString space = currencySpace ? QStringLiteral(" ") : QString();
    QString text = currencyFirst ? currency + space + amount : amount + space + currency;
    if (signOnCurrency && signFormat == XkNumberTemplate::SignParenthesis && x < 0)
        text = u'(' + text + u')';
    return text;
}

// ---------------------------------------------------------------------------
// Integers

QString XkLocaleInfo::Format(const XkInteger& value, const XkNumberTemplate& numberTemplate, unsigned minDigits) const
{
    const int code = value;
    switch (code) {
    case XkElementCode::Empty:
        return FormatNonFinite(XkReal::NativeEmpty);
    case XkElementCode::MinusInfinity:
        return FormatNonFinite(XkReal::NativeMinusInfinity);
    case XkElementCode::PlusInfinity:
        return FormatNonFinite(XkReal::NativePlusInfinity);
    case XkElementCode::Indefinite:
    case XkElementCode::Invalid:
        return FormatNonFinite(XkReal::NativeIndefinite);
    default:
        break;
    }
    XkNumberTemplate completed = numberTemplate;
    completed.Complete(m_NumberTemplate);
    return FormatIntegerNumber(code, completed, minDigits);
}

QString XkLocaleInfo::FormatIntegerNumber(int value, const XkNumberTemplate& t, unsigned minDigits) const
{
    const XkNumberTemplate& signSource = t.UseRegionalFormat() ? m_NumberTemplate : t;
    const SignSettings sign { signSource.SignFormat(), signSource.SignSpace(), t.UsePlus() };
    const qint64 magnitude = std::abs(qint64(value));
    QString digits = QString::number(magnitude);
    const int width = minDigits ? int(qMin(minDigits, 400u)) : 1;
    if (digits.size() < width)
        digits.prepend(Zeros(width - int(digits.size())));
    if (t.DigitGroupingIntegers())
        GroupDigits(digits);
    QString text = SignPrefix(value, sign) + digits + SignSuffix(value, sign);
    if (t.UseNativeDigits())
        ToNativeDigits(text);
    return text;
}

QString XkLocaleInfo::IntToStr(int value, int minDigits)
{
    if (value == 0 && minDigits <= 0)
        return QString();
    QString digits = QString::number(std::abs(qint64(value)));
    if (digits.size() < minDigits)
        digits.prepend(Zeros(minDigits - int(digits.size())));
    return value < 0 ? u'-' + digits : digits;
}

QString XkLocaleInfo::WholeNumber(double value, int minDigits)
{
    const Digits digits = FixedDigits(value, 0);
    QString text = QString::fromLatin1(digits.text) + Zeros(digits.point - digits.Length());
    if (text.isEmpty())
        text = QStringLiteral("0");
    if (text.size() < minDigits)
        text.prepend(Zeros(minDigits - int(text.size())));
    return text;
}

QString XkLocaleInfo::FormatSeconds(double seconds, int minDecimals) const
{
    const Digits digits = FixedDigits(seconds, c_SecondDecimals);
    const int length = digits.Length();
    int point = digits.point;
    int next = 0;
    QString text;
    if (point < 1) {
        text = QStringLiteral("00");
    } else if (point == 1) {
        text = QStringLiteral("0") + QLatin1Char(digits.text[0]);
        next = 1;
    } else {
        text = QLatin1String(digits.text.left(point)) + Zeros(point - length);
        next = point;
    }
    if (minDecimals <= 0)
        return text;
    text += m_DecimalSep;
    // Decimals beyond the three converted ones are zeros.
    for (int decimal = 0; decimal < minDecimals; ++decimal) {
        if (point < 0) {
            text += u'0';
            ++point;
        } else {
            text += next < length ? QLatin1Char(digits.text[next]) : QLatin1Char('0');
            ++next;
        }
    }
    return text;
}

QString XkLocaleInfo::FormatFixedWidth(int value, int width) const
{
    QString text = IntToStr(value, width);
    ToNativeDigits(text);
    return text;
}

void XkLocaleInfo::GroupDigits(QString& digits) const
{
    const QString& pattern = m_Grouping;
    if (pattern.isEmpty() || digits.size() < 2)
        return;
    int size = pattern[0].digitValue();
    if (size < 1)
        return;
    // Walks from the right; the grouping pattern names the group nearest the
    // decimal point first, and its last entry repeats.
    QString reversed;
    reversed.reserve(digits.size() * 2);
    int entry = 2;
    bool reading = true;
    int inGroup = 0;
    for (qsizetype index = digits.size() - 1; index >= 0; --index) {
        reversed += digits[index];
        if (++inGroup < size || index == 0)
            continue;
        reversed += m_GroupSep;
        inGroup = 0;
        if (!reading)
            continue;
        const int next = entry < pattern.size() ? pattern[entry].digitValue() : -1;
        if (next > 0) {
            size = next;
            entry += 2;
        } else {
            reading = false;
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    digits = reversed;
}

void XkLocaleInfo::ToNativeDigits(QString& text) const
{
    m_Locale->ToNativeDigits(text);
}

// ---------------------------------------------------------------------------
// Readers

// The digits are gathered into a plain ASCII number and converted by
// std::from_chars, which rounds correctly: a parseable text written from a
// double reads back as exactly that double.
XkReal XkLocaleInfo::ToReal(const QString& text, int& position) const
{
    position = -1;
    const int length = int(text.size());
    int index = 0;
    auto at = [&](int i) { return i < length ? text[i] : QChar(); };
    std::string number;
    if (IsSign(at(index)) && text[index++] == u'-')
        number += '-';

    bool anyDigit = false;
    auto readDigits = [&](bool& seen) {
        for (; index < length; ++index) {
            const QChar c = text[index];
            const int digit = c.digitValue();
            if (digit >= 0) {
                number += char('0' + digit);
                seen = true;
            } else if (c != m_GroupSep) {
                break;
            }
        }
    };
    readDigits(anyDigit);
    if ((at(index) == m_DecimalSep || at(index) == u'.') && IsNumberChar(at(index + 1))) {
        ++index;
        number += '.';
        readDigits(anyDigit);
    }
    if (!anyDigit) {
        position = index;
        return XkReal::Indefinite;
    }
    if (IsExpChar(at(index))) {
        const bool signedExponent = IsSign(at(index + 1));
        if (IsNumberChar(at(index + 1)) || (signedExponent && IsNumberChar(at(index + 2)))) {
            ++index;
            number += 'e';
            if (signedExponent && text[index++] == u'-')
                number += '-';
            bool anyExponentDigit = false;
            readDigits(anyExponentDigit);
            if (!anyExponentDigit) {
                position = index;
                return XkReal::Indefinite;
            }
        }
    }
    if (index < length) {
        position = index;
        return XkReal::Indefinite;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Too large gives the infinity of its sign, too small a signed zero.
        const bool negative = number.front() == '-';
        const bool tiny = number.find("e-") != std::string::npos;
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? XkReal::MinusInfinity : XkReal::PlusInfinity;
    }
    return value;
}

XkInteger XkLocaleInfo::ToInteger(const QString& text, int& position) const
{
    position = -1;
    const int length = int(text.size());
    int index = 0;
    bool negative = false;
    if (index < length && IsSign(text[index]))
        negative = text[index++] == u'-';
    double value = 0;
    bool anyDigit = false;
    for (; index < length; ++index) {
        const int digit = text[index].digitValue();
        if (digit >= 0) {
            value = value * 10 + digit;
            anyDigit = true;
        } else if (text[index] != m_GroupSep) {
            break;
        }
    }
    if (index < length || !anyDigit) {
        position = index;
        return XkInteger::Indefinite;
    }
    if (negative)
        value = -value;
    if (value < XkElementCode::Minimum) {
        position = 0;
        return XkInteger::MinusInfinity;
    }
    if (value > XkElementCode::Maximum) {
        position = 0;
        return XkInteger::PlusInfinity;
    }
    return XkInteger(int(value));
}
