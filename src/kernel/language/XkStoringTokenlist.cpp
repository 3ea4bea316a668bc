#include "kernel/language/XkStoringTokenlist.h"

#include "kernel/language/XkSerializedText.h"

#include <QIODevice>

XkSerializingTokenlist::XkSerializingTokenlist(const XkNamedObject& context)
    : XkTokenlist(context, true, true)
{ }

void XkSerializingTokenlist::Add(const XkToken& token)
{
    if (token.Type() == XkToken::EndToken) {
        m_WaitingEnd = token;
        return;
    }
    AddToList(token, Level());
}

XkToken XkSerializingTokenlist::AddToList(XkToken token, int)
{
    Append(token);
    return token;
}

void XkSerializingTokenlist::Finalize()
{
    if (m_WaitingEnd.IsNull())
        return;
    AddToList(m_WaitingEnd, Level());
    m_WaitingEnd = XkToken();
}

void XkSerializingTokenlist::Clear()
{
    XkTokenlist::Clear();
    m_WaitingEnd = XkToken();
}

XkStoringTokenlist::XkStoringTokenlist(const XkNamedObject& context, QIODevice& device)
    : XkSerializingTokenlist(context)
    , m_Device(&device)
{ }

void XkStoringTokenlist::Add(const XkToken& token)
{
    AddToList(token, Level());
}

XkToken XkStoringTokenlist::AddToList(XkToken token, int)
{
    if (const XkToken::RToken* rep = token.Rep())
        XkSerializedText::Serialize(*m_Device, *rep, token.Space(), &Context());
    return token;
}
