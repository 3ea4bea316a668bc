// XkToken: one token of definition text, and the packed white space before it.
#pragma once

#include <QString>
#include <QtGlobal>

class XkNamedObject;

class XkToken
{
public:
    // The white space written before a token: bits 0-7 spaces, 8-15 line
    // breaks, 16-23 tabs. Line breaks come first, then tabs, then spaces.
    class WhiteSpaceAndAttrib
    {
    public:
        constexpr WhiteSpaceAndAttrib() = default;
        constexpr explicit WhiteSpaceAndAttrib(quint32 word)
            : m_Word(word)
        { }

        constexpr quint32 Word() const { return m_Word; }
        constexpr int Spaces() const { return int(m_Word & 0xFF); }
        constexpr int Lines() const { return int((m_Word >> 8) & 0xFF); }
        constexpr int Tabs() const { return int((m_Word >> 16) & 0xFF); }
        QString Text() const
        {
            return QString(Lines(), QLatin1Char('\n')) + QString(Tabs(), QLatin1Char('\t'))
                + QString(Spaces(), QLatin1Char(' '));
        }
        constexpr bool operator==(const WhiteSpaceAndAttrib& other) const { return m_Word == other.m_Word; }

        static const WhiteSpaceAndAttrib& NoSpace()
        {
            static constexpr WhiteSpaceAndAttrib preset(0);
            return preset;
        }
        static const WhiteSpaceAndAttrib& OneSpace()
        {
            static constexpr WhiteSpaceAndAttrib preset(1);
            return preset;
        }
        static const WhiteSpaceAndAttrib& OneLine()
        {
            static constexpr WhiteSpaceAndAttrib preset(0x100);
            return preset;
        }
        static const WhiteSpaceAndAttrib& OneTab()
        {
            static constexpr WhiteSpaceAndAttrib preset(0x10000);
            return preset;
        }

    private:
        quint32 m_Word = 0;
    };

    enum Kind
    {
        Word, // a reserved word, punctuation or predefined name: its text
        Number, // a number literal, formatted when appended
        Text, // a text literal
        Object, // a reference to a named object, written by its name
    };

    XkToken(const WhiteSpaceAndAttrib& space, Kind kind, QString text, const XkNamedObject* object = nullptr)
        : m_Space(space)
        , m_Kind(kind)
        , m_Text(std::move(text))
        , m_Object(object)
    { }

    const WhiteSpaceAndAttrib& Space() const { return m_Space; }
    Kind TokenKind() const { return m_Kind; }
    // The token's own text; for an object reference the name it was
    // appended with.
    const QString& TokenText() const { return m_Text; }
    // The named object a reference token refers to, else null.
    const XkNamedObject* ObjectPtr() const { return m_Object; }

private:
    WhiteSpaceAndAttrib m_Space;
    Kind m_Kind;
    QString m_Text;
    const XkNamedObject* m_Object;
};
