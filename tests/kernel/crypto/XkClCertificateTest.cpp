// Certificates and their collection: the public-key text form, import from
// texts, elements and files, the refusal of damaged certificates, ordering,
// and the collection's searches, merges and keys documents.
#include "kernel/crypto/XkClCertificate.h"

#include "XkClCryptoTestSupport.h"
#include "kernel/crypto/XkClCertificates.h"
#include "kernel/crypto/XkClKeysDocument.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

namespace {
// A signed certificate of test key index, as a key manager makes it.
XkPtr<XkClCertificate> CertificateOf(int index, bool ownKey = false)
{
    const XkClContext& key = *ClTestKeys()[index];
    XkPtr<XkClCertificate> certificate = new XkClCertificate(key.PrivateKey());
    certificate->SetId(key.Id());
    certificate->SetOwner(key.Owner());
    certificate->SetEmailAddress(key.Email());
    certificate->SetOwnKey(ownKey);
    certificate->Sign(key.PrivateKey());
    return certificate;
}

QByteArray PublicKeyText(int index)
{
    QByteArray text;
    CertificateOf(index)->Export(text);
    return text;
}

QByteArray PemText(int index)
{
    QByteArray text;
    CertificateOf(index)->ExportDataBlock(text, true);
    return text;
}

// A public-key text around a keys document of one's own making.
QByteArray PublicKeyTextAround(const QByteArray& document)
{
    QByteArray body = document;
    XkClCertificate::ToExportFormat(body);
    return QByteArray(XkClCertificate::c_XkHeaderStr) + "\r\n" + body + "\r\n" + XkClCertificate::c_XkFooterStr;
}

QByteArray KeysDocumentText(const XkClCertificates& certificates)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    XkClKeysDocument::SetUpWriter(writer);
    certificates.StoreKeys(writer);
    return buffer.data();
}
} // namespace

TEST(ClCertificate, PublicKeyTextHasHeaderCrLfLinesOf64AndFooter)
{
    const QByteArray text = PublicKeyText(0);
    ASSERT_TRUE(text.startsWith("-----BEGIN ZARN PUBLIC KEY-----\r\n"));
    ASSERT_TRUE(text.endsWith("\r\n-----END ZARN PUBLIC KEY-----"));
    const QByteArray body = text.mid(33, text.size() - 33 - 31);
    const QList<QByteArray> lines = body.split('\n');
    for (int index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(index);
        if (index + 1 < lines.size()) {
            EXPECT_EQ(lines[index].size(), 65);
            EXPECT_TRUE(lines[index].endsWith('\r'));
        } else {
            EXPECT_LE(lines[index].size(), 64);
            EXPECT_FALSE(lines[index].endsWith('\r'));
        }
    }
    QByteArray decoded = body;
    XkClCertificate::FromExportFormat(decoded);
    const QDomDocument document = XkClKeysDocument::Parse(decoded);
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("encr:Keys"));
    EXPECT_EQ(root.firstChildElement().tagName(), QStringLiteral("encr:PublicKey"));
    EXPECT_EQ(root.firstChildElement().attribute(QStringLiteral("Owner")), QStringLiteral("Owner 0"));
    EXPECT_FALSE(root.firstChildElement().text().contains(QLatin1Char('\r')));
}

TEST(ClCertificate, ExportFormatBreaksAfterEvery64CharactersButTheLast)
{
    QByteArray exact(48, 'x'); // 64 Base64 characters
    XkClCertificate::ToExportFormat(exact);
    EXPECT_EQ(exact.size(), 64);
    QByteArray longer(49, 'x'); // 68 Base64 characters
    XkClCertificate::ToExportFormat(longer);
    EXPECT_EQ(longer.indexOf("\r\n"), 64);
    EXPECT_EQ(longer.count("\r\n"), 1);
    QByteArray back = longer;
    XkClCertificate::FromExportFormat(back);
    EXPECT_EQ(back, QByteArray(49, 'x'));
    QByteArray empty;
    XkClCertificate::ToExportFormat(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ClCertificate, ImportsTextsWithBlankLinesOtherBreaksOrBothForms)
{
    const QString id = ClTestKeys()[0]->Id();
    const QByteArray text = PublicKeyText(0);
    QByteArray padded = "\n\r\n  " + text + "\n\n";
    EXPECT_EQ(XkPtr<XkClCertificate>(new XkClCertificate(padded))->Id(), id);
    QByteArray lineFeeds = text;
    lineFeeds.replace("\r\n", "\n");
    const XkPtr<XkClCertificate> fromLineFeeds = new XkClCertificate(lineFeeds);
    EXPECT_EQ(fromLineFeeds->Id(), id);
    EXPECT_EQ(fromLineFeeds->Owner(), QStringLiteral("Owner 0"));

    const XkPtr<XkClCertificate> both = new XkClCertificate(text + "\n" + PemText(1));
    EXPECT_EQ(both->Id(), ClTestKeys()[1]->Id());
    EXPECT_EQ(both->Owner(), ClTestKeys()[1]->Id()) << "a certificate text names its owner by its common name";

    const XkPtr<XkClCertificate> neither = new XkClCertificate(QByteArray("just some words"));
    EXPECT_EQ(neither->Handle(), -1);
    EXPECT_EQ(ClMessage([&] { neither->Id(); }), "Bad argument 1");
    EXPECT_EQ(ClMessage([&] { neither->EmailAddress(); }), "Bad argument 1");
}

TEST(ClCertificate, RefusesOtherDocumentsAndDamagedCertificates)
{
    EXPECT_EQ(ClMessage([] { XkClCertificate(PublicKeyTextAround("<Other/>")); }), "Unexpected XML element Other");
    EXPECT_NE(ClMessage([] { XkClCertificate(PublicKeyTextAround("<encr:Keys><")); }), "no error");
    const XkPtr<XkClCertificate> otherChild
        = new XkClCertificate(PublicKeyTextAround("<encr:Keys><encr:PrivateKey/></encr:Keys>"));
    EXPECT_EQ(otherChild->Handle(), -1);

    QByteArray der;
    CertificateOf(0)->ExportDataBlock(der, false);
    QByteArray tampered = der;
    tampered[tampered.size() - 5] = char(tampered[tampered.size() - 5] ^ 0x01); // inside the signature
    EXPECT_EQ(ClMessage([&] { XkClCertificate(QString(), false, tampered); }), "Signature or integrity check failed");
    EXPECT_EQ(ClMessage([&] { XkClCertificate(QString(), false, der.left(100)); }), "Bad or unrecognised data format");
    EXPECT_EQ(ClMessage([&] { XkClCertificate(QString(), false, tampered.toBase64()); }),
        "Signature or integrity check failed");
    EXPECT_EQ(XkPtr<XkClCertificate>(new XkClCertificate(QString(), true, der))->Id(), ClTestKeys()[0]->Id());

    const auto element = [](const char* text) {
        static QDomDocument document;
        document.setContent(QByteArray(text), false);
        return document.documentElement();
    };
    XkClCertificate certificate;
    EXPECT_EQ(ClMessage([&] { certificate.FromElement(element("<encr:PublicKey>AAAA</encr:PublicKey>")); }),
        "Missing XML attribute Owner");
    EXPECT_EQ(ClMessage([&] { certificate.FromElement(element("<encr:PublicKey Owner=\"o\"/>")); }),
        "Missing data for element encr:PublicKey");
    certificate.FromElement(element("<encr:PrivateKey Owner=\"o\">AAAA</encr:PrivateKey>"));
    EXPECT_EQ(certificate.Handle(), -1);
}

TEST(ClCertificate, KeyCertificatesKeepTheirWindowAndSignedOnesCannotChange)
{
    const XkClContext& key = *ClTestKeys()[0];
    const QDateTime from = QDateTime::currentDateTimeUtc().addDays(-3);
    const XkPtr<XkClCertificate> fresh = new XkClCertificate(key.PrivateKey(), from);
    fresh->SetValidFromDate(from.addYears(-10));
    fresh->SetValidToDate(from.addDays(1));
    EXPECT_EQ(fresh->ValidFromDate().toSecsSinceEpoch(), from.toSecsSinceEpoch());
    EXPECT_EQ(fresh->ValidToDate().toSecsSinceEpoch(), from.addDays(7300).toSecsSinceEpoch());
    fresh->SetId(key.Id());
    EXPECT_EQ(ClMessage([&] { fresh->Sign(ClTestKeys()[1]->PrivateKey()); }), "Invalid or inconsistent information");
    fresh->Sign(key.PrivateKey());
    EXPECT_EQ(ClMessage([&] { fresh->SetId(QStringLiteral("other")); }), "No permission to perform this operation");
    EXPECT_EQ(fresh->Fingerprint().size(), 20);
}

TEST(ClCertificate, OwnKeysSortFirstAndPositionsFollowIdentifiers)
{
    XkClCertificate own;
    own.SetOwnKey(true);
    own.SetOwner(QStringLiteral("Zoe"));
    XkClCertificate friendly;
    friendly.SetOwner(QStringLiteral("Adam"));
    EXPECT_TRUE(own < friendly);
    EXPECT_FALSE(friendly < own);
    XkClCertificate lower;
    lower.SetOwner(QStringLiteral("adam"));
    EXPECT_TRUE(friendly < lower) << "by character code";

    const XkPtr<XkClCertificate> first = CertificateOf(0);
    EXPECT_EQ(first->PositionIn({}), -1);
    EXPECT_EQ(first->PositionIn({ CertificateOf(1), CertificateOf(0), CertificateOf(0) }), 1);
}

TEST(ClCertificate, PastedTextsAreCheckedForACertificate)
{
    const QString id = ClTestKeys()[2]->Id();
    EXPECT_EQ(XkClCertificate::CheckValidCertificateString(PublicKeyText(2)), id);
    EXPECT_EQ(XkClCertificate::CheckValidCertificateString(PemText(2)), id);
    EXPECT_EQ(XkClCertificate::CheckValidCertificateString("nothing"), QString());
    EXPECT_EQ(XkClCertificate::CheckValidCertificateString(PublicKeyTextAround("<Other/>")), QString());
    QByteArray damaged = PemText(2);
    damaged[100] = damaged[100] == 'A' ? 'B' : 'A';
    EXPECT_EQ(XkClCertificate::CheckValidCertificateString(damaged), QString());
    EXPECT_EQ(ClMessage([] {
        XkClCertificate::CheckValidCertificateString(
            PublicKeyTextAround("<encr:Keys><encr:PublicKey>AAAA</encr:PublicKey></encr:Keys>"));
    }),
        "Missing XML attribute Owner");
}

TEST(ClCertificates, SearchesAndRemovalsActOnTheLowerHandle)
{
    XkClCertificates certificates;
    const QByteArray text = PublicKeyText(0);
    const int first = certificates.ImportFromText(text);
    const int second = certificates.ImportFromText(text);
    EXPECT_LT(first, second);
    EXPECT_EQ(certificates.Count(), 2);
    const QString id = ClTestKeys()[0]->Id();
    EXPECT_EQ(certificates.FindCertificate(id)->Handle(), first);
    certificates.Remove(id);
    EXPECT_TRUE(certificates.HasMatch(id));
    EXPECT_EQ(certificates.FindCertificate(id)->Handle(), second);
    EXPECT_EQ(ClMessage([&] { certificates.ImportFromText("no key here"); }), "Bad or unrecognised data format");
    EXPECT_EQ(certificates.Count(), 1);

    const XkPtr<XkClCertificate> present = certificates.FindCertificate(id);
    certificates.AddCertificate(present);
    EXPECT_EQ(certificates.Count(), 1);
    EXPECT_TRUE(certificates.RemoveHandle(second));
    EXPECT_FALSE(certificates.RemoveHandle(second));
    EXPECT_FALSE(certificates.HasMatch(id));
    EXPECT_EQ(certificates.FindCertificate(id), nullptr);
}

TEST(ClCertificates, FileImportSkipsPresentIdentifiers)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("friend.xkkey"));
    CertificateOf(1)->Export(path);
    XkClCertificates certificates;
    certificates.ImportFromFile(path);
    const int again = certificates.ImportFromFile(path);
    EXPECT_EQ(certificates.Count(), 1);
    EXPECT_NE(certificates.Certificates().front()->Handle(), again);
    EXPECT_EQ(ClMessage([&] { certificates.ImportFromFile(folder.filePath(QStringLiteral("none.xkkey"))); }),
        "Cannot open " + folder.filePath(QStringLiteral("none.xkkey")).toStdString() + " for reading");
}

TEST(ClCertificates, CompareAndImportAddOnlyMissingIdentifiers)
{
    XkClCertificates mine;
    mine.AddCertificate(CertificateOf(0, true));
    XkClCertificates theirs;
    theirs.AddCertificate(CertificateOf(0));
    theirs.AddCertificate(CertificateOf(1));
    theirs.AddCertificate(CertificateOf(1));
    XkClCertificates result;
    mine.Compare(XkClCertificates(), result);
    EXPECT_EQ(result.Count(), 0);
    mine.Compare(mine, result);
    EXPECT_EQ(result.Count(), 0);
    mine.Compare(theirs, result);
    EXPECT_EQ(result.Count(), 2) << "both certificates of the new identifier";
    mine.Import(theirs);
    EXPECT_EQ(mine.Count(), 2) << "only the first of one new identifier";
    EXPECT_EQ(mine.ImportedCertificates().size(), 1);
}

TEST(ClCertificates, KeysDocumentsRoundTripAndMarkOwnKeys)
{
    EXPECT_TRUE(XkClKeysDocument::Parse(KeysDocumentText(XkClCertificates())).documentElement().childNodes().isEmpty());

    XkClCertificates written;
    written.AddCertificate(CertificateOf(0, true));
    written.AddCertificate(CertificateOf(1));
    const QDomDocument document = XkClKeysDocument::Parse(KeysDocumentText(written));
    XkClCertificates read;
    read.FromElement(document.documentElement(), { ClTestKeys()[1]->Id() });
    ASSERT_EQ(read.Count(), 2);
    EXPECT_FALSE(read.FindCertificate(ClTestKeys()[0]->Id())->OwnKey());
    EXPECT_TRUE(read.FindCertificate(ClTestKeys()[1]->Id())->OwnKey());
    EXPECT_EQ(read.FindCertificate(ClTestKeys()[1]->Id())->Owner(), QStringLiteral("Owner 1"));

    // A second element of a present identifier only updates the flag.
    const QDomElement first = document.documentElement().firstChildElement();
    const XkPtr<XkClCertificate> present = read.FindCertificate(ClTestKeys()[0]->Id());
    present->SetOwner(QStringLiteral("Renamed"));
    read.FromKeyElement(first, { ClTestKeys()[0]->Id() });
    EXPECT_EQ(read.Count(), 2);
    EXPECT_TRUE(present->OwnKey());
    EXPECT_EQ(present->Owner(), QStringLiteral("Renamed"));

    QDomDocument noKeys;
    noKeys.setContent(QByteArray("<encr:Keys><!-- none --><Other/></encr:Keys>"), false);
    XkClCertificates none;
    none.FromElement(noKeys.documentElement(), {});
    EXPECT_EQ(none.Count(), 0);
}
