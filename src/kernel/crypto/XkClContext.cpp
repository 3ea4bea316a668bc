// Private keys: generation, the keyset in memory, opening, elements and
// certificate export.
#include "kernel/crypto/XkClContext.h"

#include "foundation/XkException.h"
#include "kernel/crypto/XkClCertificate.h"
#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/crypto/XkClStatus.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QUuid>
#include <QXmlStreamWriter>
#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {
QString ContextTr(const char* text)
{
    return QCoreApplication::translate("XkClContext", text);
}

using ContextSigPtr = std::unique_ptr<X509_SIG, XkClOpenSslDeleter<X509_SIG, X509_SIG_free>>;
using ContextP8Ptr
    = std::unique_ptr<PKCS8_PRIV_KEY_INFO, XkClOpenSslDeleter<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>>;
using ContextUtf8Ptr = std::unique_ptr<ASN1_UTF8STRING, XkClOpenSslDeleter<ASN1_UTF8STRING, ASN1_UTF8STRING_free>>;
using ContextIntegerPtr = std::unique_ptr<ASN1_INTEGER, XkClOpenSslDeleter<ASN1_INTEGER, ASN1_INTEGER_free>>;

// The DER of an object that an i2d function writes.
template <class T> QByteArray ContextDer(int (*encode)(const T*, unsigned char**), const T* object)
{
    unsigned char* der = nullptr;
    const int length = object ? encode(object, &der) : -1;
    if (length <= 0)
        return QByteArray();
    QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return bytes;
}

// The parts of a keyset.
struct ContextKeyset
{
    QString label;
    XkClPKeyPtr publicKey;
    ContextSigPtr encryptedKey;
};

QByteArray ContextEncodeKeyset(const QString& label, EVP_PKEY* key, const QString& password)
{
    QByteArray passwordBytes = XkClCertificate::ToANSI(password);
    const ContextP8Ptr info(EVP_PKEY2PKCS8(key));
    const ContextSigPtr encrypted(info
            ? PKCS8_encrypt(-1, EVP_aes_256_cbc(), passwordBytes.constData(), int(passwordBytes.size()), nullptr, 16,
                XkClContext::c_KeysetIterations, info.get())
            : nullptr);
    XkClWipe(passwordBytes);
    if (!encrypted)
        XkClThrowError(XkClErrorFailed);
    const QByteArray labelBytes = label.toUtf8();
    const ContextUtf8Ptr labelString(ASN1_UTF8STRING_new());
    if (!labelString || ASN1_STRING_set(labelString.get(), labelBytes.constData(), int(labelBytes.size())) != 1)
        XkClThrowError(XkClErrorMemory);
    const QByteArray content = QByteArray::fromHex("020100") + ContextDer(i2d_ASN1_UTF8STRING, labelString.get())
        + ContextDer(i2d_PUBKEY, key) + ContextDer(i2d_X509_SIG, encrypted.get());
    const int total = ASN1_object_size(1, int(content.size()), V_ASN1_SEQUENCE);
    QByteArray keyset(total - int(content.size()), Qt::Uninitialized);
    auto* cursor = reinterpret_cast<unsigned char*>(keyset.data());
    ASN1_put_object(&cursor, 1, int(content.size()), V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL);
    return keyset + content;
}

using ContextPbe2Ptr = std::unique_ptr<PBE2PARAM, XkClOpenSslDeleter<PBE2PARAM, PBE2PARAM_free>>;
using ContextPbkdf2Ptr = std::unique_ptr<PBKDF2PARAM, XkClOpenSslDeleter<PBKDF2PARAM, PBKDF2PARAM_free>>;

// Whether the encrypted key asks for PBES2 with PBKDF2 at a bounded cost:
// the iteration count comes from the file, and a count far beyond what any
// keyset is written with would stall whoever opens it.
bool ContextKdfAcceptable(const X509_SIG* encryptedKey)
{
    constexpr long c_MaxIterations = 10L * XkClContext::c_KeysetIterations;
    const X509_ALGOR* algorithm = nullptr;
    X509_SIG_get0(encryptedKey, &algorithm, nullptr);
    if (!algorithm || OBJ_obj2nid(algorithm->algorithm) != NID_pbes2 || !algorithm->parameter)
        return false;
    const ContextPbe2Ptr scheme(
        static_cast<PBE2PARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBE2PARAM), algorithm->parameter)));
    if (!scheme || !scheme->keyfunc || OBJ_obj2nid(scheme->keyfunc->algorithm) != NID_id_pbkdf2
        || !scheme->keyfunc->parameter)
        return false;
    const ContextPbkdf2Ptr derivation(
        static_cast<PBKDF2PARAM*>(ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBKDF2PARAM), scheme->keyfunc->parameter)));
    if (!derivation || !derivation->iter)
        return false;
    const long iterations = ASN1_INTEGER_get(derivation->iter);
    return iterations > 0 && iterations <= c_MaxIterations;
}

// The keyset's parts; none when the bytes are not a whole keyset.
std::optional<ContextKeyset> ContextDecodeKeyset(const QByteArray& data)
{
    const auto* cursor = reinterpret_cast<const unsigned char*>(data.constData());
    const unsigned char* const end = cursor + data.size();
    long length = 0;
    int tag = 0;
    int objectClass = 0;
    const int header = ASN1_get_object(&cursor, &length, &tag, &objectClass, long(data.size()));
    if ((header & 0x80) || !(header & V_ASN1_CONSTRUCTED) || tag != V_ASN1_SEQUENCE || cursor + length != end)
        return std::nullopt;
    const ContextIntegerPtr version(d2i_ASN1_INTEGER(nullptr, &cursor, long(end - cursor)));
    if (!version || ASN1_INTEGER_get(version.get()) != 0)
        return std::nullopt;
    const ContextUtf8Ptr label(d2i_ASN1_UTF8STRING(nullptr, &cursor, long(end - cursor)));
    if (!label)
        return std::nullopt;
    ContextKeyset keyset;
    keyset.label = QString::fromUtf8(
        reinterpret_cast<const char*>(ASN1_STRING_get0_data(label.get())), ASN1_STRING_length(label.get()));
    keyset.publicKey.reset(d2i_PUBKEY(nullptr, &cursor, long(end - cursor)));
    if (!keyset.publicKey)
        return std::nullopt;
    keyset.encryptedKey.reset(d2i_X509_SIG(nullptr, &cursor, long(end - cursor)));
    if (!keyset.encryptedKey || cursor != end || !ContextKdfAcceptable(keyset.encryptedKey.get()))
        return std::nullopt;
    return keyset;
}

[[noreturn]] void ContextCannotExtract(const char* text, const QString& id, int status)
{
    throw XkUserException(ContextTr(text).arg(id, ContextTr("its keyset"), XkClErrorMsg(status)));
}
} // namespace

XkClContext::XkClContext() = default;

XkClContext::XkClContext(int algorithm)
    : m_Algorithm(algorithm)
{
    if (algorithm != c_AlgorithmRsa)
        XkClThrowError(-3);
}

XkClContext::XkClContext(const QString& id, const QString& owner, const QString& email, const QDateTime& created,
    bool revoked, const QByteArray& keysetData)
    : m_Owner(owner)
    , m_Id(id)
    , m_Email(email)
    , m_Revoked(revoked)
    , m_Created(created)
    , m_KeysetData(keysetData)
{ }

XkClContext::~XkClContext() = default;

void XkClContext::GenerateKey(const QString&, const QString& owner, const QString& email, const QString& password)
{
    if (m_Algorithm != c_AlgorithmRsa)
        XkClThrowError(XkClErrorParam1);
    if (password.isEmpty())
        XkClThrowError(-3);
    const QString id = GenerateUID();
    XkClPKeyPtr key(EVP_RSA_gen(c_KeyBits));
    if (!key)
        XkClThrowError(XkClErrorFailed);
    m_KeysetData = ContextEncodeKeyset(id, key.get(), password);
    m_Id = id;
    m_Label = id;
    m_Email = email;
    m_Owner = owner;
    m_Created = QDateTime::currentDateTimeUtc();
    m_Revoked = false;
    m_PrivateKey = std::move(key);
    m_KeyContext = XkClNewHandle();
}

bool XkClContext::OpenPrivateKey(const QString& password)
{
    const char* cannotExtract = "Cannot extract private key %1 from %2. %3";
    std::optional<ContextKeyset> keyset = ContextDecodeKeyset(m_KeysetData);
    if (!keyset)
        ContextCannotExtract(cannotExtract, m_Id, XkClErrorBadData);
    if (keyset->label != m_Id)
        ContextCannotExtract(cannotExtract, m_Id, XkClErrorNotFound);
    QByteArray passwordBytes = XkClCertificate::ToANSI(password);
    const ContextP8Ptr info(
        PKCS8_decrypt(keyset->encryptedKey.get(), passwordBytes.constData(), int(passwordBytes.size())));
    XkClWipe(passwordBytes);
    if (!info)
        return false;
    XkClPKeyPtr key(EVP_PKCS82PKEY(info.get()));
    if (!key || EVP_PKEY_eq(key.get(), keyset->publicKey.get()) != 1)
        ContextCannotExtract(cannotExtract, m_Id, XkClErrorBadData);
    m_PrivateKey = std::move(key);
    m_KeyContext = XkClNewHandle();
    m_PublicKey = std::move(keyset->publicKey);
    m_PublicKeyContext = XkClNewHandle();
    m_Label = keyset->label;
    return true;
}

int XkClContext::PubKeyHandle()
{
    if (m_PublicKeyContext > 0 || m_KeysetData.isEmpty())
        return m_PublicKeyContext;
    std::optional<ContextKeyset> keyset = ContextDecodeKeyset(m_KeysetData);
    if (!keyset)
        ContextCannotExtract("Cannot extract public key %1 from %2. %3", m_Id, XkClErrorBadData);
    if (keyset->label != m_Id)
        ContextCannotExtract("Cannot extract public key %1 from %2. %3", m_Id, XkClErrorNotFound);
    m_PublicKey = std::move(keyset->publicKey);
    m_PublicKeyContext = XkClNewHandle();
    return m_PublicKeyContext;
}

EVP_PKEY* XkClContext::PublicKey()
{
    if (m_PrivateKey && !m_PublicKey)
        return m_PrivateKey.get();
    PubKeyHandle();
    return m_PublicKey.get();
}

void XkClContext::FromElement(const QDomElement& element)
{
    if (element.tagName() != QLatin1String(c_KeyElementName))
        return;
    m_KeysetData = QByteArray::fromBase64(element.text().toLatin1());
    m_Owner = XkClKeysDocument::RequiredAttribute(element, c_KeyOwnerAttributeName);
    m_Email = XkClKeysDocument::RequiredAttribute(element, c_KeyEmailAttributeName);
    m_Id = XkClKeysDocument::RequiredAttribute(element, c_KeyIdAttributeName);
    m_Created = XkClKeysDocument::DateAttribute(element, c_KeyCreatedAttributeName, true);
    m_BackupTime = XkClKeysDocument::DateAttribute(element, c_KeyBackedupAttributeName, false);
    m_UploadTime = XkClKeysDocument::DateAttribute(element, c_KeyUploadedAttributeName, false);
    const QString revoked = element.attribute(QLatin1String(c_KeyRevokedAttributeName));
    if (!revoked.isEmpty())
        m_Revoked = revoked == u"true";
}

void XkClContext::Store(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QLatin1String(c_KeyElementName));
    writer.writeAttribute(QLatin1String(c_KeyOwnerAttributeName), m_Owner);
    if (m_Revoked)
        writer.writeAttribute(QLatin1String(c_KeyRevokedAttributeName), QStringLiteral("true"));
    writer.writeAttribute(QLatin1String(c_KeyIdAttributeName), m_Id);
    writer.writeAttribute(QLatin1String(c_KeyEmailAttributeName), m_Email);
    writer.writeAttribute(QLatin1String(c_KeyCreatedAttributeName), XkClKeysDocument::DateTimeText(m_Created));
    if (!m_BackupTime.isNull())
        writer.writeAttribute(QLatin1String(c_KeyBackedupAttributeName), XkClKeysDocument::DateTimeText(m_BackupTime));
    if (!m_UploadTime.isNull())
        writer.writeAttribute(QLatin1String(c_KeyUploadedAttributeName), XkClKeysDocument::DateTimeText(m_UploadTime));
    writer.writeCharacters(QString::fromLatin1(m_KeysetData.toBase64()));
    writer.writeEndElement();
}

XkPtr<XkClCertificate> XkClContext::NewCertificate(const QDateTime& validFrom, const QDateTime& validTo)
{
    XkPtr<XkClCertificate> certificate = new XkClCertificate(PublicKey(), m_Created);
    certificate->SetId(m_Id);
    certificate->SetOwner(m_Owner);
    certificate->SetEmailAddress(m_Email);
    certificate->SetValidFromDate(validFrom);
    certificate->SetValidToDate(validTo);
    certificate->Sign(m_PrivateKey.get());
    return certificate;
}

void XkClContext::ExportCertificateToFile(const QString& path, const QDateTime& validFrom, const QDateTime& validTo)
{
    if (m_Revoked)
        return;
    NewCertificate(validFrom, validTo)->Export(path);
}

void XkClContext::ExportCertificateToText(const QDateTime& validFrom, const QDateTime& validTo, QByteArray& text)
{
    if (m_Revoked)
        return;
    NewCertificate(validFrom, validTo)->Export(text);
}

QString XkClContext::RetrieveId() const
{
    if (m_KeyContext == -1)
        XkClThrowError(XkClErrorParam1);
    return m_Label;
}

QString XkClContext::GenerateUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).toLower();
}

QString XkClContext::StripUid(const QString& text)
{
    return text.mid(c_UidLength);
}
