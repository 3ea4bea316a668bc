// Key tuples: setting positions, the key order, and the text, token and XML
// forms.
#include "kernel/values/XkValueElements.h"

#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkDimensions.h"

#include <QDomDocument>
#include <QDomElement>

XkValueElements::XkValueElements(int length)
    : m_Elements(length)
{ }

XkValueElements::XkValueElements(const QDomElement& element, const XkType& type)
{
    const QString tag = QStringLiteral("element");
    for (QDomElement key = element.firstChildElement(tag); !key.isNull(); key = key.nextSiblingElement(tag))
        m_Elements.append(type.CreateElement(key));
}

void XkValueElements::Set(unsigned int index, const XkValue& value)
{
    m_Elements[qsizetype(index)] = value.IsNull() ? XkValueElement() : value->ValueElement();
}

void XkValueElements::Set(unsigned int index, const QString& text)
{
    m_Elements[qsizetype(index)] = XkValueElement(new XkElement<QString>(text));
}

void XkValueElements::Set(unsigned int index, const XkValueElement& element)
{
    m_Elements[qsizetype(index)] = element;
}

void XkValueElements::Append(const XkValue& value)
{
    m_Elements.append(value->ValueElement());
}

bool XkValueElements::operator==(const XkValueElements& other) const
{
    if (m_Elements.size() != other.m_Elements.size())
        return false;
    for (qsizetype i = m_Elements.size(); i-- > 0;) {
        if (!(*m_Elements.at(i) == *other.m_Elements.at(i)))
            return false;
    }
    return true;
}

bool XkValueElements::operator<(const XkValueElements& other) const
{
    if (m_Elements.size() != other.m_Elements.size())
        return m_Elements.size() < other.m_Elements.size();
    for (qsizetype i = 0; i < m_Elements.size(); ++i) {
        const XkValue::RElement& mine = *m_Elements.at(i);
        const XkValue::RElement& theirs = *other.m_Elements.at(i);
        if (mine < theirs)
            return true;
        if (theirs < mine)
            return false;
    }
    return false;
}

bool XkValueElements::Comparable(const XkValueElements& other) const
{
    if (m_Elements.size() != other.m_Elements.size())
        return false;
    for (qsizetype i = m_Elements.size(); i-- > 0;) {
        if (m_Elements.at(i)->Family() != other.m_Elements.at(i)->Family())
            return false;
    }
    return true;
}

QString XkValueElements::Text(const XkLocaleInfo& locale, XkNameFormat nameFormat, const XkNamedObject& context,
    const XkDimensions& dimensions) const
{
    QString text;
    for (qsizetype i = 0; i < m_Elements.size(); ++i) {
        if (i > 0)
            text += locale.FormatKeyword(XkKeyword::ListSep, nameFormat, context);
        XK_ASSERT(i < dimensions.Count());
        const XkValue key = m_Elements.at(i)->Value(dimensions->At(int(i)).Type());
        text += key.Text(locale, nameFormat, locale.NumberTemplate(), context);
    }
    return text;
}

QDomElement XkValueElements::AsDomElement(QDomDocument& document, const XkType& type, const QString& tagName) const
{
    QDomElement element = document.createElement(tagName);
    for (const XkValueElement& key : m_Elements)
        element.appendChild(type.AsDomElement(document, key));
    return element;
}

void XkValueElements::GetTokensDeep(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkDimensions& dimensions) const
{
    // The positions of the sparse dimensions, in ascending order.
    QVector<int> sparse;
    for (int d = 0; d < dimensions.Count(); ++d) {
        if (dimensions->At(d).IsSparse())
            sparse.append(d);
    }
    for (qsizetype i = 0; i < m_Elements.size(); ++i) {
        if (i > 0)
            tokens.AddListSep(XkToken::WhiteSpaceAndAttrib::NoSpace());
        XK_ASSERT(i < sparse.size());
        const XkType& keyType = dimensions->At(sparse.at(i)).Type();
        const XkValue key = m_Elements.at(i)->Value(keyType);
        key->GetTokensDeep(tokens, i == 0 ? space : XkToken::WhiteSpaceAndAttrib::OneSpace());
    }
}
