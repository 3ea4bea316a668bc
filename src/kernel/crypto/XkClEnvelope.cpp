// CMS envelopes over OpenSSL: signing, recipient and password encryption,
// verifying and decrypting.
#include "kernel/crypto/XkClEnvelope.h"

#include "kernel/crypto/XkClStatus.h"

#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/rsa.h>

namespace {
// A stack that holds certificates it does not own.
struct EnvelopeStackDeleter
{
    void operator()(STACK_OF(X509) * stack) const noexcept { sk_X509_free(stack); }
};
using EnvelopeX509StackPtr = std::unique_ptr<STACK_OF(X509), EnvelopeStackDeleter>;

// What the first bytes of data say they are: no CMS content at all, or the
// content type a CMS ContentInfo names (read from its header alone, so that
// a truncated envelope still counts as one).
enum class EnvelopeKind
{
    NotCms,
    Signed,
    Enveloped,
    Other,
};

EnvelopeKind EnvelopeKindOf(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    if (size < 2 || bytes[0] != 0x30)
        return EnvelopeKind::NotCms;
    qsizetype position = 2;
    if (bytes[1] & 0x80) {
        const int lengthBytes = bytes[1] & 0x7f; // 0: the indefinite length of BER
        if (lengthBytes > 4)
            return EnvelopeKind::NotCms;
        position += lengthBytes;
    }
    if (position + 2 > size || bytes[position] != 0x06 || bytes[position + 1] > 0x7f)
        return EnvelopeKind::NotCms;
    const int oidLength = bytes[position + 1];
    position += 2;
    if (position + oidLength > size)
        return EnvelopeKind::NotCms;
    const QByteArray oid(reinterpret_cast<const char*>(bytes + position), oidLength);
    // id-signedData, id-envelopedData, id-ct-authEnvelopedData
    if (oid == QByteArray::fromHex("2a864886f70d010702"))
        return EnvelopeKind::Signed;
    if (oid == QByteArray::fromHex("2a864886f70d010703") || oid == QByteArray::fromHex("2a864886f70d0109100117"))
        return EnvelopeKind::Enveloped;
    return oid.startsWith(QByteArray::fromHex("2a864886f70d01")) ? EnvelopeKind::Other : EnvelopeKind::NotCms;
}

// A position in DER bytes that steps over or into elements.
struct EnvelopeDerCursor
{
    const unsigned char* position;
    const unsigned char* end;

    // Reads the next element's header: false at the end, for a malformed
    // header or an indefinite length.
    bool Next(int& tag, int& objectClass, EnvelopeDerCursor& contents)
    {
        if (position >= end)
            return false;
        const unsigned char* cursor = position;
        long length = 0;
        const int header = ASN1_get_object(&cursor, &length, &tag, &objectClass, long(end - position));
        if ((header & 0x80) || header == 0x21)
            return false;
        contents = { cursor, cursor + length };
        position = cursor + length;
        return true;
    }
    // Steps into the next element when it has the tag and class.
    bool Enter(int expectedTag, int expectedClass, EnvelopeDerCursor& contents)
    {
        int tag = 0;
        int objectClass = 0;
        return Next(tag, objectClass, contents) && tag == expectedTag && objectClass == expectedClass;
    }
};

// Whether every password recipient of an enveloped content asks for a
// bounded number of PBKDF2 iterations: the count comes from the envelope,
// and one far beyond what this system writes would stall whoever opens it.
bool EnvelopePasswordCostAcceptable(const QByteArray& data, long maxIterations)
{
    EnvelopeDerCursor der { reinterpret_cast<const unsigned char*>(data.constData()),
        reinterpret_cast<const unsigned char*>(data.constData()) + data.size() };
    EnvelopeDerCursor contentInfo {};
    EnvelopeDerCursor skipped {};
    EnvelopeDerCursor explicitContent {};
    EnvelopeDerCursor enveloped {};
    if (!der.Enter(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, contentInfo)
        || !contentInfo.Enter(V_ASN1_OBJECT, V_ASN1_UNIVERSAL, skipped)
        || !contentInfo.Enter(0, V_ASN1_CONTEXT_SPECIFIC, explicitContent)
        || !explicitContent.Enter(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, enveloped)
        || !enveloped.Enter(V_ASN1_INTEGER, V_ASN1_UNIVERSAL, skipped))
        return false;
    int tag = 0;
    int objectClass = 0;
    EnvelopeDerCursor recipients {};
    if (!enveloped.Next(tag, objectClass, recipients))
        return false;
    if (tag == 0 && objectClass == V_ASN1_CONTEXT_SPECIFIC && !enveloped.Next(tag, objectClass, recipients))
        return false; // originator information
    if (tag != V_ASN1_SET || objectClass != V_ASN1_UNIVERSAL)
        return false;
    EnvelopeDerCursor recipient {};
    while (recipients.Next(tag, objectClass, recipient)) {
        if (tag != 3 || objectClass != V_ASN1_CONTEXT_SPECIFIC)
            continue;
        EnvelopeDerCursor derivation {};
        EnvelopeDerCursor parameters {};
        EnvelopeDerCursor iterations {};
        if (!recipient.Enter(V_ASN1_INTEGER, V_ASN1_UNIVERSAL, skipped)
            || !recipient.Enter(0, V_ASN1_CONTEXT_SPECIFIC, derivation)
            || !derivation.Enter(V_ASN1_OBJECT, V_ASN1_UNIVERSAL, skipped)
            || !derivation.Enter(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, parameters)
            || !parameters.Enter(V_ASN1_OCTET_STRING, V_ASN1_UNIVERSAL, skipped)
            || !parameters.Enter(V_ASN1_INTEGER, V_ASN1_UNIVERSAL, iterations))
            return false;
        const qsizetype length = iterations.end - iterations.position;
        if (length < 1 || length > 4 || (iterations.position[0] & 0x80))
            return false;
        long count = 0;
        for (const unsigned char* byte = iterations.position; byte < iterations.end; ++byte)
            count = count * 256 + *byte;
        if (count < 1 || count > maxIterations)
            return false;
    }
    return recipients.position == recipients.end;
}

XkClCmsPtr EnvelopeParse(const QByteArray& data)
{
    const XkClBioPtr in = XkClReadBio(data);
    return XkClCmsPtr(in ? d2i_CMS_bio(in.get(), nullptr) : nullptr);
}

QByteArray EnvelopeDer(CMS_ContentInfo* cms)
{
    const XkClBioPtr out = XkClWriteBio();
    if (!out || i2d_CMS_bio(out.get(), cms) != 1)
        XkClThrowError(XkClErrorMemory);
    return XkClBioBytes(out.get());
}

// Runs an OpenSSL step; a failure clears OpenSSL's error queue and raises
// the status.
void EnvelopeCheck(bool succeeded, int status)
{
    if (!succeeded) {
        ERR_clear_error();
        XkClThrowError(status);
    }
}

constexpr unsigned int c_EnvelopeFlags = CMS_BINARY;
constexpr int c_PasswordIterations = 100000;
} // namespace

void XkClEnvelope::Sign(EVP_PKEY* privateKey, QByteArray& data)
{
    if (!privateKey)
        XkClThrowError(XkClErrorNotInited);
    // The signer is named by the subject key identifier, which depends on
    // the public key alone: any certificate of the key verifies.
    XkClCertificate signer(privateKey);
    signer.Sign(privateKey);
    const XkClBioPtr in = XkClReadBio(data);
    const XkClCmsPtr cms(
        in ? CMS_sign(nullptr, nullptr, nullptr, nullptr, c_EnvelopeFlags | CMS_PARTIAL | CMS_NOCERTS) : nullptr);
    EnvelopeCheck(cms != nullptr, XkClErrorMemory);
    EnvelopeCheck(CMS_add1_signer(cms.get(), signer.Certificate(), privateKey, EVP_sha256(),
                      c_EnvelopeFlags | CMS_NOCERTS | CMS_USE_KEYID)
            != nullptr,
        XkClErrorFailed);
    EnvelopeCheck(CMS_final(cms.get(), in.get(), nullptr, c_EnvelopeFlags) == 1, XkClErrorFailed);
    data = EnvelopeDer(cms.get());
}

void XkClEnvelope::Encrypt(const QVector<XkPtr<XkClCertificate>>& certificates, QByteArray& data)
{
    if (certificates.isEmpty())
        XkClThrowError(XkClErrorParam1);
    const XkClBioPtr in = XkClReadBio(data);
    const XkClCmsPtr cms(
        in ? CMS_encrypt(nullptr, nullptr, EVP_aes_256_gcm(), c_EnvelopeFlags | CMS_PARTIAL) : nullptr);
    EnvelopeCheck(cms != nullptr, XkClErrorMemory);
    for (const XkPtr<XkClCertificate>& certificate : certificates) {
        EnvelopeCheck(certificate && certificate->Certificate(), XkClErrorParam1);
        CMS_RecipientInfo* recipient = CMS_add1_recipient_cert(cms.get(), certificate->Certificate(), CMS_KEY_PARAM);
        EnvelopeCheck(recipient != nullptr, XkClErrorFailed);
        EVP_PKEY_CTX* keyContext = CMS_RecipientInfo_get0_pkey_ctx(recipient);
        EnvelopeCheck(keyContext && EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_OAEP_PADDING) > 0
                && EVP_PKEY_CTX_set_rsa_oaep_md(keyContext, EVP_sha256()) > 0,
            XkClErrorFailed);
    }
    EnvelopeCheck(CMS_final(cms.get(), in.get(), nullptr, c_EnvelopeFlags) == 1, XkClErrorFailed);
    data = EnvelopeDer(cms.get());
}

bool XkClEnvelope::Decrypt(EVP_PKEY* privateKey, QByteArray& data)
{
    switch (EnvelopeKindOf(data)) {
    case EnvelopeKind::NotCms:
        return true;
    case EnvelopeKind::Enveloped:
        break;
    case EnvelopeKind::Signed:
    case EnvelopeKind::Other:
        return false;
    }
    const XkClCmsPtr cms = EnvelopeParse(data);
    const XkClBioPtr out = XkClWriteBio();
    // Without a certificate OpenSSL tries every recipient entry and, when
    // none fits, a random key, which the authentication tag then refuses.
    const bool opened = privateKey && cms && out
        && CMS_decrypt(cms.get(), privateKey, nullptr, nullptr, out.get(), c_EnvelopeFlags) == 1;
    ERR_clear_error();
    if (!opened)
        return false;
    data = XkClBioBytes(out.get());
    return true;
}

XkClEnvelope::VerifyResult XkClEnvelope::Verify(
    const QVector<XkPtr<XkClCertificate>>& certificates, QByteArray& data, XkPtr<XkClCertificate>& signer)
{
    if (EnvelopeKindOf(data) != EnvelopeKind::Signed)
        return NotSigned;
    for (const XkPtr<XkClCertificate>& certificate : certificates) {
        if (!certificate || !certificate->Certificate())
            continue;
        const XkClCmsPtr cms = EnvelopeParse(data);
        const XkClBioPtr out = XkClWriteBio();
        const EnvelopeX509StackPtr candidates(sk_X509_new_null());
        if (!cms || !out || !candidates || !sk_X509_push(candidates.get(), certificate->Certificate())) {
            ERR_clear_error();
            return Failed;
        }
        // The user's certificates are trusted as they are: no chain is built,
        // and certificates inside the message are ignored.
        const bool verified = CMS_verify(cms.get(), candidates.get(), nullptr, nullptr, out.get(),
                                  c_EnvelopeFlags | CMS_NO_SIGNER_CERT_VERIFY | CMS_NOINTERN)
            == 1;
        ERR_clear_error();
        if (verified) {
            data = XkClBioBytes(out.get());
            signer = certificate;
            return Verified;
        }
    }
    return Failed;
}

void XkClEnvelope::PasswordEncrypt(const QByteArray& password, QByteArray& data)
{
    const XkClBioPtr in = XkClReadBio(data);
    const XkClCmsPtr cms(
        in ? CMS_encrypt(nullptr, nullptr, EVP_aes_256_gcm(), c_EnvelopeFlags | CMS_PARTIAL) : nullptr);
    EnvelopeCheck(cms != nullptr, XkClErrorMemory);
    // The envelope owns and finally overwrites its copy of the password.
    auto* passwordCopy = static_cast<unsigned char*>(OPENSSL_memdup(password.constData(), size_t(password.size())));
    EnvelopeCheck(passwordCopy != nullptr || password.isEmpty(), XkClErrorMemory);
    CMS_RecipientInfo* recipient = CMS_add0_recipient_password(cms.get(), c_PasswordIterations, NID_id_alg_PWRI_KEK,
        NID_id_pbkdf2, passwordCopy, password.size(), EVP_aes_256_cbc());
    if (!recipient)
        OPENSSL_clear_free(passwordCopy, size_t(password.size()));
    EnvelopeCheck(recipient != nullptr, XkClErrorFailed);
    EnvelopeCheck(CMS_final(cms.get(), in.get(), nullptr, c_EnvelopeFlags) == 1, XkClErrorFailed);
    data = EnvelopeDer(cms.get());
}

bool XkClEnvelope::PasswordDecrypt(const QByteArray& password, QByteArray& data)
{
    if (EnvelopeKindOf(data) != EnvelopeKind::Enveloped
        || !EnvelopePasswordCostAcceptable(data, 10L * c_PasswordIterations))
        return false;
    const XkClCmsPtr cms = EnvelopeParse(data);
    const XkClBioPtr out = XkClWriteBio();
    QByteArray passwordCopy = password;
    const bool opened = cms && out
        && CMS_decrypt_set1_password(
               cms.get(), reinterpret_cast<unsigned char*>(passwordCopy.data()), passwordCopy.size())
            == 1
        && CMS_decrypt(cms.get(), nullptr, nullptr, nullptr, out.get(), c_EnvelopeFlags) == 1;
    XkClWipe(passwordCopy);
    ERR_clear_error();
    if (!opened)
        return false;
    data = XkClBioBytes(out.get());
    return true;
}
