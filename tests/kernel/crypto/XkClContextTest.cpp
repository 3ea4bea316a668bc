// Private keys: identifiers, generation, opening with a password, the key
// element, and certificates exported from a key.
#include "kernel/crypto/XkClContext.h"

#include "XkClCryptoTestSupport.h"
#include "kernel/crypto/XkClCertificate.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {
QString ContextElementText(const XkClContext& key)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    key.Store(writer);
    return QString::fromUtf8(buffer.data());
}

QDomElement ContextElement(const QString& text)
{
    static QDomDocument document; // keeps the element's document alive
    document.setContent(text, false);
    return document.documentElement();
}

QString ContextElementWith(const QString& attributes)
{
    return QStringLiteral("<encr:PrivateKey %1>AAAA</encr:PrivateKey>").arg(attributes);
}
} // namespace

TEST(ClContext, NewIdentifiersAre32LowerCaseHexDigits)
{
    const QString first = XkClContext::GenerateUID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, XkClContext::GenerateUID());
    EXPECT_EQ(XkClContext::StripUid(first + QStringLiteral("rest")), QStringLiteral("rest"));
}

TEST(ClContext, GeneratesAnRsa3072KeyThatOpensOnlyWithItsPassword)
{
    const XkClContext& generated = *ClTestKeys()[0];
    EXPECT_NE(generated.KeyContext(), -1);
    ASSERT_NE(generated.PrivateKey(), nullptr);
    EXPECT_EQ(EVP_PKEY_get_bits(generated.PrivateKey()), 3072);
    EXPECT_EQ(generated.Owner(), QStringLiteral("Owner 0"));
    EXPECT_EQ(generated.Email(), QStringLiteral("owner0@example.org"));
    EXPECT_LE(generated.Created().secsTo(QDateTime::currentDateTimeUtc()), 600);
    EXPECT_EQ(generated.RetrieveId(), generated.Id());
    // The keyset keeps neither the password nor the private key in the clear.
    EXPECT_FALSE(generated.KeysetData().contains(ClTestPassword(0).toUtf8()));

    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const XkPtr<XkClContext> key = ClClosedCopy(generated);
    EXPECT_FALSE(key->OpenPrivateKey(QStringLiteral("wrong")));
    EXPECT_EQ(key->KeyContext(), -1);
    EXPECT_EQ(ClMessage([&] { key->RetrieveId(); }), "Bad argument 1");
    EXPECT_TRUE(key->OpenPrivateKey(ClTestPassword(0)));
    EXPECT_NE(key->KeyContext(), -1);
    EXPECT_NE(key->PubKeyHandle(), -1);
    EXPECT_EQ(EVP_PKEY_eq(key->PrivateKey(), generated.PrivateKey()), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "no keyset file is ever written";
    QDir::setCurrent(previous);
}

TEST(ClContext, PublicKeyComesWithoutPasswordAndHandlesStayClosedOnAWrongOne)
{
    const XkPtr<XkClContext> key = ClClosedCopy(*ClTestKeys()[1]);
    EXPECT_FALSE(key->OpenPrivateKey(ClTestPassword(0)));
    EXPECT_EQ(key->KeyContext(), -1);
    const int publicHandle = key->PubKeyHandle();
    EXPECT_GT(publicHandle, 0);
    EXPECT_EQ(key->PubKeyHandle(), publicHandle);
    EXPECT_EQ(key->KeyContext(), -1);
    EXPECT_EQ(EVP_PKEY_eq(key->PublicKey(), ClTestKeys()[1]->PrivateKey()), 1);

    const XkPtr<XkClContext> empty = new XkClContext();
    EXPECT_EQ(empty->PubKeyHandle(), -1);
}

TEST(ClContext, DamagedOrMislabelledKeysetsRaise)
{
    const XkClContext& source = *ClTestKeys()[0];
    QByteArray cut = source.KeysetData();
    cut.chop(7);
    const XkPtr<XkClContext> damaged
        = new XkClContext(source.Id(), source.Owner(), source.Email(), source.Created(), false, cut);
    const std::string id = source.Id().toStdString();
    EXPECT_EQ(ClMessage([&] { damaged->OpenPrivateKey(ClTestPassword(0)); }),
        "Cannot extract private key " + id + " from its keyset. Bad or unrecognised data format");
    EXPECT_EQ(ClMessage([&] { damaged->PubKeyHandle(); }),
        "Cannot extract public key " + id + " from its keyset. Bad or unrecognised data format");
    const XkPtr<XkClContext> otherLabel = new XkClContext(QStringLiteral("0123456789abcdef0123456789abcdef"),
        source.Owner(), source.Email(), source.Created(), false, source.KeysetData());
    EXPECT_EQ(ClMessage([&] { otherLabel->OpenPrivateKey(ClTestPassword(0)); }),
        "Cannot extract private key 0123456789abcdef0123456789abcdef from its keyset. Requested item not found in "
        "object");
    EXPECT_EQ(ClMessage([] { XkClContext(7); }), "Bad argument 3");

    // A keyset asking for far more key-derivation work than keysets are
    // written with is refused before any of it is done.
    QByteArray costly = source.KeysetData();
    const qsizetype iterations = costly.indexOf(QByteArray::fromHex("02030927c0")); // 600,000
    ASSERT_GE(iterations, 0);
    costly.replace(iterations, 5, QByteArray::fromHex("02037fffff"));
    const XkPtr<XkClContext> stalling
        = new XkClContext(source.Id(), source.Owner(), source.Email(), source.Created(), false, costly);
    EXPECT_EQ(ClMessage([&] { stalling->OpenPrivateKey(ClTestPassword(0)); }),
        "Cannot extract private key " + id + " from its keyset. Bad or unrecognised data format");
}

TEST(ClContext, ElementWritesItsAttributesInOrderAndReadsBack)
{
    const XkClContext& source = *ClTestKeys()[2];
    XkPtr<XkClContext> key = ClClosedCopy(source);
    const QString plain = ContextElementText(*key);
    const QRegularExpression order(QStringLiteral(
        "^<encr:PrivateKey Owner=\"Owner 2\" UID=\"[0-9a-f]{32}\" Mail=\"owner2@example.org\" "
        "CreateTime=\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z\">[A-Za-z0-9+/=]+</encr:PrivateKey>$"));
    EXPECT_TRUE(order.match(plain).hasMatch()) << plain.toStdString();

    key->SetRevoked(true);
    key->SetBackupTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), QTimeZone::utc()));
    key->SetUploadTime(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 7), QTimeZone::utc()));
    const QString full = ContextElementText(*key);
    EXPECT_TRUE(full.startsWith(QStringLiteral("<encr:PrivateKey Owner=\"Owner 2\" Revoked=\"true\" UID=")));
    EXPECT_TRUE(full.contains(
        QStringLiteral("BackupTime=\"2026-01-02T03:04:05.006Z\" UploadTime=\"2026-02-03T04:05:06.007Z\">")));

    XkClContext read;
    read.FromElement(ContextElement(full));
    EXPECT_EQ(read.Id(), source.Id());
    EXPECT_EQ(read.Owner(), source.Owner());
    EXPECT_EQ(read.Email(), source.Email());
    EXPECT_EQ(read.Created().toMSecsSinceEpoch(), source.Created().toMSecsSinceEpoch());
    EXPECT_TRUE(read.Revoked());
    EXPECT_EQ(read.BackupTime(), key->BackupTime());
    EXPECT_EQ(read.UploadTime(), key->UploadTime());
    EXPECT_EQ(read.KeysetData(), source.KeysetData());
    EXPECT_EQ(read.KeyContext(), -1);
    EXPECT_TRUE(read.OpenPrivateKey(ClTestPassword(2)));
}

TEST(ClContext, BadElementsRaiseTheAttributeMessages)
{
    const QString owner = QStringLiteral("Owner=\"o\" ");
    const QString uid = QStringLiteral("UID=\"0123456789abcdef0123456789abcdef\" ");
    const QString mail = QStringLiteral("Mail=\"m@example.org\" ");
    const QString created = QStringLiteral("CreateTime=\"2026-01-02T03:04:05.000Z\" ");
    const struct
    {
        QString attributes;
        const char* message;
    } cases[] = {
        { uid + mail + created, "Missing XML attribute Owner" },
        { owner + uid + created, "Missing XML attribute Mail" },
        { owner + mail + created, "Missing XML attribute UID" },
        { owner + uid + mail, "Missing XML attribute CreateTime" },
        { owner + uid + mail + QStringLiteral("CreateTime=\"2026-13-02T03:04:05.000Z\""),
            "XML attribute CreateTime is not a valid date" },
        { owner + uid + mail + created + QStringLiteral("BackupTime=\"soon\""),
            "XML attribute BackupTime is not a valid date" },
        { owner + uid + mail + created + QStringLiteral("UploadTime=\"2026-01-02\""),
            "XML attribute UploadTime is not a valid date" },
        { owner + uid + mail + created + QStringLiteral("Revoked=\"1\""), "no error" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.attributes.toStdString());
        XkClContext key;
        EXPECT_EQ(ClMessage([&] { key.FromElement(ContextElement(ContextElementWith(row.attributes))); }), row.message);
        EXPECT_FALSE(key.Revoked());
    }
    XkClContext revoked;
    revoked.FromElement(
        ContextElement(ContextElementWith(owner + uid + mail + created + QStringLiteral("Revoked=\"true\""))));
    EXPECT_TRUE(revoked.Revoked());
    XkClContext other;
    other.FromElement(ContextElement(QStringLiteral("<encr:PublicKey Owner=\"o\">AAAA</encr:PublicKey>")));
    EXPECT_TRUE(other.Id().isEmpty());
    EXPECT_TRUE(other.KeysetData().isEmpty());
}

TEST(ClContext, ExportsASelfSignedCertificateValidFor7300DaysFromTheKeysCreation)
{
    const XkClContext& key = *ClTestKeys()[0];
    QByteArray text;
    XkPtr<XkClContext> open = ClClosedCopy(key);
    EXPECT_EQ(ClMessage([&] { open->ExportCertificateToText(QDateTime(), QDateTime(), text); }), "Uninitialized data")
        << "the private key signs";
    ASSERT_TRUE(open->OpenPrivateKey(ClTestPassword(0)));
    open->ExportCertificateToText(QDateTime::currentDateTimeUtc().addYears(-5), QDateTime(), text);
    const XkPtr<XkClCertificate> certificate = new XkClCertificate(text);
    EXPECT_EQ(certificate->Id(), key.Id());
    EXPECT_EQ(certificate->Owner(), key.Owner());
    EXPECT_EQ(certificate->EmailAddress(), key.Email());
    EXPECT_EQ(certificate->ValidFromDate().toSecsSinceEpoch(), key.Created().toSecsSinceEpoch());
    EXPECT_EQ(certificate->ValidFromDate().daysTo(certificate->ValidToDate()), 7300);
    EXPECT_EQ(X509_check_issued(certificate->Certificate(), certificate->Certificate()), X509_V_OK);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("key.xkkey"));
    open->ExportCertificateToFile(path, QDateTime(), QDateTime());
    EXPECT_EQ(XkPtr<XkClCertificate>(new XkClCertificate(path))->Id(), key.Id());
    const QString revokedPath = folder.filePath(QStringLiteral("revoked.xkkey"));
    open->SetRevoked(true);
    open->ExportCertificateToFile(revokedPath, QDateTime(), QDateTime());
    QByteArray nothing;
    open->ExportCertificateToText(QDateTime(), QDateTime(), nothing);
    EXPECT_FALSE(QFile::exists(revokedPath));
    EXPECT_TRUE(nothing.isEmpty());
}
