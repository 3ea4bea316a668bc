// XkRealType: names of elements and intervals, tokens of values and of the
// type itself, and the XML text of one element.
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkNumericTypeText.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkTypeText.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <QDomElement>
#include <cmath>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

bool IsPointOf(const XkUnit& unit, XkUnit::UnitId id)
{
    return !unit.IsNull() && unit->Compatible(id, true);
}

// The texts of one interval of a real type, for one language and format.
class IntervalWriter
{
public:
    IntervalWriter(const XkUnit& unit, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context)
        : m_Unit(unit)
        , m_Locale(locale)
        , m_NameFormat(nameFormat)
        , m_Template(numberTemplate)
        , m_Context(context)
    { }

    bool SpecialFormat() const { return m_Template.UseSpecialFormat() && m_Unit->CanDisplaySpecialFormat(); }

    // The number in the unit's terms followed by the unit; dates and times in
    // their own format where the template allows it.
    QString UnitText(XkReal x) const
    {
        if (SpecialFormat() && !XkReal::IsAbnormal(x)) {
            if (IsPointOf(m_Unit, XkUnit::c_SecondId))
                return m_Locale.Format(XkTime(double(x)), m_Template);
            if (IsPointOf(m_Unit, XkUnit::c_MonthId))
                return m_Locale.Format(XkTime(XkMonth(double(x))), m_Template);
        }
        XkFormattingTokenlist tokens(m_Context, m_Locale, m_NameFormat, m_Template);
        XkTypeText::UnitValueTokens(tokens, Space::NoSpace(), m_Unit, x);
        return tokens.AsText(&m_Context, m_Context.Parent());
    }
    QString DisplayNumber(XkReal x) const { return m_Locale.Format(XkTypeText::DisplayValue(m_Unit, x), m_Template); }
    QString OrdinalText(XkReal x, const QString& suffix) const
    {
        if (XkReal::IsAbnormal(x))
            return DisplayNumber(x);
        return DisplayNumber(x) + suffix;
    }
    QString To() const { return m_Locale.FormatKeyword(XkKeyword::To, m_NameFormat, m_Context); }

    // The calendar name of [from, to) when both ends are midnights of a date
    // unit; the null text otherwise.
    QString CalendarText(XkReal from, XkReal to) const;

private:
    QString Year(int year) const { return m_Locale.FormatYear(year, m_Template); }
    QString Month(int month) const { return m_Locale.FormatMonth(month, m_Template); }
    QString WithYear(const QString& text, int year) const
    {
        return m_Template.IncludeYear() ? text + QLatin1Char(' ') + Year(year) : text;
    }
    QString DateOnly(const XkTime& time) const
    {
        XkNumberTemplate dateOnly = m_Template;
        dateOnly.SetDateInclude(XkNumberTemplate::Date);
        return m_Locale.Format(time, dateOnly);
    }

    const XkUnit& m_Unit;
    const XkLocaleInfo& m_Locale;
    const XkNameFormat& m_NameFormat;
    const XkNumberTemplate& m_Template;
    const XkNamedObject& m_Context;
};

QString IntervalWriter::CalendarText(XkReal from, XkReal to) const
{
    if (XkReal::IsAbnormal(from) || XkReal::IsAbnormal(to) || !m_Template.UseSpecialFormat())
        return QString();
    const bool months = IsPointOf(m_Unit, XkUnit::c_MonthId);
    if (!months && !IsPointOf(m_Unit, XkUnit::c_SecondId))
        return QString();
    const XkTime start = months ? XkTime(XkMonth(double(from))) : XkTime(double(from));
    const XkTime end = months ? XkTime(XkMonth(double(to))) : XkTime(double(to));
    int y1, m1, d1, y2, m2, d2, yE, mE, dE;
    double f1, f2, fE;
    start.Date(y1, m1, d1, f1);
    end.Date(y2, m2, d2, f2);
    if (std::fabs(f1) > XkTime::c_TimeResolution || std::fabs(f2) > XkTime::c_TimeResolution)
        return QString();
    const XkTime lastDay = end.Sub(XkTimeSpan(XkTime::c_DaySpan));
    lastDay.Date(yE, mE, dE, fE);
    const QString dash = QStringLiteral("-");
    const QString space = QStringLiteral(" ");
    if (d1 == 1 && d2 == 1) {
        if (m1 == 0 && m2 == 0)
            return y1 == yE ? Year(y1) : Year(y1) + dash + Year(yE);
        if (m2 == (m1 + 1) % 12 && y2 == y1 + (m1 + 1) / 12)
            return WithYear(Month(m1), y1);
        if (m1 % 3 == 0 && m2 == (m1 + 3) % 12 && y2 == y1 + (m1 + 3) / 12)
            return WithYear(m_Locale.ShortQuarterName(m1 / 3), y1);
        if (y1 == yE && (m1 % 3 != 0 || m2 % 3 != 0 || m2 - m1 < 6))
            return WithYear(Month(m1) + dash + Month(mE), y1);
        if (y1 == yE)
            return WithYear(m_Locale.ShortQuarterName(m1 / 3) + dash + m_Locale.ShortQuarterName(m2 / 3 - 1), y1);
        return Month(m1) + space + Year(y1) + dash + Month(mE) + space + Year(yE);
    }
    if (y1 == yE && m1 == mE && d1 == dE)
        return DateOnly(start);
    if (y1 == yE && m1 == mE)
        return m_Locale.FormatFixedWidth(d1, 1) + dash + m_Locale.FormatFixedWidth(dE, 1) + space + Month(m1) + space
            + Year(y1);
    if (y1 == yE)
        return WithYear(m_Locale.FormatFixedWidth(d1, 1) + space + Month(m1) + dash + m_Locale.FormatFixedWidth(dE, 1)
                + space + Month(mE),
            y1);
    return DateOnly(start) + space + To() + space + DateOnly(lastDay);
}

void CategoryWords(XkTokenlist& tokens, XkTypeCategory category, bool& first, const Space& space)
{
    auto next = [&first, &space]() -> const Space& {
        if (first) {
            first = false;
            return space;
        }
        return Space::OneSpace();
    };
    switch (category) {
    case Intervals:
        tokens.AddIntervals(next());
        break;
    case Stages:
        tokens.AddStages(next());
        break;
    case LockedStages:
        tokens.AddLocked(next());
        tokens.AddStages(next());
        break;
    default:
        break;
    }
}
} // namespace

XkIntervalNaming XkRealType::IntervalNaming(const XkModel& model) const
{
    if (m_Category == Fixpoints)
        return PointNaming;
    const XkIntervalNaming stepOne = model.IntervalNamingStepOne();
    const XkIntervalNaming otherSteps = model.IntervalNamingOtherSteps();
    if (stepOne == otherSteps)
        return stepOne;
    const double scale = XkReal::IsEmptyCoded(m_Unit->Scale()) ? 0.0 : m_Unit->Scale();
    const double first = XkTypeText::DisplayValue(m_Unit, m_First);
    const bool wholeFirst = !XkReal::IsAbnormal(first) && first >= 0 && std::floor(first) == first;
    if (EquidistantSteps() && StepLength() / scale == 1 && wholeFirst)
        return stepOne;
    return otherSteps;
}

QString XkRealType::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(At(i), locale, nameFormat, numberTemplate, context);
}

QString XkRealType::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return IntervalAsText(At(i), At(i + 1), locale, nameFormat, numberTemplate, context, false);
}

QString XkRealType::IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
    bool shortForm) const
{
    return IntervalAsText(
        XkElementOf<XkReal>(from), XkElementOf<XkReal>(to), locale, nameFormat, numberTemplate, context, shortForm);
}

QString XkRealType::IntervalAsText(XkReal from, XkReal to, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool shortForm) const
{
    const IntervalWriter writer(m_Unit, locale, nameFormat, numberTemplate, context);
    const QString calendar = writer.CalendarText(from, to);
    if (!calendar.isNull())
        return calendar;
    if (int(XkReal::IsEq(from, to)) != 0)
        return !shortForm || writer.SpecialFormat() ? writer.UnitText(from) : writer.DisplayNumber(from);
    const QString space = QStringLiteral(" ");
    if (writer.SpecialFormat())
        return writer.UnitText(from) + space + writer.To() + space + writer.UnitText(to);
    const XkModel* model = context.Model();
    const XkIntervalNaming stepOne = model ? model->IntervalNamingStepOne() : FromToNaming;
    const XkIntervalNaming otherSteps = model ? model->IntervalNamingOtherSteps() : FromToNaming;
    const XkReal g = XkTypeText::DisplayValue(m_Unit, from);
    const XkReal h = XkTypeText::DisplayValue(m_Unit, to);
    const bool whole = !XkReal::IsAbnormal(g) && std::floor(double(g)) == double(g);
    const XkLogical unitStep = XkLogical::And(
        XkLogical::And(XkReal::IsLtEq(0.0, g), XkReal::IsEq(double(g) + 1, h)), XkReal::IsLtEq(h, 1e12));
    if (whole && int(unitStep) == 1) {
        if (stepOne == FromAndUpNaming)
            return writer.OrdinalText(from, QStringLiteral("+"));
        if (stepOne == OrdinalNaming)
            return writer.OrdinalText(to, QStringLiteral("."));
    } else if (otherSteps == FromAndUpNaming) {
        return writer.OrdinalText(from, QStringLiteral("+"));
    }
    QString text = writer.DisplayNumber(from) + space + writer.To();
    if (!shortForm)
        text += space + writer.UnitText(to);
    return text;
}

// ---- Tokens ----------------------------------------------------------------

void XkRealType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    if (!value.IsNull() && value->DimensionCount() != 0) {
        ArrayAsTokens(tokens, space, value);
        return;
    }
    ValueAsTokens(tokens, space, XkElementOf<XkReal>(value));
}

void XkRealType::ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkReal element) const
{
    if (!XkReal::IsAbnormal(element) || !tokens.IsParseable()) {
        XkTypeText::UnitValueTokens(tokens, space, m_Unit, element);
        return;
    }
    if (XkReal::IsEmptyCoded(element)) {
        tokens.AddEmpty(space);
    } else if (double(element) == XkReal::NativePlusInfinity) {
        tokens.AddInfinity(space);
    } else if (double(element) == XkReal::NativeMinusInfinity) {
        tokens.AddMinus(space);
        tokens.AddInfinity(Space::NoSpace());
    } else {
        tokens.AddIndefinite(space);
    }
    if (tokens.OmitSpecialCast())
        return;
    tokens.AddLeftPar(Space::NoSpace());
    tokens.AddReal(Space::NoSpace());
    tokens.AddRightPar(Space::NoSpace());
    XkTypeText::UnitTokens(tokens, Space::OneSpace(), m_Unit);
}

void XkRealType::ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkInteger element) const
{
    XkTypeText::UnitValueTokens(tokens, space, m_Unit, XkReal(element));
}

void XkRealType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    if (XkReal::IsAbnormal(m_First)) {
        InputTypeTokens(tokens, space);
        return;
    }
    bool first = true;
    CategoryWords(tokens, m_Category, first, space);
    const Space& start = first ? space : Space::OneSpace();
    const double s = StepLength();
    if (HasNormalFactorlessIdentityUnit()) {
        tokens.Add(start, m_First);
        tokens.AddTo(Space::OneSpace());
        if (!m_Count.IsSpecial()) {
            XkReal lastPoint = m_First;
            lastPoint += XkReal(double(int(m_Count) - 1) * s);
            tokens.Add(Space::OneSpace(), lastPoint);
        } else if (XkReal::IsAbnormal(m_Last))
            tokens.AddMultiply(Space::OneSpace());
        else
            tokens.Add(Space::OneSpace(), m_Last); // a bounded continuous range
        tokens.AddStep(Space::OneSpace());
        tokens.Add(Space::OneSpace(), XkReal(s));
        return;
    }
    ValueAsTokens(tokens, start, m_First);
    tokens.AddTo(Space::OneSpace());
    if (XkReal::IsAbnormal(m_Last))
        tokens.AddMultiply(Space::OneSpace());
    else
        ValueAsTokens(tokens, Space::OneSpace(), m_Last);
    if (XkReal::IsPositiveFinite(s)) {
        tokens.AddStep(Space::OneSpace());
        XkTypeText::UnitValueTokens(tokens, Space::OneSpace(), m_Step, s);
    }
}

void XkRealType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    GetTokensDeep(tokens, space);
}

void XkRealType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    if (m_Unit.IsNormalTermlessIdentity())
        tokens.AddReal(space);
    else
        XkTypeText::UnitTokens(tokens, space, m_Unit);
}

// ---- Element XML -----------------------------------------------------------

// The element's number is written in the unit's terms, in the shortest form
// that reads back as the same double.
QDomElement XkRealType::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    const XkReal d = XkTypeText::DisplayValue(m_Unit, XkElementOf<XkReal>(element));
    return XkNumericTypeText::ElementNode(document, XkNumericTypeText::RealElementText(d));
}

XkValueElement XkRealType::CreateElement(const QDomElement& element) const
{
    const QString text = XkNumericTypeText::ElementText(element);
    const XkReal x = XkNumericTypeText::ReadRealElementText(text, m_Unit->Scale(), m_Unit->Offset());
    return XkValueElement(new XkElement<XkReal>(x));
}
