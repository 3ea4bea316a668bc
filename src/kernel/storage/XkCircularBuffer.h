// Compression and decompression of package parts on background threads,
// connected to the part's writer or reader through a bounded ring buffer.
#pragma once

#include "kernel/storage/XkZip.h"

#include <QIODevice>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// A ring buffer between one writing and one reading thread. A read blocks
// until it has the full length asked for (or a full buffer's worth) or the
// writer has ended; a write blocks while the buffer is full. Ending the writing lets the reader drain
// what remains and then read the end (-1). Abort ends both sides at once: a
// blocked reader or writer returns, and later writes are discarded, so that
// neither thread waits for ever when the other stops early.
class XkCircularBuffer : public QIODevice
{
public:
    // The capacity both users take: 32 KiB.
    static constexpr quint32 c_PartCapacity = 0x8000;

    explicit XkCircularBuffer(quint32 capacity, QObject* parent = nullptr);
    ~XkCircularBuffer() override;

    bool isSequential() const override { return true; }
    // Resets the buffer and the writing side, then opens the device
    // (unbuffered: the ring is the only buffer).
    bool open(OpenMode mode) override;
    // Ends the writing; the device stays open for the reader.
    void close() override;
    qint64 bytesAvailable() const override;

    void BeginWriting();
    void EndWriting();
    void Abort();
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    QSemaphore m_DataAvailable;
    QSemaphore m_SpaceAvailable;
    mutable QMutex m_Lock;
    std::unique_ptr<char[]> m_Buffer;
    const quint32 m_Capacity;
    // Guarded by m_Lock.
    quint32 m_ReadPosition = 0;
    quint32 m_Count = 0;
    // What a waiting reader needs in the buffer before it is woken; 0 when
    // no reader waits.
    quint32 m_ReaderWants = 0;
    bool m_Writing = true;
    std::atomic<bool> m_Aborted { false };
};

// Deflates what its input delivers, on its own thread. The creator starts it,
// writes the part into the input, ends the input's writing and calls wait,
// which raises the thread's error; only then are the results read. A failure
// aborts the input when it is a ring buffer, so that the writer is released.
class XkCompressorThread : public QThread
{
public:
    // The compressor a test may replace: compressed bytes, method, CRC and
    // size from the device.
    using Compressor = std::function<QByteArray(QIODevice&, int&, quint32&, qint64&)>;

    explicit XkCompressorThread(QIODevice& input, Compressor compressor = Compressor());
    ~XkCompressorThread() override;

    // QThread's wait; then "the thread's error" as XkUserException.
    bool wait(unsigned long milliseconds = ULONG_MAX);

    const QByteArray& Result() const { return m_Result; }
    XkZip::CompressionMethod Method() const { return m_Method; }
    quint32 Crc() const { return m_Crc; }
    qint64 Size() const { return m_Size; }

protected:
    void run() override;

private:
    QIODevice& m_Input;
    Compressor m_Compressor;
    qint64 m_Size = 0;
    QByteArray m_Result;
    XkZip::CompressionMethod m_Method = XkZip::Stored;
    quint32 m_Crc = 0xFFFFFFFF;
    QString m_Error;
};

// Decodes one package entry into its output on its own thread, decrypting
// it first with the package's password when it is an AES entry. The output
// ends when the last byte is written, and also when decoding fails, so that
// the reader always sees the end of the data; the error reaches the reader
// through wait.
class XkDecompressorThread : public QThread
{
public:
    XkDecompressorThread(QIODevice& output, XkZip::LocalFile& entry);
    ~XkDecompressorThread() override;

    bool wait(unsigned long milliseconds = ULONG_MAX);

protected:
    void run() override;

private:
    QIODevice& m_Output;
    XkZip::LocalFile& m_Entry;
    QString m_Error;
};

// A ring buffer filled by its own decompressor thread, which starts at once.
// The reader reads the part from it and closes it: close joins the thread
// and raises its error. Closing before the end of the data discards the
// rest. The package must not change the entry while the thread runs.
class XkDecompressor : public XkCircularBuffer
{
public:
    XkDecompressor(XkZip::LocalFile& entry, quint32 capacity = c_PartCapacity, QObject* parent = nullptr);
    ~XkDecompressor() override;

    void close() override;

private:
    XkDecompressorThread m_Thread;
};

// Writes a part through the background compressor into the package: the
// writer gets the compressing device. The first error, the writer's or the
// compressor's, is raised after both have stopped; the package then does
// not change.
void XkInsertInBackground(
    XkZip& zip, const QString& name, bool encrypt, const std::function<void(QIODevice&)>& writePart);
