// The certificate collection.
#include "kernel/crypto/XkClCertificates.h"

#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/crypto/XkClStatus.h"

#include <QDir>
#include <QDomElement>
#include <QXmlStreamWriter>

QVector<XkPtr<XkClCertificate>> XkClCertificates::Certificates() const
{
    QVector<XkPtr<XkClCertificate>> certificates;
    certificates.reserve(qsizetype(m_Certificates.size()));
    for (const auto& [handle, certificate] : m_Certificates)
        certificates.append(certificate);
    return certificates;
}

QVector<XkPtr<XkClCertificate>> XkClCertificates::ImportedCertificates() const
{
    QVector<XkPtr<XkClCertificate>> certificates;
    for (const auto& [handle, certificate] : m_Certificates) {
        if (!certificate->OwnKey())
            certificates.append(certificate);
    }
    return certificates;
}

QString XkClCertificates::KeysElementName()
{
    return QLatin1String(c_KeysElement);
}

void XkClCertificates::AddCertificate(const XkPtr<XkClCertificate>& certificate)
{
    if (certificate && certificate->Handle() != -1)
        m_Certificates.emplace(certificate->Handle(), certificate);
}

int XkClCertificates::ImportFromFile(const QString& path)
{
    const XkPtr<XkClCertificate> certificate = new XkClCertificate(QDir::toNativeSeparators(path));
    if (certificate->Handle() == -1)
        XkClThrowError(XkClErrorBadData);
    if (!HasMatch(certificate->Id()))
        AddCertificate(certificate);
    return certificate->Handle();
}

int XkClCertificates::ImportFromText(const QByteArray& bytes)
{
    const XkPtr<XkClCertificate> certificate = new XkClCertificate(bytes);
    if (certificate->Handle() == -1)
        XkClThrowError(XkClErrorBadData);
    AddCertificate(certificate);
    return certificate->Handle();
}

bool XkClCertificates::HasMatch(const QString& id) const
{
    return FindCertificate(id) != nullptr;
}

XkPtr<XkClCertificate> XkClCertificates::FindCertificate(const QString& id) const
{
    for (const auto& [handle, certificate] : m_Certificates) {
        if (certificate->Id() == id)
            return certificate;
    }
    return nullptr;
}

void XkClCertificates::Remove(const QString& id)
{
    if (const XkPtr<XkClCertificate> certificate = FindCertificate(id))
        m_Certificates.erase(certificate->Handle());
}

bool XkClCertificates::RemoveHandle(int handle)
{
    return m_Certificates.erase(handle) > 0;
}

void XkClCertificates::Compare(const XkClCertificates& other, XkClCertificates& result) const
{
    // Copied first: other and result may be this collection.
    const QVector<XkPtr<XkClCertificate>> candidates = other.Certificates();
    for (const XkPtr<XkClCertificate>& certificate : candidates) {
        if (!HasMatch(certificate->Id()))
            result.AddCertificate(certificate);
    }
}

void XkClCertificates::Import(const XkClCertificates& other)
{
    Compare(other, *this);
}

void XkClCertificates::FromElement(const QDomElement& element, const QStringList& ownIds)
{
    for (QDomElement child = element.firstChildElement(QLatin1String(c_KeyElement)); !child.isNull();
         child = child.nextSiblingElement(QLatin1String(c_KeyElement)))
        FromKeyElement(child, ownIds);
}

void XkClCertificates::FromKeyElement(const QDomElement& element, const QStringList& ownIds)
{
    XkPtr<XkClCertificate> certificate = new XkClCertificate();
    certificate->FromElement(element);
    if (certificate->Handle() == -1)
        return;
    const QString id = certificate->Id();
    const XkPtr<XkClCertificate> present = FindCertificate(id);
    if (present)
        certificate = present;
    certificate->SetOwnKey(ownIds.contains(id));
    if (!present)
        AddCertificate(certificate);
}

void XkClCertificates::StoreKeys(QXmlStreamWriter& writer) const
{
    XkClKeysDocument::BeginDocument(writer);
    StoreKeysElement(writer);
    XkClKeysDocument::EndDocument(writer);
}

void XkClCertificates::StoreKeysElement(QXmlStreamWriter& writer) const
{
    for (const auto& [handle, certificate] : m_Certificates)
        certificate->Store(writer);
}

void XkClCertificates::Store(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QLatin1String(c_KeysElement));
    StoreKeysElement(writer);
    writer.writeEndElement();
}
