// XkSourceLocation: the first and last token of a stretch of a definition;
// XkTokenPosMap: the character range of such a stretch in a written text.
#pragma once

#include "kernel/language/XkToken.h"

#include <QHash>
#include <QList>
#include <QPair>

class XkLocaleInfo;
class XkNamedObject;
class XkTokenlist;

// Errors point into a definition by tokens rather than character offsets,
// which change with renames and with the language the text is shown in.
// Copies share the token representations.
class XkSourceLocation
{
public:
    // Covers nothing: two null tokens.
    XkSourceLocation() { }
    XkSourceLocation(const XkToken& from, const XkToken& to)
        : m_From(from)
        , m_To(to)
    { }
    XkSourceLocation(const XkToken* from, const XkToken* to)
        : m_From(from ? *from : XkToken())
        , m_To(to ? *to : XkToken())
    { }
    explicit XkSourceLocation(const XkToken& token)
        : m_From(token)
        , m_To(token)
    { }
    // The first and the last token of a sequence; null tokens for an empty
    // one.
    explicit XkSourceLocation(const QList<XkToken>& tokens);

    const XkToken& From() const { return m_From; }
    const XkToken& To() const { return m_To; }
    bool IsNull() const { return m_From.IsNull() && m_To.IsNull(); }
    // An end naming the object, which is about to be destroyed, becomes an
    // unknown name with its names, so that the location never reaches it.
    void ForgetObject(const XkNamedObject& object);

private:
    XkToken m_From;
    XkToken m_To;
};

// Start and end offset of every token of a written text. A token met more
// than once maps to (-1, -1): it cannot tell which place is meant.
class XkTokenPosMap
{
public:
    XkTokenPosMap() = default;
    explicit XkTokenPosMap(const XkTokenlist& tokens) { Fill(tokens); }

    // Walks the tokens in order with a running character count: white space
    // counts one character per space, line break and tab; a token's text is
    // its input form seen from the list's object.
    void Fill(const XkTokenlist& tokens);
    void Fill(const QList<XkToken>& tokens, const XkLocaleInfo* language, const XkNamedObject& object);
    void Insert(const XkToken& token, int start, int end);

    // The range from the start of from to the end of to; the map's start or
    // end stands in for a token that is missing or met more than once.
    QPair<int, int> Position(const XkToken& from, const XkToken& to) const;
    QPair<int, int> Position(const XkSourceLocation& location) const
    {
        return Position(location.From(), location.To());
    }

    int Start() const { return m_Start; }
    int End() const { return m_End; }

private:
    // Keyed by representation: copies of one token are one key. Keys compare
    // by identity, never by token content, so two equal literals at two
    // places stay apart.
    QHash<const XkToken::RToken*, QPair<int, int>> m_Positions;
    int m_Start = 0;
    int m_End = 0;
};
