// XkListType: the written forms of lists and their values - names in token
// lists, the whole list as nested brackets, interval texts and the XML form
// of an element.
#include "foundation/XkSerializable.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomText>

namespace {
// A copy writes names that the paste resolves again, in every language;
// everything else refers to the object itself.
void ListTypeTextAddName(XkTokenlist& tokens, const XkTokenlist::Space& space, const XkNamedObject& object)
{
    if (XkSerializable::c_CopyOperation)
        tokens.Add(XkToken(space, object.Names()));
    else
        tokens.Add(space, object, true);
}

void ListTypeTextAddEqual(XkTokenlist& tokens, const XkTokenlist::Space& space)
{
    tokens.Add(XkToken(space, XkToken::Word, QStringLiteral("=")));
}

bool ListTypeTextSameOrdinal(XkEnumeration a, XkEnumeration b)
{
    return !a.IsSpecial() && !b.IsSpecial() && int(a) == int(b);
}
} // namespace

// ---- Element texts ----------------------------------------------------------------

QString XkListType::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(XkEnumeration(i), locale, nameFormat, numberTemplate, context);
}

QString XkListType::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(XkEnumeration(i), locale, nameFormat, numberTemplate, context);
}

// ---- Values as tokens ------------------------------------------------------------------

void XkListType::ValueAsTokens(XkTokenlist& tokens, const XkTokenlist::Space& space, const XkValue& value) const
{
    if (!value.IsNull() && value->DimensionCount() != 0)
        ArrayAsTokens(tokens, space, value);
    else
        ValueAsTokens(tokens, space, XkElementOf<XkEnumeration>(value));
}

// An element by its name. A display list shows an indefinite value as "?"
// and nothing for the others; a parseable list writes the special word and,
// unless the list's type is written elsewhere, the list it belongs to.
void XkListType::ValueAsTokens(XkTokenlist& tokens, const XkTokenlist::Space& space, XkEnumeration element) const
{
    if (const XkNamedObject* object = Contains(element) ? ElementPtrAt(int(element)) : nullptr) {
        ListTypeTextAddName(tokens, space, *object);
        return;
    }
    if (int(element) == XkElementCode::Indefinite) {
        if (!tokens.IsParseable()) {
            tokens.AddQuestion(space);
            return;
        }
        tokens.AddIndefinite(space);
    } else {
        if (!tokens.IsParseable())
            return;
        tokens.AddEmpty(space);
    }
    const XkNamedObject* list = ToplevelLeftHandSide();
    if (tokens.OmitSpecialCast() || !list)
        return;
    tokens.AddLeftPar(XkTokenlist::Space::NoSpace());
    ListTypeTextAddName(tokens, XkTokenlist::Space::NoSpace(), *list);
    tokens.AddRightPar(XkTokenlist::Space::NoSpace());
}

// ---- The whole list ----------------------------------------------------------------------

// Brackets open for every group that encloses an entry and close as soon as
// an entry lies outside them; a group is counted as an item of the bracket
// around it when it closes.
void XkListType::GetTokensDeep(XkTokenlist& tokens, const XkTokenlist::Space& space) const
{
    const XkNamedObject* ancestor = AncestorPtr();
    tokens.AddLeftBracket(space);
    QVector<int> itemCounts { 0 };
    int depth = 0;
    const XkNamedObject* openGroup = ancestor;
    QVector<const XkNamedObject*> path; // the enclosing groups, innermost first
    int pathDepth = 0;
    for (int i = 0; i < Cardinality(); ++i) {
        const XkNamedObject* entry = ElementPtrAt(i);
        if (!entry)
            continue;
        if (entry->Parent() != openGroup) {
            path.clear();
            for (const XkNamedObject* group = entry->Parent(); group && group != ancestor; group = group->Parent())
                path.append(group);
            pathDepth = int(path.size());
            while (depth >= 1 && !(pathDepth >= depth && openGroup == path.at(pathDepth - depth))) {
                tokens.AddRightBracket(XkTokenlist::Space::NoSpace());
                itemCounts.removeLast();
                --depth;
                ++itemCounts[depth];
                openGroup = openGroup ? openGroup->Parent() : nullptr;
            }
        }
        while (depth < pathDepth) {
            if (itemCounts.at(depth) != 0)
                tokens.AddListSep(XkTokenlist::Space::NoSpace());
            itemCounts.append(0);
            ListTypeTextAddName(tokens, XkTokenlist::Space::OneSpace(), *path.at(pathDepth - depth - 1));
            ListTypeTextAddEqual(tokens, XkTokenlist::Space::NoSpace());
            tokens.AddLeftBracket(XkTokenlist::Space::NoSpace());
            ++depth;
        }
        if (itemCounts[depth]++ != 0)
            tokens.AddListSep(XkTokenlist::Space::NoSpace());
        ListTypeTextAddName(tokens, XkTokenlist::Space::OneSpace(), *entry);
        openGroup = entry->Parent();
    }
    for (; depth > 0; --depth)
        tokens.AddRightBracket(XkTokenlist::Space::NoSpace());
    tokens.AddRightBracket(itemCounts.at(0) == 0 ? XkTokenlist::Space::OneSpace() : XkTokenlist::Space::NoSpace());
}

void XkListType::ValueDimTokens(XkTokenlist& tokens, const XkTokenlist::Space& space) const
{
    if (const XkNamedObject* list = ToplevelLeftHandSide())
        ListTypeTextAddName(tokens, space, *list);
    else
        GetTokensDeep(tokens, space);
}

void XkListType::InputTypeTokens(XkTokenlist& tokens, const XkTokenlist::Space& space) const
{
    ValueDimTokens(tokens, space);
}

// ---- Intervals ------------------------------------------------------------------------------

QString XkListType::IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool) const
{
    return IntervalAsText(
        XkElementOf<XkEnumeration>(from), XkElementOf<XkEnumeration>(to), locale, nameFormat, numberTemplate, context);
}

// The interval over the whole list is named by the named type at its top.
QString XkListType::IntervalAsText(XkEnumeration from, XkEnumeration to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    const int count = Cardinality();
    if (ListTypeTextSameOrdinal(from, XkEnumeration(0)) && ListTypeTextSameOrdinal(to, XkEnumeration(count - 1))) {
        const XkNamedObject* first = ElementPtrAt(0);
        if (first && first->Parent())
            return locale.Format(*first->Parent(), nameFormat, context);
    }
    QString text = ValueAsText(from, locale, nameFormat, numberTemplate, context);
    if (!ListTypeTextSameOrdinal(from, to))
        text += QLatin1Char(' ') + locale.FormatKeyword(21, nameFormat, context) + QLatin1Char(' ')
            + ValueAsText(to, locale, nameFormat, numberTemplate, context);
    return text;
}

void XkListType::IntervalAsTokens(XkTokenlist& tokens, const XkValue& from, const XkValue& to) const
{
    const XkEnumeration first = XkElementOf<XkEnumeration>(from);
    const XkEnumeration last = XkElementOf<XkEnumeration>(to);
    const XkNamedObject* list = ToplevelLeftHandSide();
    if (list && Cardinality() > 0 && ListTypeTextSameOrdinal(first, XkEnumeration(0))
        && ListTypeTextSameOrdinal(last, XkEnumeration(Cardinality() - 1))) {
        ListTypeTextAddName(tokens, XkTokenlist::Space::NoSpace(), *list);
        return;
    }
    ValueAsTokens(tokens, XkTokenlist::Space::NoSpace(), first);
    if (!ListTypeTextSameOrdinal(first, last)) {
        tokens.AddTo(XkTokenlist::Space::OneSpace());
        ValueAsTokens(tokens, XkTokenlist::Space::OneSpace(), last);
    }
}

// ---- XML form of an element --------------------------------------------------------------------

// Text that is no ordinal of the list reads as indefinite.
XkValueElement XkListType::CreateElement(const QDomElement& element) const
{
    const QString text = element.firstChild().toText().data().trimmed();
    if (text.isEmpty())
        return CreateEmptyElement();
    bool ok = false;
    const int ordinal = text.toInt(&ok, 10);
    if (!ok || ordinal < 0 || ordinal >= Cardinality())
        return CreateElement(XkEnumeration::Indefinite);
    return CreateElement(ordinal);
}

QDomElement XkListType::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    const XkEnumeration ordinal = XkElementOf<XkEnumeration>(element);
    QString text;
    if (int(ordinal) == XkElementCode::Indefinite)
        text = QStringLiteral("?");
    else if (!ordinal.IsSpecial())
        text = QString::number(int(ordinal));
    QDomElement node = document.createElement(QStringLiteral("element"));
    node.appendChild(document.createTextNode(text));
    return node;
}
