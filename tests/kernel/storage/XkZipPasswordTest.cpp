// Packages protected with a password: the AE-2 entries written, entries of
// other tools read, the password questions, and the set-password envelope.
#include "kernel/storage/XkZip.h"

#include "XkZipTestSupport.h"
#include "foundation/XkAppSettings.h"
#include "kernel/storage/XkCompress.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray PasswordFixture(const char* name)
{
    QFile file(QStringLiteral(ZARN_STORAGE_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 Field16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 Field32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

const QString c_PasswordModel = QStringLiteral("xk/model.xml");
const QString c_PasswordCore = QStringLiteral("docProps/core.xml");
const QByteArray c_PasswordModelText = QByteArray("<model>") + QByteArray(3000, 'm') + "</model>";

// A package with an encrypted model and a clear core part, as stored.
QByteArray PasswordPackage(const QString& password)
{
    XkZip::EncryptionToken token;
    token.kind = XkZip::PasswordEncryption;
    token.password = password;
    XkZip zip(token);
    zip.Insert(c_PasswordModel, true, c_PasswordModelText);
    zip.Insert(c_PasswordCore, false, QByteArray("<core/>"));
    return ZipProtectedBytes(zip);
}

// Settings whose envelope password a test chooses.
class PasswordSettings : public XkAppSettings
{
public:
    explicit PasswordSettings(const QString& password)
        : m_Password(password)
    {
        SetCurrent(this);
    }
    ~PasswordSettings() override { SetCurrent(nullptr); }
    QString EnvelopePassword() const override { return m_Password; }

private:
    QString m_Password;
};

} // namespace

TEST(XkZipPassword, EntriesAreWrittenAsAe2WithStrength3)
{
    const QByteArray bytes = PasswordPackage(QStringLiteral("secret"));
    // The core part comes first in name order; find the model's header.
    const qsizetype model = bytes.indexOf("xk/model.xml");
    ASSERT_GT(model, 30);
    const int header = int(model - 30);
    EXPECT_EQ(Field16(bytes, header + 4), 51);
    EXPECT_EQ(Field16(bytes, header + 6), 0x0801);
    EXPECT_EQ(Field16(bytes, header + 8), 99);
    EXPECT_EQ(Field32(bytes, header + 14), 0u) << "AE-2 stores no CRC";
    const int extraLength = Field16(bytes, header + 28);
    EXPECT_EQ(bytes.mid(header + 30 + 12, extraLength).toHex(), QByteArray("0199070002004145030800"));

    const auto read = ZipProtectedRead(bytes);
    const XkZip::LocalFile* entry = read->Find(c_PasswordModel);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Field32(bytes, header + 18), quint32(entry->Data().size() + 28)) << "salt 16, verifier 2, code 10";
    EXPECT_EQ(read->Token().kind, XkZip::PasswordEncryption);
    EXPECT_TRUE(read->Token().password.isEmpty());
    EXPECT_FALSE(bytes.contains("mmmmmmmm"));
}

TEST(XkZipPassword, EntriesOpenWithThePasswordAndOnlyWithIt)
{
    const auto read = ZipProtectedRead(PasswordPackage(QStringLiteral("secret")));
    EXPECT_EQ((*read)[c_PasswordCore], QByteArray("<core/>")) << "clear parts need no password";
    EXPECT_EQ(ZipProtectedMessage([&] { (void)(*read)[c_PasswordModel]; }),
        "Attempting to decompress encrypted file without supplying password");
    read->SetPassword(QStringLiteral("wrong"));
    EXPECT_EQ(ZipProtectedMessage([&] { (void)(*read)[c_PasswordModel]; }), "Incorrect password given to decrypt file");
    EXPECT_TRUE(read->IsEncrypted()) << "a failed attempt leaves the entry as it was";
    read->SetPassword(QStringLiteral("secret"));
    EXPECT_EQ((*read)[c_PasswordModel], c_PasswordModelText);
    EXPECT_FALSE(read->IsEncrypted()) << "reading decrypts the entry in place once";
    EXPECT_EQ((*read)[c_PasswordModel], c_PasswordModelText);
}

TEST(XkZipPassword, StrengthOneAndTwoEntriesOf7ZipDecodeAndAreRewrittenWithStrength3)
{
    const QByteArray expected = PasswordFixture("ae-7zip-part.xml");
    ASSERT_FALSE(expected.isEmpty());
    for (const char* name : { "ae-7zip-aes128.zip", "ae-7zip-aes192.zip" }) {
        SCOPED_TRACE(name);
        const auto read = ZipProtectedRead(PasswordFixture(name));
        const QString part = QStringLiteral("part.xml");
        ASSERT_NE(read->Find(part), nullptr);
        EXPECT_FALSE(read->CheckPassword(QStringLiteral("not it")));
        EXPECT_TRUE(read->CheckPassword(QStringLiteral("fixture pass")));
        read->SetPassword(QStringLiteral("fixture pass"));
        EXPECT_EQ((*read)[part], expected);

        // Saved again with a password, the entry is AES-256.
        XkZip::EncryptionToken token;
        token.kind = XkZip::PasswordEncryption;
        token.password = QStringLiteral("new");
        XkZip again(token);
        again.Insert(part, true, expected);
        const auto reread = ZipProtectedRead(ZipProtectedBytes(again));
        EXPECT_EQ(reread->Find(part)->Info().strength, 3);
    }
}

TEST(XkZipPassword, Ae1EntriesDecodeWithoutCrcComparison)
{
    // 7-Zip's strength-1 entry turned into AE-1 (vendor version 1) with a
    // CRC that does not fit: AE-1 entries are decoded like AE-2 ones.
    QByteArray bytes = PasswordFixture("ae-7zip-aes128.zip");
    for (qsizetype at = bytes.indexOf(QByteArray::fromHex("01990700")); at >= 0;
         at = bytes.indexOf(QByteArray::fromHex("01990700"), at + 1))
        bytes[at + 4] = 1;
    bytes[14] = char(0x12);
    const auto read = ZipProtectedRead(bytes);
    read->SetPassword(QStringLiteral("fixture pass"));
    EXPECT_EQ((*read)[QStringLiteral("part.xml")], PasswordFixture("ae-7zip-part.xml"));
}

TEST(XkZipPassword, AesBlocksAndLengthsAreChecked)
{
    // A local header by hand: AES entry with the given extra field and
    // compressed size, followed by 40 bytes of data.
    const auto entry = [](const QByteArray& extraHex, quint32 compressedSize) {
        QByteArray bytes = QByteArray::fromHex("504b03043300010863000000000000000000000000000000000001000000");
        qToLittleEndian<quint32>(compressedSize, bytes.data() + 18);
        const QByteArray extra = QByteArray::fromHex(extraHex);
        qToLittleEndian<quint16>(quint16(extra.size()), bytes.data() + 28);
        return bytes + "a" + extra + QByteArray(40, 'd');
    };
    const struct
    {
        const char* extra;
        quint32 compressedSize;
        const char* message;
    } cases[] = {
        { "0199070002004245030800", 40, "Unknown extra field vendor ID" },
        { "0199070002004145040800", 40, "Illegal extra field strength" },
        { "0199070002004145030500", 40, "Illegal extra field compression method" },
        { "0199080002004145030800ff", 40, "Wrong extra field length" },
        // Compressed size 10 with strength 3: salt and verifier alone take 18.
        { "0199070002004145030800", 10, "Unexpected end of input" },
        // More data claimed than the file holds.
        { "0199070002004145030800", 4000, "Unexpected end of input" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(ZipProtectedMessage([&] { ZipProtectedRead(entry(row.extra, row.compressedSize)); }), row.message);
    }
}

TEST(XkZipPassword, OpeningAsksUntilThePasswordFitsOrTheUserCancels)
{
    const QByteArray bytes = PasswordPackage(QStringLiteral("secret"));
    {
        ZipTestUserInterface user;
        user.passwords = { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("secret") };
        const auto read = ZipProtectedRead(bytes);
        EXPECT_TRUE(read->GenerateEncryptionToken());
        EXPECT_EQ(read->Token().password, QStringLiteral("secret"));
        ASSERT_EQ(user.prompts.size(), 3);
        EXPECT_EQ(user.prompts[0], QStringLiteral("Zarn |  is encrypted. Please enter the password."));
        EXPECT_EQ(user.prompts[1], QStringLiteral("Zarn | Incorrect password for . Please try again."));
        EXPECT_EQ(user.prompts[2], user.prompts[1]);
        EXPECT_EQ((*read)[c_PasswordModel], c_PasswordModelText);
    }
    {
        ZipTestUserInterface user;
        user.passwords = { QStringLiteral("wrong") };
        const auto read = ZipProtectedRead(bytes);
        EXPECT_FALSE(read->GenerateEncryptionToken()) << "cancelled at the second question";
        EXPECT_TRUE(read->Token().password.isEmpty());
        EXPECT_EQ(read->Token().kind, XkZip::PasswordEncryption);
    }
}

TEST(XkZipPassword, TheFileNameStandsInThePrompts)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Plan.zarn"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PasswordPackage(QStringLiteral("secret")));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    XkZip read(file);
    ZipTestUserInterface user;
    EXPECT_FALSE(read.GenerateEncryptionToken());
    ASSERT_EQ(user.prompts.size(), 1);
    EXPECT_EQ(user.prompts[0], QStringLiteral("Zarn | %1 is encrypted. Please enter the password.").arg(path));
}

TEST(XkZipPassword, ARememberedTokenIsAppliedWhenItFits)
{
    const QByteArray bytes = PasswordPackage(QStringLiteral("secret"));
    ZipTestUserInterface user;
    XkZip::EncryptionToken remembered;
    remembered.kind = XkZip::PasswordEncryption;
    remembered.password = QStringLiteral("secret");
    const auto read = ZipProtectedRead(bytes);
    EXPECT_TRUE(read->ProcessEncryptionToken(remembered));
    EXPECT_TRUE(user.prompts.isEmpty());
    EXPECT_EQ((*read)[c_PasswordModel], c_PasswordModelText);

    remembered.password = QStringLiteral("stale");
    user.passwords = { QStringLiteral("secret") };
    const auto again = ZipProtectedRead(bytes);
    EXPECT_TRUE(again->ProcessEncryptionToken(remembered));
    EXPECT_EQ(user.prompts.size(), 1);
    EXPECT_EQ(remembered.password, QStringLiteral("secret")) << "the remembered token takes the package's";

    XkZip plain;
    plain.Insert(c_PasswordCore, false, QByteArray("<core/>"));
    const auto plainRead = ZipProtectedRead(ZipProtectedBytes(plain));
    EXPECT_TRUE(plainRead->ProcessEncryptionToken(remembered));
    EXPECT_EQ(remembered.kind, XkZip::NoEncryption);
    EXPECT_TRUE(remembered.password.isEmpty());
}

TEST(XkZipPassword, DecryptingThePackageSavesItWithoutPassword)
{
    const auto read = ZipProtectedRead(PasswordPackage(QStringLiteral("secret")));
    read->SetPassword(QStringLiteral("secret"));
    read->Decrypt();
    EXPECT_EQ(read->Token().kind, XkZip::NoEncryption);
    EXPECT_FALSE(read->IsEncrypted());
    const auto plain = ZipProtectedRead(ZipProtectedBytes(*read));
    EXPECT_FALSE(plain->IsEncrypted());
    EXPECT_EQ(plain->Token().kind, XkZip::NoEncryption);
    EXPECT_EQ((*plain)[c_PasswordModel], c_PasswordModelText) << "with a fresh CRC that is checked";
    EXPECT_EQ(plain->Find(c_PasswordModel)->Crc(), XkZip::ComputeCRC(c_PasswordModelText));
}

TEST(XkZipPassword, AnUnsupportedKindIsReportedAndNotOpened)
{
    ZipTestUserInterface user;
    XkZip zip;
    zip.Token().kind = XkZip::UnsupportedEncryption;
    EXPECT_FALSE(zip.GenerateEncryptionToken());
    EXPECT_EQ(user.messages, QStringList({ "Zarn | Encryption method not supported" }));
    XkZip plain;
    EXPECT_TRUE(plain.GenerateEncryptionToken());
}

TEST(XkZipPassword, CheckPasswordNeedsAnEncryptedEntry)
{
    XkZip plain;
    plain.Insert(c_PasswordCore, false, QByteArray("<core/>"));
    EXPECT_FALSE(ZipProtectedRead(ZipProtectedBytes(plain))->CheckPassword(QString()));
    EXPECT_FALSE(ZipProtectedRead(ZipProtectedBytes(plain))->CheckPassword(QStringLiteral("any")));
}

TEST(XkZipPassword, AnEmptyPasswordIsRefusedBeforeWriting)
{
    XkZip::EncryptionToken token;
    token.kind = XkZip::PasswordEncryption;
    XkZip zip(token);
    zip.Insert(c_PasswordModel, true, c_PasswordModelText);
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    EXPECT_EQ(ZipProtectedMessage([&] { zip.Store(device); }), "Attempting to encrypt file without supplying password");
}

TEST(XkZipPassword, TheSetPasswordEnvelopeRoundTripsUnderItsSetting)
{
    QByteArray empty;
    XkZip::EncryptWithSetPassword(empty);
    EXPECT_EQ(empty.size(), 28);
    XkZip::DecryptWithSetPassword(empty);
    EXPECT_TRUE(empty.isEmpty());

    QByteArray data("repository request");
    XkZip::EncryptWithSetPassword(data);
    EXPECT_EQ(data.size(), 18 + 28);
    EXPECT_FALSE(data.contains("repository"));
    QByteArray other = data;
    {
        // Made under one setting, read under another: refused.
        const PasswordSettings changed(QStringLiteral("changed at install"));
        EXPECT_EQ(ZipProtectedMessage([&] { XkZip::DecryptWithSetPassword(other); }),
            "Incorrect password given to decrypt file");
        QByteArray under("made under the changed setting");
        XkZip::EncryptWithSetPassword(under);
        XkZip::DecryptWithSetPassword(under);
        EXPECT_EQ(under, QByteArray("made under the changed setting"));
    }
    XkZip::DecryptWithSetPassword(data);
    EXPECT_EQ(data, QByteArray("repository request"));

    QByteArray truncated(27, 'x');
    EXPECT_EQ(ZipProtectedMessage([&] { XkZip::DecryptWithSetPassword(truncated); }), "Unexpected end of input");
}

TEST(XkZipPassword, NoPasswordIsWrittenIntoTheSources)
{
    // The texts that hide envelopes and keys entries come from settings: no
    // source assigns a password a literal text.
    const QRegularExpression literal(
        QStringLiteral(R"([Pp]assword[A-Za-z]*\s*(=|\()\s*(QStringLiteral\(|QLatin1String\()?"[^"])"));
    QDirIterator files(QStringLiteral(ZARN_SOURCE_TREE), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
        QDir::Files, QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ++scanned;
        EXPECT_FALSE(literal.match(QString::fromUtf8(file.readAll())).hasMatch()) << file.fileName().toStdString();
    }
    EXPECT_GT(scanned, 100);
}
