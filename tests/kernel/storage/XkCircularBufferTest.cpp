// The ring buffer between two threads, and parts compressed and decompressed
// on background threads, including the ways either side can stop early.
#include "kernel/storage/XkCircularBuffer.h"

#include "XkZipTestSupport.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>

namespace {

using namespace std::chrono_literals;

// Bound on every wait for another thread.
constexpr auto c_RingTimeout = 10s;

QByteArray RingPattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 random(size);
    for (char& byte : bytes)
        byte = char(random() % 64 + 32); // compressible, not uniform
    return bytes;
}

// Waits, within the bound, until the condition holds.
template <class Condition> bool RingEventually(Condition condition)
{
    const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(c_RingTimeout));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

QByteArray RingReadAll(QIODevice& device)
{
    QByteArray all;
    char chunk[1000];
    for (qint64 got; (got = device.read(chunk, sizeof chunk)) > 0;)
        all.append(chunk, qsizetype(got));
    return all;
}

} // namespace

TEST(XkCircularBuffer, AReadWaitsForTheFullLengthOrTheEndOfWriting)
{
    XkCircularBuffer buffer(16);
    ASSERT_EQ(buffer.write("abcd", 4), 4);
    auto reader = std::async(std::launch::async, [&buffer] {
        char into[10];
        const qint64 first = buffer.read(into, 10);
        const qint64 second = buffer.read(into, 10);
        return std::make_pair(QByteArray(into, int(std::max<qint64>(first, 0))), second);
    });
    EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout) << "4 of 10 bytes do not end a read";
    buffer.close();
    ASSERT_EQ(reader.wait_for(c_RingTimeout), std::future_status::ready);
    const auto [first, second] = reader.get();
    EXPECT_EQ(first, QByteArray("abcd"));
    EXPECT_EQ(second, -1);
}

TEST(XkCircularBuffer, AWriteBlocksWhenFullAndDataWrapUnchanged)
{
    XkCircularBuffer buffer(XkCircularBuffer::c_PartCapacity);
    // Start off the buffer's beginning so that the data wrap.
    char skip[100];
    buffer.write(RingPattern(100));
    ASSERT_EQ(buffer.read(skip, 100), 100);

    const QByteArray data = RingPattern(40000);
    auto writer = std::async(std::launch::async, [&buffer, &data] { return buffer.write(data); });
    ASSERT_TRUE(RingEventually([&buffer] { return buffer.bytesAvailable() == 32768; }));
    EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
    QByteArray read(40000, Qt::Uninitialized);
    EXPECT_EQ(buffer.read(read.data(), 40000), 40000);
    ASSERT_EQ(writer.wait_for(c_RingTimeout), std::future_status::ready);
    EXPECT_EQ(writer.get(), 40000);
    EXPECT_EQ(read, data);
}

TEST(XkCircularBuffer, PartsWrittenInTheBackgroundMatchInlineOnes)
{
    for (const int size : { 0, 10, 100000, 1000000 }) {
        SCOPED_TRACE(size);
        const QByteArray part = RingPattern(size);
        XkZip zip;
        XkInsertInBackground(zip, QStringLiteral("xk/model.xml"), false, [&part](QIODevice& device) {
            // In pieces of uneven size, as a part writer writes.
            for (qsizetype at = 0; at < part.size(); at += 777)
                device.write(part.mid(at, 777));
        });
        const XkZip::LocalFile* entry = zip.Find(QStringLiteral("xk/model.xml"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->UncompressedSize(), size);
        EXPECT_EQ(zip[QStringLiteral("xk/model.xml")], part);
        EXPECT_EQ(ZipProtectedRead(ZipProtectedBytes(zip))->operator[](QStringLiteral("xk/model.xml")), part);
    }
}

TEST(XkCircularBuffer, DecompressorsDeliverEveryMethodAndThenTheEnd)
{
    const QByteArray compressible = RingPattern(200000);
    XkZip zip;
    zip.Insert(QStringLiteral("stored"), false, QByteArray("ab"));
    zip.Insert(QStringLiteral("deflated"), false, compressible);
    ASSERT_EQ(zip.Find(QStringLiteral("stored"))->Method(), XkZip::Stored);
    for (const char* name : { "stored", "deflated" }) {
        SCOPED_TRACE(name);
        XkDecompressor decompressor(*zip.Find(QLatin1String(name)));
        EXPECT_EQ(RingReadAll(decompressor), zip[QLatin1String(name)]);
        char more;
        EXPECT_EQ(decompressor.read(&more, 1), -1);
        decompressor.close();
    }
}

TEST(XkCircularBuffer, AWrongPasswordEndsTheDataAndClosingRaisesIt)
{
    XkZip::EncryptionToken token;
    token.kind = XkZip::PasswordEncryption;
    token.password = QStringLiteral("right");
    XkZip written(token);
    written.Insert(QStringLiteral("xk/model.xml"), true, RingPattern(50000));
    const auto read = ZipProtectedRead(ZipProtectedBytes(written));
    read->SetPassword(QStringLiteral("wrong"));
    XkDecompressor decompressor(*read->Find(QStringLiteral("xk/model.xml")));
    char byte;
    EXPECT_EQ(decompressor.read(&byte, 1), -1);
    EXPECT_EQ(ZipProtectedMessage([&] { decompressor.close(); }), "Incorrect password given to decrypt file");

    read->SetPassword(QStringLiteral("right"));
    XkDecompressor again(*read->Find(QStringLiteral("xk/model.xml")));
    EXPECT_EQ(RingReadAll(again), RingPattern(50000));
    again.close();
}

TEST(XkCircularBuffer, NeitherSideWaitsForEverWhenTheOtherStops)
{
    // The reader closes after one byte of a 1 MB part.
    XkZip zip;
    zip.Insert(QStringLiteral("big"), false, RingPattern(1 << 20));
    auto reader = std::async(std::launch::async, [&zip] {
        XkDecompressor decompressor(*zip.Find(QStringLiteral("big")));
        char byte;
        const qint64 got = decompressor.read(&byte, 1);
        decompressor.close();
        return got;
    });
    ASSERT_EQ(reader.wait_for(c_RingTimeout), std::future_status::ready);
    EXPECT_EQ(reader.get(), 1);

    // The compressor fails midway while the writer still writes 1 MB.
    XkZip target;
    const auto failing = [](QIODevice& device, int&, quint32&, qint64&) -> QByteArray {
        char chunk[1000];
        device.read(chunk, sizeof chunk);
        throw XkUserException(QStringLiteral("Error in compressed data"));
    };
    auto writer = std::async(std::launch::async, [&failing] {
        XkCircularBuffer buffer(XkCircularBuffer::c_PartCapacity);
        XkCompressorThread compressor(buffer, failing);
        compressor.start();
        buffer.write(RingPattern(1 << 20));
        buffer.close();
        return ZipProtectedMessage([&] { compressor.wait(); });
    });
    ASSERT_EQ(writer.wait_for(c_RingTimeout), std::future_status::ready);
    EXPECT_EQ(writer.get(), "Error in compressed data");

    // A compressor left behind by a writer that never ended its input.
    auto abandoned = std::async(std::launch::async, [] {
        XkCircularBuffer buffer(XkCircularBuffer::c_PartCapacity);
        XkCompressorThread compressor(buffer);
        compressor.start();
        buffer.write(RingPattern(1000));
    });
    ASSERT_EQ(abandoned.wait_for(c_RingTimeout), std::future_status::ready);

    // The part writer fails: its error is raised and the package unchanged.
    EXPECT_EQ(ZipProtectedMessage([&] {
        XkInsertInBackground(target, QStringLiteral("part"), false, [](QIODevice& device) {
            device.write(RingPattern(100000));
            throw XkUserException(QStringLiteral("writer failed"));
        });
    }),
        "writer failed");
    EXPECT_EQ(target.Count(), 0);
}

TEST(XkCircularBuffer, ThreadFailuresBecomeTheirTexts)
{
    const struct
    {
        std::function<void()> fail;
        const char* text;
    } cases[] = {
        { [] { throw XkUserException(QStringLiteral("own message")); }, "own message" },
        { [] { throw std::bad_alloc(); }, "Not enough memory" },
        { [] { throw 42; }, "System error: Unexpected error while compressing document part" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        XkCircularBuffer buffer(64);
        XkCompressorThread compressor(buffer, [&row](QIODevice&, int&, quint32&, qint64&) -> QByteArray {
            row.fail();
            return QByteArray();
        });
        compressor.start();
        EXPECT_EQ(ZipProtectedMessage([&] { compressor.wait(); }), row.text);
        EXPECT_TRUE(buffer.IsAborted());
    }
}
