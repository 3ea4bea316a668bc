// The bit vector's set operations.
#include "foundation/XkBitvector.h"

#include "foundation/XkException.h"

namespace {
constexpr unsigned int c_WordBits = 64;
constexpr XkBitvector::Word c_AllOnes = ~XkBitvector::Word(0);
} // namespace

XkBitvector::Ref::operator bool() const
{
    return static_cast<const XkBitvector&>(m_Vector)[m_Index];
}

XkBitvector::Ref& XkBitvector::Ref::operator=(bool value)
{
    Word mask = 0;
    Word& word = Access(m_Vector.m_Words, m_Index, mask);
    if (value)
        word |= mask;
    else
        word &= ~mask;
    return *this;
}

XkBitvector::Word& XkBitvector::Ref::Access(QVector<Word>& words, unsigned int index, Word& mask)
{
    mask = Word(1) << (index % c_WordBits);
    return words[index / c_WordBits];
}

const XkBitvector::Word& XkBitvector::ConstRef::Access(const QVector<Word>& words, unsigned int index, Word& mask)
{
    mask = Word(1) << (index % c_WordBits);
    return words[index / c_WordBits];
}

XkBitvector::XkBitvector(unsigned int length)
    : m_Words((length + c_WordBits - 1) / c_WordBits, Word(0))
    , m_Length(length)
{
    if (const unsigned int tailBits = length % c_WordBits)
        m_TailMask = (Word(1) << tailBits) - 1;
}

XkBitvector::operator bool() const
{
    for (Word word : m_Words) {
        if (word)
            return true;
    }
    return false;
}

bool XkBitvector::operator[](unsigned int index) const
{
    Word mask = 0;
    return (ConstRef::Access(m_Words, index, mask) & mask) != 0;
}

int XkBitvector::Compare(const XkBitvector& other, bool& comparable) const
{
    CheckSameLength(other);
    Word onlyHere = 0;
    Word onlyThere = 0;
    for (qsizetype index = 0; index < m_Words.size(); ++index) {
        onlyHere |= m_Words[index] & ~other.m_Words[index];
        onlyThere |= other.m_Words[index] & ~m_Words[index];
    }
    if (onlyHere && onlyThere) {
        comparable = false;
        return 0;
    }
    comparable = true;
    return onlyHere ? 1 : (onlyThere ? -1 : 0);
}

bool XkBitvector::operator<=(const XkBitvector& other) const
{
    CheckSameLength(other);
    for (qsizetype index = 0; index < m_Words.size(); ++index) {
        if (other.m_Words[index] & ~m_Words[index])
            return false;
    }
    return true;
}

bool XkBitvector::operator==(const XkBitvector& other) const
{
    return m_Words == other.m_Words;
}

// "All set" is tested against the tail mask rather than by setting the tail
// bits for the test: the words may be shared with copies on other threads.
bool XkBitvector::operator==(bool value) const
{
    if (!value)
        return !bool(*this);
    const qsizetype count = m_Words.size();
    for (qsizetype index = 0; index + 1 < count; ++index) {
        if (m_Words[index] != c_AllOnes)
            return false;
    }
    return count == 0 || m_Words[count - 1] == m_TailMask;
}

XkBitvector& XkBitvector::operator=(bool value)
{
    m_Words.fill(value ? c_AllOnes : Word(0));
    ClearTail();
    return *this;
}

XkBitvector& XkBitvector::operator^=(bool value)
{
    if (value) {
        for (Word& word : m_Words)
            word = ~word;
        ClearTail();
    }
    return *this;
}

XkBitvector& XkBitvector::operator&=(const XkBitvector& other)
{
    CheckSameLength(other);
    for (qsizetype index = 0; index < m_Words.size(); ++index)
        m_Words[index] &= other.m_Words[index];
    return *this;
}

XkBitvector& XkBitvector::operator|=(const XkBitvector& other)
{
    CheckSameLength(other);
    for (qsizetype index = 0; index < m_Words.size(); ++index)
        m_Words[index] |= other.m_Words[index];
    return *this;
}

XkBitvector& XkBitvector::operator^=(const XkBitvector& other)
{
    CheckSameLength(other);
    for (qsizetype index = 0; index < m_Words.size(); ++index)
        m_Words[index] ^= other.m_Words[index];
    ClearTail();
    return *this;
}

XkBitvector& XkBitvector::operator-=(const XkBitvector& other)
{
    CheckSameLength(other);
    for (qsizetype index = 0; index < m_Words.size(); ++index)
        m_Words[index] &= ~other.m_Words[index];
    return *this;
}

void XkBitvector::ClearTail()
{
    if (!m_Words.isEmpty())
        m_Words.last() &= m_TailMask;
}

// Reading the other vector's words past its end would be undefined.
void XkBitvector::CheckSameLength(const XkBitvector& other) const
{
    XK_ASSERT(m_Words.size() == other.m_Words.size());
}
