// The byte encodings of the binary token stream: chained (self-delimiting)
// and sized (length carried outside) forms of integers, of the extended
// integer with the special values of XkInteger and XkEnumeration, and of
// doubles with the special values of XkReal.
#pragma once

#include <QtGlobal>

// Pack functions write into a caller's buffer of at least c_MaxPacked bytes
// and return the number of bytes written. Chained unpack functions read at
// most `available` bytes and return the bytes consumed; sized ones take the
// exact length. Malformed or short input raises XkUserException.
//
// Chained integers: 7-bit groups, most significant first, bit 7 set on every
// byte but the last (signed forms take the first group's bit 6 as sign).
// Sized integers: big-endian in the fewest bytes; zero takes none.
class XkStorage
{
public:
    static constexpr int c_MaxPacked = 10;

    static int PackUInt16Chained(quint16 value, quint8* buffer);
    static int PackUInt32Chained(quint32 value, quint8* buffer);
    static int PackUInt64Chained(quint64 value, quint8* buffer);
    static int UnpackUInt16Chained(const quint8* bytes, qint64 available, quint16& result);
    static int UnpackUInt32Chained(const quint8* bytes, qint64 available, quint32& result);
    static int UnpackUInt64Chained(const quint8* bytes, qint64 available, quint64& result);

    static int PackInt16Chained(qint16 value, quint8* buffer);
    static int PackInt32Chained(qint32 value, quint8* buffer);
    static int PackInt64Chained(qint64 value, quint8* buffer);
    static int UnpackInt16Chained(const quint8* bytes, qint64 available, qint16& result);
    static int UnpackInt32Chained(const quint8* bytes, qint64 available, qint32& result);
    static int UnpackInt64Chained(const quint8* bytes, qint64 available, qint64& result);

    static int PackInt16Sized(qint16 value, quint8* buffer);
    static int PackInt32Sized(qint32 value, quint8* buffer);
    static int PackInt64Sized(qint64 value, quint8* buffer);
    static int PackUInt16Sized(quint16 value, quint8* buffer);
    static int PackUInt32Sized(quint32 value, quint8* buffer);
    static int PackUInt64Sized(quint64 value, quint8* buffer);
    static qint16 UnpackInt16Sized(const quint8* bytes, qint64 length);
    static qint32 UnpackInt32Sized(const quint8* bytes, qint64 length);
    static qint64 UnpackInt64Sized(const quint8* bytes, qint64 length);
    static quint16 UnpackUInt16Sized(const quint8* bytes, qint64 length);
    static quint32 UnpackUInt32Sized(const quint8* bytes, qint64 length);
    static quint64 UnpackUInt64Sized(const quint8* bytes, qint64 length);

    // The raw 32-bit value of an integer or enumeration, with one-byte forms
    // for small values and for the special ranges next to 0x7FFFFFFF and
    // 0x80000000 (empty, indefinite, the infinities).
    static int PackIntExChained(qint32 value, quint8* buffer);
    static int PackIntExSized(qint32 value, quint8* buffer);
    static int UnpackIntExChained(const quint8* bytes, qint64 available, qint32& result);
    static qint32 UnpackIntExSized(const quint8* bytes, qint64 length);

    // Doubles keep their bits, except that negative zero and values too small
    // for the top two bytes read back as positive zero and foreign
    // not-a-numbers become the empty or indefinite real or an infinity.
    static int PackDoubleChained(double value, quint8* buffer);
    static int UnpackDoubleChained(const quint8* bytes, qint64 available, double& result);
    static int PackDoubleSized(double value, quint8* buffer);
    static double UnpackDoubleSized(const quint8* bytes, qint64 length);

private:
    static int PackPositiveChained(quint64 value, quint8* buffer);
    static int PackNegativeChained(qint64 value, quint8* buffer);
    static int PackPosIntExChained(qint32 value, quint8* buffer);
    static int PackNegIntExChained(qint32 value, quint8* buffer);
};
