// A fixed-length set of bits with set operations and containment tests.
#pragma once

#include <QVector>
#include <cstdint>

// Bit i is bit (i mod 64) of word i / 64. Copies share their words until one
// of them changes. The bits of the last word beyond the length are always 0.
// Operations with a second vector expect both to have the same length.
class XkBitvector
{
public:
    using Word = uint64_t;

    // Reads and writes one bit; the index is not tested.
    class Ref
    {
    public:
        Ref(XkBitvector& vector, unsigned int index)
            : m_Vector(vector)
            , m_Index(index)
        { }
        operator bool() const;
        Ref& operator=(bool value);
        Ref& operator=(const Ref& other) { return *this = bool(other); }

        // The word holding bit index (after making the words unshared) and,
        // in mask, the bit's mask within it.
        static Word& Access(QVector<Word>& words, unsigned int index, Word& mask);

    private:
        XkBitvector& m_Vector;
        unsigned int m_Index;
    };

    class ConstRef
    {
    public:
        static const Word& Access(const QVector<Word>& words, unsigned int index, Word& mask);
    };

    explicit XkBitvector(unsigned int length = 0);

    unsigned int Length() const { return m_Length; }
    const QVector<Word>& Words() const { return m_Words; }

    // Whether any bit is set.
    explicit operator bool() const;

    bool operator[](unsigned int index) const;
    Ref operator[](unsigned int index) { return Ref(*this, index); }

    // 1 when this vector is a proper superset of other, -1 a proper subset,
    // 0 when equal; comparable is false (and the answer 0) when neither
    // contains the other.
    int Compare(const XkBitvector& other, bool& comparable) const;

    // Whether this vector covers other: every bit set in other is set here.
    // Note the direction: a <= b means that b is a subset of a.
    bool operator<=(const XkBitvector& other) const;

    // The same words (vectors of different word counts differ).
    bool operator==(const XkBitvector& other) const;
    // With true: every bit is set; with false: no bit is set.
    bool operator==(bool value) const;

    // Sets every bit to value.
    XkBitvector& operator=(bool value);
    // With true complements every bit; with false changes nothing.
    XkBitvector& operator^=(bool value);

    XkBitvector& operator&=(const XkBitvector& other);
    XkBitvector& operator|=(const XkBitvector& other);
    XkBitvector& operator^=(const XkBitvector& other);
    // And not: the bits set here and clear in other.
    XkBitvector& operator-=(const XkBitvector& other);

    XkBitvector operator&(const XkBitvector& other) const { return XkBitvector(*this) &= other; }
    XkBitvector operator|(const XkBitvector& other) const { return XkBitvector(*this) |= other; }
    XkBitvector operator^(const XkBitvector& other) const { return XkBitvector(*this) ^= other; }
    XkBitvector operator-(const XkBitvector& other) const { return XkBitvector(*this) -= other; }

private:
    // Clears the bits of the last word beyond the length.
    void ClearTail();
    void CheckSameLength(const XkBitvector& other) const;

    QVector<Word> m_Words;
    uint32_t m_Length = 0;
    // The bits of the last word that belong to the vector.
    Word m_TailMask = ~Word(0);
};
