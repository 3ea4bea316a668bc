// The single owner of the user's keys: the certificates, own and friends',
// and the private keys, in the key folder.
#pragma once

#include "kernel/crypto/XkClCertificates.h"
#include "kernel/crypto/XkClContexts.h"

#include <QString>

// The key folder (the setting "Private key path"; by default "Encryption
// keys" in the user's data folder) holds "Private keys.xml" with its
// ".bak" and "Public keys.xml". Every change is stored at once: creating a
// key rewrites both files, revoking both, importing or removing a
// certificate "Public keys.xml", a backup "Private keys.xml" (backup times),
// a restore both. A backup, "Zarn keys backup.xml" in a folder the user
// chooses, is a keys document with every private key and then every
// certificate. A certificate is marked as the user's own only when the
// user holds a private key of its identifier with the same public key, and
// a revoked key's certificate never returns to the collection.
class XkClKeyManager
{
public:
    static constexpr const char* c_DefaultCertificatePath = "Public keys.xml";
    static constexpr const char* c_DefaultPrivateKeyPath = ".";
    static constexpr const char* c_DefaultBackupName = "Zarn keys backup.xml";
    static constexpr const char* c_DefaultBackupNameBak = "Zarn keys backup.bak";
    static constexpr const char* c_Settings_PrivateKeyPath = "Private key path";

    XkClKeyManager();
    XkClKeyManager(const XkClKeyManager&) = delete;
    XkClKeyManager& operator=(const XkClKeyManager&) = delete;

    // The process's key manager, made on first use.
    static XkClKeyManager& Instance();

    XkClCertificates& ClCertificates() { return m_Certificates; }
    XkClContexts& ClPrivateKeyContexts() { return m_Contexts; }
    const QString& CertificatePath() const { return m_CertificatePath; }
    const QString& PrivateKeyPath() const { return m_PrivateKeyPath; }

    // Remembers the settings key under which the folder is kept and sets the
    // folder.
    void Init(const QString& settingsKey, const QString& folder);
    // Sets the key folder, writes it into the user settings and reloads both
    // collections.
    void SetKeyPath(const QString& folder);
    void SetCertificatePath(const QString& path) { m_CertificatePath = path; }
    void SetPrivateKeyPath(const QString& folder) { m_PrivateKeyPath = folder; }

    void Refresh();
    void RefreshPrivateKeys();
    // Empties the certificates and reads the certificate file; a parse
    // failure leaves them empty and raises the parser's message.
    void RefreshCertificates();
    void LoadCertificates();
    void LoadCertificates(const QString& path);
    void StoreCertificates();
    void StoreCertificates(const QString& path);
    void StoreContexts();

    // A new key with its certificate; both files are rewritten. The key
    // stays open.
    XkPtr<XkClContext> CreatePrivateKey(const QString& owner, const QString& email, const QString& password);
    // A new self-signed certificate of an open key, marked as own, valid for
    // 7300 days from the key's creation.
    XkPtr<XkClCertificate> CertificateFromCtx(XkClContext& key);
    // Adds certificates for the open, unrevoked keys that have none, and
    // stores the certificates.
    void CreateCertificatesFromContexts(const QVector<XkPtr<XkClContext>>& keys);
    void ImportCertificateFromFile(const QString& path);
    void ImportCertificateFromText(const QByteArray& bytes);
    // Removes the certificate with this handle and stores the certificates.
    void RemoveCertificate(int handle);
    // Drops an own key's certificate and marks the key revoked; "Cannot
    // revoke non-existing key %1" stores nothing.
    void RevokeContext(const QString& id);
    // Writes a backup into the folder; its absolute path, or empty text when
    // the user cancelled.
    QString Backup(const QString& folder);
    // Merges a backup or key list into both collections and stores them; a
    // path without a file changes nothing.
    void Restore(const QString& path);

private:
    // Sets the own-key flag of every certificate by the private keys held,
    // and drops the certificates of revoked keys.
    void MarkOwnCertificates();

    XkClCertificates m_Certificates;
    XkClContexts m_Contexts;
    QString m_CertificatePath = QLatin1String(c_DefaultCertificatePath);
    QString m_PrivateKeyPath = QLatin1String(c_DefaultPrivateKeyPath);
    QString m_SettingsKey = QLatin1String(c_Settings_PrivateKeyPath);
};

// The keys' part of the application's start: starts the encryption manager,
// reads "Private key path" from the user settings (default
// XkDefaultKeysDirPath), writes it back, creates the folder when missing
// and initialises the key manager with it. Failures are shown through
// XkClUserInterface.
void XkCryptoStartUp();
