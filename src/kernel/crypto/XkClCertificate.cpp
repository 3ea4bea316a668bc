// Certificates over OpenSSL's X.509: attributes, elements, texts, import and
// export, and self-signing.
#include "kernel/crypto/XkClCertificate.h"

#include "foundation/XkException.h"
#include "foundation/XkStd.h"
#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/crypto/XkClStatus.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <QXmlStreamWriter>
#include <ctime>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace {
QString CertificateTr(const char* text)
{
    return QCoreApplication::translate("XkClCertificate", text);
}

// A whole DER certificate, or Base64 text of one.
XkClX509Ptr CertificateParse(const QByteArray& bytes)
{
    const auto parseDer = [](const QByteArray& der) {
        const auto* start = reinterpret_cast<const unsigned char*>(der.constData());
        const unsigned char* cursor = start;
        XkClX509Ptr certificate(d2i_X509(nullptr, &cursor, long(der.size())));
        if (certificate && cursor != start + der.size())
            certificate.reset();
        return certificate;
    };
    if (!bytes.isEmpty() && bytes.front() == char(0x30)) {
        if (XkClX509Ptr certificate = parseDer(bytes))
            return certificate;
    }
    return parseDer(QByteArray::fromBase64(bytes));
}

bool CertificateSelfSigned(X509* certificate)
{
    EVP_PKEY* key = X509_get0_pubkey(certificate);
    return key && X509_verify(certificate, key) == 1;
}

// The first entry of the subject name with this id, as text; none when
// there is none.
std::optional<QString> CertificateNameText(X509* certificate, int nid)
{
    X509_NAME* name = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return std::nullopt;
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    if (length < 0)
        XkClThrowError(XkClErrorBadData);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

void CertificateSetNameText(X509* certificate, int nid, const QString& text)
{
    X509_NAME* name = X509_get_subject_name(certificate);
    for (int index = X509_NAME_get_index_by_NID(name, nid, -1); index >= 0;
         index = X509_NAME_get_index_by_NID(name, nid, -1))
        X509_NAME_ENTRY_free(X509_NAME_delete_entry(name, index));
    if (text.isEmpty())
        return;
    const QByteArray bytes = XkClCertificate::ToANSI(text);
    if (X509_NAME_add_entry_by_NID(name, nid, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(bytes.constData()),
            int(bytes.size()), -1, 0)
        != 1)
        XkClThrowError(-3);
}

QDateTime CertificateTime(const ASN1_TIME* time)
{
    struct tm parts = {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return QDateTime();
    const QDateTime value(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
        QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), QTimeZone::utc());
    return value.isValid() ? value : QDateTime();
}

bool CertificateSetTime(ASN1_TIME* field, const QDateTime& value)
{
    return ASN1_TIME_set(field, time_t(value.toSecsSinceEpoch())) != nullptr;
}

// A public-key text's inner keys document, or empty bytes when the bytes
// are not in that form.
QByteArray CertificateKeysDocument(const QByteArray& bytes)
{
    // Only what lies between this form's own header and footer: a
    // certificate text beside it is read on its own.
    const QByteArray text = bytes.trimmed();
    const qsizetype header = text.indexOf(XkClCertificate::c_XkHeaderStr);
    const qsizetype footer = text.indexOf(XkClCertificate::c_XkFooterStr, header);
    if (header < 0 || footer < 0)
        return QByteArray();
    const qsizetype start = header + qsizetype(qstrlen(XkClCertificate::c_XkHeaderStr));
    QByteArray body = text.mid(start, footer - start);
    XkClCertificate::FromExportFormat(body);
    return body;
}

const QByteArray& CertificateNewLine()
{
    static const QByteArray newLine(XkClCertificate::c_NewLine);
    return newLine;
}
} // namespace

XkClCertificate::XkClCertificate() = default;

XkClCertificate::XkClCertificate(EVP_PKEY* key, const QDateTime& validFrom)
{
    XkClX509Ptr certificate(X509_new());
    const QDateTime validTo = validFrom.addDays(c_ValidityDays);
    if (!certificate || !key || X509_set_version(certificate.get(), 2) != 1
        || X509_set_pubkey(certificate.get(), key) != 1
        || !CertificateSetTime(X509_getm_notBefore(certificate.get()), validFrom)
        || !CertificateSetTime(X509_getm_notAfter(certificate.get()), validTo))
        XkClThrowError(key ? XkClErrorMemory : XkClErrorNotInited);
    TakeCertificate(std::move(certificate));
}

XkClCertificate::XkClCertificate(const QString& path)
{
    Import(path);
}

XkClCertificate::XkClCertificate(const QByteArray& bytes)
{
    Import(bytes);
}

XkClCertificate::XkClCertificate(const QString& owner, bool ownKey, const QByteArray& data)
    : m_OwnKey(ownKey)
    , m_Owner(owner)
{
    ImportDataBlock(data);
}

XkClCertificate::~XkClCertificate() = default;

EVP_PKEY* XkClCertificate::PublicKey() const
{
    return m_Certificate ? X509_get0_pubkey(m_Certificate.get()) : nullptr;
}

void XkClCertificate::TakeCertificate(XkClX509Ptr certificate)
{
    m_Certificate = std::move(certificate);
    m_Handle = XkClNewHandle();
    m_Signed = false;
}

void XkClCertificate::CheckNotEmpty() const
{
    if (!m_Certificate)
        XkClThrowError(XkClErrorParam1);
}

void XkClCertificate::CheckUnsigned() const
{
    CheckNotEmpty();
    if (m_Signed)
        XkClThrowError(XkClErrorPermission);
}

QString XkClCertificate::Id() const
{
    CheckNotEmpty();
    const QString commonName = CertificateNameText(m_Certificate.get(), NID_commonName).value_or(QString());
    return commonName.isEmpty() ? m_Identifier : commonName;
}

void XkClCertificate::SetId(const QString& id)
{
    CheckUnsigned();
    CertificateSetNameText(m_Certificate.get(), NID_commonName, id);
    m_Identifier = id;
}

QString XkClCertificate::EmailAddress() const
{
    CheckNotEmpty();
    return CertificateNameText(m_Certificate.get(), NID_pkcs9_emailAddress).value_or(QString());
}

void XkClCertificate::SetEmailAddress(const QString& address)
{
    CheckUnsigned();
    CertificateSetNameText(m_Certificate.get(), NID_pkcs9_emailAddress, address);
}

QDateTime XkClCertificate::ValidFromDate() const
{
    CheckNotEmpty();
    const QDateTime value = CertificateTime(X509_get0_notBefore(m_Certificate.get()));
    if (value.isNull())
        throw XkUserException(CertificateTr("Invalid from-date"));
    return value;
}

QDateTime XkClCertificate::ValidToDate() const
{
    CheckNotEmpty();
    const QDateTime value = CertificateTime(X509_get0_notAfter(m_Certificate.get()));
    if (value.isNull())
        throw XkUserException(CertificateTr("Invalid to-date"));
    return value;
}

// Every certificate object carries both times from the moment it is made,
// and those of a certificate made for a key stay as they were made.
void XkClCertificate::SetValidFromDate(const QDateTime&)
{
    CheckUnsigned();
}

void XkClCertificate::SetValidToDate(const QDateTime&)
{
    CheckUnsigned();
}

QString XkClCertificate::Fingerprint() const
{
    CheckNotEmpty();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(m_Certificate.get(), EVP_sha1(), digest, &length) != 1)
        XkClThrowError(XkClErrorFailed);
    return QString::fromLatin1(reinterpret_cast<const char*>(digest), int(length));
}

QString XkClCertificate::FromANSI(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

QByteArray XkClCertificate::ToANSI(const QString& text)
{
    return text.toUtf8();
}

bool XkClCertificate::LessThan(const XkClCertificate& other) const
{
    if (m_OwnKey != other.m_OwnKey)
        return m_OwnKey;
    return m_Owner < other.m_Owner;
}

bool operator<(const XkClCertificate& left, const XkClCertificate& right)
{
    return left.LessThan(right);
}

int XkClCertificate::PositionIn(const QVector<XkPtr<XkClCertificate>>& certificates) const
{
    const QString id = Id();
    for (int index = 0; index < certificates.size(); ++index) {
        if (certificates[index]->Id() == id)
            return index;
    }
    return -1;
}

void XkClCertificate::Import(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XkUserException(XkFileErrorToString(
            file.error(), QDir::toNativeSeparators(path), CertificateTr("Cannot open %1 for reading")));
    const QByteArray bytes = file.readAll();
    file.close();
    Import(bytes);
}

void XkClCertificate::Import(const QByteArray& bytes)
{
    if (HasXkHeaderFooter(bytes)) {
        const QDomDocument document = XkClKeysDocument::Parse(CertificateKeysDocument(bytes));
        const QDomElement root = document.documentElement();
        if (!root.isNull() && root.tagName() != QLatin1String(XkClKeysDocument::c_KeysElement))
            throw XkUserException(CertificateTr("Unexpected XML element %1").arg(root.tagName()));
        const QDomElement first = root.firstChild().toElement();
        if (!first.isNull() && first.tagName() == QLatin1String(c_KeyElement))
            FromElement(first);
    }
    if (HasClHeaderFooter(bytes)) {
        ImportDataBlock(bytes);
        m_Owner = Id();
    }
}

void XkClCertificate::ImportDataBlock(const QByteArray& bytes)
{
    QByteArray data = bytes;
    StripHeaders(data, false);
    XkClX509Ptr certificate = CertificateParse(data);
    if (!certificate)
        XkClThrowError(XkClErrorBadData);
    if (!CertificateSelfSigned(certificate.get()))
        XkClThrowError(XkClErrorSignature);
    TakeCertificate(std::move(certificate));
    m_Signed = true;
}

void XkClCertificate::FromElement(const QDomElement& element)
{
    if (element.tagName() != QLatin1String(c_KeyElement))
        return;
    const QString owner = XkClKeysDocument::RequiredAttribute(element, c_OwnerAttribute);
    m_Owner = owner;
    const QByteArray data = element.text().toLatin1();
    if (data.isEmpty())
        throw XkUserException(CertificateTr("Missing data for element %1").arg(element.tagName()));
    ImportDataBlock(data);
}

void XkClCertificate::ExportDataBlock(QByteArray& bytes, bool text) const
{
    CheckNotEmpty();
    if (text) {
        XkClBioPtr bio = XkClWriteBio();
        if (!bio || PEM_write_bio_X509(bio.get(), m_Certificate.get()) != 1)
            XkClThrowError(XkClErrorMemory);
        bytes += XkClBioBytes(bio.get());
        return;
    }
    unsigned char* der = nullptr;
    const int length = i2d_X509(m_Certificate.get(), &der);
    if (length <= 0)
        XkClThrowError(XkClErrorMemory);
    bytes += QByteArray(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
}

QByteArray XkClCertificate::ElementData() const
{
    QByteArray text;
    ExportDataBlock(text, true);
    StripHeaders(text, true);
    return text;
}

void XkClCertificate::Store(QXmlStreamWriter& writer) const
{
    const QByteArray data = ElementData();
    writer.writeStartElement(QLatin1String(c_KeyElement));
    writer.writeAttribute(QLatin1String(c_OwnerAttribute), m_Owner);
    writer.writeCharacters(QString::fromLatin1(data));
    writer.writeEndElement();
}

void XkClCertificate::Export(QByteArray& bytes) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    XkClKeysDocument::SetUpWriter(writer);
    XkClKeysDocument::BeginDocument(writer);
    Store(writer);
    XkClKeysDocument::EndDocument(writer);
    QByteArray body = buffer.data();
    ToExportFormat(body);
    bytes = QByteArray(c_XkHeaderStr) + CertificateNewLine() + body + CertificateNewLine() + QByteArray(c_XkFooterStr);
}

void XkClCertificate::Export(const QString& path) const
{
    QByteArray text;
    Export(text);
    const QString displayPath = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw XkUserException(
            XkFileErrorToString(file.error(), displayPath, CertificateTr("Cannot open %1 for writing")));
    if (file.write(text) != text.size() || !file.commit())
        throw XkUserException(
            XkFileErrorToString(QFileDevice::OpenError, displayPath, CertificateTr("Cannot write to %1")));
}

void XkClCertificate::Sign(EVP_PKEY* privateKey)
{
    CheckUnsigned();
    if (!privateKey)
        XkClThrowError(XkClErrorNotInited);
    X509* certificate = m_Certificate.get();
    if (EVP_PKEY_eq(X509_get0_pubkey(certificate), privateKey) != 1)
        XkClThrowError(-26);
    // A random positive 128-bit serial number.
    unsigned char serialBytes[16];
    if (RAND_bytes(serialBytes, sizeof serialBytes) != 1)
        XkClThrowError(XkClErrorRandom);
    serialBytes[0] &= 0x7f;
    BIGNUM* serial = BN_bin2bn(serialBytes, sizeof serialBytes, nullptr);
    const bool serialSet = serial && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(certificate));
    BN_free(serial);
    if (!serialSet || X509_set_issuer_name(certificate, X509_get_subject_name(certificate)) != 1)
        XkClThrowError(XkClErrorMemory);
    if (X509_get_ext_by_NID(certificate, NID_subject_key_identifier, -1) < 0) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension
            = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_key_identifier, const_cast<char*>("hash"));
        const bool added = extension && X509_add_ext(certificate, extension, -1) == 1;
        X509_EXTENSION_free(extension);
        if (!added)
            XkClThrowError(XkClErrorFailed);
    }
    if (X509_sign(certificate, privateKey, EVP_sha256()) <= 0)
        XkClThrowError(XkClErrorFailed);
    m_Signed = true;
}

bool XkClCertificate::HasXkHeaderFooter(const QByteArray& bytes)
{
    return bytes.contains(c_XkHeaderStr) && bytes.contains(c_XkFooterStr);
}

bool XkClCertificate::HasClHeaderFooter(const QByteArray& bytes)
{
    return bytes.contains(c_ClHeaderStr) && bytes.contains(c_ClFooterStr);
}

void XkClCertificate::StripHeaders(QByteArray& bytes, bool clean)
{
    const auto strip = [&bytes](const char* header, const char* footer) {
        const qsizetype start = bytes.indexOf(header);
        const qsizetype end = bytes.lastIndexOf(footer);
        if (start < 0 || end < 0 || end < start)
            return;
        const qsizetype bodyStart = start + qsizetype(qstrlen(header));
        bytes = bytes.mid(bodyStart, end - bodyStart);
    };
    strip(c_ClHeaderStr, c_ClFooterStr);
    strip(c_XkHeaderStr, c_XkFooterStr);
    if (clean) {
        bytes.replace('\r', QByteArray());
        bytes = bytes.trimmed();
    }
}

void XkClCertificate::FromExportFormat(QByteArray& bytes)
{
    bytes.replace(CertificateNewLine(), QByteArray());
    bytes = QByteArray::fromBase64(bytes);
}

void XkClCertificate::ToExportFormat(QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    constexpr qsizetype c_LineLength = 64;
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / c_LineLength * 2);
    for (qsizetype start = 0; start < encoded.size(); start += c_LineLength) {
        if (start > 0)
            lines += CertificateNewLine();
        lines += encoded.mid(start, c_LineLength);
    }
    bytes = lines;
}

QString XkClCertificate::CheckValidCertificateString(const QByteArray& bytes)
{
    QByteArray candidate;
    if (HasXkHeaderFooter(bytes)) {
        const QByteArray decoded = CertificateKeysDocument(bytes);
        QDomDocument document;
        if (document.setContent(decoded, false)) {
            const QDomElement root = document.documentElement();
            const QDomElement first = root.firstChild().toElement();
            if (root.tagName() != QLatin1String(XkClKeysDocument::c_KeysElement) || first.isNull()
                || first.tagName() != QLatin1String(c_KeyElement))
                return QString();
            XkClKeysDocument::RequiredAttribute(first, c_OwnerAttribute);
            candidate = first.text().toUtf8();
            StripHeaders(candidate, false);
        } else {
            candidate = decoded;
        }
    } else {
        candidate = bytes;
        StripHeaders(candidate, false);
    }
    const XkClX509Ptr certificate = CertificateParse(candidate);
    if (!certificate || !CertificateSelfSigned(certificate.get()))
        return QString();
    try {
        return CertificateNameText(certificate.get(), NID_commonName).value_or(QString());
    } catch (const XkUserException&) {
        return QString();
    }
}
