// XkSourceLocation and XkTokenPosMap.
#include "kernel/language/XkSourceLocation.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"

XkSourceLocation::XkSourceLocation(const QList<XkToken>& tokens)
{
    if (!tokens.isEmpty()) {
        m_From = tokens.first();
        m_To = tokens.last();
    }
}

void XkSourceLocation::ForgetObject(const XkNamedObject& object)
{
    for (XkToken* end : { &m_From, &m_To }) {
        if (end->ObjectPtr() == &object)
            end->MakeUnknown(object);
    }
}

void XkTokenPosMap::Fill(const XkTokenlist& tokens)
{
    Fill(tokens.Tokens(), tokens.Locale(), tokens.Context());
}

void XkTokenPosMap::Fill(const QList<XkToken>& tokens, const XkLocaleInfo* language, const XkNamedObject& object)
{
    int count = 0;
    for (const XkToken& token : tokens) {
        count += token.Space().Length();
        const int start = count;
        count
            += int(language ? token.AsTextWithoutSpace(*language, XkNameFormat::InputDefinitionFormat(), object).size()
                            : token.TokenText().size());
        Insert(token, start, count);
    }
}

void XkTokenPosMap::Insert(const XkToken& token, int start, int end)
{
    if (token.IsNull())
        return;
    auto found = m_Positions.find(token.Rep());
    if (found == m_Positions.end())
        m_Positions.insert(token.Rep(), qMakePair(start, end));
    else
        found.value() = qMakePair(-1, -1);
    m_Start = std::min(m_Start, start);
    m_End = std::max(m_End, end);
}

QPair<int, int> XkTokenPosMap::Position(const XkToken& from, const XkToken& to) const
{
    const QPair<int, int> none(-1, -1);
    const QPair<int, int> first = from.IsNull() ? none : m_Positions.value(from.Rep(), none);
    const QPair<int, int> last = to.IsNull() ? none : m_Positions.value(to.Rep(), none);
    return qMakePair(first.first < 0 ? m_Start : first.first, last.second < 0 ? m_End : last.second);
}
