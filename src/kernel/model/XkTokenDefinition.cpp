// XkTokenDefinition: keeping, resolving and releasing the tokens.
#include "kernel/model/XkTokenDefinition.h"

XkTokenDefinition::~XkTokenDefinition()
{
    // The terms of the tokens leave their objects before the definition's
    // own teardown.
    m_Tokens = XkTokens();
}

void XkTokenDefinition::SetTokens(const XkTokens& tokens)
{
    m_Tokens = tokens;
    ResolveTokens();
}

void XkTokenDefinition::SetUnparsedText(const QString& text, const XkLocaleInfo& language)
{
    m_Tokens = XkTokens(*this);
    m_Tokens.Append(XkToken(text, language));
}
