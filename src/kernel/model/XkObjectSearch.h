// XkObjectSearch: helpers of the object searches (the search members
// themselves belong to XkNamedObject and XkSymbolTable).
#pragma once

#include <QString>

// The text without the characters name comparison ignores (white space, "_"
// and the soft hyphen); the others keep their order.
QString XkStripIgnoreInName(const QString& text);
