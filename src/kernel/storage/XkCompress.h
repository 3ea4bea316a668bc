// The compression kit of the zip package: Deflate at level 6 (zlib), and
// Deflate and Deflate64 inflation, each with the CRC-32 of the
// uncompressed bytes.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// The CRC-32 of the zip format, continuing a running CRC (start with 0); 0
// for a null pointer.
quint32 crc32(quint32 crc, const void* data, qint64 length);

namespace XkCompress {

// Deflates at level 6. method is 8, or 0 when deflating would not make the
// input smaller: the output is then the input unchanged.
QByteArray Compress(const QByteArray& input, int& method, quint32& crc);
// The same over a device read until it delivers no more (a read error ends
// the input), deflating as the bytes arrive; size is the number of bytes
// read. Stored only when the whole input fits in one 64 KiB block.
QByteArray Compress(QIODevice& device, int& method, quint32& crc, qint64& size);

} // namespace XkCompress

// Inflates one Deflate or Deflate64 stream. The output never grows past the
// expected size: a stream that would is "Error in compressed data", as is a
// stream that ends early or holds an invalid code.
class XkDecompress8
{
public:
    XkDecompress8(const QByteArray& compressed, qint64 expectedSize)
        : m_Compressed(compressed)
        , m_ExpectedSize(expectedSize)
    { }

    QByteArray Uncompressed(bool deflate64, quint32& crc);
    // Inflates into the device and closes it (also after a failure, so that
    // a reader on the other side sees the end).
    void Decompress(QIODevice& device, bool deflate64, quint32& crc);
    // Inflates without keeping the output and answers how many compressed
    // bytes the Deflate stream takes (to find the end of a streamed entry).
    qint64 Scan();
    // The compressed bytes the stream took, known after inflating.
    qint64 Consumed() const { return m_Consumed; }

private:
    QByteArray InflateZlib();
    QByteArray InflateOwn(bool deflate64);

    const QByteArray& m_Compressed;
    qint64 m_ExpectedSize;
    qint64 m_Consumed = 0;
};

// Our own inflater, which also reads Deflate64 (a 64 KiB window, length code
// 285 with 16 extra bits, distance codes 30 and 31). Into `output` with room
// for at most `limit` bytes; returns the compressed bytes consumed.
qint64 XkInflate(const quint8* input, qint64 length, bool deflate64, QByteArray& output, qint64 limit);

QByteArray UncompressedDeflated(const QByteArray& data, qint64 expectedSize, quint32& crc);
QByteArray UncompressedDeflated64(const QByteArray& data, qint64 expectedSize, quint32& crc);
void DecompressDeflated(QIODevice& device, const QByteArray& data, qint64 expectedSize, quint32& crc);
void DecompressDeflated64(QIODevice& device, const QByteArray& data, qint64 expectedSize, quint32& crc);
