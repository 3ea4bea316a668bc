#include "foundation/XkAsyncIO.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
class XkAsyncFileDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Folder.isValid()); }
    QString Path() const { return m_Folder.filePath(QStringLiteral("table.txt")); }

    QTemporaryDir m_Folder;
};
} // namespace

TEST_F(XkAsyncFileDeviceTest, LocalTargetsNameTheirFile)
{
    EXPECT_EQ(XkAsyncFileDevice(QUrl::fromLocalFile(Path())).fileName(), Path());
    EXPECT_EQ(XkAsyncFileDevice(QUrl(Path())).fileName(), Path()) << "a plain path has no scheme";
}

TEST_F(XkAsyncFileDeviceTest, OtherSchemesAreRefusedWithTheSchemeNamed)
{
    for (const char* target : { "http://example.org/table.txt", "ftp://example.org/t.txt" }) {
        const QUrl url(QString::fromLatin1(target));
        try {
            XkAsyncFileDevice device(url);
            ADD_FAILURE() << "accepted " << target;
        } catch (const QString& message) {
            EXPECT_EQ(message, QStringLiteral("Protocol %1 not yet supported").arg(url.scheme()));
        }
    }
}

TEST_F(XkAsyncFileDeviceTest, WritesReachTheFileUntilCancelled)
{
    XkAsyncFileDevice device { QUrl::fromLocalFile(Path()) };
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    EXPECT_EQ(device.write("row 1\n"), 6);
    device.Cancel();
    EXPECT_EQ(device.write("row 2\n"), -1);
    EXPECT_EQ(device.errorString(), QStringLiteral("File output cancelled by user"));
    EXPECT_EQ(device.write("row 3\n"), -1) << "every later write fails too";
    device.close();

    QFile written(Path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("row 1\n"));
}

TEST_F(XkAsyncFileDeviceTest, PendingEventsAreHandledBeforeEachWrite)
{
    XkAsyncFileDevice device { QUrl::fromLocalFile(Path()) };
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    // A Cancel press waiting in the event queue takes effect at the next write.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&device] { device.Cancel(); }, Qt::QueuedConnection);
    EXPECT_FALSE(device.IsCancelled());
    EXPECT_EQ(device.write("row 1\n"), -1);
    EXPECT_TRUE(device.IsCancelled());
}
