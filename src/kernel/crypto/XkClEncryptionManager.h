// The one object through which packages are encrypted for recipients,
// signed, verified and decrypted.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/crypto/XkClCertificate.h"
#include "kernel/crypto/XkClContext.h"
#include "kernel/crypto/XkClEnvelope.h"

#include <QByteArray>
#include <QVector>

// Holds the certificates to encrypt for, the key to sign with, the
// certificates to verify with and the key (with its password) to decrypt
// with; the package container sets them before each use. Not locked: one
// package operation at a time.
class XkClEncryptionManager
{
public:
    XkClEncryptionManager() = default;
    ~XkClEncryptionManager();
    XkClEncryptionManager(const XkClEncryptionManager&) = delete;
    XkClEncryptionManager& operator=(const XkClEncryptionManager&) = delete;

    // The process's manager, made on first use and kept to the end.
    static XkClEncryptionManager& Instance();

    // Starts OpenSSL's library and checks that its random generator is
    // seeded from the operating system; called once at start.
    void Init();
    void Close();

    void SetEncryptionCertificates(const QVector<XkPtr<XkClCertificate>>& certificates);
    void SetVerificationCertificates(const QVector<XkPtr<XkClCertificate>>& certificates);
    void SetSignatureKeys(const XkPtr<XkClContext>& key);
    // The password in the keys' text form (XkClCertificate::ToANSI).
    void SetDecryptionKey(const XkPtr<XkClContext>& key, const QByteArray& password);

    // "No certificate to encrypt with" without certificates.
    void Encrypt(QByteArray& data);
    // "No key to encrypt with" without a key; the key must be open.
    void Sign(QByteArray& data);
    // "No certificate to verify with" without certificates.
    XkClEnvelope::VerifyResult Verify(QByteArray& data, XkPtr<XkClCertificate>& signer);
    // Strips a signature (verified tells whether a certificate checked it;
    // a signature that none checks gives false), then decrypts with the
    // decryption key, opening it with the password first when it is
    // closed. Data only signed come back as their content, false when no
    // key is set. outcome, when given, receives what verifying found.
    bool Decrypt(QByteArray& data, bool& verified, XkPtr<XkClCertificate>& signer,
        XkClEnvelope::VerifyResult* outcome = nullptr);

private:
    QVector<XkPtr<XkClCertificate>> m_EncryptionCertificates;
    XkPtr<XkClContext> m_SignatureKey;
    QByteArray m_DecryptionPassword;
    QVector<XkPtr<XkClCertificate>> m_VerificationCertificates;
    XkPtr<XkClContext> m_DecryptionKey;
};
