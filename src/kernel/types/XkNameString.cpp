// Name comparison: significant characters only, case-insensitive.
#include "kernel/types/XkNameString.h"

namespace {
constexpr char16_t c_SoftHyphen = 0x00AD;

// Advances past ignored characters; false at the end of the text.
bool SkipIgnored(const QString& text, qsizetype& position) noexcept
{
    const qsizetype length = text.size();
    while (position < length && XkNameString::Ignore(text[position]))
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
        const char16_t lowerA = a[positionA].toLower().unicode();
        const char16_t lowerB = b[positionB].toLower().unicode();
        if (lowerA != lowerB)
            return lowerA < lowerB ? -1 : 1;
        ++positionA;
        ++positionB;
    }
}
} // namespace

bool XkNameString::Ignore(QChar character) noexcept
{
    return character == QLatin1Char('_') || character.unicode() == c_SoftHyphen || character.isSpace();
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
