// The zip package that holds a document's parts: entries kept compressed in
// memory, read front to back from their local headers, written in the
// UTF-16 order of their names, with the lock field that names the user who
// has the file open.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/crypto/XkClCertificate.h"
#include "kernel/crypto/XkClCertificates.h"
#include "kernel/crypto/XkClContext.h"
#include "kernel/crypto/XkCryptoManager.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>

class QIODevice;
class XkFile;

// The package writes no zip64 records, data descriptors or comments; what
// the format cannot hold (more than 65,535 entries, sizes or offsets beyond
// 4 GiB, names over 65,535 bytes) is refused before anything is written.
class XkZip
{
public:
    enum CompressionMethod : qint32 { Stored = 0, Deflated = 8, Deflated64 = 9, AesEncrypted = 99 };
    enum EncryptionMethod : qint32 {
        NoEncryption = 0,
        PasswordEncryption = 1, // AES entries
        UnsupportedEncryption = 2,
        RecipientEncryption = 3,
        SignedPackage = 4,
        RecipientEncryptionSigned = 5,
    };

    // The package's encryption settings, kept by the document between
    // opening and saving. Copies share the certificates and the key.
    struct EncryptionToken
    {
        EncryptionMethod kind = NoEncryption;
        // The package password (kind 1), or the password of the private key
        // that opened a recipient package (empty when it was open already).
        QString password;
        // Saving: the certificates to encrypt for. After opening kind 3 or 5
        // the package's recipients, after kind 4 the user's certificates.
        QVector<XkPtr<XkClCertificate>> recipients;
        // Saving: the key to sign with. After opening: the key that opened.
        XkPtr<XkClContext> privateKey;
        // The certificate whose signature verified; null when unsigned.
        XkPtr<XkClCertificate> signer;
        // Recipients' certificates that the user's collection lacks, for the
        // user to accept: they are never trusted unasked.
        XkClCertificates newCertificates;
        quint8 flags = 0;

        void Clear();
    };

    // One entry, its bytes exactly as they stand after the local header.
    class LocalFile
    {
    public:
        // WinZip AE-2: the salt, verifier and authentication code of an AES
        // entry stand apart from its data.
        struct EncryptionInfo
        {
            quint8 salt[16] = {};
            quint8 verifier[2] = {};
            quint8 authenticationCode[10] = {};
            qint32 encryptionMethod = 0; // 0 none, 1 AES
            qint32 strength = 0; // 1, 2, 3: AES-128, -192, -256
            qint32 actualMethod = 0;

            int SaltLength() const { return 4 * strength + 4; }
            // Checks and takes over an AES block (id, size and data).
            void SetExtraField(quint16 id, const quint8* data, int size);
        };

        LocalFile(XkZip& zip, qint64 headerOffset);
        LocalFile(XkZip& zip, const QString& name, bool encrypt, const QByteArray& contents);
        LocalFile(XkZip& zip, const QString& name, bool encrypt, QIODevice& device);
        LocalFile(XkZip& zip, const QString& name, bool encrypt, qint64 uncompressedSize, const QByteArray& compressed,
            CompressionMethod method, quint32 crc);

        // Reads the rest of a local header after its signature, the extra
        // field and the data.
        void Load(QIODevice& device);
        // The local header, its extra field and the data; records the
        // header offset.
        void Store(QIODevice& device);
        // The central directory header.
        void StoreHeader(QIODevice& device) const;

        // The decoded contents; with a CRC check unless told otherwise.
        QByteArray Uncompressed(bool checkCrc) const;
        QByteArray Uncompressed(const QString& password);
        // Decodes into the device and closes it, also for a stored entry.
        void Decompress(QIODevice& device, bool checkCrc) const;
        void Decompress(QIODevice& device, const QString& password);

        // AES-256 encryption of the stored bytes in place: the entry becomes
        // an AES entry of its present method.
        void EncryptAES(const QString& password);
        // Decryption with the entry's strength: the entry becomes a plain
        // entry of its actual method whose CRC is not compared (AE-2 stores
        // none).
        void DecryptAES(const QString& password);
        // An encrypted entry becomes plain, with the CRC of its contents;
        // a plain entry is left alone.
        void Decrypt(const QString& password);
        // Whether the password gives the entry's verifier.
        bool CheckPassword(const QString& password) const;

        bool IsEncrypted() const { return m_Info.encryptionMethod != 0; }
        qint32 GetEncryptionMethod() const { return m_Info.encryptionMethod; }
        quint32 ComputeCRC() const;

        XkZip& Zip() const { return m_Zip; }
        const QString& Name() const { return m_Name; }
        qint64 UncompressedSize() const { return m_UncompressedSize; }
        const QByteArray& Data() const { return m_Data; }
        CompressionMethod Method() const { return m_Method; }
        quint32 Crc() const { return m_Crc; }
        const QDateTime& Time() const { return m_Time; }
        qint64 HeaderOffset() const { return m_HeaderOffset; }
        bool Encrypt() const { return m_Encrypt; }
        const EncryptionInfo& Info() const { return m_Info; }

        // The bytes of the local record and of the central header.
        qint64 LocalRecordSize() const;
        qint64 StoredSize() const;
        int NameSize() const { return int(m_Name.toUtf8().size()); }

    private:
        bool CarriesLockField() const;
        // "CRC check failed: ..." when the decoded bytes' CRC differs.
        void CheckCrc(quint32 computed) const;
        void LoadDataDescriptor(QIODevice& device, bool takeValues);
        void DecryptIfNeeded(const QString& password);

        XkZip& m_Zip;
        QString m_Name;
        qint64 m_UncompressedSize = 0;
        QByteArray m_Data;
        CompressionMethod m_Method = Deflated;
        quint32 m_Crc = 0;
        QDateTime m_Time;
        qint64 m_HeaderOffset = 0;
        bool m_Encrypt = false;
        bool m_CheckCrc = true;
        quint16 m_Flags = 0;
        EncryptionInfo m_Info;
    };

    XkZip();
    explicit XkZip(const EncryptionToken& token);
    // Reads the whole package; errors propagate and no package results.
    explicit XkZip(QIODevice& device);
    ~XkZip();
    XkZip(const XkZip&) = delete;
    XkZip& operator=(const XkZip&) = delete;

    // Reads records until the device ends; entries of the same name are
    // replaced.
    void Load(QIODevice& device);
    void Store(QIODevice& device);
    void StoreZip(QIODevice& device);

    // The decoded contents of an entry; empty when there is none.
    QByteArray operator[](const QString& name) const;
    LocalFile* Find(const QString& name) const;
    QByteArray Take(const QString& name);
    void Remove(const QString& name);

    void Insert(const QString& name, bool encrypt, const QByteArray& contents);
    void Insert(const QString& name, bool encrypt, QIODevice& device);
    void Insert(const QString& name, bool encrypt, qint64 uncompressedSize, const QByteArray& compressed,
        CompressionMethod method, quint32 crc);

    bool IsEncrypted() const;
    bool IsLoaded() const { return m_Loaded; }
    const EncryptionToken& Token() const { return m_Token; }
    EncryptionToken& Token() { return m_Token; }
    const QString& FileName() const { return m_FileName; }
    int Count() const { return int(m_Entries.size()); }
    // The entries in name order.
    const std::map<QString, std::unique_ptr<LocalFile>>& Entries() const { return m_Entries; }

    // --- password protection -------------------------------------------------
    const XkCryptoManager& CryptoManager() const { return m_CryptoManager; }
    // Whether the password opens the first encrypted entry in name order;
    // false when no entry is encrypted.
    bool CheckPassword(const QString& password) const;
    void SetPassword(const QString& password) { m_Token.password = password; }
    // Asks through the installed user interface: the first prompt when ok
    // is false on entry, else the retry prompt, %1 the file name.
    static QString AskForPassword(
        bool& ok, const QString& fileName, const QString& firstPrompt, const QString& retryPrompt);
    // Fills the token with what opening the package needs: a password, or
    // the private key of a recipient package; false when the user cancelled
    // or the package cannot be opened.
    bool GenerateEncryptionToken();
    // Applies a token the caller remembers, asking only when it does not
    // fit; the remembered token then takes the package's.
    bool ProcessEncryptionToken(EncryptionToken& remembered);
    // Decrypts every entry in memory and clears the token: the next store
    // writes the package without protection.
    void Decrypt();
    // A byte array hidden from casual view, and back: salt (16), verifier
    // (2), authentication code (10), then the encrypted bytes. The password
    // is XkAppSettings::EnvelopePassword, which protects nothing.
    static void EncryptWithSetPassword(QByteArray& data);
    static void DecryptWithSetPassword(QByteArray& data);

    // --- recipients and signatures ----------------------------------------------
    // Replaces data by an envelope for the token's recipients.
    void KeyEncrypt(QByteArray& data);
    // Replaces data by an envelope signed with the token's key.
    void Sign(QByteArray& data);
    // Verifies against the user's certificates and decrypts with the
    // token's key: whether decryption succeeded, whether a certificate
    // verified the signature (true when unsigned), and which; signatureFailed
    // tells a signature that no certificate checks.
    bool KeyDecrypt(QByteArray& data, bool& verified, XkPtr<XkClCertificate>& signer, bool& signatureFailed);
    // "Xkab" for binary parts, "Xkax" for XML parts, or empty text.
    static QString GetEncryptionDataFileName(const QStringList& names);
    // Opens a package encrypted for recipients (kinds 3 and 5).
    bool UnpackKeyEncryption();
    // Opens a package that is signed only (kind 4); false unless a
    // certificate of the user verifies it.
    bool UnpackAndVerifySignedData();

    void SetLockedBy(XkFile& file, const QString& name);
    QString LockedBy(XkFile& file) const;
    void SetLockerNamePosAndSize(quint64 position, quint64 size);
    qint64 LockFieldPosition() const { return m_LockFieldPosition; }
    qint64 LockFieldSize() const { return m_LockFieldSize; }

    static quint32 ComputeCRC(const QByteArray& bytes);

    // Exact device reads and writes: "Unexpected end of input" when fewer
    // bytes arrive (checked against what the device holds before anything
    // is allocated), "Write error: %1" when fewer are written.
    static void Load(QIODevice& device, void* buffer, qint64 count);
    static QByteArray LoadData(QIODevice& device, qint64 count);
    static void Store(QIODevice& device, const void* buffer, qint64 count);

private:
    friend class LocalFile;

    void CheckLimits(const QIODevice& device) const;
    void StoreForRecipients(QIODevice& device);
    void StoreSigned(QIODevice& device);
    // The payload entry's name for this package's parts; fails when the
    // parts are neither binary nor XML.
    QString PayloadName() const;
    // Replaces the payload entry by the inner package's entries, keeping
    // the token.
    void LoadInner(const QString& payloadName, const QByteArray& bytes);

    std::map<QString, std::unique_ptr<LocalFile>> m_Entries;
    bool m_Loaded = false;
    EncryptionToken m_Token;
    QString m_FileName;
    qint64 m_LockFieldPosition = -1;
    qint64 m_LockFieldSize = 0;
    QString m_LockedBy;
    XkCryptoManager m_CryptoManager;
};
