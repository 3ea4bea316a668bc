// A set of certificates: the key manager's (own and friends'), or the
// recipients of a key-encrypted package.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/crypto/XkClCertificate.h"

#include <QStringList>
#include <QVector>
#include <map>

class QDomElement;
class QXmlStreamWriter;

// Keyed by the certificates' handles: every listing and search runs in
// handle order, and two certificates of one identifier can be present at
// once (searches by identifier then find the one with the lower handle).
// Identifiers compare exactly. The same certificate may sit in several
// collections.
class XkClCertificates
{
public:
    static constexpr const char* c_KeysElement = "encr:Keys";
    static constexpr const char* c_KeyElement = "encr:PublicKey";

    QVector<XkPtr<XkClCertificate>> Certificates() const;
    // Friends' certificates: those whose own-key flag is clear.
    QVector<XkPtr<XkClCertificate>> ImportedCertificates() const;
    static QString KeysElementName();
    int Count() const { return int(m_Certificates.size()); }
    void Clear() { m_Certificates.clear(); }

    // Adds the certificate under its handle unless one is there already.
    void AddCertificate(const XkPtr<XkClCertificate>& certificate);
    // Reads a certificate file and adds it unless its identifier is
    // present; returns its handle either way.
    int ImportFromFile(const QString& path);
    // Reads a public-key text or certificate text and adds it without
    // looking at identifiers; returns its handle. Text that holds no
    // certificate raises "Bad or unrecognised data format".
    int ImportFromText(const QByteArray& bytes);

    bool HasMatch(const QString& id) const;
    XkPtr<XkClCertificate> FindCertificate(const QString& id) const;
    // Removes the first certificate with the identifier, if any.
    void Remove(const QString& id);
    // Removes the certificate under the handle; false when there is none.
    bool RemoveHandle(int handle);

    // Adds to result every certificate of other whose identifier this
    // collection lacks.
    void Compare(const XkClCertificates& other, XkClCertificates& result) const;
    // Adds every certificate of other whose identifier this collection
    // lacks; of two new ones with one identifier only the first.
    void Import(const XkClCertificates& other);

    // Reads every "encr:PublicKey" child of the element.
    void FromElement(const QDomElement& element, const QStringList& ownIds);
    // Reads one element; a certificate whose identifier is present only
    // updates the present one's own-key flag. The flag is whether ownIds
    // holds the identifier.
    void FromKeyElement(const QDomElement& element, const QStringList& ownIds);

    // A whole keys document with every certificate.
    void StoreKeys(QXmlStreamWriter& writer) const;
    // Every certificate's element, in handle order.
    void StoreKeysElement(QXmlStreamWriter& writer) const;
    // "encr:Keys" with the elements, without document type or namespaces.
    void Store(QXmlStreamWriter& writer) const;

private:
    std::map<int, XkPtr<XkClCertificate>> m_Certificates;
};
