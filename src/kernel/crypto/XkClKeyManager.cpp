// The key manager: the key folder, both collections, key creation and
// revocation, certificates, backups and restores; and the keys' start-up.
#include "kernel/crypto/XkClKeyManager.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"
#include "foundation/XkStd.h"
#include "kernel/crypto/XkClEncryptionManager.h"
#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/crypto/XkClUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QXmlStreamWriter>

namespace {
QString KeyManagerTr(const char* text)
{
    return QCoreApplication::translate("XkClKeyManager", text);
}

QString KeyManagerAbsolute(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QSettings KeyManagerSettings()
{
    return QSettings(
        QString::fromLatin1(XkAppSettings::c_OrganizationName), QString::fromLatin1(XkAppSettings::c_AppName));
}

// Writes a keys document through body into a file that replaces the path
// only once complete.
template <class Body> void KeyManagerWriteDocument(const QString& path, Body&& body)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw XkUserException(
            XkFileErrorToString(file.error(), KeyManagerAbsolute(path), KeyManagerTr("Cannot open %1 for writing")));
    QXmlStreamWriter writer(&file);
    XkClKeysDocument::SetUpWriter(writer);
    XkClKeysDocument::BeginDocument(writer);
    body(writer);
    XkClKeysDocument::EndDocument(writer);
    if (writer.hasError() || !file.commit())
        throw XkUserException(
            XkFileErrorToString(QFileDevice::OpenError, KeyManagerAbsolute(path), KeyManagerTr("Cannot write to %1")));
}
} // namespace

XkClKeyManager::XkClKeyManager() = default;

XkClKeyManager& XkClKeyManager::Instance()
{
    static XkClKeyManager manager;
    return manager;
}

void XkClKeyManager::Init(const QString& settingsKey, const QString& folder)
{
    m_SettingsKey = settingsKey;
    SetKeyPath(folder);
}

void XkClKeyManager::SetKeyPath(const QString& folder)
{
    m_CertificatePath = folder + QDir::separator() + QLatin1String(c_DefaultCertificatePath);
    m_PrivateKeyPath = folder;
    KeyManagerSettings().setValue(m_SettingsKey, folder);
    Refresh();
}

void XkClKeyManager::Refresh()
{
    RefreshPrivateKeys();
    RefreshCertificates();
}

void XkClKeyManager::RefreshPrivateKeys()
{
    m_Contexts.Clear();
    m_Contexts.Load(m_PrivateKeyPath);
}

void XkClKeyManager::RefreshCertificates()
{
    m_Certificates.Clear();
    try {
        LoadCertificates();
    } catch (...) {
        m_Certificates.Clear();
        throw;
    }
}

void XkClKeyManager::LoadCertificates()
{
    LoadCertificates(m_CertificatePath);
}

void XkClKeyManager::LoadCertificates(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    const QDomDocument document = XkClKeysDocument::ReadFile(path);
    const QStringList ownIds = m_Contexts.Ids();
    for (QDomElement element = document.documentElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (element.tagName() == XkClCertificates::KeysElementName())
            m_Certificates.FromElement(element, ownIds);
    }
    MarkOwnCertificates();
}

void XkClKeyManager::StoreCertificates()
{
    StoreCertificates(m_CertificatePath);
}

void XkClKeyManager::StoreCertificates(const QString& path)
{
    KeyManagerWriteDocument(path, [this](QXmlStreamWriter& writer) { m_Certificates.StoreKeysElement(writer); });
}

void XkClKeyManager::StoreContexts()
{
    m_Contexts.Store(m_PrivateKeyPath);
}

XkPtr<XkClContext> XkClKeyManager::CreatePrivateKey(const QString& owner, const QString& email, const QString& password)
{
    const XkPtr<XkClContext> key = m_Contexts.CreatePrivateKeyContext(m_PrivateKeyPath, owner, email, password);
    m_Certificates.AddCertificate(CertificateFromCtx(*key));
    StoreCertificates();
    return key;
}

XkPtr<XkClCertificate> XkClKeyManager::CertificateFromCtx(XkClContext& key)
{
    XkPtr<XkClCertificate> certificate = new XkClCertificate(key.PublicKey(), key.Created());
    certificate->SetId(key.Id());
    certificate->SetOwner(key.Owner());
    certificate->SetEmailAddress(key.Email());
    certificate->SetOwnKey(true);
    certificate->Sign(key.PrivateKey());
    return certificate;
}

void XkClKeyManager::CreateCertificatesFromContexts(const QVector<XkPtr<XkClContext>>& keys)
{
    for (const XkPtr<XkClContext>& key : keys) {
        if (m_Certificates.HasMatch(key->Id()) || key->KeyContext() == -1 || key->Revoked())
            continue;
        m_Certificates.AddCertificate(CertificateFromCtx(*key));
    }
    StoreCertificates();
}

void XkClKeyManager::ImportCertificateFromFile(const QString& path)
{
    m_Certificates.ImportFromFile(path);
    StoreCertificates();
}

void XkClKeyManager::ImportCertificateFromText(const QByteArray& bytes)
{
    m_Certificates.ImportFromText(bytes);
    StoreCertificates();
}

void XkClKeyManager::RemoveCertificate(int handle)
{
    m_Certificates.RemoveHandle(handle);
    StoreCertificates();
}

void XkClKeyManager::RevokeContext(const QString& id)
{
    m_Certificates.Remove(id);
    m_Contexts.RevokePrivateKeyContext(id);
    StoreCertificates();
}

QString XkClKeyManager::Backup(const QString& folder)
{
    XkClUserInterface& user = XkClUserInterface::Current();
    const QString title = KeyManagerTr("Backup private keys");
    QString target = QDir(folder).filePath(QLatin1String(c_DefaultBackupName));
    if (QFileInfo::exists(target)) {
        if (!user.Question(title,
                KeyManagerTr("A private key file already exists in this directory.<br>Do you want to overwrite it?"))) {
            target = user.SaveFileName(title, folder, KeyManagerTr("XML files (*.xml)"));
            if (target.isEmpty())
                return QString();
        } else {
            const QString backupPath = QDir(folder).filePath(QLatin1String(c_DefaultBackupNameBak));
            QFile former(backupPath);
            if (former.exists() && !former.remove())
                throw XkUserException(XkFileErrorToString(
                    former.error(), KeyManagerAbsolute(backupPath), KeyManagerTr("Cannot remove %1")));
            QFile current(target);
            if (!current.rename(backupPath))
                throw XkUserException(XkFileErrorToString(
                    current.error(), KeyManagerAbsolute(backupPath), KeyManagerTr("Cannot rename %1")));
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    KeyManagerWriteDocument(target, [this](QXmlStreamWriter& writer) {
        m_Contexts.StoreKeysElement(writer);
        m_Certificates.StoreKeysElement(writer);
    });
    m_Contexts.SetBackupDate(now);
    return KeyManagerAbsolute(target);
}

void XkClKeyManager::Restore(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    const QDomDocument document = XkClKeysDocument::ReadFile(path);
    const QDateTime modified = QFileInfo(path).lastModified().toUTC();
    const bool listWasRead = m_Contexts.IsLoaded();
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        if (element.tagName() == QLatin1String(XkClContext::c_KeyElementName)) {
            if (const XkPtr<XkClContext> key = m_Contexts.FromKeyElement(element))
                key->SetBackupTime(modified);
        } else if (element.tagName() == QLatin1String(XkClCertificate::c_KeyElement)) {
            m_Certificates.FromKeyElement(element, m_Contexts.Ids());
        }
    }
    MarkOwnCertificates();
    // The user restored keys by hand: a list that could not be read may now
    // be replaced.
    if (!listWasRead)
        m_Contexts.ClearLoadError();
    StoreCertificates();
    StoreContexts();
}

void XkClKeyManager::MarkOwnCertificates()
{
    for (const XkPtr<XkClCertificate>& certificate : m_Certificates.Certificates()) {
        const QString id = certificate->Id();
        const XkPtr<XkClContext> key = m_Contexts.Find(id);
        if (key && key->Revoked()) {
            m_Certificates.RemoveHandle(certificate->Handle());
            continue;
        }
        bool own = false;
        if (key) {
            try {
                own = EVP_PKEY_eq(certificate->PublicKey(), key->PublicKey()) == 1;
            } catch (const XkUserException&) {
                own = false;
            }
        }
        certificate->SetOwnKey(own);
    }
}

void XkCryptoStartUp()
{
    const QString key = QLatin1String(XkClKeyManager::c_Settings_PrivateKeyPath);
    QString folder;
    {
        QSettings settings = KeyManagerSettings();
        folder = settings.value(key, XkDefaultKeysDirPath()).toString();
        settings.setValue(key, folder);
    }
    QDir().mkpath(folder);
    try {
        XkClEncryptionManager::Instance().Init();
        XkClKeyManager::Instance().Init(key, folder);
    } catch (const XkUserException& error) {
        XkClUserInterface::Current().Warning(error.Message(), QString());
    }
}
