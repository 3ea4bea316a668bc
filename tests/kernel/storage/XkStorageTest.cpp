// The chained and sized byte encodings: every worked example in both
// directions, round trips over many values and the refusals of malformed
// input.
#include "kernel/storage/XkStorage.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

QByteArray StorageBytes(const quint8* buffer, int length)
{
    return QByteArray(reinterpret_cast<const char*>(buffer), length);
}

QByteArray StorageHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

const quint8* StorageData(const QByteArray& bytes)
{
    return reinterpret_cast<const quint8*>(bytes.constData());
}

template <class Pack, class Value> QByteArray StoragePacked(Pack pack, Value value)
{
    quint8 buffer[XkStorage::c_MaxPacked] = {};
    return StorageBytes(buffer, pack(value, buffer));
}

std::string StorageMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const XkUserException& error) {
        return error.Message().toStdString();
    }
    return "no error";
}

struct IntegerCase
{
    const char* name;
    qint64 value;
    const char* hex;
};

TEST(StorageChainedIntegers, WriteAndReadTheWorkedExamples)
{
    const IntegerCase unsignedCases[] = { { "zero", 0, "00" }, { "127", 127, "7F" }, { "128", 128, "8100" },
        { "300", 300, "822C" }, { "16383", 16383, "FF7F" }, { "16384", 16384, "818000" },
        { "65535", 65535, "83FF7F" }, { "4294967295", 4294967295ll, "8FFFFFFF7F" } };
    for (const IntegerCase& c : unsignedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoragePacked(XkStorage::PackUInt64Chained, quint64(c.value)).toHex(), StorageHex(c.hex).toHex());
        const QByteArray bytes = StorageHex(c.hex);
        quint64 read = 1;
        EXPECT_EQ(XkStorage::UnpackUInt64Chained(StorageData(bytes), bytes.size(), read), bytes.size());
        EXPECT_EQ(read, quint64(c.value));
    }
    EXPECT_EQ(StoragePacked(XkStorage::PackUInt16Chained, quint16(16384)).toHex(), "818000");
    EXPECT_EQ(StoragePacked(XkStorage::PackUInt16Chained, quint16(65535)).toHex(), "83ff7f");

    const IntegerCase signedCases[] = { { "-1", -1, "7F" }, { "63", 63, "3F" }, { "64", 64, "8040" },
        { "-64", -64, "40" }, { "-65", -65, "FF3F" }, { "300", 300, "822C" }, { "-300", -300, "FD54" },
        { "8192", 8192, "80C000" }, { "-8192", -8192, "C000" }, { "-8193", -8193, "FFBF7F" },
        { "int32 max", 2147483647, "87FFFFFF7F" }, { "int32 min", -2147483648ll, "F880808000" } };
    for (const IntegerCase& c : signedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoragePacked(XkStorage::PackInt32Chained, qint32(c.value)).toHex(), StorageHex(c.hex).toHex());
        EXPECT_EQ(StoragePacked(XkStorage::PackInt64Chained, c.value).toHex(), StorageHex(c.hex).toHex());
        const QByteArray bytes = StorageHex(c.hex);
        qint32 read = 1;
        EXPECT_EQ(XkStorage::UnpackInt32Chained(StorageData(bytes), bytes.size(), read), bytes.size());
        EXPECT_EQ(read, c.value);
    }
}

TEST(StorageChainedIntegers, ReadOverLongFormsAndDropBitsBeyondTheWidth)
{
    const QByteArray overLong = StorageHex("808001");
    quint32 one = 0;
    EXPECT_EQ(XkStorage::UnpackUInt32Chained(StorageData(overLong), overLong.size(), one), 3);
    EXPECT_EQ(one, 1u);
    // 0x2_0001 in four bytes reads modulo 65536 as a 16-bit value.
    const QByteArray wide = StorageHex("80888001");
    quint16 low = 0;
    EXPECT_EQ(XkStorage::UnpackUInt16Chained(StorageData(wide), wide.size(), low), 4);
    EXPECT_EQ(low, 1u);
}

TEST(StorageChainedIntegers, NeverReadPastTheAvailableBytes)
{
    const QByteArray cut = StorageHex("8181");
    quint16 u16 = 0;
    qint64 s64 = 0;
    qint32 ex = 0;
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackUInt16Chained(StorageData(cut), cut.size(), u16); }),
        "Unexpected end of packed uint16");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackInt64Chained(StorageData(cut), cut.size(), s64); }),
        "Unexpected end of packed int64");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackIntExChained(StorageData(cut), cut.size(), ex); }),
        "Unexpected end of packed int32");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackIntExChained(StorageData(cut), 0, ex); }),
        "Unexpected end of packed int32");
}

TEST(StorageSizedIntegers, WriteAndReadTheWorkedExamples)
{
    const IntegerCase unsignedCases[] = { { "zero", 0, "" }, { "1", 1, "01" }, { "255", 255, "FF" },
        { "256", 256, "0100" }, { "300", 300, "012C" }, { "65536", 65536, "010000" } };
    for (const IntegerCase& c : unsignedCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = StorageHex(c.hex);
        EXPECT_EQ(StoragePacked(XkStorage::PackUInt32Sized, quint32(c.value)).toHex(), bytes.toHex());
        EXPECT_EQ(XkStorage::UnpackUInt32Sized(StorageData(bytes), bytes.size()), quint32(c.value));
    }
    const IntegerCase signedCases[] = { { "zero", 0, "" }, { "1", 1, "01" }, { "-1", -1, "FF" },
        { "128", 128, "0080" }, { "-129", -129, "FF7F" }, { "-300", -300, "FED4" }, { "32768", 32768, "008000" } };
    for (const IntegerCase& c : signedCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = StorageHex(c.hex);
        EXPECT_EQ(StoragePacked(XkStorage::PackInt32Sized, qint32(c.value)).toHex(), bytes.toHex());
        EXPECT_EQ(XkStorage::UnpackInt32Sized(StorageData(bytes), bytes.size()), c.value);
    }
    // Negative 64-bit values beyond three bytes take one byte more.
    const IntegerCase wideCases[] = { { "int32 min", -2147483648ll, "FF80000000" },
        { "-8388609", -8388609, "FFFF7FFFFF" }, { "-2^39", -549755813888ll, "FF8000000000" },
        { "-2^39-1", -549755813889ll, "FFFF7FFFFFFFFF" }, { "int64 min", std::numeric_limits<qint64>::min(),
            "8000000000000000" }, { "2^40", 1099511627776ll, "010000000000" } };
    for (const IntegerCase& c : wideCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = StorageHex(c.hex);
        EXPECT_EQ(StoragePacked(XkStorage::PackInt64Sized, c.value).toHex(), bytes.toHex());
        EXPECT_EQ(XkStorage::UnpackInt64Sized(StorageData(bytes), bytes.size()), c.value);
    }
}

TEST(StorageSizedIntegers, RefuseLengthsBeyondTheWidth)
{
    const QByteArray nine(9, '\x01');
    const quint8* data = StorageData(nine);
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackInt16Sized(data, 3); }), "Invalid size 3 of packed int16");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackInt32Sized(data, 5); }), "Invalid size 5 of packed int32");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackInt64Sized(data, 9); }), "Invalid size 9 of packed int64");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackUInt16Sized(data, 3); }), "Invalid size of packed uint16");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackUInt32Sized(data, 5); }), "Invalid size of packed int32");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackUInt64Sized(data, 9); }), "Invalid size of packed int64");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackIntExSized(data, 5); }), "Invalid size of packed int32");
}

TEST(StorageExtendedIntegers, WriteAndReadTheWorkedExamples)
{
    struct ExCase
    {
        const char* name;
        qint32 value;
        const char* chained;
        const char* sized;
    };
    const ExCase cases[] = {
        { "zero", 0, "00", "" },
        { "63", 63, "3F", "3F" },
        { "-1", -1, "7F", "BF" },
        { "-64", -64, "40", "80" },
        { "64", 64, "8040", "0040" },
        { "300", 300, "822C", "012C" },
        { "4095", 4095, "9F7F", "0FFF" },
        { "4096", 4096, "80A000", "1000" },
        { "-65", -65, "DF3F", "FFBF" },
        { "-300", -300, "DD54", "FED4" },
        { "-4096", -4096, "C000", "F000" },
        { "-4097", -4097, "DFDF7F", "EFFF" },
        { "16382", 16382, "80FF7E", "3FFE" },
        { "16383", 16383, "80FF7F", "003FFF" },
        { "-16385", -16385, "DEFF7F", "FFBFFF" },
        { "4194303", 4194303, "81FFFF7F", "003FFFFF" },
        { "0x7FFFFFDF", 0x7FFFFFDF, "87FFFFFF5F", "5F" },
        { "0x80000020", qint32(0x80000020u), "D880808020", "E0" },
        { "0x7FFFFFBF", 0x7FFFFFBF, "87FFFFFF3F", "7FFFFFBF" },
        { "empty", XkElementCode::Empty, "E1", "C1" },
        { "indefinite", XkElementCode::Indefinite, "BF", "7F" },
        { "plus infinity", XkElementCode::PlusInfinity, "BE", "7E" },
        { "minus infinity", XkElementCode::MinusInfinity, "E2", "C2" },
    };
    for (const ExCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray chained = StorageHex(c.chained);
        const QByteArray sized = StorageHex(c.sized);
        EXPECT_EQ(StoragePacked(XkStorage::PackIntExChained, c.value).toHex(), chained.toHex());
        EXPECT_EQ(StoragePacked(XkStorage::PackIntExSized, c.value).toHex(), sized.toHex());
        qint32 read = 1;
        EXPECT_EQ(XkStorage::UnpackIntExChained(StorageData(chained), chained.size(), read), chained.size());
        EXPECT_EQ(read, c.value);
        EXPECT_EQ(XkStorage::UnpackIntExSized(StorageData(sized), sized.size()), c.value);
    }
}

struct DoubleCase
{
    const char* name;
    double value;
    const char* chained;
    const char* sized;
};

TEST(StorageDoubles, WriteAndReadTheWorkedExamples)
{
    const DoubleCase cases[] = {
        { "0.1", 0.1, "FFFE3FB9", "99B93F" },
        { "1/3", 1.0 / 3.0, "7FFE3FD5", "15D53F" },
        { "1/11", 1.0 / 11.0, "FFFA3FB745D1", "A7D145B73F" },
        { "2.5", 2.5, "7FF74004", "000440" },
        { "1.0", 1.0, "7FF101", "01" },
        { "127.0", 127.0, "7FF17F", "7F00" },
        { "-300.0", -300.0, "FFF2012C", "D4FE" },
        { "pi", M_PI, "400921FB54442D18", "182D4454FB210940" },
        { "zero", 0.0, "0000", "00" },
        { "plus infinity", HUGE_VAL, "7FF0", "7F" },
        { "minus infinity", -HUGE_VAL, "FFF0", "81" },
        { "empty real", XkReal::NativeEmpty, "7FF8", "" },
        { "indefinite real", XkReal::NativeIndefinite, "FFF8", "80" },
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray chained = StorageHex(c.chained);
        const QByteArray sized = StorageHex(c.sized);
        EXPECT_EQ(StoragePacked(XkStorage::PackDoubleChained, c.value).toHex(), chained.toHex());
        EXPECT_EQ(StoragePacked(XkStorage::PackDoubleSized, c.value).toHex(), sized.toHex());
        double read = 7;
        EXPECT_EQ(XkStorage::UnpackDoubleChained(StorageData(chained), chained.size(), read), chained.size());
        EXPECT_EQ(std::bit_cast<quint64>(read), std::bit_cast<quint64>(c.value));
        EXPECT_EQ(std::bit_cast<quint64>(XkStorage::UnpackDoubleSized(StorageData(sized), sized.size())),
            std::bit_cast<quint64>(c.value));
    }
}

// Every double but the ones the forms deliberately fold (negative zero,
// values too small for the top two bytes, foreign not-a-numbers) reads back
// bit for bit in both forms.
TEST(StorageDoubles, RoundTripBitForBit)
{
    std::mt19937_64 random(76);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::bit_cast<double>(random()));
    for (int i = 1; i < 3000; ++i) {
        values.push_back(1.0 / i);
        values.push_back(-7.0 / i);
        values.push_back(i / 10.0);
        values.push_back(-i / 100.0);
        values.push_back(i * 1e-3 + 1e7);
        values.push_back(double(i) * 65536.0 * 300.0);
    }
    for (double value : values) {
        const quint64 bits = std::bit_cast<quint64>(value);
        const bool folded = ((bits >> 52) & 0x7FF) == 0x7FF || (bits >> 48) == 0 || bits == 0x8000000000000000ull;
        if (folded)
            continue;
        quint8 buffer[XkStorage::c_MaxPacked];
        const int chainedLength = XkStorage::PackDoubleChained(value, buffer);
        double read = 0;
        ASSERT_EQ(XkStorage::UnpackDoubleChained(buffer, chainedLength, read), chainedLength) << value;
        ASSERT_EQ(std::bit_cast<quint64>(read), bits) << "chained " << value;
        const int sizedLength = XkStorage::PackDoubleSized(value, buffer);
        ASSERT_EQ(std::bit_cast<quint64>(XkStorage::UnpackDoubleSized(buffer, sizedLength)), bits)
            << "sized " << value;
    }
}

TEST(StorageDoubles, FoldNegativeZeroAndRefuseBadForms)
{
    quint8 buffer[XkStorage::c_MaxPacked];
    double read = 1;
    const int chained = XkStorage::PackDoubleChained(-0.0, buffer);
    XkStorage::UnpackDoubleChained(buffer, chained, read);
    EXPECT_EQ(std::bit_cast<quint64>(read), 0u);
    const int sized = XkStorage::PackDoubleSized(-0.0, buffer);
    EXPECT_EQ(std::bit_cast<quint64>(XkStorage::UnpackDoubleSized(buffer, sized)), 0u);

    const QByteArray nine(9, '\0');
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackDoubleSized(StorageData(nine), 9); }),
        "Invalid size 9 of packed double");
    const QByteArray badMarker = StorageHex("3001020304");
    EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackDoubleSized(StorageData(badMarker), badMarker.size()); }),
        "Invalid packed double");
    for (const char* hex : { "7FFF", "FFFF", "FFF4000000000000" }) {
        SCOPED_TRACE(hex);
        const QByteArray bytes = StorageHex(hex);
        EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackDoubleChained(StorageData(bytes), bytes.size(), read); }),
            "Invalid packed double");
    }
    // Forms longer than the bytes available are refused before reading on.
    for (const char* hex : { "7FF4", "7FF201", "400921", "7F" }) {
        SCOPED_TRACE(hex);
        const QByteArray bytes = StorageHex(hex);
        EXPECT_EQ(StorageMessage([&] { XkStorage::UnpackDoubleChained(StorageData(bytes), bytes.size(), read); }),
            "Unexpected end of packed double");
    }
}

} // namespace
