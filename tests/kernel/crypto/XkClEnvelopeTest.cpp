// Envelopes and the encryption manager: several recipients, keys that fit
// none, signatures checked against certificates with the three outcomes,
// password envelopes of any size, damaged and truncated envelopes, and the
// manager's order of verifying and decrypting.
#include "kernel/crypto/XkClEnvelope.h"

#include "XkClCryptoTestSupport.h"
#include "kernel/crypto/XkClEncryptionManager.h"

#include <gtest/gtest.h>

namespace {
XkPtr<XkClCertificate> EnvelopeCertificate(int index)
{
    const XkClContext& key = *ClTestKeys()[index];
    XkPtr<XkClCertificate> certificate = new XkClCertificate(key.PrivateKey());
    certificate->SetId(key.Id());
    certificate->Sign(key.PrivateKey());
    return certificate;
}

QByteArray EnvelopePayload(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        bytes[index] = char((index * 31 + 7) & 0xff);
    return bytes;
}

EVP_PKEY* EnvelopeKey(int index)
{
    return ClTestKeys()[index]->PrivateKey();
}
} // namespace

TEST(ClEnvelope, EachRecipientOpensAndOthersDoNot)
{
    const QByteArray plain = EnvelopePayload(5000);
    QByteArray data = plain;
    XkClEnvelope::Encrypt({ EnvelopeCertificate(0), EnvelopeCertificate(1), EnvelopeCertificate(2) }, data);
    EXPECT_NE(data, plain);
    // AES-256-GCM content and RSA-OAEP key transport.
    EXPECT_TRUE(data.contains(QByteArray::fromHex("60864801650304012e")));
    EXPECT_TRUE(data.contains(QByteArray::fromHex("2a864886f70d010107")));
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        QByteArray copy = data;
        EXPECT_TRUE(XkClEnvelope::Decrypt(EnvelopeKey(index), copy));
        EXPECT_EQ(copy, plain);
    }

    QByteArray forTwo = plain;
    XkClEnvelope::Encrypt({ EnvelopeCertificate(0), EnvelopeCertificate(1) }, forTwo);
    const QByteArray envelope = forTwo;
    EXPECT_FALSE(XkClEnvelope::Decrypt(EnvelopeKey(2), forTwo));
    EXPECT_EQ(forTwo, envelope);
    QByteArray truncated = envelope.left(envelope.size() - 40);
    EXPECT_FALSE(XkClEnvelope::Decrypt(EnvelopeKey(0), truncated));
    QByteArray notAnEnvelope = plain;
    EXPECT_TRUE(XkClEnvelope::Decrypt(EnvelopeKey(0), notAnEnvelope)) << "nothing to do";
    EXPECT_EQ(notAnEnvelope, plain);
}

TEST(ClEnvelope, VerifyHasThreeOutcomes)
{
    const QByteArray plain = EnvelopePayload(300);
    QByteArray signedData = plain;
    XkClEnvelope::Sign(EnvelopeKey(2), signedData);
    EXPECT_TRUE(signedData.contains(QByteArray::fromHex("608648016503040201"))) << "SHA-256";
    const QByteArray envelope = signedData;

    XkPtr<XkClCertificate> signer;
    const XkPtr<XkClCertificate> last = EnvelopeCertificate(2);
    EXPECT_EQ(XkClEnvelope::Verify({ EnvelopeCertificate(0), EnvelopeCertificate(1), last }, signedData, signer),
        XkClEnvelope::Verified);
    EXPECT_EQ(signer, last);
    EXPECT_EQ(signedData, plain);

    QByteArray wrong = envelope;
    XkPtr<XkClCertificate> noSigner;
    EXPECT_EQ(XkClEnvelope::Verify({ EnvelopeCertificate(0) }, wrong, noSigner), XkClEnvelope::Failed);
    EXPECT_EQ(XkClEnvelope::Verify({}, wrong, noSigner), XkClEnvelope::Failed);
    EXPECT_EQ(wrong, envelope);
    EXPECT_EQ(noSigner, nullptr);

    QByteArray damaged = envelope;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x20);
    const QByteArray damagedCopy = damaged;
    EXPECT_EQ(XkClEnvelope::Verify({ last }, damaged, noSigner), XkClEnvelope::Failed);
    EXPECT_EQ(damaged, damagedCopy);

    QByteArray unsignedData = plain;
    EXPECT_EQ(XkClEnvelope::Verify({ last }, unsignedData, noSigner), XkClEnvelope::NotSigned);
    EXPECT_EQ(unsignedData, plain);
    EXPECT_EQ(noSigner, nullptr);
    QByteArray encrypted = plain;
    XkClEnvelope::Encrypt({ last }, encrypted);
    const QByteArray encryptedCopy = encrypted;
    EXPECT_EQ(XkClEnvelope::Verify({ last }, encrypted, noSigner), XkClEnvelope::NotSigned);
    EXPECT_EQ(encrypted, encryptedCopy);
}

TEST(ClEnvelope, PasswordEnvelopesHoldAnySizeAndRefuseWrongPasswords)
{
    const QByteArray plain = EnvelopePayload(20000);
    QByteArray data = plain;
    XkClEnvelope::PasswordEncrypt("transfer password", data);
    EXPECT_GT(data.size(), plain.size());
    const QByteArray envelope = data;
    EXPECT_FALSE(XkClEnvelope::PasswordDecrypt("other password", data));
    EXPECT_EQ(data, envelope);
    QByteArray truncated = envelope.left(envelope.size() / 2);
    EXPECT_FALSE(XkClEnvelope::PasswordDecrypt("transfer password", truncated));
    QByteArray plainText = plain;
    EXPECT_FALSE(XkClEnvelope::PasswordDecrypt("transfer password", plainText));
    EXPECT_TRUE(XkClEnvelope::PasswordDecrypt("transfer password", data));
    EXPECT_EQ(data, plain);

    // An envelope asking for far more key-derivation work than envelopes are
    // written with is refused before any of it is done.
    QByteArray costly = envelope;
    const qsizetype iterations = costly.indexOf(QByteArray::fromHex("02030186a0")); // 100,000
    ASSERT_GE(iterations, 0);
    costly.replace(iterations, 5, QByteArray::fromHex("02037fffff"));
    EXPECT_FALSE(XkClEnvelope::PasswordDecrypt("transfer password", costly));

    QByteArray empty;
    XkClEnvelope::PasswordEncrypt("p", empty);
    EXPECT_TRUE(XkClEnvelope::PasswordDecrypt("p", empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ClEncryptionManager, RefusesWhatItLacks)
{
    XkClEncryptionManager manager;
    QByteArray data = "data";
    EXPECT_EQ(ClMessage([&] { manager.Encrypt(data); }), "No certificate to encrypt with");
    EXPECT_EQ(ClMessage([&] { manager.Sign(data); }), "No key to encrypt with");
    XkPtr<XkClCertificate> signer;
    EXPECT_EQ(ClMessage([&] { manager.Verify(data, signer); }), "No certificate to verify with");
    manager.SetSignatureKeys(ClClosedCopy(*ClTestKeys()[0]));
    EXPECT_EQ(ClMessage([&] { manager.Sign(data); }), "Uninitialized data") << "the key must be open";
    EXPECT_EQ(data, QByteArray("data"));
}

TEST(ClEncryptionManager, DecryptStripsTheSignatureThenOpensTheKeyWithItsPassword)
{
    XkClEncryptionManager manager;
    const QByteArray plain = EnvelopePayload(1000);
    QByteArray data = plain;
    manager.SetEncryptionCertificates({ EnvelopeCertificate(0), EnvelopeCertificate(1) });
    manager.Encrypt(data);
    manager.SetSignatureKeys(ClTestKeys()[2]);
    manager.Sign(data);
    const QByteArray package = data;

    manager.SetVerificationCertificates({ EnvelopeCertificate(0), EnvelopeCertificate(2) });
    const XkPtr<XkClContext> closed = ClClosedCopy(*ClTestKeys()[1]);
    bool verified = false;
    XkPtr<XkClCertificate> signer;
    manager.SetDecryptionKey(closed, QByteArray());
    EXPECT_FALSE(manager.Decrypt(data, verified, signer)) << "a closed key without password is not tried";
    EXPECT_TRUE(verified);
    EXPECT_EQ(closed->KeyContext(), -1);

    data = package;
    manager.SetDecryptionKey(closed, ClTestPassword(1).toUtf8() + QByteArray(1, '\0') + "ignored");
    EXPECT_TRUE(manager.Decrypt(data, verified, signer));
    EXPECT_TRUE(verified);
    EXPECT_EQ(signer->Id(), ClTestKeys()[2]->Id());
    EXPECT_EQ(data, plain);
    EXPECT_NE(closed->KeyContext(), -1);

    // A signature that no certificate checks fails the whole.
    data = package;
    manager.SetVerificationCertificates({ EnvelopeCertificate(0) });
    signer = nullptr;
    EXPECT_FALSE(manager.Decrypt(data, verified, signer));
    EXPECT_FALSE(verified);
    EXPECT_EQ(data, package);

    // Unsigned data are not "verified"; signed-only data come back as their
    // content, false without a key.
    QByteArray encryptedOnly = plain;
    manager.Encrypt(encryptedOnly);
    EXPECT_TRUE(manager.Decrypt(encryptedOnly, verified, signer));
    EXPECT_FALSE(verified);
    EXPECT_EQ(encryptedOnly, plain);
    QByteArray signedOnly = plain;
    manager.Sign(signedOnly);
    manager.SetVerificationCertificates({ EnvelopeCertificate(2) });
    manager.SetDecryptionKey(nullptr, QByteArray());
    EXPECT_FALSE(manager.Decrypt(signedOnly, verified, signer));
    EXPECT_TRUE(verified);
    EXPECT_EQ(signedOnly, plain);
}
