// XkValueElements: an ordered list of elements, above all the key tuple that
// addresses one position of a sparse array, with its order and its text,
// token and XML forms.
#pragma once

#include "kernel/language/XkToken.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/values/XkValueElement.h"

#include <QString>
#include <QVector>

class QDomDocument;
class QDomElement;
class XkDimensions;
class XkLocaleInfo;
class XkNamedObject;
class XkTokenlist;
class XkType;

// A plain value class; copies share their storage until one is changed.
// Positions may be cleared (null); a tuple is fully set before it is
// compared, shown, written or turned into tokens.
class XkValueElements
{
public:
    XkValueElements() = default;
    // A tuple of the given length, every position cleared.
    explicit XkValueElements(int length);
    // Every child named "element" of the XML element, read by the type.
    XkValueElements(const QDomElement& element, const XkType& type);

    int Count() const { return int(m_Elements.size()); }
    const XkValueElement& At(int index) const { return m_Elements.at(index); }
    const QVector<XkValueElement>& Elements() const { return m_Elements; }

    // Position i becomes the scalar value's element; a null value clears it.
    void Set(unsigned int index, const XkValue& value);
    // Position i becomes a new text element.
    void Set(unsigned int index, const QString& text);
    // Position i shares the element itself (a null element clears it): keys
    // taken from other tuples or from used-key sets go in without a value.
    void Set(unsigned int index, const XkValueElement& element);
    // Appends the (non-null) scalar value's element.
    void Append(const XkValue& value);

    // The same length and equal elements at every position.
    bool operator==(const XkValueElements& other) const;
    bool operator!=(const XkValueElements& other) const { return !(*this == other); }
    // The key order: by length first, then position by position by the
    // element order.
    bool operator<(const XkValueElements& other) const;
    // The same length and elements of the same family at every position, so
    // that the two tuples can be ordered against each other.
    bool Comparable(const XkValueElements& other) const;

    // The keys as text, position i shown as a value of the type of dimension
    // i, separated by the language's list separator.
    QString Text(const XkLocaleInfo& locale, XkNameFormat nameFormat, const XkNamedObject& context,
        const XkDimensions& dimensions) const;
    // An element named tagName with one child "element" per position.
    QDomElement AsDomElement(QDomDocument& document, const XkType& type, const QString& tagName) const;
    // The keys as tokens, position i belonging to the i-th sparse dimension.
    void GetTokensDeep(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkDimensions& dimensions) const;

private:
    QVector<XkValueElement> m_Elements;
};
