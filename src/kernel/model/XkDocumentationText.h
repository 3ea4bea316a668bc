// The plain text of a documentation text: what the equations text writes
// and reads of a description, note or scenario description.
#pragma once

#include <QString>

class XkTextDocument;

// The document's text without its markup: paragraphs and line breaks become
// line feeds, character entities their characters.
QString XkDocumentationPlainText(const XkTextDocument& document);
// Replaces the document's whole content by the plain text (line feeds
// become line breaks).
void XkSetDocumentationPlainText(XkTextDocument& document, const QString& text);
