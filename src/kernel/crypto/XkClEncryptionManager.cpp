// The encryption manager.
#include "kernel/crypto/XkClEncryptionManager.h"

#include "foundation/XkException.h"
#include "kernel/crypto/XkClStatus.h"

#include <QCoreApplication>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {
QString EncryptionManagerTr(const char* text)
{
    return QCoreApplication::translate("XkClEncryptionManager", text);
}
} // namespace

XkClEncryptionManager::~XkClEncryptionManager()
{
    XkClWipe(m_DecryptionPassword);
}

XkClEncryptionManager& XkClEncryptionManager::Instance()
{
    static XkClEncryptionManager manager;
    return manager;
}

void XkClEncryptionManager::Init()
{
    OPENSSL_init_crypto(0, nullptr);
    // Draws once, so that a generator the operating system cannot seed
    // shows at start rather than when a key is made.
    unsigned char probe[16];
    if (RAND_bytes(probe, sizeof probe) != 1)
        XkClThrowError(XkClErrorRandom);
}

void XkClEncryptionManager::Close()
{
    m_EncryptionCertificates.clear();
    m_VerificationCertificates.clear();
    m_SignatureKey = nullptr;
    m_DecryptionKey = nullptr;
    XkClWipe(m_DecryptionPassword);
}

void XkClEncryptionManager::SetEncryptionCertificates(const QVector<XkPtr<XkClCertificate>>& certificates)
{
    m_EncryptionCertificates = certificates;
}

void XkClEncryptionManager::SetVerificationCertificates(const QVector<XkPtr<XkClCertificate>>& certificates)
{
    m_VerificationCertificates = certificates;
}

void XkClEncryptionManager::SetSignatureKeys(const XkPtr<XkClContext>& key)
{
    m_SignatureKey = key;
}

void XkClEncryptionManager::SetDecryptionKey(const XkPtr<XkClContext>& key, const QByteArray& password)
{
    m_DecryptionKey = key;
    XkClWipe(m_DecryptionPassword);
    m_DecryptionPassword = password;
}

void XkClEncryptionManager::Encrypt(QByteArray& data)
{
    if (m_EncryptionCertificates.isEmpty())
        throw XkUserException(EncryptionManagerTr("No certificate to encrypt with"));
    XkClEnvelope::Encrypt(m_EncryptionCertificates, data);
}

void XkClEncryptionManager::Sign(QByteArray& data)
{
    if (!m_SignatureKey)
        throw XkUserException(EncryptionManagerTr("No key to encrypt with"));
    XkClEnvelope::Sign(m_SignatureKey->PrivateKey(), data);
}

XkClEnvelope::VerifyResult XkClEncryptionManager::Verify(QByteArray& data, XkPtr<XkClCertificate>& signer)
{
    if (m_VerificationCertificates.isEmpty())
        throw XkUserException(EncryptionManagerTr("No certificate to verify with"));
    return XkClEnvelope::Verify(m_VerificationCertificates, data, signer);
}

bool XkClEncryptionManager::Decrypt(
    QByteArray& data, bool& verified, XkPtr<XkClCertificate>& signer, XkClEnvelope::VerifyResult* outcome)
{
    const XkClEnvelope::VerifyResult result = XkClEnvelope::Verify(m_VerificationCertificates, data, signer);
    if (outcome)
        *outcome = result;
    verified = result == XkClEnvelope::Verified;
    if (result == XkClEnvelope::Failed || !m_DecryptionKey)
        return false;
    if (m_DecryptionKey->KeyContext() == -1) {
        const qsizetype end = m_DecryptionPassword.indexOf('\0');
        const QByteArray password = end < 0 ? m_DecryptionPassword : m_DecryptionPassword.left(end);
        if (password.isEmpty())
            return false;
        m_DecryptionKey->OpenPrivateKey(XkClCertificate::FromANSI(password));
        if (m_DecryptionKey->KeyContext() == -1)
            return false;
    }
    return XkClEnvelope::Decrypt(m_DecryptionKey->PrivateKey(), data);
}
