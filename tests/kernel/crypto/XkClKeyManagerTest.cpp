// The key manager: the key folder and its setting, creating and revoking
// keys with their certificates, backups and restores, own certificates, and
// the keys' start-up.
#include "kernel/crypto/XkClKeyManager.h"

#include "XkClCryptoTestSupport.h"
#include "foundation/XkAppSettings.h"
#include "kernel/crypto/XkClEncryptionManager.h"
#include "kernel/crypto/XkClKeysDocument.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray KeyManagerFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSettings KeyManagerSettings()
{
    return QSettings(
        QString::fromLatin1(XkAppSettings::c_OrganizationName), QString::fromLatin1(XkAppSettings::c_AppName));
}

// A key folder and user settings of the test's own.
class KeyManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_Settings.path());
        m_Manager.Init(QLatin1String(XkClKeyManager::c_Settings_PrivateKeyPath), m_Folder.path());
    }

    QString Path(const char* name) const { return m_Folder.filePath(QLatin1String(name)); }
    QByteArray Public() const { return KeyManagerFile(Path("Public keys.xml")); }
    QByteArray Private() const { return KeyManagerFile(Path("Private keys.xml")); }
    // Whether "Public keys.xml" holds a certificate of the identifier.
    bool PublicHolds(const QString& id) const
    {
        XkClCertificates certificates;
        certificates.FromElement(XkClKeysDocument::Parse(Public()).documentElement(), {});
        return certificates.HasMatch(id);
    }

    // Closed copies of test keys in the list, with certificates for them.
    void AddTestKeys(std::initializer_list<int> indices)
    {
        for (int index : indices) {
            m_Manager.ClPrivateKeyContexts().AddPrivateKeyContext(ClClosedCopy(*ClTestKeys()[index]));
            m_Manager.ClCertificates().AddCertificate(m_Manager.CertificateFromCtx(*ClTestKeys()[index]));
        }
        m_Manager.StoreContexts();
        m_Manager.StoreCertificates();
    }

    QTemporaryDir m_Settings;
    QTemporaryDir m_Folder;
    ClTestUserInterface m_User;
    XkClKeyManager m_Manager;
};
} // namespace

TEST_F(KeyManagerTest, KeyFolderSetsTheCertificatePathAndTheSetting)
{
    EXPECT_EQ(m_Manager.CertificatePath(), m_Folder.path() + QDir::separator() + QStringLiteral("Public keys.xml"));
    EXPECT_EQ(m_Manager.PrivateKeyPath(), m_Folder.path());
    EXPECT_EQ(KeyManagerSettings().value(QStringLiteral("Private key path")).toString(), m_Folder.path());
    EXPECT_EQ(ClMessage([&] { m_Manager.SetKeyPath(m_Folder.filePath(QStringLiteral("none"))); }),
        "Cannot load key from directory " + m_Folder.filePath(QStringLiteral("none")).toStdString()
            + ". Directory does not exist");
}

TEST_F(KeyManagerTest, CreatingAKeyAddsOneOwnCertificateAndWritesOnlyTheTwoLists)
{
    const QString previous = QDir::currentPath();
    QTemporaryDir current;
    QDir::setCurrent(current.path());
    const XkPtr<XkClContext> key
        = m_Manager.CreatePrivateKey(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("pw"));
    QDir::setCurrent(previous);
    EXPECT_NE(key->KeyContext(), -1);
    ASSERT_EQ(m_Manager.ClCertificates().Count(), 1);
    const XkPtr<XkClCertificate> certificate = m_Manager.ClCertificates().Certificates().front();
    EXPECT_EQ(certificate->Id(), key->Id());
    EXPECT_EQ(certificate->Owner(), QStringLiteral("Ann"));
    EXPECT_EQ(certificate->EmailAddress(), QStringLiteral("ann@example.org"));
    EXPECT_TRUE(certificate->OwnKey());
    EXPECT_TRUE(Private().contains(key->Id().toUtf8()));
    EXPECT_TRUE(Public().contains("Owner=\"Ann\""));
    EXPECT_EQ(QDir(m_Folder.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral("Private keys.xml"), QStringLiteral("Public keys.xml") }));
    EXPECT_TRUE(QDir(current.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    XkClKeyManager reloaded;
    reloaded.Init(QLatin1String(XkClKeyManager::c_Settings_PrivateKeyPath), m_Folder.path());
    ASSERT_EQ(reloaded.ClCertificates().Count(), 1);
    EXPECT_TRUE(reloaded.ClCertificates().Certificates().front()->OwnKey());
    EXPECT_EQ(reloaded.ClPrivateKeyContexts().Ids(), QStringList { key->Id() });
}

TEST_F(KeyManagerTest, RevokingDropsTheCertificateAndKeepsTheKey)
{
    AddTestKeys({ 0, 1 });
    const QString id = ClTestKeys()[0]->Id();
    m_Manager.RevokeContext(id);
    EXPECT_FALSE(PublicHolds(id));
    EXPECT_TRUE(PublicHolds(ClTestKeys()[1]->Id()));
    EXPECT_TRUE(Private().contains("Revoked=\"true\" UID=\"" + id.toUtf8()));

    const QByteArray publicBefore = Public();
    const QByteArray privateBefore = Private();
    EXPECT_EQ(ClMessage([&] { m_Manager.RevokeContext(QStringLiteral("unknown")); }),
        "Cannot revoke non-existing key unknown");
    EXPECT_EQ(Public(), publicBefore);
    EXPECT_EQ(Private(), privateBefore);
}

TEST_F(KeyManagerTest, BackupHoldsPrivateKeysBeforeCertificatesAndTheListTakesItsTime)
{
    AddTestKeys({ 0, 1 });
    QTemporaryDir target;
    const QString path = m_Manager.Backup(target.path());
    EXPECT_EQ(path, QDir::toNativeSeparators(target.filePath(QStringLiteral("Zarn keys backup.xml"))));
    const QByteArray backup = KeyManagerFile(path);
    EXPECT_LT(backup.lastIndexOf("<encr:PrivateKey"), backup.indexOf("<encr:PublicKey"));
    EXPECT_EQ(backup.count("<encr:PrivateKey"), 2);
    EXPECT_EQ(backup.count("<encr:PublicKey"), 2);
    EXPECT_FALSE(backup.contains("BackupTime")) << "the backup keeps the times from before";
    EXPECT_EQ(Private().count("BackupTime="), 2);
    EXPECT_FALSE(m_Manager.ClPrivateKeyContexts().Contexts().front()->BackupTime().isNull());

    // With a backup in place, Yes keeps the former one as the .bak.
    m_User.answerYes = true;
    EXPECT_EQ(m_Manager.Backup(target.path()), path);
    EXPECT_EQ(KeyManagerFile(target.filePath(QStringLiteral("Zarn keys backup.bak"))), backup);
    m_User.answerYes = false;
    EXPECT_EQ(m_Manager.Backup(target.path()), QString()) << "No, then the dialog cancelled";
}

TEST_F(KeyManagerTest, RestoreMergesKeysAndNeverReactivatesARevokedOne)
{
    AddTestKeys({ 0, 1 });
    QTemporaryDir target;
    const QString backup = m_Manager.Backup(target.path());
    const QString id = ClTestKeys()[0]->Id();
    m_Manager.RevokeContext(id);

    m_Manager.Restore(backup);
    EXPECT_TRUE(m_Manager.ClPrivateKeyContexts().Find(id)->Revoked());
    EXPECT_FALSE(m_Manager.ClCertificates().HasMatch(id));
    EXPECT_FALSE(PublicHolds(id));
    EXPECT_TRUE(PublicHolds(ClTestKeys()[1]->Id()));
    const QDateTime modified = QFileInfo(backup).lastModified().toUTC();
    for (const XkPtr<XkClContext>& key : m_Manager.ClPrivateKeyContexts().Contexts())
        EXPECT_EQ(key->BackupTime(), modified);
    EXPECT_EQ(m_Manager.ClPrivateKeyContexts().Count(), 2);

    const QByteArray before = Private();
    m_Manager.Restore(target.filePath(QStringLiteral("nothing.xml")));
    EXPECT_EQ(Private(), before);
    EXPECT_TRUE(m_User.warnings.isEmpty());
    EXPECT_TRUE(m_User.information.isEmpty());
}

TEST_F(KeyManagerTest, OnlyAMatchingPublicKeyMakesACertificateOwn)
{
    AddTestKeys({ 0 });
    // A certificate that claims key 0's identifier over key 1's public key.
    const XkClContext& other = *ClTestKeys()[1];
    XkPtr<XkClCertificate> impostor = new XkClCertificate(other.PrivateKey());
    impostor->SetId(ClTestKeys()[0]->Id());
    impostor->SetOwner(QStringLiteral("Impostor"));
    impostor->Sign(other.PrivateKey());
    XkClKeyManager elsewhere;
    QTemporaryDir folder;
    elsewhere.SetCertificatePath(folder.filePath(QStringLiteral("Public keys.xml")));
    elsewhere.ClCertificates().AddCertificate(impostor);
    elsewhere.StoreCertificates();

    m_Manager.ClCertificates().Clear();
    m_Manager.LoadCertificates(folder.filePath(QStringLiteral("Public keys.xml")));
    ASSERT_EQ(m_Manager.ClCertificates().Count(), 1);
    EXPECT_FALSE(m_Manager.ClCertificates().Certificates().front()->OwnKey());
}

TEST_F(KeyManagerTest, CertificatesAreMadeOnlyForOpenUnrevokedUncertifiedKeys)
{
    const XkPtr<XkClContext> closed = ClClosedCopy(*ClTestKeys()[0]);
    const XkPtr<XkClContext> revoked = ClClosedCopy(*ClTestKeys()[1]);
    ASSERT_TRUE(revoked->OpenPrivateKey(ClTestPassword(1)));
    revoked->SetRevoked(true);
    m_Manager.CreateCertificatesFromContexts({ closed, revoked, ClTestKeys()[2], ClTestKeys()[2] });
    ASSERT_EQ(m_Manager.ClCertificates().Count(), 1);
    EXPECT_EQ(m_Manager.ClCertificates().Certificates().front()->Id(), ClTestKeys()[2]->Id());
    EXPECT_TRUE(PublicHolds(ClTestKeys()[2]->Id()));
}

TEST_F(KeyManagerTest, StartUpReadsTheFolderSettingAndCreatesTheFolder)
{
    const QString folder = m_Folder.filePath(QStringLiteral("from settings/keys"));
    KeyManagerSettings().setValue(QStringLiteral("Private key path"), folder);
    XkCryptoStartUp();
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(XkClKeyManager::Instance().PrivateKeyPath(), folder);
    EXPECT_EQ(KeyManagerSettings().value(QStringLiteral("Private key path")).toString(), folder);
    EXPECT_TRUE(m_User.warnings.isEmpty());
}
