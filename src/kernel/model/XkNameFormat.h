// XkNameFormat: one packed word of settings for how names and values are written.
#pragma once

#include <QtGlobal>

// Bits 0-3 language prefix, 4-7 path, 8-11 short form (three-valued codes),
// 12-15 scope type, 16 plural, 17 definition use, 18 quoting (the text is
// parsed again: the input formats), 19 special values omit their type cast,
// 20 relative path.
class XkNameFormat
{
public:
    static constexpr quint32 c_DefinitionUse = 0x20000;
    static constexpr quint32 c_Input = 0x40000;
    static constexpr quint32 c_OmitSpecialCast = 0x80000;

    constexpr XkNameFormat() = default;
    constexpr explicit XkNameFormat(quint32 word)
        : m_Word(word)
    { }

    constexpr quint32 Word() const { return m_Word; }
    constexpr bool IsInputFormat() const { return (m_Word & c_Input) != 0; }
    constexpr bool OmitsSpecialCast() const { return (m_Word & c_OmitSpecialCast) != 0; }
    void SetOmitSpecialCast(bool on) { m_Word = on ? (m_Word | c_OmitSpecialCast) : (m_Word & ~c_OmitSpecialCast); }

    constexpr bool operator==(const XkNameFormat& other) const { return m_Word == other.m_Word; }

    // Shared presets, constant for the life of the process.
    static const XkNameFormat& InputDefinitionFormat();
    static const XkNameFormat& DisplayDefinitionFormat();
    static const XkNameFormat& DisplayValueFormat();
    static const XkNameFormat& InputValueFormat();
    static const XkNameFormat& NameFormat();

private:
    quint32 m_Word = 0;
};

inline const XkNameFormat& XkNameFormat::InputDefinitionFormat()
{
    static const XkNameFormat format(0x60222);
    return format;
}

inline const XkNameFormat& XkNameFormat::DisplayDefinitionFormat()
{
    static const XkNameFormat format(0x20200);
    return format;
}

inline const XkNameFormat& XkNameFormat::DisplayValueFormat()
{
    static const XkNameFormat format(0x200);
    return format;
}

inline const XkNameFormat& XkNameFormat::InputValueFormat()
{
    static const XkNameFormat format(0x40222);
    return format;
}

inline const XkNameFormat& XkNameFormat::NameFormat()
{
    static const XkNameFormat format(0x222);
    return format;
}
