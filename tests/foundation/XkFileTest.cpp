#include "foundation/XkFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class XkFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Folder.isValid()); }

    QString PathWith(const QByteArray& contents, const QString& name = QStringLiteral("model.xkab"))
    {
        const QString path = m_Folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    static qint64 SizeOnDisk(const QString& path) { return QFileInfo(path).size(); }

    QTemporaryDir m_Folder;
};
} // namespace

TEST_F(XkFileTest, OpeningWithTruncationKeepsTheContentsAndLocks)
{
    for (const QIODevice::OpenMode mode : { QIODevice::WriteOnly | QIODevice::Truncate,
             QIODevice::OpenMode(QIODevice::WriteOnly), QIODevice::ReadWrite | QIODevice::Truncate }) {
        const QString path = PathWith("0123456789");
        XkFile file(path);
        ASSERT_TRUE(file.open(mode));
        EXPECT_TRUE(file.IsLocked());
        EXPECT_EQ(file.openMode() & QIODevice::ReadWrite, QIODevice::ReadWrite);
        EXPECT_EQ(file.readAll(), QByteArray("0123456789"));
    }
}

TEST_F(XkFileTest, ReadOnlyFileIsOpenButNotLocked)
{
    XkFile file(PathWith("abc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.IsLocked());
    EXPECT_FALSE(file.TryExclusiveLock());
    EXPECT_EQ(file.LockErrorString(QStringLiteral("Ann")), QStringLiteral("This file is read-only or protected."));
}

TEST_F(XkFileTest, FailedOpenAnswersFalseAndLeavesTheFileUnlocked)
{
    XkFile file(m_Folder.filePath(QStringLiteral("missing/model.xkab")));
    EXPECT_FALSE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    EXPECT_FALSE(file.IsLocked());
}

// A save writes the new package from the start of the old file; whatever of
// the older, longer content lies beyond the new end must not survive, or a
// reader finds the old package's directory at the end of the file.
TEST_F(XkFileTest, ShorterSaveThroughATruncatingOpenLeavesNoStaleBytes)
{
    const QString path = PathWith(QByteArray(5000, 'o'));
    XkFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_TRUE(file.TryExclusiveLock());
    ASSERT_TRUE(file.seek(0));
    file.write("header--body");
    // A writer may go back to patch what it wrote first.
    ASSERT_TRUE(file.seek(0));
    file.write("HEADER");
    ASSERT_TRUE(file.seek(6));
    file.flush();
    // An hour back, so that the cut's own time stamp is sure to differ.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.SetLastEdited();
    file.ExclusiveUnlock();
    EXPECT_EQ(Contents(path), QByteArray("HEADER--body"));
    EXPECT_TRUE(file.IsLocked()) << "the document stays open for editing";
    EXPECT_FALSE(file.ModifiedByOthers()) << "the cut is this process's own change";
}

TEST_F(XkFileTest, ShorterWriteIsCutWhenTheFileIsClosedOrReleased)
{
    const QString closedPath = PathWith(QByteArray(100, 'o'), QStringLiteral("closed.xke"));
    {
        XkFile file(closedPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        file.write("short");
        file.close();
    }
    EXPECT_EQ(Contents(closedPath), QByteArray("short"));

    const QString releasedPath = PathWith(QByteArray(100, 'o'), QStringLiteral("released.xkab"));
    XkPtr<XkFile> shared(new XkFile(releasedPath));
    ASSERT_TRUE(shared->open(QIODevice::WriteOnly | QIODevice::Truncate));
    shared->write("tiny");
    shared = nullptr;
    EXPECT_EQ(Contents(releasedPath), QByteArray("tiny"));
}

TEST_F(XkFileTest, FileIsNotEmptiedWhenNothingIsWritten)
{
    const QString path = PathWith("keep me");
    {
        XkFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.TryExclusiveLock());
        file.ExclusiveUnlock();
    }
    EXPECT_EQ(Contents(path), QByteArray("keep me"));
}

TEST_F(XkFileTest, OpenWithoutTruncationKeepsTheBytesBeyondTheWrites)
{
    const QString path = PathWith("0123456789");
    {
        XkFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write("ab");
    }
    EXPECT_EQ(Contents(path), QByteArray("ab23456789"));
}

TEST_F(XkFileTest, OnlyTheOutermostExclusiveUnlockFlushes)
{
    const QString path = PathWith("0123");
    XkFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.TryExclusiveLock());
    EXPECT_TRUE(file.TryExclusiveLock());
    EXPECT_EQ(file.ExclusiveLevel(), 2);
    ASSERT_TRUE(file.seek(4));
    file.write("4567");

    file.ExclusiveUnlock();
    EXPECT_EQ(SizeOnDisk(path), 4) << "still buffered";
    file.ExclusiveUnlock();
    EXPECT_EQ(SizeOnDisk(path), 8);
    EXPECT_EQ(file.ExclusiveLevel(), 0);
    file.ExclusiveUnlock();
    EXPECT_EQ(file.ExclusiveLevel(), 0) << "never below 0";
}

TEST_F(XkFileTest, ChangeByAnotherProgramIsNoticedUntilSetLastEdited)
{
    const QString path = PathWith("data");
    XkFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_FALSE(file.ModifiedByOthers());

    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_TRUE(other.setFileTime(file.LastEdited().addSecs(-3600), QFileDevice::FileModificationTime));
    other.close();
    EXPECT_TRUE(file.ModifiedByOthers());

    file.SetLastEdited();
    EXPECT_FALSE(file.ModifiedByOthers());
}

TEST_F(XkFileTest, CanSaveLocksWhenTheFileIsUnchanged)
{
    const QString path = PathWith("data");
    XkFile locked(path);
    ASSERT_TRUE(locked.open(QIODevice::ReadWrite));
    EXPECT_TRUE(locked.CanSave());

    XkFile readOnly(path);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(readOnly.CanSave());

    XkFile neverOpened(path);
    EXPECT_TRUE(neverOpened.ModifiedByOthers()) << "an existing file never looked at counts as modified";
    EXPECT_FALSE(neverOpened.CanSave());
}

TEST_F(XkFileTest, UnlockAndCloseReleaseTheLock)
{
    XkFile file(PathWith("data"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.TryExclusiveLock();
    file.Unlock();
    EXPECT_FALSE(file.IsLocked());
    EXPECT_EQ(file.ExclusiveLevel(), 0);
    EXPECT_TRUE(file.TryLock()) << "still open for reading and writing";
    file.close();
    EXPECT_FALSE(file.IsLocked());
    EXPECT_FALSE(file.isOpen());
}

struct LockedByCase
{
    const char* name;
    QByteArray contents;
    qint64 position;
    unsigned int length;
    QString holder;
};

class XkFileLockedBy : public XkFileTest, public ::testing::WithParamInterface<LockedByCase>
{
};

TEST_P(XkFileLockedBy, ReadsTheFieldUpToItsFirstZero)
{
    const LockedByCase& sample = GetParam();
    XkFile file(PathWith(sample.contents));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.LockedBy(sample.position, sample.length), sample.holder);
}

INSTANTIATE_TEST_SUITE_P(Fields, XkFileLockedBy,
    ::testing::Values(LockedByCase { "NameThenZeros", QByteArray("xxAnn\0\0\0\0\0yy", 13), 2, 8, "Ann" },
        LockedByCase { "FieldWithoutZero", "xxAbcdefghyy", 2, 8, "Abcdefgh" },
        LockedByCase { "Utf8Name", "\xc3\x89va\0", 0, 5, QString::fromUtf8("\xc3\x89va") },
        LockedByCase { "ZeroLength", "Ann", 0, 0, "" }, LockedByCase { "NegativePosition", "Ann", -1, 3, "" },
        LockedByCase { "FieldBeyondTheEnd", "Ann", 1, 4000000000u, "nn" },
        LockedByCase { "PositionBeyondTheEnd", "Ann", 50, 8, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XkFileTest, LockedByFieldOperationsCountExclusiveHoldsOnALockedFile)
{
    XkFile file(PathWith(QByteArray(16, '\0')));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.SetLockedBy(4, 8, QStringLiteral("Ann"));
    EXPECT_EQ(file.ExclusiveLevel(), 1);
    file.SetLockedBy(-1, 8, QStringLiteral("Ann"));
    file.SetLockedBy(4, 0, QStringLiteral("Ann"));
    EXPECT_EQ(file.ExclusiveLevel(), 1);
    file.ClearLockedBy(4, 8);
    EXPECT_EQ(file.ExclusiveLevel(), 2);
    EXPECT_EQ(file.LockedBy(4, 8), QString()) << "nothing is written into the field";
}
