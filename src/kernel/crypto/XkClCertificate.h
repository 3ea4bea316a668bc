// One public-key certificate: of one of the user's own keys or a friend's,
// with its element in keys documents and the public-key text form in which
// users pass their keys to each other.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/crypto/XkClOpenSsl.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

class QDomElement;
class QXmlStreamWriter;

// An X.509 certificate held by OpenSSL. Certificates this system makes are
// self-signed (SHA-256 with RSA) and carry the key's identifier as common
// name, the owner's e-mail address and a subject key identifier, by which
// signatures name their signer. A certificate read from outside is accepted
// only when its self-signature checks out. The handle is a process-unique
// number given whenever the certificate object is made or replaced; -1 for
// an empty certificate. Failures are XkUserException with the status
// messages of XkClStatus.
class XkClCertificate : public XkShared<XkClCertificate>
{
public:
    static constexpr const char* c_KeyElement = "encr:PublicKey";
    static constexpr const char* c_ClHeaderStr = "-----BEGIN CERTIFICATE-----";
    static constexpr const char* c_ClFooterStr = "-----END CERTIFICATE-----";
    static constexpr const char* c_XkHeaderStr = "-----BEGIN ZARN PUBLIC KEY-----";
    static constexpr const char* c_XkFooterStr = "-----END ZARN PUBLIC KEY-----";
    static constexpr const char* c_OwnerAttribute = "Owner";
    static constexpr const char* c_NewLine = "\r\n";
    static constexpr int c_ValidityDays = 7300;

    // An empty certificate.
    XkClCertificate();
    // A new, unsigned certificate of the public half of key, valid from
    // validFrom for 7300 days. Its validity can no longer change.
    explicit XkClCertificate(EVP_PKEY* key, const QDateTime& validFrom = QDateTime::currentDateTimeUtc());
    // Imports a file.
    explicit XkClCertificate(const QString& path);
    // Imports a public-key text or a certificate text.
    explicit XkClCertificate(const QByteArray& bytes);
    // A certificate with this owner and flag, made from certificate data.
    XkClCertificate(const QString& owner, bool ownKey, const QByteArray& data);
    virtual ~XkClCertificate();
    XkClCertificate(const XkClCertificate&) = delete;
    XkClCertificate& operator=(const XkClCertificate&) = delete;

    int Handle() const { return m_Handle; }
    X509* Certificate() const { return m_Certificate.get(); }
    // The certified public key; null for an empty certificate.
    EVP_PKEY* PublicKey() const;

    bool OwnKey() const { return m_OwnKey; }
    void SetOwnKey(bool ownKey) { m_OwnKey = ownKey; }
    const QString& Owner() const { return m_Owner; }
    void SetOwner(const QString& owner) { m_Owner = owner; }

    // The common name, or the stored identifier when there is none.
    QString Id() const;
    void SetId(const QString& id);
    QString EmailAddress() const;
    void SetEmailAddress(const QString& address);
    QDateTime ValidFromDate() const;
    QDateTime ValidToDate() const;
    // Accepted and without effect on a certificate made for a key, whose
    // validity is fixed; refused on a signed one.
    void SetValidFromDate(const QDateTime& date);
    void SetValidToDate(const QDateTime& date);
    // The SHA-1 fingerprint: 20 bytes, one character each.
    QString Fingerprint() const;

    // Texts handed to OpenSSL and read from it: UTF-8.
    static QString FromANSI(const QByteArray& bytes);
    static QByteArray ToANSI(const QString& text);

    // Own-key certificates first, then by owner (by character code).
    bool LessThan(const XkClCertificate& other) const;
    // The index of the first certificate with this one's identifier, or -1.
    int PositionIn(const QVector<XkPtr<XkClCertificate>>& certificates) const;

    void Import(const QString& path);
    // Reads a public-key text form, a certificate text, or both (the second
    // replacing the first); bytes in neither form import nothing.
    void Import(const QByteArray& bytes);
    // Makes the certificate from DER or Base64 certificate data (header and
    // footer lines allowed) and checks its self-signature.
    void ImportDataBlock(const QByteArray& bytes);
    // Reads an "encr:PublicKey" element; other elements are left alone.
    void FromElement(const QDomElement& element);
    // Appends the certificate as PEM text (text) or DER.
    void ExportDataBlock(QByteArray& bytes, bool text) const;
    // Writes the "encr:PublicKey" element.
    void Store(QXmlStreamWriter& writer) const;
    // The public-key text form of this certificate.
    void Export(QByteArray& bytes) const;
    void Export(const QString& path) const;
    // Self-signs the certificate with the private key of its public key.
    void Sign(EVP_PKEY* privateKey);

    static bool HasXkHeaderFooter(const QByteArray& bytes);
    static bool HasClHeaderFooter(const QByteArray& bytes);
    // Removes everything up to and including the header line of either form
    // and from its footer line on; with clean, also every carriage return
    // and the white space at both ends.
    static void StripHeaders(QByteArray& bytes, bool clean);
    // Base64 decoding and encoding of the public-key text's body; the
    // encoding breaks the text with "\r\n" after every 64 characters but the
    // last.
    static void FromExportFormat(QByteArray& bytes);
    static void ToExportFormat(QByteArray& bytes);
    // The common name of the certificate a pasted text holds, or empty text
    // when it holds none that checks out. Raises only for a keys document
    // whose key element lacks its owner.
    static QString CheckValidCertificateString(const QByteArray& bytes);

private:
    // The element's character data: the PEM body, lines of 64 joined by
    // line feeds.
    QByteArray ElementData() const;
    void TakeCertificate(XkClX509Ptr certificate);
    void CheckNotEmpty() const;
    void CheckUnsigned() const;

    XkClX509Ptr m_Certificate;
    int m_Handle = -1;
    bool m_OwnKey = false;
    // Set once the certificate is signed or was read: it can no longer
    // change.
    bool m_Signed = false;
    QString m_Identifier;
    QString m_Owner;
};

bool operator<(const XkClCertificate& left, const XkClCertificate& right);
