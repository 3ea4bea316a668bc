// The chained and sized byte encodings of integers, extended integers and
// doubles.
#include "kernel/storage/XkStorage.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"

#include <QCoreApplication>

#include <bit>
#include <cmath>

namespace {

[[noreturn]] void StorageUnexpectedEnd(const char* kind)
{
    throw XkUserException(QCoreApplication::translate("XkStorage", "Unexpected end of %1").arg(QLatin1String(kind)));
}

[[noreturn]] void StorageInvalidSizeOf(const char* kind)
{
    throw XkUserException(QCoreApplication::translate("XkStorage", "Invalid size of %1").arg(QLatin1String(kind)));
}

[[noreturn]] void StorageInvalidSize(qint64 length, const char* kind)
{
    throw XkUserException(
        QCoreApplication::translate("XkStorage", "Invalid size %1 of %2").arg(length).arg(QLatin1String(kind)));
}

[[noreturn]] void StorageInvalid(const char* kind)
{
    throw XkUserException(QCoreApplication::translate("XkStorage", "Invalid %1").arg(QLatin1String(kind)));
}

// The low `groups` 7-bit groups of value, most significant first, with the
// continuation bit on all but the last.
int StorageWriteGroups(quint64 value, int groups, quint8* buffer)
{
    for (int i = 0; i < groups; ++i) {
        const int shift = 7 * (groups - 1 - i);
        buffer[i] = quint8((shift < 64 ? value >> shift : 0) & 0x7F) | (i + 1 < groups ? 0x80 : 0);
    }
    return groups;
}

// Reads continuation groups after a first group already in value: bytes
// while bit 7 is set, then one more. Bits beyond 64 fall off.
template <class Word>
int StorageReadGroups(const quint8* bytes, qint64 available, int start, Word& value, bool more, const char* kind)
{
    int used = start;
    while (more) {
        if (used >= available)
            StorageUnexpectedEnd(kind);
        const quint8 byte = bytes[used++];
        value = Word(value << 7) | Word(byte & 0x7F);
        more = (byte & 0x80) != 0;
    }
    return used;
}

template <class Unsigned>
int StorageUnpackUChained(const quint8* bytes, qint64 available, Unsigned& result, const char* kind)
{
    quint64 value = 0;
    const int used = StorageReadGroups(bytes, available, 0, value, true, kind);
    result = Unsigned(value);
    return used;
}

template <class Signed>
int StorageUnpackChained(const quint8* bytes, qint64 available, Signed& result, const char* kind)
{
    if (available < 1)
        StorageUnexpectedEnd(kind);
    const quint8 first = bytes[0];
    // The first group's 7 bits, sign-extended from bit 6.
    quint64 value = (first & 0x40) ? (~quint64(0x7F) | first) : quint64(first & 0x7F);
    const int used = StorageReadGroups(bytes, available, 1, value, (first & 0x80) != 0, kind);
    result = Signed(value);
    return used;
}

// Big-endian bytes of the low `length` bytes of value.
int StorageWriteBigEndian(quint64 value, int length, quint8* buffer)
{
    for (int i = 0; i < length; ++i)
        buffer[i] = quint8(value >> (8 * (length - 1 - i)));
    return length;
}

// The fewest bytes that hold a signed value with its sign (0 for zero).
int StorageSignedBytes(qint64 value)
{
    if (value == 0)
        return 0;
    int length = 1;
    while (length < 8 && (value < -(qint64(1) << (8 * length - 1)) || value >= (qint64(1) << (8 * length - 1))))
        ++length;
    return length;
}

int StorageUnsignedBytes(quint64 value)
{
    int length = 0;
    while (value) {
        ++length;
        value >>= 8;
    }
    return length;
}

quint64 StorageReadBigEndian(const quint8* bytes, qint64 length)
{
    quint64 value = 0;
    for (qint64 i = 0; i < length; ++i)
        value = value << 8 | bytes[i];
    return value;
}

qint64 StorageReadSignedBigEndian(const quint8* bytes, qint64 length)
{
    if (length == 0)
        return 0;
    quint64 value = (bytes[0] & 0x80) ? ~quint64(0) : 0;
    for (qint64 i = 0; i < length; ++i)
        value = value << 8 | bytes[i];
    return qint64(value);
}

// Byte k of a double's bits, byte 7 the most significant.
quint8 StorageByte(quint64 bits, int k)
{
    return quint8(bits >> (8 * k));
}

void StorageSetByte(quint64& bits, int k, quint8 byte)
{
    bits = (bits & ~(quint64(0xFF) << (8 * k))) | quint64(byte) << (8 * k);
}

// Adds one to byte 0, wrapping within the byte.
quint64 StorageIncrementLow(quint64 bits)
{
    return (bits & ~quint64(0xFF)) | quint8(quint8(bits) + 1);
}

// Rebuilds the low h bytes of a mantissa that repeats every 20 bits from the
// bytes above them. With highNibble >= 0 the top rebuilt byte takes that
// high nibble instead of the one 20 bits up.
quint64 StorageRebuild20(quint64 bits, int h, int highNibble)
{
    bits &= ~((quint64(1) << (8 * h)) - 1);
    for (int k = h - 1; k >= 0; --k) {
        const quint8 low = StorageByte(bits, k + 2) >> 4;
        const quint8 high = (k == h - 1 && highNibble >= 0) ? quint8(highNibble << 4)
                                                            : quint8(StorageByte(bits, k + 3) << 4);
        StorageSetByte(bits, k, high | low);
    }
    return bits;
}

bool StorageExponentAllOnes(quint64 bits)
{
    return ((bits >> 52) & 0x7FF) == 0x7FF;
}

// How many bytes from byte 0 up are zero, at most 6.
int StorageZeroCount(quint64 bits)
{
    int z = 0;
    while (z < 6 && StorageByte(bits, z) == 0)
        ++z;
    return z;
}

// A whole number of a magnitude below `limit`, as that magnitude.
bool StorageWholeBelow(double value, double limit, double& magnitude)
{
    if (!(std::fabs(value) < limit) || std::trunc(value) != value)
        return false;
    magnitude = std::fabs(value);
    return true;
}

constexpr const char* c_PackedDouble = "packed double";

} // namespace

// --- chained integers ------------------------------------------------------

int XkStorage::PackPositiveChained(quint64 value, quint8* buffer)
{
    int groups = 1;
    while (groups < 10 && (value >> (7 * groups)) != 0)
        ++groups;
    return StorageWriteGroups(value, groups, buffer);
}

int XkStorage::PackNegativeChained(qint64 value, quint8* buffer)
{
    // n groups hold -2^(7n-1) up to 2^(7n-1) - 1.
    int groups = 1;
    while (groups < 10 && value < -(qint64(1) << std::min(7 * groups - 1, 63)))
        ++groups;
    return StorageWriteGroups(quint64(value), groups, buffer);
}

int XkStorage::PackUInt16Chained(quint16 value, quint8* buffer)
{
    return PackPositiveChained(value, buffer);
}

int XkStorage::PackUInt32Chained(quint32 value, quint8* buffer)
{
    return PackPositiveChained(value, buffer);
}

int XkStorage::PackUInt64Chained(quint64 value, quint8* buffer)
{
    return PackPositiveChained(value, buffer);
}

int XkStorage::PackInt16Chained(qint16 value, quint8* buffer)
{
    return PackInt64Chained(value, buffer);
}

int XkStorage::PackInt32Chained(qint32 value, quint8* buffer)
{
    return PackInt64Chained(value, buffer);
}

int XkStorage::PackInt64Chained(qint64 value, quint8* buffer)
{
    if (value >= -64 && value < 64) {
        buffer[0] = quint8(value & 0x7F);
        return 1;
    }
    if (value < 0)
        return PackNegativeChained(value, buffer);
    // The first group's bit 6 is the sign: a positive value needs one group
    // more than its bits alone when its top group reaches bit 6.
    int groups = 1;
    while (groups < 10 && (quint64(value) >> (7 * groups - 1)) != 0)
        ++groups;
    return StorageWriteGroups(quint64(value), groups, buffer);
}

int XkStorage::UnpackUInt16Chained(const quint8* bytes, qint64 available, quint16& result)
{
    return StorageUnpackUChained(bytes, available, result, "packed uint16");
}

int XkStorage::UnpackUInt32Chained(const quint8* bytes, qint64 available, quint32& result)
{
    return StorageUnpackUChained(bytes, available, result, "packed uint32");
}

int XkStorage::UnpackUInt64Chained(const quint8* bytes, qint64 available, quint64& result)
{
    return StorageUnpackUChained(bytes, available, result, "packed uint64");
}

int XkStorage::UnpackInt16Chained(const quint8* bytes, qint64 available, qint16& result)
{
    return StorageUnpackChained(bytes, available, result, "packed int16");
}

int XkStorage::UnpackInt32Chained(const quint8* bytes, qint64 available, qint32& result)
{
    return StorageUnpackChained(bytes, available, result, "packed int32");
}

int XkStorage::UnpackInt64Chained(const quint8* bytes, qint64 available, qint64& result)
{
    return StorageUnpackChained(bytes, available, result, "packed int64");
}

// --- sized integers --------------------------------------------------------

int XkStorage::PackInt16Sized(qint16 value, quint8* buffer)
{
    return StorageWriteBigEndian(quint64(qint64(value)), StorageSignedBytes(value), buffer);
}

int XkStorage::PackInt32Sized(qint32 value, quint8* buffer)
{
    return StorageWriteBigEndian(quint64(qint64(value)), StorageSignedBytes(value), buffer);
}

int XkStorage::PackInt64Sized(qint64 value, quint8* buffer)
{
    int length = StorageSignedBytes(value);
    // Negative values beyond three bytes take one byte more than they need;
    // readers sign-extend, so the leading FF changes nothing.
    if (value < 0 && length > 3 && length < 8)
        ++length;
    return StorageWriteBigEndian(quint64(value), length, buffer);
}

int XkStorage::PackUInt16Sized(quint16 value, quint8* buffer)
{
    return StorageWriteBigEndian(value, StorageUnsignedBytes(value), buffer);
}

int XkStorage::PackUInt32Sized(quint32 value, quint8* buffer)
{
    return StorageWriteBigEndian(value, StorageUnsignedBytes(value), buffer);
}

int XkStorage::PackUInt64Sized(quint64 value, quint8* buffer)
{
    return StorageWriteBigEndian(value, StorageUnsignedBytes(value), buffer);
}

qint16 XkStorage::UnpackInt16Sized(const quint8* bytes, qint64 length)
{
    if (length > 2)
        StorageInvalidSize(length, "packed int16");
    return qint16(StorageReadSignedBigEndian(bytes, length));
}

qint32 XkStorage::UnpackInt32Sized(const quint8* bytes, qint64 length)
{
    if (length > 4)
        StorageInvalidSize(length, "packed int32");
    return qint32(StorageReadSignedBigEndian(bytes, length));
}

qint64 XkStorage::UnpackInt64Sized(const quint8* bytes, qint64 length)
{
    if (length > 8)
        StorageInvalidSize(length, "packed int64");
    return StorageReadSignedBigEndian(bytes, length);
}

quint16 XkStorage::UnpackUInt16Sized(const quint8* bytes, qint64 length)
{
    if (length > 2)
        StorageInvalidSizeOf("packed uint16");
    return quint16(StorageReadBigEndian(bytes, length));
}

// The kind names of the two wider unsigned readers are those of the signed
// forms; the messages are kept as they are known.
quint32 XkStorage::UnpackUInt32Sized(const quint8* bytes, qint64 length)
{
    if (length > 4)
        StorageInvalidSizeOf("packed int32");
    return quint32(StorageReadBigEndian(bytes, length));
}

quint64 XkStorage::UnpackUInt64Sized(const quint8* bytes, qint64 length)
{
    if (length > 8)
        StorageInvalidSizeOf("packed int64");
    return StorageReadBigEndian(bytes, length);
}

// --- extended integers -----------------------------------------------------

int XkStorage::PackPosIntExChained(qint32 value, quint8* buffer)
{
    // A first byte 80 to 9F with a 5-bit top group, then 7-bit groups.
    int groups = 1;
    while ((quint64(value) >> (5 + 7 * groups)) != 0)
        ++groups;
    buffer[0] = quint8(0x80 | ((quint64(value) >> (7 * groups)) & 0x1F));
    return 1 + StorageWriteGroups(quint64(value), groups, buffer + 1);
}

int XkStorage::PackNegIntExChained(qint32 value, quint8* buffer)
{
    // A first byte C0 to DF: the 5-bit top group with ones implied above.
    int groups = 1;
    while (qint64(value) < -(qint64(1) << (5 + 7 * groups)))
        ++groups;
    buffer[0] = quint8(0xC0 | ((qint64(value) >> (7 * groups)) & 0x1F));
    return 1 + StorageWriteGroups(quint64(qint64(value)), groups, buffer + 1);
}

int XkStorage::PackIntExChained(qint32 value, quint8* buffer)
{
    if (value >= -64 && value < 64) {
        buffer[0] = quint8(value & 0x7F);
        return 1;
    }
    if (value >= 0x7FFFFFE0) {
        buffer[0] = quint8(0xA0 | (value & 0x1F));
        return 1;
    }
    if (quint32(value) >= 0x80000000u && quint32(value) <= 0x8000001Fu) {
        buffer[0] = quint8(0xE0 | (value & 0x1F));
        return 1;
    }
    return value > 0 ? PackPosIntExChained(value, buffer) : PackNegIntExChained(value, buffer);
}

int XkStorage::UnpackIntExChained(const quint8* bytes, qint64 available, qint32& result)
{
    constexpr const char* kind = "packed int32";
    if (available < 1)
        StorageUnexpectedEnd(kind);
    const quint8 first = bytes[0];
    switch (first >> 5) {
    case 0:
    case 1:
        result = first;
        return 1;
    case 2:
    case 3:
        result = qint32(first) - 0x80;
        return 1;
    case 4: {
        quint64 value = first & 0x1F;
        const int used = StorageReadGroups(bytes, available, 1, value, true, kind);
        result = qint32(quint32(value));
        return used;
    }
    case 5:
        result = qint32(0x7FFFFFE0 + (first & 0x1F));
        return 1;
    case 6: {
        quint64 value = ~quint64(0x1F) | (first & 0x1F);
        const int used = StorageReadGroups(bytes, available, 1, value, true, kind);
        result = qint32(quint32(value));
        return used;
    }
    default:
        result = qint32(0x80000000u + (first & 0x1F));
        return 1;
    }
}

int XkStorage::PackIntExSized(qint32 value, quint8* buffer)
{
    if (value == 0)
        return 0;
    if (value >= 1 && value <= 63) {
        buffer[0] = quint8(value);
        return 1;
    }
    if (value >= -64 && value <= -1) {
        buffer[0] = quint8(0x80 | (value & 0x3F));
        return 1;
    }
    if (value >= 0x7FFFFFC0) {
        buffer[0] = quint8(0x40 | (value & 0x3F));
        return 1;
    }
    if (quint32(value) <= 0x8000003Fu && quint32(value) >= 0x80000000u) {
        buffer[0] = quint8(0xC0 | (value & 0x3F));
        return 1;
    }
    // 16383 takes three bytes: a two-byte 3F FF would be read as one.
    if ((value >= 64 && value <= 16382) || (value >= -16384 && value <= -65))
        return StorageWriteBigEndian(quint64(qint64(value)), 2, buffer);
    if ((value >= 16383 && value <= 4194302) || (value >= -4194304 && value <= -16385))
        return StorageWriteBigEndian(quint64(qint64(value)), 3, buffer);
    return StorageWriteBigEndian(quint32(value), 4, buffer);
}

qint32 XkStorage::UnpackIntExSized(const quint8* bytes, qint64 length)
{
    switch (length) {
    case 0:
        return 0;
    case 1: {
        const quint8 byte = bytes[0];
        switch (byte >> 6) {
        case 0:
            return byte;
        case 1:
            return qint32(0x7FFFFFC0 + (byte & 0x3F));
        case 2:
            return -64 + (byte & 0x3F);
        default:
            return qint32(0x80000000u + (byte & 0x3F));
        }
    }
    case 2:
    case 3:
        return qint32(StorageReadSignedBigEndian(bytes, length));
    case 4:
        return qint32(quint32(StorageReadBigEndian(bytes, 4)));
    default:
        StorageInvalidSizeOf("packed int32");
    }
}

// --- chained doubles -------------------------------------------------------

int XkStorage::PackDoubleChained(double value, quint8* buffer)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    const quint8 top = StorageByte(bits, 7);
    if (StorageExponentAllOnes(bits)) {
        buffer[0] = top;
        buffer[1] = StorageByte(bits, 6) & 0xF8;
        return 2;
    }
    if (top == 0 && StorageByte(bits, 6) == 0) {
        buffer[0] = buffer[1] = 0;
        return 2;
    }
    double magnitude = 0;
    if (StorageWholeBelow(value, 16777216.0, magnitude)) {
        const quint32 whole = quint32(magnitude);
        const int length = whole <= 0xFF ? 1 : whole <= 0xFFFF ? 2 : 3;
        buffer[0] = value < 0 ? 0xFF : 0x7F;
        buffer[1] = quint8(0xF0 + length);
        return 2 + StorageWriteBigEndian(whole, length, buffer + 2);
    }

    const int z = StorageZeroCount(bits);

    const quint8 nibble = StorageByte(bits, 1) & 0x0F;
    const quint8 pair = quint8(nibble * 0x11);
    int p = 0;
    bool nibbleIncrement = false;
    if (StorageByte(bits, 1) == pair && (StorageByte(bits, 0) == pair || StorageByte(bits, 0) == quint8(pair + 1))) {
        nibbleIncrement = StorageByte(bits, 0) != pair;
        p = 2;
        while (p < 6 && StorageByte(bits, p) == pair)
            ++p;
        // The reader takes the nibble from the lowest stored byte.
        if ((StorageByte(bits, p) & 0x0F) != nibble)
            --p;
    }

    int r = 0;
    bool cycleIncrement = false;
    for (const int h : { 4, 3 }) {
        const quint64 rebuilt = StorageRebuild20(bits, h, -1);
        if (rebuilt == bits || StorageIncrementLow(rebuilt) == bits) {
            r = h;
            cycleIncrement = rebuilt != bits;
            break;
        }
    }

    if (z >= 3 && z >= p && z >= r) {
        buffer[0] = 0x7F;
        buffer[1] = quint8(0xF1 + z);
        return 2 + StorageWriteBigEndian(bits >> (8 * z), 8 - z, buffer + 2);
    }
    if (p >= 3 && p >= r) {
        buffer[0] = nibbleIncrement ? 0xFF : 0x7F;
        buffer[1] = quint8(0xF8 + p);
        return 2 + StorageWriteBigEndian(bits >> (8 * p), 8 - p, buffer + 2);
    }
    if (r >= 3) {
        buffer[0] = cycleIncrement ? 0xFF : 0x7F;
        buffer[1] = quint8(0xF6 + r);
        return 2 + StorageWriteBigEndian(bits >> (8 * r), 8 - r, buffer + 2);
    }
    return StorageWriteBigEndian(bits, 8, buffer);
}

int XkStorage::UnpackDoubleChained(const quint8* bytes, qint64 available, double& result)
{
    if (available < 2)
        StorageUnexpectedEnd(c_PackedDouble);
    const quint8 first = bytes[0];
    const quint8 second = bytes[1];
    const auto need = [available](qint64 length) {
        if (available < length)
            StorageUnexpectedEnd(c_PackedDouble);
    };
    // The top `stored` bytes of the double, big-endian, after the two marker
    // bytes.
    const auto top = [bytes](int stored) { return StorageReadBigEndian(bytes + 2, stored) << (8 * (8 - stored)); };
    if (first == 0 && second == 0) {
        result = 0.0;
        return 2;
    }
    if ((first & 0x7F) != 0x7F || (second & 0xF0) != 0xF0) {
        need(8);
        result = std::bit_cast<double>(StorageReadBigEndian(bytes, 8));
        return 8;
    }
    const bool negative = first == 0xFF;
    const int form = second & 0x0F;
    switch (form) {
    case 0:
        result = negative ? -HUGE_VAL : HUGE_VAL;
        return 2;
    case 1:
    case 2:
    case 3: {
        need(2 + form);
        const double whole = double(StorageReadBigEndian(bytes + 2, form));
        result = negative ? -whole : whole;
        return 2 + form;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
        if (negative)
            StorageInvalid(c_PackedDouble);
        const int stored = 9 - form;
        need(2 + stored);
        result = std::bit_cast<double>(top(stored));
        return 2 + stored;
    }
    case 8:
        result = negative ? XkReal::NativeIndefinite : XkReal::NativeEmpty;
        return 2;
    case 9:
    case 10: {
        const int low = form == 9 ? 3 : 4;
        need(2 + 8 - low);
        quint64 bits = StorageRebuild20(top(8 - low), low, -1);
        if (negative)
            bits = StorageIncrementLow(bits);
        result = std::bit_cast<double>(bits);
        return 2 + 8 - low;
    }
    case 11:
    case 12:
    case 13:
    case 14: {
        const int low = form - 8;
        need(2 + 8 - low);
        quint64 bits = top(8 - low);
        const quint8 pair = quint8((StorageByte(bits, low) & 0x0F) * 0x11);
        for (int k = 0; k < low; ++k)
            StorageSetByte(bits, k, pair);
        if (negative)
            bits = StorageIncrementLow(bits);
        result = std::bit_cast<double>(bits);
        return 2 + 8 - low;
    }
    default:
        StorageInvalid(c_PackedDouble);
    }
}

// --- sized doubles ---------------------------------------------------------

int XkStorage::PackDoubleSized(double value, quint8* buffer)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    if (StorageExponentAllOnes(bits)) {
        switch ((bits >> 48) & 0xFFF8) {
        case 0xFFF8:
            buffer[0] = 0x80;
            return 1;
        case 0xFFF0:
            buffer[0] = 0x81;
            return 1;
        case 0x7FF0:
            buffer[0] = 0x7F;
            return 1;
        default:
            return 0;
        }
    }
    double magnitude = 0;
    if (StorageWholeBelow(value, 127.0, magnitude)) {
        buffer[0] = quint8(qint8(value));
        return 1;
    }
    if (StorageWholeBelow(value, 32768.0, magnitude)) {
        const qint16 whole = qint16(value);
        buffer[0] = quint8(whole);
        buffer[1] = quint8(quint16(whole) >> 8);
        return 2;
    }

    const int z = StorageZeroCount(bits);

    const quint8 nibble = StorageByte(bits, 1) & 0x0F;
    const quint8 pair = quint8(nibble * 0x11);
    int p = 0;
    bool nibbleIncrement = false;
    const int lowDifference = int(qint8(StorageByte(bits, 0))) - int(qint8(pair));
    if (lowDifference == 0 || lowDifference == 1) {
        nibbleIncrement = lowDifference == 1;
        p = 1;
        if (StorageByte(bits, 1) == pair) {
            p = 2;
            while (p < 6 && StorageByte(bits, p) == pair)
                ++p;
        }
    }

    int r = 0;
    int cycleNibble = 0;
    const quint8 bits20 = quint8(bits >> 20);
    if (int(qint8(StorageByte(bits, 0))) - int(qint8(bits20)) == 1 && StorageByte(bits, 1) == quint8(bits >> 28)) {
        if (StorageByte(bits, 2) != quint8(bits >> 36)) {
            r = 2;
            cycleNibble = StorageByte(bits, 1) >> 4;
        } else if (StorageByte(bits, 5) != bits20) {
            r = 3;
            cycleNibble = StorageByte(bits, 2) >> 4;
        } else {
            r = 4;
            cycleNibble = StorageByte(bits, 1) & 0x0F;
        }
    }

    // Marker byte, then bytes `from` to 7 little-endian.
    const auto marked = [bits, buffer](quint8 marker, int from) {
        buffer[0] = marker;
        for (int k = from; k < 8; ++k)
            buffer[1 + k - from] = StorageByte(bits, k);
        return 1 + 8 - from;
    };
    if (z >= 2 && z >= p && z >= r)
        return marked(0x00, z);
    if (p >= 2 && p >= r)
        return marked(quint8((nibbleIncrement ? 0x90 : 0x10) + nibble), p);
    if (r >= 2)
        return marked(quint8(0xA0 + cycleNibble), r);
    for (int k = 0; k < 8; ++k)
        buffer[k] = StorageByte(bits, k);
    return 8;
}

double XkStorage::UnpackDoubleSized(const quint8* bytes, qint64 length)
{
    switch (length) {
    case 0:
        return XkReal::NativeEmpty;
    case 1:
        switch (bytes[0]) {
        case 0x7F:
            return HUGE_VAL;
        case 0x80:
            return XkReal::NativeIndefinite;
        case 0x81:
            return -HUGE_VAL;
        default:
            return double(qint8(bytes[0]));
        }
    case 2:
        return double(qint16(quint16(bytes[0] | bytes[1] << 8)));
    case 8: {
        quint64 bits = 0;
        for (int k = 7; k >= 0; --k)
            bits = bits << 8 | bytes[k];
        return std::bit_cast<double>(bits);
    }
    default:
        break;
    }
    if (length < 0 || length > 8)
        StorageInvalidSize(length, c_PackedDouble);
    const quint8 marker = bytes[0];
    const int low = int(9 - length);
    quint64 bits = 0;
    for (int k = low; k < 8; ++k)
        StorageSetByte(bits, k, bytes[1 + k - low]);
    if (marker == 0) {
        // The low bytes stay zero.
    } else if ((marker & 0x30) == 0x10) {
        const quint8 pair = quint8((marker & 0x0F) * 0x11);
        for (int k = 0; k < low; ++k)
            StorageSetByte(bits, k, pair);
    } else if ((marker & 0x30) == 0x20) {
        bits = StorageRebuild20(bits, low, marker & 0x0F);
    } else {
        StorageInvalid(c_PackedDouble);
    }
    if (marker & 0x80)
        bits = StorageIncrementLow(bits);
    return std::bit_cast<double>(bits);
}
