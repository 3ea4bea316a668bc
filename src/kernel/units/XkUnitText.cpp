// Units as text and tokens: values written in the terms of their unit, the
// special formats of dates, spans and currency amounts, interval labels, and
// the scaling and visiting of written terms.
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkValue.h"

#include <QByteArray>
#include <cmath>

namespace {

using Space = XkToken::WhiteSpaceAndAttrib;
using UnitTextFactor = XkUnit::RUnit::Factor;
using UnitTextTerms = XkUnit::RUnit::FactorsBase;

// Predefined ids of the catalogue's second, minute and hour, whose single
// term still shows a span of seconds as a time span, and of the generic
// currency unit.
constexpr int c_UnitTextSecondUnit = 1;
constexpr int c_UnitTextMinuteUnit = 13;
constexpr int c_UnitTextHourUnit = 14;
constexpr int c_UnitTextGenericCurrency = 156;

// The arithmetic of written scales and offsets: the empty value (a positive
// quiet NaN) is neutral in sums and makes products empty.
bool UnitTextIsEmpty(double x)
{
    return XkReal::IsEmptyCoded(x);
}

double UnitTextProduct(double a, double b)
{
    if (UnitTextIsEmpty(a) || UnitTextIsEmpty(b))
        return XkReal::NativeEmpty;
    return a * b;
}

double UnitTextPower(double scale, int power)
{
    if (power == 0)
        return 1;
    if (UnitTextIsEmpty(scale))
        return XkReal::NativeEmpty;
    return std::pow(scale, power);
}

double UnitTextSum(double sum, double x)
{
    const double result = sum + x;
    if (!UnitTextIsEmpty(result))
        return result;
    return UnitTextIsEmpty(sum) ? x : sum;
}

double UnitTextDifference(double v, double o)
{
    if (std::isnan(v) && std::isnan(o))
        return XkReal::IsIndefiniteCoded(o) ? o : v;
    const double result = v - o;
    if (!UnitTextIsEmpty(result))
        return result;
    return UnitTextIsEmpty(v) ? -o : v;
}

double UnitTextQuotient(double x, double s)
{
    if (UnitTextIsEmpty(s) && !std::isnan(x))
        return x / 0.0;
    return x / s;
}

// A written value: v - o over s for a point unit, v over s otherwise.
double UnitTextWritten(double v, double scale, double offset, bool point)
{
    return point ? UnitTextQuotient(UnitTextDifference(v, offset), scale) : UnitTextQuotient(v, scale);
}

const XkUnit::RUnit* UnitTextUnitOf(const UnitTextFactor& term)
{
    return term.m_Definition ? term.m_Definition->UnitPtr().Get() : nullptr;
}

// The written terms of a unit divided into numerator and denominator, with
// the scale and offset they stand for. Numeric terms (percent, dozen) of a
// unit from arithmetic are left out, except a single one of power 1 that is
// all there is to write above the line.
struct UnitTextSplit
{
    UnitTextTerms numerator;
    UnitTextTerms denominator;
    double scale = 1;
    double offset = 0;

    UnitTextSplit(const UnitTextTerms& terms, bool asWritten)
    {
        const XkUnitDefinition* numeric = nullptr;
        for (const UnitTextFactor& term : terms) {
            const XkUnit::RUnit* unit = UnitTextUnitOf(term);
            const bool isNumeric = unit && unit->GetFactors().isEmpty();
            if (asWritten || !isNumeric) {
                if (term.m_Power > 0)
                    numerator.append(term);
                else if (term.m_Power < 0)
                    denominator.append(UnitTextFactor(-term.m_Power, term.m_Definition));
                else if (asWritten) {
                    numerator.append(UnitTextFactor(1, term.m_Definition));
                    denominator.append(UnitTextFactor(1, term.m_Definition));
                }
                scale = UnitTextProduct(scale, UnitTextPower(unit ? unit->Scale() : XkReal::NativeEmpty, term.m_Power));
                offset = UnitTextSum(offset, unit ? unit->Offset() : 0.0);
            } else if (!numeric && term.m_Power == 1) {
                numeric = term.m_Definition;
            }
        }
        if (numeric && numerator.isEmpty()) {
            numerator.append(UnitTextFactor(1, numeric));
            const XkUnit::RUnit* unit = numeric->UnitPtr().Get();
            scale = UnitTextProduct(scale, unit ? unit->Scale() : XkReal::NativeEmpty);
        }
    }

    double Written(double v, bool point) const { return UnitTextWritten(v, scale, point ? offset : 0.0, point); }

    // The plural form is asked for a single numerator term and a number of
    // magnitude 2 or more; an empty number counts as 0.
    quint8 PluralAttribute(double written) const
    {
        return numerator.size() == 1 && XkReal::IsGtEq(std::fabs(written), 2.0) == XkLogical::True ? Space::c_Plural
                                                                                                   : 0;
    }
};

quint8 UnitTextFullName(const XkNumberTemplate& numberTemplate)
{
    return numberTemplate.UseCustomFormat() && numberTemplate.UseLongName() ? Space::c_ShortFormOff : 0;
}

Space UnitTextWithSpaces(Space space, int spaces)
{
    return Space((space.Word() & ~0xFFu) | quint32(spaces));
}

const XkLocaleInfo* UnitTextEnglish(const XkNamedObject& context)
{
    const XkModel* model = context.Model();
    return model ? model->SymbolTable().Locales().English() : nullptr;
}

QString UnitTextNumber(const XkLocaleInfo* locale, const XkNumberTemplate& numberTemplate, double value, bool parseable)
{
    if (locale)
        return locale->Format(XkReal(value), numberTemplate);
    if (XkReal::IsAbnormal(value))
        return XkLocaleInfo::FormatNonFinite(value);
    return QString::number(value, 'g', parseable ? 17 : 15);
}

// A number token that keeps its value, so that a formatting list can decide
// the plural of the unit name after it.
void UnitTextAddNumber(XkTokenlist& tokens, const Space& space, double value)
{
    tokens.Add(
        space, XkReal(value), UnitTextNumber(tokens.Locale(), tokens.NumberTemplate(), value, tokens.IsParseable()));
}

// The kinds of values that have a text of their own.
enum class UnitTextSpecial
{
    None,
    Time,
    Month,
    TimeSpan,
    Currency,
};

UnitTextSpecial UnitTextSpecialFormat(const XkUnit::RUnit& unit)
{
    const XkUnit::RUnit::Factors& factors = unit.GetFactors();
    if (factors.size() != 1 || factors.front().m_Power != 1)
        return UnitTextSpecial::None;
    const UnitTextFactor& factor = factors.front();
    if (unit.IsPoint()) {
        if (factor.Id() == XkUnit::c_SecondId)
            return UnitTextSpecial::Time;
        if (factor.Id() == XkUnit::c_MonthId)
            return UnitTextSpecial::Month;
        return UnitTextSpecial::None;
    }
    if (factor.Id() == XkUnit::c_SecondId) {
        // A span written as one day or one week stays a number of days or
        // weeks.
        const UnitTextTerms& terms = unit.GetTerms();
        if (terms.size() != 1)
            return UnitTextSpecial::TimeSpan;
        const XkNamedObject* owner = terms.front().m_Definition ? terms.front().m_Definition->Owner() : nullptr;
        const int id = owner ? owner->PredefinedId() : -1;
        return id == c_UnitTextSecondUnit || id == c_UnitTextMinuteUnit || id == c_UnitTextHourUnit
            ? UnitTextSpecial::TimeSpan
            : UnitTextSpecial::None;
    }
    return factor.IsCurrency() ? UnitTextSpecial::Currency : UnitTextSpecial::None;
}

QString UnitTextSpecialText(UnitTextSpecial kind, const XkUnit::RUnit& unit, double value, const XkLocaleInfo& locale,
    const XkNumberTemplate& numberTemplate)
{
    switch (kind) {
    case UnitTextSpecial::Time:
        return locale.Format(XkTime(value), numberTemplate);
    case UnitTextSpecial::Month:
        return locale.Format(XkTime(XkMonth(value)), numberTemplate);
    case UnitTextSpecial::TimeSpan:
        return locale.Format(XkTimeSpan(value), numberTemplate);
    case UnitTextSpecial::Currency:
        return locale.FormatCurrency(
            XkReal(value), numberTemplate, QByteArray(unit.GetFactors().front().m_Definition->CurrencyCode()));
    case UnitTextSpecial::None:
        break;
    }
    return QString();
}

// The object whose name a term writes: a generic currency unit that stands
// for exactly one currency is written as that currency.
const XkNamedObject* UnitTextNamedObject(const XkUnitDefinition& definition)
{
    const XkNamedObject* owner = definition.Owner();
    if (!owner || owner->PredefinedId() != c_UnitTextGenericCurrency)
        return owner;
    const XkUnit::RUnit* unit = definition.UnitPtr().Get();
    if (!unit || unit->GetFactors().size() != 1 || unit->Scale() != 1 || unit->Offset() != 0)
        return owner;
    const UnitTextFactor& factor = unit->GetFactors().front();
    if (factor.m_Power != 1 || !factor.IsCurrency() || !factor.m_Definition->Owner())
        return owner;
    return factor.m_Definition->Owner();
}

QString UnitTextRendered(const XkFormattingTokenlist& tokens)
{
    return tokens.AsText(&tokens.Context(), tokens.Context().Parent());
}

} // namespace

// ---------------------------------------------------------------------------
// Term lists

void XkUnit::RUnit::FactorsBase::TokensDeep(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, unsigned int attributes, bool denominator) const
{
    Space current = space;
    current.SetAttributes(quint8(attributes));
    bool first = true;
    for (const Factor& term : *this) {
        if (term.m_Power == 0 || !term.m_Definition)
            continue;
        const XkNamedObject* object = UnitTextNamedObject(*term.m_Definition);
        if (!object)
            continue;
        Space nameSpace = current;
        if (denominator) {
            tokens.AddDivide(current);
            current = UnitTextWithSpaces(current, 0);
            nameSpace = current;
        } else if (!first) {
            nameSpace = UnitTextWithSpaces(current, 1);
        }
        first = false;
        // The list only reads the object; name tokens hold it as the parser
        // leaves it.
        tokens += XkToken(nameSpace, const_cast<XkNamedObject&>(*object), false);
        if (term.m_Power != 1) {
            tokens.AddPower(Space::NoSpace());
            tokens.Add(Space::NoSpace(), XkInteger(term.m_Power));
        }
    }
}

void XkUnit::RUnit::FactorsBase::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space,
    XkReal value, bool point, bool asWritten, bool forceNumber) const
{
    const UnitTextSplit split(*this, asWritten);
    const double written = split.Written(double(value), point);
    Space current = space;
    if (point) {
        if (forceNumber || !XkReal::IsZeroLike(written)) {
            UnitTextAddNumber(tokens, current, written);
            current = Space::NoSpace();
        }
        tokens.AddAt(current);
        current = Space::NoSpace();
    } else {
        bool writeNumber = true;
        if (!forceNumber) {
            const double deviation = UnitTextIsEmpty(written) ? -1.0 : written - 1.0;
            const bool nearOne = XkReal::IsLt(1e-12, std::fabs(deviation)) != XkLogical::True;
            writeNumber = !(nearOne && (!split.numerator.isEmpty() || split.denominator.isEmpty()));
        }
        if (writeNumber) {
            const XkLocaleInfo* english = UnitTextEnglish(tokens.Context());
            if (tokens.IsParseable() && !tokens.OmitUnits() && split.numerator.isEmpty() && split.denominator.isEmpty()
                && tokens.NumberTemplate().MinDecimals() <= 0) {
                // A bare number must read back as a real: at least one decimal.
                XkNumberTemplate oneDecimal = tokens.NumberTemplate();
                oneDecimal.SetMinDecimals(1);
                tokens.Add(current, XkReal(written), UnitTextNumber(english, oneDecimal, written, true));
            } else {
                UnitTextAddNumber(tokens, current, written);
            }
            current = Space::OneSpace();
        }
    }
    const quint8 fullName = UnitTextFullName(tokens.NumberTemplate());
    split.numerator.TokensDeep(tokens, current, fullName | split.PluralAttribute(written), false);
    if (!split.denominator.isEmpty())
        split.denominator.TokensDeep(tokens, Space::NoSpace(), fullName, true);
}

QString XkUnit::RUnit::FactorsBase::DerivedText(XkReal value, bool point, bool asWritten, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    const UnitTextSplit split(*this, asWritten);
    const double written = split.Written(double(value), point);
    const quint8 fullName = UnitTextFullName(numberTemplate);
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    UnitTextAddNumber(tokens, Space::NoSpace(), written);
    if (point)
        tokens.AddAt(Space::NoSpace());
    split.numerator.TokensDeep(tokens, Space::OneSpace(), fullName | split.PluralAttribute(written), false);
    if (!split.denominator.isEmpty()) {
        split.denominator.TokensDeep(
            tokens, split.numerator.isEmpty() ? Space::OneSpace() : Space::NoSpace(), fullName, true);
    }
    return UnitTextRendered(tokens);
}

QString XkUnit::RUnit::FactorsBase::DerivedOrdinalText(XkReal value, bool point, bool asWritten,
    const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
    const XkNamedObject& context, const QString& suffix, bool noUnit) const
{
    const UnitTextSplit split(*this, asWritten);
    const double written = split.Written(double(value), point);
    QString text = locale.Format(XkReal(written), numberTemplate) + suffix;
    if (noUnit)
        return text;
    const quint8 fullName = numberTemplate.UseLongName() ? Space::c_ShortFormOff : 0;
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    Space first = Space::OneSpace();
    if (point) {
        tokens.AddAt(Space::OneSpace());
        first = Space::NoSpace();
    }
    split.numerator.TokensDeep(tokens, first, fullName, false);
    if (!split.denominator.isEmpty())
        split.denominator.TokensDeep(tokens, split.numerator.isEmpty() ? first : Space::NoSpace(), fullName, true);
    return text + UnitTextRendered(tokens);
}

XkReal XkUnit::RUnit::FactorsBase::ScaleToUnit(const XkReal& value, bool point) const
{
    double scale = 1;
    double offset = 0;
    for (const Factor& term : *this) {
        const RUnit* unit = UnitTextUnitOf(term);
        scale = UnitTextProduct(scale, UnitTextPower(unit ? unit->Scale() : XkReal::NativeEmpty, term.m_Power));
        offset = UnitTextSum(offset, unit ? unit->Offset() : 0.0);
    }
    return XkReal(UnitTextWritten(double(value), scale, offset, point));
}

void XkUnit::RUnit::FactorsBase::VisitTerms(XkValueTermVisitor& visitor) const
{
    for (const Factor& term : *this) {
        if (const XkNamedObject* owner = term.m_Definition ? term.m_Definition->Owner() : nullptr)
            visitor(*owner);
    }
}

// ---------------------------------------------------------------------------
// Units

QString XkUnit::RUnit::Text(const XkReal& value, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    if (XkReal::IsAbnormal(double(value)))
        return value.Text(locale, numberTemplate);
    if (numberTemplate.UseSpecialFormat() && !m_Factors.isEmpty()) {
        const UnitTextSpecial kind = UnitTextSpecialFormat(*this);
        if (kind != UnitTextSpecial::None)
            return UnitTextSpecialText(kind, *this, double(value), locale, numberTemplate);
    }
    if (!m_Terms.isEmpty())
        return m_Terms.DerivedText(value, m_Point, m_AsWritten, locale, nameFormat, numberTemplate, context);
    return value.Text(locale, numberTemplate);
}

QString XkUnit::RUnit::OrdinalText(const XkReal& value, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    XkNumberTemplate numberTemplate, const XkNamedObject& context, const QString& suffix, bool noUnit) const
{
    // Plain decimals without grouping or sign decoration, so that labels of
    // neighbouring intervals line up.
    numberTemplate.SetMinDecimals(0);
    numberTemplate.SetMinDecimalsCurrency(0);
    numberTemplate.SetMinDecimalsTime(0);
    numberTemplate.SetMinSignificance(0);
    numberTemplate.SetUseCustomFormat(true);
    numberTemplate.SetUseSpecialFormat(false);
    numberTemplate.SetDigitGroupingReals(false);
    numberTemplate.SetUsePlus(false);
    numberTemplate.SetRealFormat(XkNumberTemplate::Decimal);
    if (XkReal::IsAbnormal(double(value)))
        return value.Text(locale, numberTemplate);
    if (!m_Terms.isEmpty()) {
        return m_Terms.DerivedOrdinalText(
            value, m_Point, m_AsWritten, locale, nameFormat, numberTemplate, context, suffix, noUnit);
    }
    return value.Text(locale, numberTemplate) + suffix;
}

QString XkUnit::RUnit::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    m_Terms.GetTokensDeep(tokens, Space::NoSpace(), XkReal(m_Point ? m_Offset : m_Scale), m_Point, m_AsWritten, false);
    return UnitTextRendered(tokens);
}

void XkUnit::RUnit::GetTokensDeep(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkReal& value) const
{
    const double v = double(value);
    if (XkReal::IsAbnormal(v)) {
        tokens.Add(space, value);
        return;
    }
    const XkNumberTemplate& numberTemplate = tokens.NumberTemplate();
    const XkLocaleInfo* locale = tokens.Locale() ? tokens.Locale() : UnitTextEnglish(tokens.Context());
    if (numberTemplate.UseSpecialFormat() && !m_Factors.isEmpty()) {
        const UnitTextSpecial kind = UnitTextSpecialFormat(*this);
        if (kind != UnitTextSpecial::None && locale) {
            const QString text = UnitTextSpecialText(kind, *this, v, *locale, numberTemplate);
            // A currency amount is a text: it holds no number to read back.
            if (kind == UnitTextSpecial::Currency)
                tokens.Add(space, text);
            else
                tokens.Add(space, value, text);
            return;
        }
    } else if (m_Point && tokens.IsParseable()) {
        if (m_Factors.Compatible(c_SecondId)) {
            tokens.Add(space, XkTime(v));
            return;
        }
        if (m_Factors.Compatible(c_MonthId)) {
            tokens.Add(space, XkMonth(v));
            return;
        }
    }
    if (tokens.OmitUnits()) {
        double bare = (v - m_Offset) / m_Scale;
        if (std::isnan(bare) && UnitTextIsEmpty(v))
            bare = v;
        tokens.Add(space, XkReal(bare));
        return;
    }
    m_Terms.GetTokensDeep(tokens, space, value, m_Point, m_AsWritten, true);
}

void XkUnit::RUnit::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    m_Terms.GetTokensDeep(tokens, space, XkReal(m_Point ? m_Offset : m_Scale), m_Point, m_AsWritten, false);
}
