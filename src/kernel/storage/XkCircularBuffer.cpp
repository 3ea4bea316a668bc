// The ring buffer and the compressor and decompressor threads.
#include "kernel/storage/XkCircularBuffer.h"

#include "foundation/XkException.h"
#include "kernel/storage/XkCompress.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// The error text of whatever a thread caught.
QString CircularThreadError(const std::exception_ptr& caught)
{
    try {
        std::rethrow_exception(caught);
    } catch (const XkException& error) {
        return error.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory");
    } catch (...) {
        return QStringLiteral("System error: Unexpected error while compressing document part");
    }
}

void CircularRaise(const QString& error)
{
    if (!error.isEmpty())
        throw XkUserException(error);
}
// Collects a part writer's many small writes and hands them to the ring in
// blocks, so that the ring's lock is taken once per block, not per write.
class CircularBlockWriter : public QIODevice
{
public:
    explicit CircularBlockWriter(QIODevice& target)
        : m_Target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    void Flush()
    {
        if (m_Used > 0)
            m_Target.write(m_Block, m_Used);
        m_Used = 0;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_Used + length > qint64(sizeof m_Block)) {
            Flush();
            if (length >= qint64(sizeof m_Block))
                return m_Target.write(data, length);
        }
        std::memcpy(m_Block + m_Used, data, size_t(length));
        m_Used += length;
        return length;
    }

private:
    QIODevice& m_Target;
    qint64 m_Used = 0;
    char m_Block[16384];
};
} // namespace

// --- ring buffer -----------------------------------------------------------------

XkCircularBuffer::XkCircularBuffer(quint32 capacity, QObject* parent)
    : QIODevice(parent)
    , m_Buffer(new char[capacity])
    , m_Capacity(capacity)
{
    Q_ASSERT(capacity > 0);
    XkCircularBuffer::open(QIODevice::ReadWrite);
}

XkCircularBuffer::~XkCircularBuffer() = default;

bool XkCircularBuffer::open(OpenMode mode)
{
    {
        const QMutexLocker locker(&m_Lock);
        m_Writing = true;
        m_ReadPosition = 0;
        m_Count = 0;
    }
    m_Aborted.store(false, std::memory_order_release);
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

void XkCircularBuffer::close()
{
    EndWriting();
}

qint64 XkCircularBuffer::bytesAvailable() const
{
    const QMutexLocker locker(&m_Lock);
    return m_Count + QIODevice::bytesAvailable();
}

void XkCircularBuffer::BeginWriting()
{
    const QMutexLocker locker(&m_Lock);
    m_Writing = true;
    m_ReadPosition = 0;
    m_Count = 0;
}

void XkCircularBuffer::EndWriting()
{
    {
        const QMutexLocker locker(&m_Lock);
        m_Writing = false;
    }
    m_DataAvailable.release();
}

void XkCircularBuffer::Abort()
{
    {
        const QMutexLocker locker(&m_Lock);
        m_Aborted.store(true, std::memory_order_release);
        m_Writing = false;
    }
    m_DataAvailable.release();
    m_SpaceAvailable.release();
}

qint64 XkCircularBuffer::readData(char* data, qint64 maxLength)
{
    qint64 delivered = 0;
    QMutexLocker locker(&m_Lock);
    while (maxLength > 0) {
        // While the writer is still on, wait until it has written what this
        // read still needs (or fills the buffer), rather than taking each
        // small piece as it comes: one wake-up per buffer load, not per
        // write.
        const quint32 wanted = quint32(std::min<qint64>(maxLength, m_Capacity));
        if (m_Count < wanted && m_Writing) {
            m_ReaderWants = wanted;
            locker.unlock();
            m_DataAvailable.acquire();
            locker.relock();
            m_ReaderWants = 0;
            continue;
        }
        const quint32 count = quint32(std::min<qint64>(maxLength, m_Count));
        if (count == 0)
            return delivered > 0 ? delivered : -1;
        const quint32 start = m_ReadPosition % m_Capacity;
        const quint32 first = std::min(count, m_Capacity - start);
        std::memcpy(data, m_Buffer.get() + start, first);
        std::memcpy(data + first, m_Buffer.get(), count - first);
        const bool wasFull = m_Count == m_Capacity;
        m_ReadPosition += count;
        m_Count -= count;
        if (wasFull)
            m_SpaceAvailable.release();
        data += count;
        delivered += count;
        maxLength -= count;
    }
    return delivered;
}

qint64 XkCircularBuffer::writeData(const char* data, qint64 length)
{
    qint64 remaining = length;
    QMutexLocker locker(&m_Lock);
    while (remaining > 0) {
        // After an abort nobody reads: the bytes are discarded.
        if (m_Aborted.load(std::memory_order_acquire))
            return length;
        const quint32 count = quint32(std::min<qint64>(remaining, m_Capacity - m_Count));
        if (count == 0) {
            locker.unlock();
            m_SpaceAvailable.acquire();
            locker.relock();
            continue;
        }
        const quint32 start = (m_ReadPosition + m_Count) % m_Capacity;
        const quint32 first = std::min(count, m_Capacity - start);
        std::memcpy(m_Buffer.get() + start, data, first);
        std::memcpy(m_Buffer.get(), data + first, count - first);
        m_Count += count;
        if (m_ReaderWants > 0 && m_Count >= m_ReaderWants) {
            m_ReaderWants = 0;
            m_DataAvailable.release();
        }
        data += count;
        remaining -= count;
    }
    return length;
}

// --- compressor thread ---------------------------------------------------------------

XkCompressorThread::XkCompressorThread(QIODevice& input, Compressor compressor)
    : m_Input(input)
    , m_Compressor(compressor ? std::move(compressor) : Compressor([](QIODevice& device, int& method, quint32& crc,
                                                                      qint64& size) {
        return XkCompress::Compress(device, method, crc, size);
    }))
{ }

XkCompressorThread::~XkCompressorThread()
{
    // A writer that never ended its input must not leave the thread
    // waiting for more.
    if (isRunning()) {
        if (auto* buffer = dynamic_cast<XkCircularBuffer*>(&m_Input))
            buffer->Abort();
    }
    QThread::wait();
}

void XkCompressorThread::run()
{
    try {
        int method = XkZip::Deflated;
        quint32 crc = 0;
        qint64 size = 0;
        QByteArray result = m_Compressor(m_Input, method, crc, size);
        m_Result = std::move(result);
        m_Method = XkZip::CompressionMethod(method);
        m_Crc = crc;
        m_Size = size;
    } catch (...) {
        m_Error = CircularThreadError(std::current_exception());
        // The part's writer may be blocked on a full buffer: release it.
        if (auto* buffer = dynamic_cast<XkCircularBuffer*>(&m_Input))
            buffer->Abort();
    }
}

bool XkCompressorThread::wait(unsigned long milliseconds)
{
    const bool finished = QThread::wait(milliseconds);
    if (finished)
        CircularRaise(m_Error);
    return finished;
}

// --- decompressor thread ---------------------------------------------------------------

XkDecompressorThread::XkDecompressorThread(QIODevice& output, XkZip::LocalFile& entry)
    : m_Output(output)
    , m_Entry(entry)
{ }

XkDecompressorThread::~XkDecompressorThread()
{
    QThread::wait();
}

void XkDecompressorThread::run()
{
    try {
        const XkZip::EncryptionToken token = m_Entry.Zip().Token();
        m_Entry.Decompress(m_Output, token.password);
    } catch (...) {
        m_Error = CircularThreadError(std::current_exception());
    }
    // Whatever happened, the reader must see the end of the data.
    m_Output.close();
}

bool XkDecompressorThread::wait(unsigned long milliseconds)
{
    const bool finished = QThread::wait(milliseconds);
    if (finished)
        CircularRaise(m_Error);
    return finished;
}

// --- decompressor ---------------------------------------------------------------------

XkDecompressor::XkDecompressor(XkZip::LocalFile& entry, quint32 capacity, QObject* parent)
    : XkCircularBuffer(capacity, parent)
    , m_Thread(*this, entry)
{
    m_Thread.start();
}

XkDecompressor::~XkDecompressor()
{
    Abort();
    m_Thread.QThread::wait();
}

void XkDecompressor::close()
{
    if (QThread::currentThread() == &m_Thread) {
        // The thread ends its own output.
        EndWriting();
        return;
    }
    // A reader that stops early releases the thread; its further output is
    // discarded.
    Abort();
    m_Thread.wait();
}

// --- writing a part in the background ----------------------------------------------------

void XkInsertInBackground(
    XkZip& zip, const QString& name, bool encrypt, const std::function<void(QIODevice&)>& writePart)
{
    XkCircularBuffer buffer(XkCircularBuffer::c_PartCapacity);
    XkCompressorThread compressor(buffer);
    compressor.start();
    try {
        CircularBlockWriter blocks(buffer);
        writePart(blocks);
        blocks.Flush();
    } catch (...) {
        buffer.Abort();
        compressor.QThread::wait();
        throw;
    }
    buffer.close();
    compressor.wait();
    zip.Insert(name, encrypt, compressor.Size(), compressor.Result(), compressor.Method(), compressor.Crc());
}
