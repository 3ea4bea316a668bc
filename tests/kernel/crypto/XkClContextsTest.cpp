// The private key collection: the key list with its former version, reading
// and its failures, the refusal to overwrite a list that could not be read,
// revocation, list backups and restores.
#include "kernel/crypto/XkClContexts.h"

#include "XkClCryptoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray ContextsFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ContextsWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The identifiers of the keys a list file holds, in file order.
QStringList ContextsFileIds(const QString& path)
{
    QStringList ids;
    const QRegularExpression uid(QStringLiteral("UID=\"([0-9a-f]{32})\""));
    for (const QRegularExpressionMatch& match : uid.globalMatch(QString::fromUtf8(ContextsFile(path))))
        ids.append(match.captured(1));
    return ids;
}

struct ContextsFolder
{
    QTemporaryDir folder;
    QString List() const { return folder.filePath(QStringLiteral("Private keys.xml")); }
    QString Bak() const { return folder.filePath(QStringLiteral("Private keys.bak")); }

    // A collection of closed copies of the test keys, in the order given.
    XkClContexts Collection(std::initializer_list<int> indices) const
    {
        XkClContexts contexts;
        for (int index : indices)
            contexts.AddPrivateKeyContext(ClClosedCopy(*ClTestKeys()[index]));
        return contexts;
    }
};
} // namespace

TEST(ClContexts, StoreWritesAscendingIdentifiersAndKeepsTheFormerList)
{
    ContextsFolder place;
    ClTestUserInterface user;
    XkClContexts contexts = place.Collection({ 2, 0 });
    contexts.Store(place.folder.path());
    const QByteArray first = ContextsFile(place.List());
    QStringList expected = { ClTestKeys()[0]->Id(), ClTestKeys()[2]->Id() };
    expected.sort();
    EXPECT_EQ(ContextsFileIds(place.List()), expected);
    EXPECT_FALSE(QFile::exists(place.Bak()));

    contexts.AddPrivateKeyContext(ClClosedCopy(*ClTestKeys()[1]));
    contexts.Store(place.folder.path());
    EXPECT_EQ(ContextsFile(place.Bak()), first);
    const QByteArray second = ContextsFile(place.List());
    contexts.Store(place.folder.path());
    EXPECT_EQ(ContextsFile(place.Bak()), second) << "an older .bak is replaced";
    EXPECT_EQ(ContextsFileIds(place.List()).size(), 3);
    EXPECT_FALSE(QFile::exists(place.folder.filePath(QStringLiteral("~Private keys.xml"))));
    EXPECT_EQ(QFile::permissions(place.List()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_TRUE(user.warnings.isEmpty()) << user.warnings.join(u'\n').toStdString();

    XkClContexts read;
    read.Load(place.folder.path());
    EXPECT_EQ(read.Ids(), contexts.Ids());
    EXPECT_EQ(read.Folder(), place.folder.path());
}

TEST(ClContexts, LoadingSkipsWhatIsNoKeyAndMergesOneIdentifierOnce)
{
    ContextsFolder place;
    ClTestUserInterface user;
    XkClContexts contexts;
    contexts.Load(place.folder.path());
    EXPECT_EQ(contexts.Count(), 0);
    EXPECT_EQ(ClMessage([&] { contexts.Load(place.folder.filePath(QStringLiteral("missing"))); }),
        "Cannot load key from directory " + place.folder.filePath(QStringLiteral("missing")).toStdString()
            + ". Directory does not exist");

    XkClContexts source = place.Collection({ 0 });
    source.Store(place.folder.path());
    QString text = QString::fromUtf8(ContextsFile(place.List()));
    const qsizetype start = text.indexOf(QStringLiteral("<encr:PrivateKey"));
    const qsizetype end = text.indexOf(QStringLiteral("</encr:PrivateKey>")) + 18;
    const QString element = text.mid(start, end - start);
    QString revokedElement = element;
    revokedElement.replace(QStringLiteral("<encr:PrivateKey Owner=\"Owner 0\""),
        QStringLiteral("<encr:PrivateKey Owner=\"Owner 0\" Revoked=\"true\""));
    text.insert(end, QStringLiteral("<!-- a comment --><Other/>") + revokedElement + element);
    ContextsWrite(place.List(), text.toUtf8());
    contexts.Load(place.folder.path());
    EXPECT_EQ(contexts.Count(), 1);
    EXPECT_TRUE(contexts.Contexts().front()->Revoked()) << "an element without Revoked does not clear it";

    ContextsWrite(place.List(), "<OtherRoot>" + element.toUtf8() + "</OtherRoot>");
    XkClContexts otherRoot;
    otherRoot.Load(place.folder.path());
    EXPECT_EQ(otherRoot.Count(), 0);
    EXPECT_TRUE(otherRoot.IsLoaded());
    EXPECT_TRUE(user.warnings.isEmpty());
}

TEST(ClContexts, AnUnreadableListIsNeverOverwritten)
{
    ContextsFolder place;
    ClTestUserInterface user;
    XkClContexts contexts = place.Collection({ 0, 1 });
    contexts.Store(place.folder.path());
    contexts.Store(place.folder.path());
    QByteArray damaged = ContextsFile(place.List());
    damaged.replace("UID=", "XID=");
    ContextsWrite(place.List(), damaged);
    const QByteArray bak = ContextsFile(place.Bak());

    contexts.Load(place.folder.path());
    EXPECT_EQ(contexts.Count(), 0) << "the keys present before are gone from memory too";
    EXPECT_FALSE(contexts.IsLoaded());
    ASSERT_EQ(user.warnings.size(), 1);
    EXPECT_EQ(user.warnings[0],
        QStringLiteral("Error reading private keys from file %1 | Missing XML attribute UID").arg(place.List()));

    contexts.AddPrivateKeyContext(ClClosedCopy(*ClTestKeys()[2]));
    contexts.Store(place.folder.path());
    EXPECT_EQ(ClMessage([&] {
        contexts.CreatePrivateKeyContext(
            place.folder.path(), QStringLiteral("o"), QStringLiteral("m"), QStringLiteral("p"));
    }),
        QStringLiteral("Error reading private keys from file %1\nMissing XML attribute UID")
            .arg(place.List())
            .toStdString());
    EXPECT_EQ(ContextsFile(place.List()), damaged);
    EXPECT_EQ(ContextsFile(place.Bak()), bak);
    ASSERT_EQ(user.warnings.size(), 2);
    EXPECT_TRUE(user.warnings[1].startsWith(
        QStringLiteral("<b>Error writing private keys to disk.</b> <br>Private keys have not been stored!. | Error "
                       "reading private keys from file")));

    // A restore from a readable list lifts the refusal.
    const QVector<XkPtr<XkClContext>> restored = contexts.Restore(place.Bak());
    EXPECT_EQ(restored.size(), 2);
    EXPECT_TRUE(contexts.IsLoaded());
    EXPECT_EQ(ContextsFileIds(place.List()).size(), 3);
}

TEST(ClContexts, RevokingKeepsTheKeyMarkedInTheList)
{
    ContextsFolder place;
    ClTestUserInterface user;
    XkClContexts contexts = place.Collection({ 0 });
    contexts.Load(place.folder.path());
    EXPECT_EQ(ClMessage([&] { contexts.RevokePrivateKeyContext(QStringLiteral("unknown")); }),
        "Cannot revoke non-existing key unknown");
    EXPECT_FALSE(QFile::exists(place.List()));
    contexts.RevokePrivateKeyContext(ClTestKeys()[0]->Id());
    EXPECT_TRUE(ContextsFile(place.List()).contains("Revoked=\"true\""));
    EXPECT_EQ(ContextsFileIds(place.List()), QStringList { ClTestKeys()[0]->Id() });
}

TEST(ClContexts, BackupCopiesTheListOrAsksBeforeOverwriting)
{
    ContextsFolder place;
    QTemporaryDir target;
    ClTestUserInterface user;
    XkClContexts contexts = place.Collection({ 0, 1 });
    contexts.Load(place.folder.path());
    contexts.Store(place.folder.path());

    const QString copied = contexts.Backup(target.path());
    EXPECT_EQ(copied, QDir::toNativeSeparators(target.filePath(QStringLiteral("Private keys.xml"))));
    const QDateTime backupTime = contexts.Contexts().front()->BackupTime();
    EXPECT_FALSE(backupTime.isNull());
    EXPECT_EQ(ContextsFile(copied), ContextsFile(place.List()));
    EXPECT_TRUE(user.questions.isEmpty());

    // Answering No and cancelling the save dialog changes nothing.
    EXPECT_EQ(contexts.Backup(target.path()), QString());
    ASSERT_EQ(user.questions.size(), 1);
    EXPECT_EQ(user.questions[0],
        QStringLiteral("Backup private keys | A private key file already exists in this "
                       "directory.<br>Do you want to overwrite it?"));
    EXPECT_EQ(user.filters, QStringList { QStringLiteral("XML files (*.xml)") });
    EXPECT_EQ(contexts.Contexts().front()->BackupTime(), backupTime);

    // A chosen file that exists is never replaced: the times go back.
    user.saveFileName = copied;
    EXPECT_EQ(contexts.Backup(target.path()), QString());
    EXPECT_EQ(contexts.Contexts().front()->BackupTime(), backupTime);
    EXPECT_EQ(user.information.size(), 1);

    // Yes keeps the former backup as "Private keys.bak".
    user.answerYes = true;
    const QByteArray former = ContextsFile(copied);
    EXPECT_EQ(contexts.Backup(target.path()), copied);
    EXPECT_EQ(ContextsFile(target.filePath(QStringLiteral("Private keys.bak"))), former);
}

TEST(ClContexts, RestoreAddsOnlyMissingKeys)
{
    ContextsFolder place;
    QTemporaryDir other;
    ClTestUserInterface user;
    XkClContexts backup = place.Collection({ 0, 1 });
    backup.Store(other.path());

    XkClContexts contexts = place.Collection({ 1 });
    contexts.Load(place.folder.path());
    EXPECT_TRUE(contexts.Restore(other.filePath(QStringLiteral("none.xml"))).isEmpty());
    EXPECT_EQ(user.information,
        QStringList { QStringLiteral("Restore private keys | Could not find file %1")
                          .arg(other.filePath(QStringLiteral("none.xml"))) });
    const QVector<XkPtr<XkClContext>> added = contexts.Restore(other.filePath(QStringLiteral("Private keys.xml")));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.front()->Id(), ClTestKeys()[0]->Id());
    EXPECT_TRUE(contexts.Restore(other.filePath(QStringLiteral("Private keys.xml"))).isEmpty());
    EXPECT_EQ(ContextsFileIds(place.List()).size(), 2);
}
