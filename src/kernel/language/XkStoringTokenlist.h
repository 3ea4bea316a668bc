// XkSerializingTokenlist and XkStoringTokenlist: token lists for the stored
// form of definitions. A serialising list keeps the tokens exactly as added,
// without indentation; a storing list keeps nothing and streams every token
// as a serialised record to a device, so storing a large model builds no
// token list per definition. Stored definitions always carry every element.
#pragma once

#include "kernel/language/XkTokenlist.h"

class QIODevice;

class XkSerializingTokenlist : public XkTokenlist
{
public:
    explicit XkSerializingTokenlist(const XkNamedObject& context);

    // Tokens go in as they are; an end token waits for Finalize.
    void Add(const XkToken& token) override;
    XkToken AddToList(XkToken token, int level) override;
    // Appends the waiting end token, if any; never makes a new one.
    void Finalize() override;
    void Clear() override;

private:
    XkToken m_WaitingEnd;
};

class XkStoringTokenlist : public XkSerializingTokenlist
{
public:
    XkStoringTokenlist(const XkNamedObject& context, QIODevice& device);

    // Every token, end tokens included, is written at once.
    void Add(const XkToken& token) override;
    XkToken AddToList(XkToken token, int level) override;
    void Finalize() override { }
    XkLogical UseElementPlaceholder() const override { return XkLogical(false); }
    void AddElementPlaceholder(bool, unsigned int) override { }

private:
    QIODevice* m_Device;
};
