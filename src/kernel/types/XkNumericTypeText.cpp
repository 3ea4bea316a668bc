// The text forms of numeric types: the element XML of numbers, and the
// element and interval texts, tokens and element XML of the integer type.
#include "kernel/types/XkNumericTypeText.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <QDomElement>
#include <charconv>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

constexpr QLatin1String c_PlusInfinityText("+?");
constexpr QLatin1String c_MinusInfinityText("-?");
constexpr QLatin1String c_IndefiniteText("?");

// The keyword "to" in the language; English where the language has no text
// for it.
QString ToWord(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNamedObject& context)
{
    const QString word = locale.FormatKeyword(XkKeyword::To, nameFormat, context);
    return word.isEmpty() ? QString::fromUtf8(XkKeyword::EnglishName(XkKeyword::To)) : word;
}
} // namespace

// ---- Element XML of numbers ------------------------------------------------

QDomElement XkNumericTypeText::ElementNode(QDomDocument& document, const QString& text)
{
    QDomElement node = document.createElement(QStringLiteral("element"));
    node.appendChild(document.createTextNode(text));
    return node;
}

QString XkNumericTypeText::ElementText(const QDomElement& element)
{
    return element.firstChild().toText().data().trimmed();
}

// Writing and reading are inverses of each other: the shortest round-trip
// form keeps every bit of the double, where a fixed count of significant
// digits would lose some.
QString XkNumericTypeText::RealElementText(XkReal x)
{
    const double value = x;
    if (!XkReal::IsAbnormal(value)) {
        char buffer[32];
        const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
        return QString::fromLatin1(buffer, written.ptr - buffer);
    }
    if (value == XkReal::NativePlusInfinity)
        return QString(c_PlusInfinityText);
    if (value == XkReal::NativeMinusInfinity)
        return QString(c_MinusInfinityText);
    return XkReal::IsEmptyCoded(value) ? QString() : QString(c_IndefiniteText);
}

XkReal XkNumericTypeText::ReadRealElementText(const QString& text, double scale, double offset)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return XkReal::Empty;
    if (trimmed == c_PlusInfinityText)
        return XkReal::PlusInfinity;
    if (trimmed == c_MinusInfinityText)
        return XkReal::MinusInfinity;
    bool ok = false;
    const double y = trimmed.toDouble(&ok);
    if (!ok)
        return XkReal::Indefinite; // "?" included
    const double stored = scale * y + offset;
    return XkReal::IsNaN(stored) && XkReal::IsEmptyCoded(y) ? XkReal(y) : XkReal(stored);
}

QString XkNumericTypeText::IntegerElementText(XkInteger n)
{
    if (n.IsFinite())
        return QString::number(int(n));
    switch (int(n)) {
    case XkElementCode::PlusInfinity:
        return QString(c_PlusInfinityText);
    case XkElementCode::MinusInfinity:
        return QString(c_MinusInfinityText);
    case XkElementCode::Empty:
        return QString();
    default:
        return QString(c_IndefiniteText);
    }
}

XkInteger XkNumericTypeText::ReadIntegerElementText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return XkInteger::Empty;
    if (trimmed == c_PlusInfinityText)
        return XkInteger::PlusInfinity;
    if (trimmed == c_MinusInfinityText)
        return XkInteger::MinusInfinity;
    bool ok = false;
    const qlonglong n = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return XkInteger::Indefinite; // "?" included
    if (n > XkElementCode::Maximum)
        return XkInteger::PlusInfinity;
    if (n < XkElementCode::Minimum)
        return XkInteger::MinusInfinity;
    return XkInteger(n);
}

// ---- Integer type: element and interval texts ------------------------------

QString XkIntegerType::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(At(i), locale, nameFormat, numberTemplate, context);
}

QString XkIntegerType::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    XkInteger end;
    EndValueAt(i, end);
    return IntervalAsText(At(i), end, locale, nameFormat, numberTemplate, context);
}

QString XkIntegerType::IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool) const
{
    return IntervalAsText(
        XkElementOf<XkInteger>(from), XkElementOf<XkInteger>(to), locale, nameFormat, numberTemplate, context);
}

QString XkIntegerType::IntervalAsText(XkInteger from, XkInteger to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    QString text = ValueAsText(from, locale, nameFormat, numberTemplate, context);
    const bool differ
        = from.IsSpecial() || to.IsSpecial() ? int(XkInteger::HardIsNEq(from, to)) == 1 : int(from) != int(to);
    if (differ) {
        text += QLatin1Char(' ') + ToWord(locale, nameFormat, context) + QLatin1Char(' ')
            + ValueAsText(to, locale, nameFormat, numberTemplate, context);
    }
    return text;
}

// ---- Integer type: tokens --------------------------------------------------

void XkIntegerType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    if (!value.IsNull() && value->DimensionCount() != 0) {
        ArrayAsTokens(tokens, space, value);
        return;
    }
    ValueAsTokens(tokens, space, XkElementOf<XkInteger>(value));
}

// Special values are written as words in stored text, so that they read
// back, followed by the type they belong to unless the list leaves that out.
void XkIntegerType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkInteger element) const
{
    if (!element.IsSpecial() || !tokens.IsParseable()) {
        tokens.Add(space, element);
        return;
    }
    switch (int(element)) {
    case XkElementCode::Empty:
        tokens.AddEmpty(space);
        break;
    case XkElementCode::PlusInfinity:
        tokens.AddInfinity(space);
        break;
    case XkElementCode::MinusInfinity:
        tokens.AddMinus(space);
        tokens.AddInfinity(Space::NoSpace());
        break;
    default:
        tokens.AddIndefinite(space);
        break;
    }
    if (tokens.OmitSpecialCast())
        return;
    tokens.AddLeftPar(Space::NoSpace());
    tokens.AddInteger(Space::NoSpace());
    tokens.AddRightPar(Space::NoSpace());
}

void XkIntegerType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    if (m_First.IsSpecial()) {
        tokens.AddInteger(space);
        return;
    }
    const Space* next = &space;
    auto before = [&next]() -> const Space& {
        const Space& current = *next;
        next = &Space::OneSpace();
        return current;
    };
    switch (m_Category) {
    case Intervals:
        tokens.AddIntervals(before());
        break;
    case Stages:
        tokens.AddStages(before());
        break;
    case LockedStages:
        tokens.AddLocked(before());
        tokens.AddStages(before());
        break;
    default:
        break;
    }
    tokens.Add(before(), m_First);
    tokens.AddTo(before());
    if (m_Count.IsSpecial())
        tokens.AddMultiply(before());
    else
        tokens.Add(before(), At(XkInteger::Sub(m_Count, 1)));
    const bool stepOfOne = m_Step.IsSpecial() ? int(XkInteger::HardIsNEq(m_Step, 1)) != 1 : int(m_Step) == 1;
    if (!stepOfOne) {
        tokens.AddStep(before());
        tokens.Add(before(), m_Step);
    }
}

void XkIntegerType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    GetTokensDeep(tokens, space);
}

void XkIntegerType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddInteger(space);
}

// ---- Integer type: element XML ---------------------------------------------

QDomElement XkIntegerType::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    const XkInteger n = element.IsNull() ? XkInteger::Empty : element->Integer();
    return XkNumericTypeText::ElementNode(document, XkNumericTypeText::IntegerElementText(n));
}

XkValueElement XkIntegerType::CreateElement(const QDomElement& element) const
{
    const XkInteger n = XkNumericTypeText::ReadIntegerElementText(XkNumericTypeText::ElementText(element));
    return XkValueElement(new XkElement<XkInteger>(n));
}
