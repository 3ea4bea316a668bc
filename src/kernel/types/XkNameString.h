// XkNameString: the comparison of object names as users type them - letter
// case, white space, "_" and the soft hyphen do not matter.
#pragma once

#include <QChar>
#include <QString>
#include <cstddef>

// A name text whose comparison operators follow the name rules, so that an
// ordered map keyed by XkNameString finds a name however it is typed. The
// operations themselves are static and work on plain texts, so any text
// compares without wrapping.
class XkNameString
{
public:
    XkNameString() = default;
    XkNameString(QString text)
        : m_Text(std::move(text))
    { }

    const QString& Text() const noexcept { return m_Text; }

    friend bool operator==(const XkNameString& a, const XkNameString& b) noexcept { return Eq(a.m_Text, b.m_Text); }
    friend bool operator<(const XkNameString& a, const XkNameString& b) noexcept { return Lt(a.m_Text, b.m_Text); }
    friend bool operator>(const XkNameString& a, const XkNameString& b) noexcept { return Gt(a.m_Text, b.m_Text); }

    // "_", the soft hyphen U+00AD and white space (the ASCII controls tab to
    // carriage return, the space and the Unicode separators) are ignored.
    static bool Ignore(QChar character) noexcept;

    // Significant characters are compared lower-cased, one 16-bit unit at a
    // time; no collation, no folding of accents.
    static bool Eq(const QString& a, const QString& b) noexcept;
    static bool Lt(const QString& a, const QString& b) noexcept;
    static bool Gt(const QString& a, const QString& b) noexcept;

    // A hash of the significant characters lower-cased: equal names (Eq)
    // hash alike, whatever their case and ignored characters.
    static std::size_t Hash(const QString& text) noexcept;

    // The number of significant characters.
    static int Length(const QString& text) noexcept;
    // The shortest leading part of the text holding n significant characters
    // (ignored characters inside it included, those after it not).
    static QString Left(const QString& text, unsigned int n);

private:
    QString m_Text;
};
