// Deflate through zlib, and an inflater of our own that also reads Deflate64.
#include "kernel/storage/XkCompress.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

quint32 crc32(quint32 crc, const void* data, qint64 length)
{
    if (!data)
        return 0;
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong running = crc;
    // zlib takes 32-bit lengths.
    while (length > 0) {
        const uInt chunk = uInt(std::min<qint64>(length, 1 << 30));
        running = ::crc32(running, bytes, chunk);
        bytes += chunk;
        length -= chunk;
    }
    return quint32(running);
}

namespace {

[[noreturn]] void CompressDataError()
{
    throw XkUserException(QCoreApplication::translate("XkZip", "Error in compressed data"));
}

// Deflate's largest ratio: no stream inflates to more than this many bytes
// per compressed byte. Output is never reserved beyond it.
constexpr qint64 c_DeflateMaxRatio = 1032;

// Room for the output, reserved once, and never more than the compressed
// bytes can produce.
void CompressReserve(QByteArray& output, qint64 expectedSize, qint64 compressedSize)
{
    const qint64 reserve = std::min(expectedSize, c_DeflateMaxRatio * compressedSize + 16);
    try {
        output.reserve(qsizetype(std::max<qint64>(reserve, 0)));
    } catch (const std::bad_alloc&) {
        throw XkUserException(QCoreApplication::translate(
            "XkZip", "Decompression failed: Out of memory. Please restart %1 and try again.")
                                  .arg(XkAppName()));
    }
}

// --- the inflater --------------------------------------------------------------

// A canonical Huffman code: counts per length, symbols in code order, and a
// table over the next c_FastBits input bits for the short codes.
struct InflateHuffman
{
    static constexpr int c_FastBits = 10;
    quint16 count[16] = {};
    quint16 symbol[320] = {};
    // symbol << 4 | length, 0 for a code longer than c_FastBits.
    quint16 fast[1 << c_FastBits] = {};

    // False for an over-subscribed code; an incomplete one is allowed (a
    // single distance code is legal).
    bool Build(const quint8* lengths, int symbols)
    {
        std::fill(std::begin(count), std::end(count), 0);
        for (int s = 0; s < symbols; ++s)
            ++count[lengths[s]];
        count[0] = 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= count[len];
            if (left < 0)
                return false;
        }
        quint16 offsets[16];
        offsets[1] = 0;
        for (int len = 1; len < 15; ++len)
            offsets[len + 1] = quint16(offsets[len] + count[len]);
        for (int s = 0; s < symbols; ++s) {
            if (lengths[s])
                symbol[offsets[lengths[s]]++] = quint16(s);
        }
        std::fill(std::begin(fast), std::end(fast), 0);
        int code = 0;
        int index = 0;
        for (int len = 1; len <= c_FastBits; ++len) {
            for (int i = 0; i < count[len]; ++i, ++code, ++index) {
                // Codes are sent most significant bit first; the table is
                // indexed by the bits as they arrive.
                int reversed = 0;
                for (int b = 0; b < len; ++b)
                    reversed |= ((code >> b) & 1) << (len - 1 - b);
                for (int j = reversed; j < (1 << c_FastBits); j += 1 << len)
                    fast[j] = quint16(symbol[index] << 4 | len);
            }
            code <<= 1;
        }
        return true;
    }
};

class Inflater
{
public:
    Inflater(const quint8* input, qint64 length, bool deflate64, QByteArray& output, qint64 limit)
        : m_Input(input)
        , m_Length(length)
        , m_Deflate64(deflate64)
        , m_Output(output)
        , m_Limit(limit)
    { }

    qint64 Run()
    {
        m_Size = m_Output.size();
        m_Out = m_Output.data();
        m_Capacity = m_Size;
        if (m_Output.capacity() > m_Size) {
            m_Output.resize(std::min<qsizetype>(m_Output.capacity(), qsizetype(m_Limit)));
            m_Out = m_Output.data();
            m_Capacity = m_Output.size();
        }
        struct Trim
        {
            Inflater& inflater;
            ~Trim() { inflater.m_Output.resize(qsizetype(inflater.m_Size)); }
        } trim { *this };
        bool last = false;
        while (!last) {
            last = Bits(1) != 0;
            switch (Bits(2)) {
            case 0:
                Stored();
                break;
            case 1:
                Fixed();
                break;
            case 2:
                Dynamic();
                break;
            default:
                CompressDataError();
            }
        }
        // Whole bytes still in the bit buffer were not part of the stream.
        return m_Position - m_Count / 8;
    }

private:
    void Refill()
    {
        if (m_Position + 8 <= m_Length) {
            // Eight bytes at once, keeping the whole bytes that fit.
            quint64 word;
            std::memcpy(&word, m_Input + m_Position, 8);
            word = qFromLittleEndian(word);
            m_Buffer |= word << m_Count;
            m_Position += (63 - m_Count) >> 3;
            m_Count |= 56;
            return;
        }
        while (m_Count <= 56 && m_Position < m_Length) {
            m_Buffer |= quint64(m_Input[m_Position++]) << m_Count;
            m_Count += 8;
        }
    }

    quint32 Bits(int need)
    {
        if (m_Count < need) {
            Refill();
            if (m_Count < need)
                CompressDataError();
        }
        const quint32 value = quint32(m_Buffer & ((quint64(1) << need) - 1));
        m_Buffer >>= need;
        m_Count -= need;
        return value;
    }

    int Decode(const InflateHuffman& h)
    {
        if (m_Count < 15)
            Refill();
        const quint16 entry = h.fast[m_Buffer & ((1u << InflateHuffman::c_FastBits) - 1)];
        const int length = entry & 15;
        if (entry && length <= m_Count) {
            m_Buffer >>= length;
            m_Count -= length;
            return entry >> 4;
        }
        // A long code, or the stream's last bits: one bit at a time.
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= int(Bits(1));
            const int count = h.count[len];
            if (code - count < first)
                return h.symbol[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        CompressDataError();
    }

    // Room for count more bytes of output, within the limit.
    void Room(qint64 count)
    {
        if (m_Size + count <= m_Capacity)
            return;
        if (m_Size + count > m_Limit)
            CompressDataError();
        const qint64 grown = std::min(m_Limit, std::max({ m_Size + count, 2 * m_Capacity, qint64(65536) }));
        m_Output.resize(qsizetype(grown));
        m_Out = m_Output.data();
        m_Capacity = grown;
    }

    void Put(const char* bytes, qint64 count)
    {
        Room(count);
        std::memcpy(m_Out + m_Size, bytes, size_t(count));
        m_Size += count;
    }

    void Stored()
    {
        // Drop the bits up to the byte boundary; whole bytes in the buffer
        // go back to the input.
        m_Buffer >>= (m_Count & 7);
        m_Count -= m_Count & 7;
        m_Position -= m_Count / 8;
        m_Buffer = 0;
        m_Count = 0;
        if (m_Position + 4 > m_Length)
            CompressDataError();
        const quint32 length = m_Input[m_Position] | quint32(m_Input[m_Position + 1]) << 8;
        const quint32 complement = m_Input[m_Position + 2] | quint32(m_Input[m_Position + 3]) << 8;
        if (length != (~complement & 0xFFFF))
            CompressDataError();
        m_Position += 4;
        if (m_Position + length > m_Length)
            CompressDataError();
        Put(reinterpret_cast<const char*>(m_Input + m_Position), length);
        m_Position += length;
    }

    void Codes(const InflateHuffman& lengthCode, const InflateHuffman& distanceCode)
    {
        static constexpr quint16 lengthBase[29]
            = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195,
                  227, 258 };
        static constexpr quint8 lengthExtra[29]
            = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
        static constexpr quint32 distanceBase[32] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257,
            385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153 };
        static constexpr quint8 distanceExtra[32] = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9,
            10, 10, 11, 11, 12, 12, 13, 13, 14, 14 };
        const int distanceCodes = m_Deflate64 ? 32 : 30;
        for (;;) {
            const int symbol = Decode(lengthCode);
            if (symbol < 256) {
                if (m_Size >= m_Capacity)
                    Room(1);
                m_Out[m_Size++] = char(symbol);
                continue;
            }
            if (symbol == 256)
                return;
            const int lengthIndex = symbol - 257;
            if (lengthIndex >= 29)
                CompressDataError();
            qint64 length = 0;
            if (lengthIndex == 28 && m_Deflate64)
                length = 3 + Bits(16);
            else
                length = lengthBase[lengthIndex] + Bits(lengthExtra[lengthIndex]);
            const int distanceSymbol = Decode(distanceCode);
            if (distanceSymbol >= distanceCodes)
                CompressDataError();
            const qint64 distance = distanceBase[distanceSymbol] + Bits(distanceExtra[distanceSymbol]);
            if (distance > m_Size)
                CompressDataError();
            Room(length);
            char* out = m_Out + m_Size;
            const char* from = out - distance;
            m_Size += length;
            if (distance >= length) {
                std::memcpy(out, from, size_t(length));
            } else {
                for (qint64 i = 0; i < length; ++i)
                    out[i] = from[i];
            }
        }
    }

    void Fixed()
    {
        static const auto codes = [] {
            std::pair<InflateHuffman, InflateHuffman> built;
            quint8 lengths[288];
            std::fill(lengths, lengths + 144, 8);
            std::fill(lengths + 144, lengths + 256, 9);
            std::fill(lengths + 256, lengths + 280, 7);
            std::fill(lengths + 280, lengths + 288, 8);
            built.first.Build(lengths, 288);
            std::fill(lengths, lengths + 32, 5);
            built.second.Build(lengths, 32);
            return built;
        }();
        Codes(codes.first, codes.second);
    }

    void Dynamic()
    {
        static constexpr quint8 order[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
        const int lengthCount = int(Bits(5)) + 257;
        const int distanceCount = int(Bits(5)) + 1;
        const int codeCount = int(Bits(4)) + 4;
        if (lengthCount > 288 || distanceCount > 32)
            CompressDataError();
        quint8 lengths[288 + 32] = {};
        for (int i = 0; i < codeCount; ++i)
            lengths[order[i]] = quint8(Bits(3));
        InflateHuffman codeLengths;
        if (!codeLengths.Build(lengths, 19))
            CompressDataError();
        std::fill(std::begin(lengths), std::end(lengths), 0);
        for (int index = 0; index < lengthCount + distanceCount;) {
            int symbol = Decode(codeLengths);
            if (symbol < 16) {
                lengths[index++] = quint8(symbol);
                continue;
            }
            quint8 repeated = 0;
            int times = 0;
            if (symbol == 16) {
                if (index == 0)
                    CompressDataError();
                repeated = lengths[index - 1];
                times = 3 + int(Bits(2));
            } else if (symbol == 17) {
                times = 3 + int(Bits(3));
            } else {
                times = 11 + int(Bits(7));
            }
            if (index + times > lengthCount + distanceCount)
                CompressDataError();
            while (times--)
                lengths[index++] = repeated;
        }
        if (lengths[256] == 0)
            CompressDataError();
        if (!m_LengthCode.Build(lengths, lengthCount) || !m_DistanceCode.Build(lengths + lengthCount, distanceCount))
            CompressDataError();
        Codes(m_LengthCode, m_DistanceCode);
    }

    const quint8* m_Input;
    qint64 m_Length;
    bool m_Deflate64;
    QByteArray& m_Output;
    qint64 m_Limit;
    qint64 m_Position = 0;
    quint64 m_Buffer = 0;
    int m_Count = 0;
    InflateHuffman m_LengthCode;
    InflateHuffman m_DistanceCode;
    // The output written so far and the room ready for it.
    char* m_Out = nullptr;
    qint64 m_Size = 0;
    qint64 m_Capacity = 0;
};

} // namespace

qint64 XkInflate(const quint8* input, qint64 length, bool deflate64, QByteArray& output, qint64 limit)
{
    return Inflater(input, length, deflate64, output, limit).Run();
}

// --- compressing -------------------------------------------------------------

QByteArray XkCompress::Compress(const QByteArray& input, int& method, quint32& crc)
{
    method = 8;
    crc = crc32(0, input.constData(), input.size());
    z_stream stream {};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw XkUserException(QCoreApplication::translate("XkZip", "Error in compressed data"));
    QByteArray output;
    output.resize(qsizetype(deflateBound(&stream, uLong(input.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw XkUserException(QCoreApplication::translate("XkZip", "Error in compressed data"));
    if (written >= input.size()) {
        method = 0;
        return input;
    }
    output.resize(written);
    output.squeeze();
    return output;
}

QByteArray XkCompress::Compress(QIODevice& device, int& method, quint32& crc, qint64& size)
{
    // Deflates as the bytes arrive, so that a producer writing into the
    // device on another thread overlaps with the compression.
    constexpr qint64 c_ChunkBytes = 4096;
    constexpr qint64 c_SingleBlockBytes = 65536;
    method = 8;
    crc = 0;
    size = 0;
    z_stream stream {};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw XkUserException(QCoreApplication::translate("XkZip", "Error in compressed data"));
    struct StreamEnd
    {
        z_stream& stream;
        ~StreamEnd() { deflateEnd(&stream); }
    } streamEnd { stream };

    QByteArray output;
    // The input while it fits in one block: kept in case deflating does
    // not make it smaller.
    QByteArray single;
    bool fitsOneBlock = true;
    char chunk[c_ChunkBytes];
    char out[2 * c_ChunkBytes];
    for (;;) {
        // A read error is the end of the input.
        const qint64 got = device.read(chunk, c_ChunkBytes);
        const bool last = got <= 0;
        if (!last) {
            crc = crc32(crc, chunk, got);
            size += got;
            fitsOneBlock = fitsOneBlock && size <= c_SingleBlockBytes;
            if (fitsOneBlock)
                single.append(chunk, qsizetype(got));
            else
                single.clear();
        }
        stream.next_in = reinterpret_cast<Bytef*>(chunk);
        stream.avail_in = last ? 0 : uInt(got);
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = uInt(sizeof out);
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR)
                throw XkUserException(QCoreApplication::translate("XkZip", "Error in compressed data"));
            output.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
        if (last) {
            if (result != Z_STREAM_END)
                throw XkUserException(QCoreApplication::translate("XkZip", "Error in compressed data"));
            break;
        }
    }
    if (fitsOneBlock && output.size() >= size) {
        method = 0;
        return single;
    }
    output.squeeze();
    return output;
}

// --- inflating -----------------------------------------------------------------

// Runs zlib's inflate over the whole input, handing each piece of output to
// `take`; answers the compressed bytes the stream took.
template <class Take> qint64 CompressInflateZlib(const QByteArray& compressed, Take take)
{
    z_stream stream {};
    if (inflateInit2(&stream, -15) != Z_OK)
        CompressDataError();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int result = Z_OK;
    char chunk[65536];
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (!take(chunk, qint64(sizeof chunk) - stream.avail_out)) {
            result = Z_DATA_ERROR;
            break;
        }
    }
    const qint64 consumed = qint64(stream.total_in);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        CompressDataError();
    return consumed;
}

QByteArray XkDecompress8::InflateZlib()
{
    QByteArray output;
    CompressReserve(output, m_ExpectedSize, m_Compressed.size());
    m_Consumed = CompressInflateZlib(m_Compressed, [&output, this](const char* bytes, qint64 count) {
        if (output.size() + count > m_ExpectedSize)
            return false;
        output.append(bytes, qsizetype(count));
        return true;
    });
    return output;
}

qint64 XkDecompress8::Scan()
{
    m_Consumed = CompressInflateZlib(m_Compressed, [](const char*, qint64) { return true; });
    return m_Consumed;
}

QByteArray XkDecompress8::InflateOwn(bool deflate64)
{
    QByteArray output;
    CompressReserve(output, m_ExpectedSize, m_Compressed.size());
    m_Consumed = XkInflate(reinterpret_cast<const quint8*>(m_Compressed.constData()), m_Compressed.size(), deflate64,
        output, m_ExpectedSize);
    return output;
}

QByteArray XkDecompress8::Uncompressed(bool deflate64, quint32& crc)
{
    QByteArray output = deflate64 ? InflateOwn(true) : InflateZlib();
    crc = crc32(0, output.constData(), output.size());
    return output;
}

void XkDecompress8::Decompress(QIODevice& device, bool deflate64, quint32& crc)
{
    struct Closer
    {
        QIODevice& device;
        ~Closer() { device.close(); }
    } closer { device };
    const QByteArray output = Uncompressed(deflate64, crc);
    if (device.write(output) != output.size())
        CompressDataError();
}

QByteArray UncompressedDeflated(const QByteArray& data, qint64 expectedSize, quint32& crc)
{
    return XkDecompress8(data, expectedSize).Uncompressed(false, crc);
}

QByteArray UncompressedDeflated64(const QByteArray& data, qint64 expectedSize, quint32& crc)
{
    return XkDecompress8(data, expectedSize).Uncompressed(true, crc);
}

void DecompressDeflated(QIODevice& device, const QByteArray& data, qint64 expectedSize, quint32& crc)
{
    XkDecompress8(data, expectedSize).Decompress(device, false, crc);
}

void DecompressDeflated64(QIODevice& device, const QByteArray& data, qint64 expectedSize, quint32& crc)
{
    XkDecompress8(data, expectedSize).Decompress(device, true, crc);
}
