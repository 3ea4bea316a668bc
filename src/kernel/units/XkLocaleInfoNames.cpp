// XkLocaleInfo: decoration and quoting of names and texts, and the token and bracket scanners of the editors.
#include "kernel/units/XkLocaleInfo.h"

namespace {

constexpr QChar c_Apostrophe = u'\'';
constexpr QChar c_DoubleQuote = u'"';
constexpr QChar c_Section = u'\u00A7';
constexpr QChar c_OpenPlaceholder = u'\u00AB';
constexpr QChar c_ClosePlaceholder = u'\u00BB';
constexpr QChar c_NameSoftHyphen = u'\u00AD';
constexpr QChar c_NoBreakSpace = u'\u00A0';
constexpr QChar c_PerMille = u'\u2030';
constexpr QChar c_LineFeed = u'\n';

// The character that closes a quoted run opened by c, or a null character
// when c opens none.
QChar QuoteCloser(QChar c)
{
    switch (c.unicode()) {
    case u'\'':
    case u'"':
    case u'\u00A7':
        return c;
    case u'\u00AB':
        return c_ClosePlaceholder;
    case u'\u2018':
    case u'\u201A':
        return QChar(u'\u2019');
    case u'\u201C':
    case u'\u201E':
        return QChar(u'\u201D');
    default:
        return QChar();
    }
}

QChar BracketCloser(QChar c)
{
    switch (c.unicode()) {
    case u'(':
        return QChar(u')');
    case u'[':
        return QChar(u']');
    case u'{':
        return QChar(u'}');
    default:
        return QChar();
    }
}

bool IsClosingSeparator(QChar c)
{
    return c == u')' || c == u']' || c == u'}' || c == c_ClosePlaceholder;
}

// Finds the innermost quotes or brackets around a position and collects the
// separators that close nothing or are never closed. Each Find... leaves the
// index on the last character it consumed.
class EnclosingFinder
{
public:
    EnclosingFinder(const QString& text, int position, int& open, int& close, QVector<int>& unmatched)
        : m_Text(text)
        , m_Length(int(text.size()))
        , m_Position(position)
        , m_Open(open)
        , m_Close(close)
        , m_Unmatched(unmatched)
    {
        m_Open = m_Close = -1;
    }

    bool Find()
    {
        for (m_Index = 0; m_Index < m_Length; ++m_Index) {
            const QChar c = m_Text[m_Index];
            if (const QChar closer = QuoteCloser(c); !closer.isNull())
                FindEnclosingQuote(closer, c == c_Section);
            else if (const QChar bracket = BracketCloser(c); !bracket.isNull())
                FindEnclosingPar(bracket);
            else if (IsClosingSeparator(c))
                m_Unmatched.append(m_Index);
        }
        return m_Open != -1 || m_Close != -1;
    }

private:
    void FindEnclosingQuote(QChar closer, bool spansLines)
    {
        const int start = m_Index;
        for (++m_Index; m_Index < m_Length; ++m_Index) {
            const QChar c = m_Text[m_Index];
            if (c == closer) {
                if (m_Index + 1 < m_Length && m_Text[m_Index + 1] == closer) {
                    ++m_Index;
                    continue;
                }
                Closed(start, m_Index);
                return;
            }
            if (c == c_LineFeed && !spansLines) {
                m_Unmatched.append(start);
                return;
            }
        }
        m_Unmatched.append(start);
    }

    void FindEnclosingPar(QChar closer)
    {
        const int start = m_Index;
        for (++m_Index; m_Index < m_Length; ++m_Index) {
            const QChar c = m_Text[m_Index];
            if (c == closer) {
                Closed(start, m_Index);
                return;
            }
            if (const QChar quoteCloser = QuoteCloser(c); !quoteCloser.isNull())
                FindEnclosingQuote(quoteCloser, c == c_Section);
            else if (const QChar bracket = BracketCloser(c); !bracket.isNull())
                FindEnclosingPar(bracket);
            else if (IsClosingSeparator(c))
                m_Unmatched.append(m_Index);
        }
        m_Unmatched.append(start);
    }

    void Closed(int start, int end)
    {
        // Inner runs close first, so the innermost pair around the position wins.
        if (m_Open == -1 && start <= m_Position && m_Position <= end + 1) {
            m_Open = start;
            m_Close = end + 1;
        }
    }

    const QString& m_Text;
    int m_Index = 0;
    const int m_Length;
    const int m_Position;
    int& m_Open;
    int& m_Close;
    QVector<int>& m_Unmatched;
};

} // namespace

bool XkLocaleInfo::ValidFirstInName(QChar c)
{
    return c.isLetter() || IsSingleCharacterName(c);
}

bool XkLocaleInfo::ValidFollowInName(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u'_' || c == c_NameSoftHyphen;
}

bool XkLocaleInfo::IsSign(QChar c)
{
    return c == u'+' || c == u'-';
}

bool XkLocaleInfo::IsSingleCharacterName(QChar c)
{
    return c.category() == QChar::Symbol_Currency || c == u'%' || c == c_PerMille;
}

bool XkLocaleInfo::IsExpChar(QChar c)
{
    return c == u'E' || c == u'e';
}

bool XkLocaleInfo::MustDecorateName(const QString& name, bool checkReference) const
{
    if (name.isEmpty())
        return true;
    if (name.size() == 1 && IsSingleCharacterName(name[0]))
        return false;
    if (!name[0].isLetter())
        return true;
    for (qsizetype index = 1; index < name.size(); ++index) {
        if (!ValidFollowInName(name[index]))
            return true;
    }
    return checkReference && LooksLikeCellReference(name);
}

QString XkLocaleInfo::DecorateName(const QString& name, bool checkReference) const
{
    return MustDecorateName(name, checkReference) ? AddQuotes(name, c_Apostrophe, c_Apostrophe) : name;
}

bool XkLocaleInfo::MustDecorateLeftHandName(const QString& name) const
{
    if (name.isEmpty())
        return false;
    if (name.size() == 1 && IsSingleCharacterName(name[0]))
        return false;
    if (!name[0].isLetter())
        return true;
    for (qsizetype index = 1; index < name.size(); ++index) {
        const QChar c = name[index];
        if (!ValidFollowInName(c) && c != u' ' && c != c_NoBreakSpace)
            return true;
    }
    return false;
}

QString XkLocaleInfo::DecorateLeftHandName(const QString& name) const
{
    return MustDecorateLeftHandName(name) ? AddQuotes(name, c_Apostrophe, c_Apostrophe) : name;
}

QString XkLocaleInfo::AddQuotes(const QString& text, QChar open, QChar close)
{
    QString quoted;
    quoted.reserve(text.size() + 4);
    quoted += open;
    for (QChar c : text) {
        quoted += c;
        if (c == close)
            quoted += c;
    }
    quoted += close;
    return quoted;
}

QString XkLocaleInfo::QuoteString(const QString& text)
{
    if (text.contains(c_LineFeed))
        return AddQuotes(text, c_Section, c_Section);
    return AddQuotes(text, c_DoubleQuote, c_DoubleQuote);
}

QString XkLocaleInfo::QuotePlaceholder(const QString& text)
{
    return AddQuotes(text, c_OpenPlaceholder, c_ClosePlaceholder);
}

bool XkLocaleInfo::NextQuotedToken(const QString& text, QChar open, QChar close, QPair<int, int>& run)
{
    const int length = int(text.size());
    int index = qMax(run.second, 0);
    while (index < length && text[index] != open)
        ++index;
    if (index >= length) {
        run.second = length;
        return false;
    }
    run.first = index;
    for (++index; index < length; ++index) {
        if (text[index] != close)
            continue;
        if (index + 1 < length && text[index + 1] == close) {
            ++index;
            continue;
        }
        run.second = index + 1;
        return true;
    }
    run.second = length;
    return true;
}

void XkLocaleInfo::ExpandPosToToken(const QString& text, QPair<int, int>& selection) const
{
    enum State
    {
        Between,
        Quoted,
        IntegerPart,
        Fraction,
        ExponentLetter,
        ExponentDigits,
        Name
    };
    State state = Between;
    QChar closer;
    bool spansLines = false;
    int start = -1;
    int end = -1;
    const int length = int(text.size());

    // Called whenever a token is complete; true when the selection's end is
    // covered and the scan can stop.
    auto tokenDone = [&]() {
        if (start <= selection.first && selection.first < end)
            selection.first = start;
        if (start <= selection.second && selection.second <= end) {
            selection.second = end;
            return true;
        }
        return false;
    };

    for (int index = 0; index <= length; ++index) {
        const QChar c = index < length ? text[index] : QChar();
        const QChar next = index + 1 < length ? text[index + 1] : QChar();
        switch (state) {
        case Between:
            break;
        case Quoted:
            if (c.isNull())
                return; // An open quoted token at the end is not taken.
            if (c == closer) {
                if (next == closer) {
                    ++index;
                    continue;
                }
                end = index + 1;
                state = Between;
                if (tokenDone())
                    return;
            } else if (c == c_LineFeed && !spansLines) {
                end = index + 1;
                state = Between;
                if (tokenDone())
                    return;
            }
            continue;
        case IntegerPart:
            if (c.isNumber())
                continue;
            if (c == m_DecimalSep || (c == u'.' && next.isNumber())) {
                state = Fraction;
                continue;
            }
            if (IsExpChar(c)) {
                state = ExponentLetter;
                continue;
            }
            break;
        case Fraction:
            if (c.isNumber())
                continue;
            if (IsExpChar(c)) {
                state = ExponentLetter;
                continue;
            }
            break;
        case ExponentLetter:
            if (IsSign(c)) {
                state = ExponentDigits;
                continue;
            }
            if (c.isNumber())
                continue;
            break;
        case ExponentDigits:
            if (c.isNumber())
                continue;
            break;
        case Name:
            if (c.isLetter() || c.isDigit() || c == u'_' || c == c_NoBreakSpace)
                continue;
            break;
        }
        // A number or name ends before c, which is scanned again between tokens.
        if (state != Between) {
            end = index;
            state = Between;
            if (tokenDone())
                return;
        }
        if (c.isNull()) {
            tokenDone();
            return;
        }
        if (c <= u' ')
            continue;
        start = index;
        if (const QChar quoteCloser = QuoteCloser(c); !quoteCloser.isNull()) {
            closer = quoteCloser;
            spansLines = c == c_Section;
            state = Quoted;
        } else if (c.isNumber()) {
            state = IntegerPart;
        } else if (c.isLetter() || c.isDigit()) {
            state = Name;
        } else {
            end = index + 1;
            if (tokenDone())
                return;
        }
    }
}

bool XkLocaleInfo::EnclosingSeparators(
    const QString& text, int position, int& open, int& close, QVector<int>& unmatched) const
{
    EnclosingFinder finder(text, position, open, close, unmatched);
    return finder.Find();
}

bool XkLocaleInfo::LooksLikeCellReference(const QString& text) const
{
    const int length = int(text.size());
    auto digitsFrom = [&](int index) {
        while (index < length && text[index] >= u'0' && text[index] <= u'9')
            ++index;
        return index;
    };
    // A1: one to three column letters, then the row number.
    int letters = 0;
    while (letters < length && letters < 4 && text[letters].toUpper() >= u'A' && text[letters].toUpper() <= u'Z')
        ++letters;
    if (letters >= 1 && letters <= 3 && letters < length && digitsFrom(letters) == length)
        return true;
    // R1C1 with this language's row and column letters; either number may be
    // left out (a reference relative to the current cell).
    if (length < 2 || text[0].toUpper() != m_RowLetter.toUpper())
        return false;
    const int column = digitsFrom(1);
    if (column >= length || text[column].toUpper() != m_ColumnLetter.toUpper())
        return false;
    return digitsFrom(column + 1) == length;
}
