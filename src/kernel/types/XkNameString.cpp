// Name comparison: significant characters only, case-insensitive.
#include "kernel/types/XkNameString.h"

namespace {
constexpr char16_t c_SoftHyphen = 0x00AD;

// The rule of XkNameString::Ignore with ASCII answered inline: names are
// mostly ASCII, and every lookup walks them.
bool NameStringIgnore(char16_t unit) noexcept
{
    if (unit < 0x80)
        return unit == u'_' || unit == u' ' || (unit >= 0x09 && unit <= 0x0D);
    return unit == c_SoftHyphen || QChar(unit).isSpace();
}

// A unit lower-cased as QChar::toLower does, ASCII inline.
char16_t NameStringLower(char16_t unit) noexcept
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
    return QChar(unit).toLower().unicode();
}

// Advances past ignored characters; false at the end of the text.
bool SkipIgnored(const QString& text, qsizetype& position) noexcept
{
    const qsizetype length = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    while (position < length && NameStringIgnore(units[position]))
        ++position;
    return position < length;
}

// The walk shared by Lt, Gt and Eq: negative when a orders first, positive
// when b does, 0 when the names are equal.
int Compare(const QString& a, const QString& b) noexcept
{
    qsizetype positionA = 0;
    qsizetype positionB = 0;
    for (;;) {
        const bool moreA = SkipIgnored(a, positionA);
        const bool moreB = SkipIgnored(b, positionB);
        if (!moreA || !moreB)
            return int(moreA) - int(moreB);
        const char16_t lowerA = NameStringLower(a[positionA].unicode());
        const char16_t lowerB = NameStringLower(b[positionB].unicode());
        if (lowerA != lowerB)
            return lowerA < lowerB ? -1 : 1;
        ++positionA;
        ++positionB;
    }
}
} // namespace

bool XkNameString::Ignore(QChar character) noexcept
{
    return NameStringIgnore(character.unicode());
}

std::size_t XkNameString::Hash(const QString& text) noexcept
{
    // FNV-1a over the significant units, lower-cased.
    std::size_t hash = 14695981039346656037ull;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t unit = units[i];
        if (NameStringIgnore(unit))
            continue;
        hash = (hash ^ NameStringLower(unit)) * 1099511628211ull;
    }
    return hash;
}

bool XkNameString::Eq(const QString& a, const QString& b) noexcept
{
    return Compare(a, b) == 0;
}

bool XkNameString::Lt(const QString& a, const QString& b) noexcept
{
    return Compare(a, b) < 0;
}

bool XkNameString::Gt(const QString& a, const QString& b) noexcept
{
    return Compare(a, b) > 0;
}

int XkNameString::Length(const QString& text) noexcept
{
    int count = 0;
    for (const QChar character : text) {
        if (!Ignore(character))
            ++count;
    }
    return count;
}

QString XkNameString::Left(const QString& text, unsigned int n)
{
    const qsizetype wanted = std::min<qsizetype>(n, text.size());
    if (wanted == 0)
        return QString();
    qsizetype counted = 0;
    qsizetype position = 0;
    while (position < text.size()) {
        if (!Ignore(text[position]) && ++counted == wanted)
            return text.left(position + 1);
        ++position;
    }
    return text;
}
