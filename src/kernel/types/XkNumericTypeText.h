// The element-XML text of numbers shared by the numeric types: one value as
// the text of an element named "element", the special values as "+?", "-?",
// "?" and the empty text.
#pragma once

#include "foundation/XkSimpleType.h"

#include <QString>

class QDomDocument;
class QDomElement;

namespace XkNumericTypeText {
// A new element named "element" whose only child is a text node.
QDomElement ElementNode(QDomDocument& document, const QString& text);
// The text of the element's first child, trimmed; empty when the first
// child is no text.
QString ElementText(const QDomElement& element);

// A real in the shortest form that reads back as the same double; plus and
// minus infinity as "+?" and "-?", an empty-coded real as the empty text,
// any other NaN as "?".
QString RealElementText(XkReal x);
// The inverse of RealElementText, with a number read in a unit's terms
// stored as scale * y + offset; text that is neither a number nor a special
// form reads as indefinite.
XkReal ReadRealElementText(const QString& text, double scale = 1.0, double offset = 0.0);

// A finite integer in decimal; the infinities as "+?" and "-?", empty as the
// empty text, indefinite (and the invalid code) as "?".
QString IntegerElementText(XkInteger n);
// The inverse of IntegerElementText. A number beyond the finite range
// saturates to the infinity of its sign, so no text reads as a special code
// that it does not name; anything else reads as indefinite.
XkInteger ReadIntegerElementText(const QString& text);
} // namespace XkNumericTypeText
