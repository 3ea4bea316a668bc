// Packages encrypted for recipients and signed: the outer package, the
// choice of the user's key and its password, signatures, and what opening
// must refuse.
#include "kernel/storage/XkZip.h"

#include "../crypto/XkClCryptoTestSupport.h"
#include "XkZipTestSupport.h"
#include "foundation/XkAppSettings.h"
#include "foundation/XkStd.h"
#include "kernel/crypto/XkClKeyManager.h"
#include "platform/XkMemoryCredentialStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString c_KeysModel = QStringLiteral("xk/model.xml");
const QByteArray c_KeysModelText("<model>the secret model</model>");

QStringList KeysEntryNames(const XkZip& zip)
{
    QStringList names;
    for (const auto& [name, entry] : zip.Entries())
        names.append(name);
    return names;
}

// The process's key manager over a key folder of the test's own, with the
// user's keys chosen by each test; questions answered by the test.
class ZipKeysTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_Settings.path());
        m_PreviousStore = XkCredentialStore::SetCurrent(std::make_shared<XkMemoryCredentialStore>());
        Manager().Init(QLatin1String(XkClKeyManager::c_Settings_PrivateKeyPath), m_Folder.path());
    }
    void TearDown() override
    {
        Manager().ClPrivateKeyContexts().Clear();
        Manager().ClCertificates().Clear();
        XkCredentialStore::SetCurrent(m_PreviousStore);
    }

    static XkClKeyManager& Manager() { return XkClKeyManager::Instance(); }
    static XkPtr<XkClCertificate> Certificate(int index)
    {
        return Manager().CertificateFromCtx(*ClTestKeys()[index]);
    }

    // The user holds the key (closed, as read from the key list) and, unless
    // it is revoked, its certificate.
    void UserHolds(int index, bool revoked = false)
    {
        XkPtr<XkClContext> key = ClClosedCopy(*ClTestKeys()[index]);
        key->SetRevoked(revoked);
        Manager().ClPrivateKeyContexts().AddPrivateKeyContext(key);
        if (!revoked)
            Manager().ClCertificates().AddCertificate(Certificate(index));
        Manager().StoreCertificates();
    }

    // A document package protected as the token says.
    static QByteArray Protected(XkZip::EncryptionToken token, const char* modelName = "xk/model.xml")
    {
        XkZip document(token);
        document.Insert(QStringLiteral("[Content_Types].xml"), false, QByteArray("<Types/>"));
        document.Insert(QStringLiteral("docProps/app.xml"), false, QByteArray("<app/>"));
        document.Insert(QStringLiteral("docProps/core.xml"), false, QByteArray("<core/>"));
        // Entries are marked for encryption only where a package encrypts.
        document.Insert(QLatin1String(modelName), token.kind != XkZip::SignedPackage, c_KeysModelText);
        return ZipProtectedBytes(document);
    }
    static XkZip::EncryptionToken ForRecipients(std::initializer_list<int> indices)
    {
        XkZip::EncryptionToken token;
        token.kind = XkZip::RecipientEncryption;
        for (int index : indices)
            token.recipients.append(Certificate(index));
        return token;
    }
    static XkZip::EncryptionToken SignedBy(int index)
    {
        XkZip::EncryptionToken token;
        token.kind = XkZip::SignedPackage;
        token.privateKey = ClTestKeys()[index];
        return token;
    }
    static QString KeyPrompt(int index, bool retry = false)
    {
        const XkClContext& key = *ClTestKeys()[index];
        const QString name = key.Owner() + " (" + key.Email() + ") ID:" + key.Id();
        return QStringLiteral("Zarn | ")
            + (retry ? QStringLiteral("Incorrect password for key \"%1\", please try again")
                     : QStringLiteral("Please enter the password for key \"%1\""))
                  .arg(name);
    }
    QByteArray PublicKeys() const
    {
        QFile file(m_Folder.filePath(QStringLiteral("Public keys.xml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_Settings;
    QTemporaryDir m_Folder;
    ZipTestUserInterface m_User;
    std::shared_ptr<XkCredentialStore> m_PreviousStore;
};

// A key server whose download gives the user a key.
class KeysTestServer : public XkKeyServer
{
public:
    explicit KeysTestServer(std::function<void()> download)
        : m_Download(std::move(download))
    {
        SetCurrent(this);
    }
    ~KeysTestServer() override { SetCurrent(nullptr); }
    QString Host() const override { return QStringLiteral("keys.example.org"); }
    void DownloadMyKeys() override
    {
        ++downloads;
        m_Download();
    }
    int downloads = 0;

private:
    std::function<void()> m_Download;
};

} // namespace

TEST_F(ZipKeysTest, ARecipientPackageIsAnOuterPackageWithKeysPayloadAndClearCopies)
{
    const QByteArray bytes = Protected(ForRecipients({ 0 }));
    const auto outer = ZipProtectedRead(bytes);
    EXPECT_EQ(KeysEntryNames(*outer),
        QStringList({ "Keys", "Xkax", "docProps/app.xml", "docProps/core.xml" }));
    EXPECT_EQ(outer->Token().kind, XkZip::RecipientEncryption);
    EXPECT_TRUE(outer->Find(QStringLiteral("Keys"))->IsEncrypted());
    EXPECT_GT(outer->LockFieldSize(), 0) << "the lock field stands in the header of Keys";
    EXPECT_EQ((*outer)[QStringLiteral("docProps/core.xml")], QByteArray("<core/>"));
    EXPECT_FALSE((*outer)[QStringLiteral("Xkax")].contains("the secret model"));

    const auto binary = ZipProtectedRead(Protected(ForRecipients({ 0 }), "xk/model.bin"));
    EXPECT_NE(binary->Find(QStringLiteral("Xkab")), nullptr);
}

TEST_F(ZipKeysTest, SavingWithoutRecipientsWritesNothing)
{
    XkZip::EncryptionToken token;
    token.kind = XkZip::RecipientEncryption;
    XkZip document(token);
    document.Insert(c_KeysModel, true, c_KeysModelText);
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    EXPECT_EQ(ZipProtectedMessage([&] { document.Store(device); }), "No encryption certificates are set");
    EXPECT_TRUE(device.data().isEmpty());

    XkZip unnamed(ForRecipients({ 0 }));
    unnamed.Insert(QStringLiteral("content.txt"), false, QByteArray("x"));
    EXPECT_EQ(ZipProtectedMessage([&] { unnamed.Store(device); }),
        "When testing on file type (binary or xml), could not find any files starting with 'xk' and ending in "
        "either 'xml' or 'bin'");
    EXPECT_TRUE(device.data().isEmpty());
}

TEST_F(ZipKeysTest, APackageForTwoRecipientsOpensWithTheSecondKeyAlone)
{
    UserHolds(1);
    const QByteArray publicKeys = PublicKeys();
    const auto read = ZipProtectedRead(Protected(ForRecipients({ 0, 1 })));
    m_User.passwords = { QStringLiteral("wrong"), ClTestPassword(1) };
    ASSERT_TRUE(read->GenerateEncryptionToken()) << m_User.messages.join('\n').toStdString();
    EXPECT_EQ(m_User.prompts, QStringList({ KeyPrompt(1), KeyPrompt(1) }));
    EXPECT_EQ((*read)[c_KeysModel], c_KeysModelText);
    EXPECT_EQ(read->Find(QStringLiteral("Keys")), nullptr);
    EXPECT_EQ((*read)[QStringLiteral("docProps/core.xml")], QByteArray("<core/>"));

    const XkZip::EncryptionToken& token = read->Token();
    EXPECT_EQ(token.kind, XkZip::RecipientEncryption);
    ASSERT_TRUE(token.privateKey);
    EXPECT_EQ(token.privateKey->Id(), ClTestKeys()[1]->Id());
    EXPECT_EQ(token.password, ClTestPassword(1));
    EXPECT_EQ(token.recipients.size(), 2);
    EXPECT_FALSE(token.signer);
    // The other recipient's certificate waits for the user; nothing is
    // added to the user's collection.
    ASSERT_EQ(token.newCertificates.Count(), 1);
    EXPECT_EQ(token.newCertificates.Certificates()[0]->Id(), ClTestKeys()[0]->Id());
    EXPECT_EQ(PublicKeys(), publicKeys);
    EXPECT_FALSE(Manager().ClCertificates().HasMatch(ClTestKeys()[0]->Id()));
}

TEST_F(ZipKeysTest, AValidKeyBeatsARevokedOneAndARevokedKeyAloneIsUsedAndDropped)
{
    UserHolds(0, true);
    UserHolds(1);
    ClTestKeys(); // keys made before the questions are queued
    m_User.passwords = { ClTestPassword(1) };
    const auto both = ZipProtectedRead(Protected(ForRecipients({ 0, 1 })));
    ASSERT_TRUE(both->GenerateEncryptionToken());
    EXPECT_EQ(both->Token().privateKey->Id(), ClTestKeys()[1]->Id());
    EXPECT_EQ(both->Token().recipients.size(), 2);

    Manager().ClPrivateKeyContexts().Clear();
    UserHolds(0, true);
    m_User.passwords = { ClTestPassword(0) };
    m_User.prompts.clear();
    const auto revokedOnly = ZipProtectedRead(Protected(ForRecipients({ 0, 1 })));
    ASSERT_TRUE(revokedOnly->GenerateEncryptionToken());
    EXPECT_EQ(revokedOnly->Token().privateKey->Id(), ClTestKeys()[0]->Id());
    ASSERT_EQ(revokedOnly->Token().recipients.size(), 1);
    EXPECT_EQ(revokedOnly->Token().recipients[0]->Id(), ClTestKeys()[1]->Id());
}

TEST_F(ZipKeysTest, TheKeychainAnswersAndLearnsKeyPasswords)
{
    UserHolds(0);
    m_User.passwords = { ClTestPassword(0) };
    m_User.storeLogin = true;
    const QByteArray bytes = Protected(ForRecipients({ 0 }));
    ASSERT_TRUE(ZipProtectedRead(bytes)->GenerateEncryptionToken());
    QString owner;
    QString stored;
    ASSERT_TRUE(XkKeyChainApply(KeyChainKey, ClTestKeys()[0]->Id(), owner, stored));
    EXPECT_EQ(stored, ClTestPassword(0));
    EXPECT_EQ(owner, ClTestKeys()[0]->Owner());

    // Next time the keychain opens the key without a question.
    Manager().ClPrivateKeyContexts().Clear();
    UserHolds(0);
    m_User.prompts.clear();
    ASSERT_TRUE(ZipProtectedRead(bytes)->GenerateEncryptionToken());
    EXPECT_TRUE(m_User.prompts.isEmpty());

    // A stale keychain password: the question says so; cancelling ends
    // silently.
    XkKeyChainRegister(KeyChainKey, ClTestKeys()[0]->Id(), owner, QStringLiteral("stale"));
    Manager().ClPrivateKeyContexts().Clear();
    UserHolds(0);
    m_User.messages.clear();
    const auto read = ZipProtectedRead(bytes);
    EXPECT_FALSE(read->GenerateEncryptionToken());
    EXPECT_EQ(m_User.prompts, QStringList({ KeyPrompt(0, true) }));
    EXPECT_TRUE(m_User.messages.isEmpty());
    EXPECT_NE(read->Find(QStringLiteral("Keys")), nullptr) << "the package stays unopened";
}

TEST_F(ZipKeysTest, AKeysEntryThatIsNoKeysDocumentIsRefused)
{
    XkZip::EncryptionToken keysToken;
    keysToken.kind = XkZip::PasswordEncryption;
    keysToken.password = XkAppSettings::Current().KeysEntryPassword();
    XkZip forged(keysToken);
    forged.Insert(QStringLiteral("Keys"), true, QByteArray("<html/>"));
    forged.Insert(QStringLiteral("Xkax"), false, QByteArray("payload"));
    const auto read = ZipProtectedRead(ZipProtectedBytes(forged));
    ASSERT_EQ(read->Token().kind, XkZip::RecipientEncryption);
    EXPECT_EQ(ZipProtectedMessage([&] { read->GenerateEncryptionToken(); }), "Invalid certificate file");

    XkZip garbage;
    garbage.Insert(QStringLiteral("Keys"), false, QByteArray("not xml at all <"));
    garbage.Insert(QStringLiteral("Xkab"), false, QByteArray("payload"));
    EXPECT_EQ(ZipProtectedMessage([&] { ZipProtectedRead(ZipProtectedBytes(garbage))->GenerateEncryptionToken(); }),
        "Invalid certificate file");
}

TEST_F(ZipKeysTest, WithoutAFittingKeyTheKeyServerIsOfferedOnce)
{
    const QByteArray bytes = Protected(ForRecipients({ 2 }));
    const QString noKey = QStringLiteral("Zarn | You do not have the correct private key to open this file.");
    {
        // No key server: the message alone.
        EXPECT_FALSE(ZipProtectedRead(bytes)->GenerateEncryptionToken());
        EXPECT_EQ(m_User.messages, QStringList({ noKey }));
    }
    {
        KeysTestServer server([] {});
        m_User.messages.clear();
        m_User.answerYes = true;
        EXPECT_FALSE(ZipProtectedRead(bytes)->GenerateEncryptionToken());
        EXPECT_EQ(server.downloads, 1);
        ASSERT_EQ(m_User.messages.size(), 2);
        EXPECT_EQ(m_User.messages[0],
            noKey + QStringLiteral("\nDo you want to try to download your keys from keys.example.org?"));
        EXPECT_EQ(m_User.messages[1], noKey) << "the second failure asks no more";
    }
    {
        // The download brings the key; the second pass opens.
        KeysTestServer server([this] { UserHolds(2); });
        m_User.passwords = { ClTestPassword(2) };
        const auto read = ZipProtectedRead(bytes);
        EXPECT_TRUE(read->GenerateEncryptionToken());
        EXPECT_EQ((*read)[c_KeysModel], c_KeysModelText);
    }
}

TEST_F(ZipKeysTest, AnEncryptedAndSignedPackageOpensWithItsSigner)
{
    UserHolds(0);
    UserHolds(1);
    XkZip::EncryptionToken token = ForRecipients({ 1 });
    token.kind = XkZip::RecipientEncryptionSigned;
    token.privateKey = ClTestKeys()[0];
    m_User.passwords = { ClTestPassword(1) };
    const auto read = ZipProtectedRead(Protected(token));
    ASSERT_TRUE(read->GenerateEncryptionToken()) << m_User.messages.join('\n').toStdString();
    EXPECT_EQ(read->Token().kind, XkZip::RecipientEncryptionSigned);
    ASSERT_TRUE(read->Token().signer);
    EXPECT_EQ(read->Token().signer->Id(), ClTestKeys()[0]->Id());
    EXPECT_EQ((*read)[c_KeysModel], c_KeysModelText);

    // Signed by a key whose certificate the user lacks: refused.
    Manager().ClCertificates().Clear();
    UserHolds(1);
    token.privateKey = ClTestKeys()[2];
    m_User.passwords = { ClTestPassword(1) };
    m_User.messages.clear();
    const auto unknownSigner = ZipProtectedRead(Protected(token));
    EXPECT_FALSE(unknownSigner->GenerateEncryptionToken());
    EXPECT_EQ(m_User.messages,
        QStringList({ "Zarn | Signature was not ok, or you do not have the correct certificate to verify this file." }));
}

TEST_F(ZipKeysTest, ASignedPackageOpensOnlyWhenACertificateOfTheUserVerifiesIt)
{
    UserHolds(0);
    XkZip::EncryptionToken unsignedToken;
    unsignedToken.kind = XkZip::SignedPackage;
    EXPECT_EQ(ZipProtectedMessage([&] { Protected(unsignedToken); }), "Private key to sign with is not set.");

    const QByteArray bytes = Protected(SignedBy(0));
    const auto outer = ZipProtectedRead(bytes);
    EXPECT_EQ(KeysEntryNames(*outer), QStringList({ "Xkax" }));
    EXPECT_EQ(outer->LockFieldSize(), 0);
    ASSERT_TRUE(outer->GenerateEncryptionToken());
    EXPECT_EQ(outer->Token().kind, XkZip::SignedPackage);
    EXPECT_EQ(outer->Token().signer->Id(), ClTestKeys()[0]->Id());
    EXPECT_EQ((*outer)[c_KeysModel], c_KeysModelText);
    EXPECT_TRUE(m_User.messages.isEmpty());

    const QString refused
        = QStringLiteral("Verify file | Signature was not ok, or you do not have the correct certificate to verify "
                         "this file.");
    // Signed by a key the user has no certificate of.
    const auto stranger = ZipProtectedRead(Protected(SignedBy(2)));
    EXPECT_FALSE(stranger->GenerateEncryptionToken());
    EXPECT_EQ(m_User.messages, QStringList({ refused }));
    EXPECT_EQ(KeysEntryNames(*stranger), QStringList({ "Xkax" })) << "no part was read";

    // A payload that is a plain package, not signed at all.
    XkZip inner;
    inner.Insert(c_KeysModel, false, c_KeysModelText);
    XkZip forged;
    forged.Insert(QStringLiteral("Xkax"), false, ZipProtectedBytes(inner));
    m_User.messages.clear();
    const auto unsignedRead = ZipProtectedRead(ZipProtectedBytes(forged));
    ASSERT_EQ(unsignedRead->Token().kind, XkZip::SignedPackage);
    EXPECT_FALSE(unsignedRead->GenerateEncryptionToken());
    EXPECT_EQ(m_User.messages, QStringList({ refused }));
    EXPECT_EQ(unsignedRead->Find(c_KeysModel), nullptr);
}

TEST_F(ZipKeysTest, RecipientsCertificatesAreNotTrustedForSignatures)
{
    // Key 2's certificate arrives as a recipient of a package the user
    // opens; a package signed by key 2 still does not verify.
    UserHolds(0);
    m_User.passwords = { ClTestPassword(0) };
    ASSERT_TRUE(ZipProtectedRead(Protected(ForRecipients({ 2, 0 })))->GenerateEncryptionToken());
    EXPECT_FALSE(ZipProtectedRead(Protected(SignedBy(2)))->GenerateEncryptionToken());
}
