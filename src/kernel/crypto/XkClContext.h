// One of the user's own private keys, with its owner, identifier, e-mail
// address, revoked flag and times, and the keyset that holds the key under
// its password.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/crypto/XkClOpenSsl.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QDomElement;
class XkClCertificate;
class QXmlStreamWriter;

// The keyset data is the only form in which the private key is kept, in
// memory and in the key list: DER of
//   KeySet ::= SEQUENCE { version INTEGER (0), label UTF8String,
//                         publicKey SubjectPublicKeyInfo,
//                         privateKey EncryptedPrivateKeyInfo }
// where the label is the key's identifier and the private key is PKCS #8
// encrypted under the key's password (PBES2: PBKDF2-HMAC-SHA256, AES-256-CBC).
// No file is written: opening decrypts into memory. The key context (the
// private key) exists only after GenerateKey or a successful
// OpenPrivateKey; the public-key context after those or PubKeyHandle. Both
// are process-unique numbers, -1 while absent.
class XkClContext : public XkShared<XkClContext>
{
public:
    static constexpr int c_AlgorithmRsa = 101;
    static constexpr int c_KeyBits = 3072;
    static constexpr int c_KeysetIterations = 600000;
    static constexpr const char* c_KeyElementName = "encr:PrivateKey";
    static constexpr const char* c_KeyOwnerAttributeName = "Owner";
    static constexpr const char* c_KeyEmailAttributeName = "Mail";
    static constexpr const char* c_KeyIdAttributeName = "UID";
    static constexpr const char* c_KeyRevokedAttributeName = "Revoked";
    static constexpr const char* c_KeyCreatedAttributeName = "CreateTime";
    static constexpr const char* c_KeyBackedupAttributeName = "BackupTime";
    static constexpr const char* c_KeyUploadedAttributeName = "UploadTime";
    static constexpr int c_UidLength = 32;

    // An empty key, to be read from an element.
    XkClContext();
    // A key to be generated with the algorithm (RSA, 101, only).
    explicit XkClContext(int algorithm);
    XkClContext(const QString& id, const QString& owner, const QString& email, const QDateTime& created, bool revoked,
        const QByteArray& keysetData);
    virtual ~XkClContext();
    XkClContext(const XkClContext&) = delete;
    XkClContext& operator=(const XkClContext&) = delete;

    // A new RSA-3072 key pair under a new identifier, kept in the keyset
    // under the password; the key context stays open. The folder is where
    // the key list lies; nothing is written there.
    void GenerateKey(const QString& folder, const QString& owner, const QString& email, const QString& password);
    // Decrypts the private key with the password: false, with both handles
    // left as they were, for a wrong password. A damaged keyset raises
    // "Cannot extract private key %1 from %2. %3".
    bool OpenPrivateKey(const QString& password);
    // The public-key context, taken from the keyset on first use without a
    // password; -1 when there is no keyset data.
    int PubKeyHandle();
    int KeyContext() const { return m_KeyContext; }
    // The open private key, or null.
    EVP_PKEY* PrivateKey() const { return m_PrivateKey.get(); }
    // The public key (extracted on demand), or null without keyset data.
    EVP_PKEY* PublicKey();

    // Reads an "encr:PrivateKey" element; other elements are left alone.
    void FromElement(const QDomElement& element);
    // Writes the key element: Owner, [Revoked], UID, Mail, CreateTime,
    // [BackupTime], [UploadTime], and the keyset in Base64.
    void Store(QXmlStreamWriter& writer) const;

    // A self-signed certificate of the key, valid for 7300 days from the
    // key's creation, written as public-key text to a file or into bytes;
    // nothing for a revoked key. The private key must be open. The given
    // window cannot change a certificate made for a key.
    void ExportCertificateToFile(const QString& path, const QDateTime& validFrom, const QDateTime& validTo);
    void ExportCertificateToText(const QDateTime& validFrom, const QDateTime& validTo, QByteArray& text);

    // The identifier stored in the open key's keyset.
    QString RetrieveId() const;

    const QString& Owner() const { return m_Owner; }
    void SetOwner(const QString& owner) { m_Owner = owner; }
    const QString& Id() const { return m_Id; }
    const QString& Email() const { return m_Email; }
    bool Revoked() const { return m_Revoked; }
    void SetRevoked(bool revoked) { m_Revoked = revoked; }
    const QDateTime& Created() const { return m_Created; }
    const QDateTime& BackupTime() const { return m_BackupTime; }
    void SetBackupTime(const QDateTime& time) { m_BackupTime = time; }
    const QDateTime& UploadTime() const { return m_UploadTime; }
    void SetUploadTime(const QDateTime& time) { m_UploadTime = time; }
    const QByteArray& KeysetData() const { return m_KeysetData; }

    // 32 lower-case hexadecimal digits from a random UUID.
    static QString GenerateUID();
    // The text without its first 32 characters.
    static QString StripUid(const QString& text);

private:
    XkPtr<XkClCertificate> NewCertificate(const QDateTime& validFrom, const QDateTime& validTo);

    int m_Algorithm = 0;
    int m_KeyContext = -1;
    int m_PublicKeyContext = -1;
    XkClPKeyPtr m_PrivateKey;
    XkClPKeyPtr m_PublicKey;
    QString m_Owner;
    QString m_Id;
    QString m_Email;
    bool m_Revoked = false;
    QDateTime m_Created;
    QDateTime m_BackupTime;
    QDateTime m_UploadTime;
    QByteArray m_KeysetData;
    QString m_Label;
};
