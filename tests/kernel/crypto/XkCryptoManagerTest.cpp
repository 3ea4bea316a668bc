// WinZip AES password encryption: round trips, refusals, a wrong password
// that leaves the data alone, an entry written by another tool, and the
// password strength rule.
#include "kernel/crypto/XkCryptoManager.h"

#include "XkClCryptoTestSupport.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
QByteArray CryptoPattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        bytes[index] = char((index * 7 + 3) & 0xff);
    return bytes;
}

QByteArray CryptoFixture(const char* name)
{
    QFile file(QStringLiteral(ZARN_CRYPTO_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}
} // namespace

TEST(CryptoManager, RoundTripsAtEveryStrength)
{
    const XkCryptoManager manager;
    for (int strength = 1; strength <= 3; ++strength) {
        for (int size : { 0, 1, 15, 16, 17, 1000 }) {
            SCOPED_TRACE(testing::Message() << "strength " << strength << ", " << size << " bytes");
            const QByteArray plain = CryptoPattern(size);
            QByteArray data = plain;
            QByteArray salt;
            QByteArray verifier;
            QByteArray code;
            manager.EncryptAES(strength, QStringLiteral("pässword"), data, salt, verifier, code);
            EXPECT_EQ(salt.size(), 4 * strength + 4);
            EXPECT_EQ(verifier.size(), 2);
            EXPECT_EQ(code.size(), 10);
            EXPECT_EQ(data.size(), size);
            // A random salt gives a random key stream: one byte stays as it
            // was once in 256 runs, fifteen never in practice.
            if (size >= 15) {
                EXPECT_NE(data, plain);
            }
            EXPECT_TRUE(manager.CheckPassword(strength, QStringLiteral("pässword"), salt, verifier));
            manager.DecryptAES(strength, QStringLiteral("pässword"), data, salt, verifier, code);
            EXPECT_EQ(data, plain);
        }
    }
}

TEST(CryptoManager, TwoEncryptionsDifferInSaltAndBytes)
{
    const XkCryptoManager manager;
    QByteArray first = CryptoPattern(64);
    QByteArray second = first;
    QByteArray salts[2], verifiers[2], codes[2];
    manager.EncryptAES(3, QStringLiteral("same"), first, salts[0], verifiers[0], codes[0]);
    manager.EncryptAES(3, QStringLiteral("same"), second, salts[1], verifiers[1], codes[1]);
    EXPECT_NE(salts[0], salts[1]);
    EXPECT_NE(first, second);
}

TEST(CryptoManager, RefusesLongPasswordsAndUnknownStrengths)
{
    const XkCryptoManager manager;
    const QString tooLong = QString(127, QLatin1Char('a')) + QStringLiteral("é"); // 129 UTF-8 bytes
    const QString longest = QString(128, QLatin1Char('a'));
    QByteArray data = CryptoPattern(20);
    QByteArray salt, verifier, code;
    const std::string refused = "Cannot initialize AES encryption";
    EXPECT_EQ(ClMessage([&] { manager.EncryptAES(3, tooLong, data, salt, verifier, code); }), refused);
    EXPECT_EQ(data, CryptoPattern(20));
    EXPECT_EQ(ClMessage([&] { manager.EncryptAES(4, longest, data, salt, verifier, code); }), refused);
    manager.EncryptAES(3, longest, data, salt, verifier, code);
    EXPECT_EQ(ClMessage([&] { manager.CheckPassword(3, tooLong, salt, verifier); }), refused);
    EXPECT_EQ(ClMessage([&] { manager.DecryptAES(3, tooLong, data, salt, verifier, code); }), refused);
    EXPECT_EQ(ClMessage([&] { manager.CheckPassword(0, longest, salt, verifier); }), refused);
    EXPECT_EQ(ClMessage([&] { manager.CheckPassword(2, longest, salt, verifier); }), refused) << "salt of strength 3";
}

TEST(CryptoManager, WrongPasswordOrDamagedDataLeaveTheBytesAlone)
{
    const XkCryptoManager manager;
    QByteArray data = CryptoPattern(1000);
    QByteArray salt, verifier, code;
    manager.EncryptAES(3, QStringLiteral("right"), data, salt, verifier, code);
    const QByteArray encrypted = data;
    EXPECT_FALSE(manager.CheckPassword(3, QStringLiteral("wrong"), salt, verifier));
    const std::string incorrect = "Incorrect password given to decrypt file";
    EXPECT_EQ(
        ClMessage([&] { manager.DecryptAES(3, QStringLiteral("wrong"), data, salt, verifier, code); }), incorrect);
    EXPECT_EQ(data, encrypted);

    // A password that passes the verifier but not the code (one in 65,536
    // wrong passwords does) stands as a damaged code here.
    QByteArray otherCode = code;
    otherCode[9] = char(otherCode[9] ^ 0x80);
    EXPECT_EQ(
        ClMessage([&] { manager.DecryptAES(3, QStringLiteral("right"), data, salt, verifier, otherCode); }), incorrect);
    EXPECT_EQ(data, encrypted);

    QByteArray damaged = encrypted;
    damaged[500] = char(damaged[500] ^ 1);
    const QByteArray damagedCopy = damaged;
    EXPECT_EQ(
        ClMessage([&] { manager.DecryptAES(3, QStringLiteral("right"), damaged, salt, verifier, code); }), incorrect);
    EXPECT_EQ(damaged, damagedCopy);
}

// A stored entry that 7-Zip wrote with AES-256 (AE-2, no compression): the
// local header, then salt, verifier, data and code.
TEST(CryptoManager, DecryptsAnEntryWrittenBy7Zip)
{
    const QByteArray zip = CryptoFixture("ae2-7zip-aes256.zip");
    const QByteArray expected = CryptoFixture("ae2-7zip-aes256.txt");
    ASSERT_GT(zip.size(), 30);
    const auto field16 = [&zip](int offset) { return qFromLittleEndian<quint16>(zip.constData() + offset); };
    ASSERT_EQ(field16(8), 99) << "WinZip AES method";
    const int nameLength = field16(26);
    const int extraLength = field16(28);
    const QByteArray extra = zip.mid(30 + nameLength, extraLength);
    ASSERT_EQ(extra.toHex(), QByteArray("0199070002004145030000")) << "AE-2, strength 3, stored";
    const int compressedSize = int(qFromLittleEndian<quint32>(zip.constData() + 18));
    const QByteArray entry = zip.mid(30 + nameLength + extraLength, compressedSize);
    const int saltLength = XkCryptoManager::SaltLength(3);
    const QByteArray salt = entry.left(saltLength);
    const QByteArray verifier = entry.mid(saltLength, 2);
    QByteArray data = entry.mid(saltLength + 2, entry.size() - saltLength - 12);
    const QByteArray code = entry.right(10);

    const XkCryptoManager manager;
    EXPECT_TRUE(manager.CheckPassword(3, QStringLiteral("fixture pass"), salt, verifier));
    manager.DecryptAES(3, QStringLiteral("fixture pass"), data, salt, verifier, code);
    EXPECT_EQ(data, expected);
}

TEST(PasswordStrength, RatesByTheRuleTable)
{
    const struct
    {
        const char* password;
        int points;
    } cases[] = {
        { "", 0 }, { "abcdefgh", 3 }, { "abcdefg", 1 }, { "Abcdefg1", 17 }, { "Ab1!", 22 }, { "Abc12345!?x", 34 },
        { "a1b2c3", 1 + 5 + 5 + 2 }, { "\u00a7\u00a4", 10 },
        { "\u0663\u0664\u0665", 10 }, // Arabic-Indic digits count as digits
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.password);
        EXPECT_DOUBLE_EQ(XkCheckPassWordStrength(QString::fromUtf8(row.password)), row.points / 34.0);
    }
}
