// XkTokenDefinition: a definition that keeps the tokens of its text - the
// definition of the kinds whose text is read as written (units, components)
// until they compile it themselves.
#pragma once

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"

class XkTokenDefinition : public XkDefinition
{
public:
    explicit XkTokenDefinition(XkNamedObject& owner)
        : XkDefinition(owner)
        , m_Tokens(*this)
    { }
    ~XkTokenDefinition() override;

    void SetTokens(const XkTokens& tokens) override;
    const XkTokens& GetTokens() const override { return m_Tokens; }
    bool HasTokens() const override { return true; }
    // The text waits as one unparsed token until the model's parsing pass.
    void SetUnparsedText(const QString& text, const XkLocaleInfo& language) override;

private:
    XkTokens m_Tokens;
};
