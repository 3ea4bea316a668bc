// A reference to an entry of a document's gallery, as persistent objects
// store it.
#pragma once

#include <QDataStream>
#include <QtGlobal>

// A 32-bit word. When its top eight bits are zero, the low 16 bits index a
// gallery entry and bits 16 to 23 are flags; otherwise the gallery layer
// gives the word its meaning. Its data-stream form is the word.
class XkGalleryRef
{
public:
    constexpr XkGalleryRef(quint32 word = 0) noexcept
        : m_Word(word)
    { }

    constexpr quint32 Word() const noexcept { return m_Word; }
    void SetWord(quint32 word) noexcept { m_Word = word; }
    constexpr bool HasIndex() const noexcept { return m_Word <= 0xFFFFFF; }
    constexpr int Index() const noexcept { return static_cast<int>(m_Word & 0xFFFF); }

    friend bool operator==(XkGalleryRef a, XkGalleryRef b) noexcept { return a.m_Word == b.m_Word; }
    friend QDataStream& operator<<(QDataStream& stream, XkGalleryRef reference) { return stream << reference.m_Word; }
    friend QDataStream& operator>>(QDataStream& stream, XkGalleryRef& reference) { return stream >> reference.m_Word; }

private:
    quint32 m_Word;
};
