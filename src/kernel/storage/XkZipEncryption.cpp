// Protected packages: AES entries under a password, the set-password
// envelope, and packages encrypted for recipients or signed, wrapped whole
// in an outer package.
#include "kernel/storage/XkZip.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"
#include "foundation/XkStd.h"
#include "kernel/crypto/XkClCertificate.h"
#include "kernel/crypto/XkClContext.h"
#include "kernel/crypto/XkClEncryptionManager.h"
#include "kernel/crypto/XkClKeyManager.h"
#include "kernel/crypto/XkClKeysDocument.h"
#include "kernel/storage/XkZipUserInterface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomElement>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>

namespace {

QString ZipEncryptionTr(const char* text)
{
    return QCoreApplication::translate("XkZip", text);
}

constexpr int c_EnvelopeStrength = XkCryptoManager::AES256;
constexpr int c_EnvelopeSaltLength = 16;
constexpr int c_EnvelopeHeaderLength
    = c_EnvelopeSaltLength + XkCryptoManager::c_VerifierLength + XkCryptoManager::c_AuthenticationCodeLength;

const char* const c_KeysEntry = "Keys";
const char* const c_BinaryPayload = "Xkab";
const char* const c_XmlPayload = "Xkax";
// The clear copies of a recipient package, in the order they are taken.
const char* const c_ClearCopies[] = { "docProps/app.xml", "docProps/core.xml", "docProps/thumbnail.png" };

QByteArray ZipBytes(const void* bytes, int count)
{
    return QByteArray(static_cast<const char*>(bytes), count);
}

void ZipSetBytes(quint8* target, const QByteArray& bytes, int count)
{
    std::memcpy(target, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), count)));
}

QString ZipSignatureNotOk()
{
    return ZipEncryptionTr("Signature was not ok, or you do not have the correct certificate to verify this file.");
}

QString ZipNoPrivateKey()
{
    return ZipEncryptionTr("You do not have the correct private key to open this file.");
}

// The payload entry of a package read from a file: "Xkab" if it has one,
// else "Xkax".
QString ZipPayloadEntry(const XkZip& zip)
{
    return zip.Find(QLatin1String(c_BinaryPayload)) ? QLatin1String(c_BinaryPayload) : QLatin1String(c_XmlPayload);
}

// The user's certificates: the only ones a signature may be verified with.
QVector<XkPtr<XkClCertificate>> ZipUserCertificates()
{
    return XkClKeyManager::Instance().ClCertificates().Certificates();
}

// Opens the chosen key with a password from the keychain or from the user;
// false when the user cancelled. password receives what opened it.
bool ZipOpenPrivateKey(XkClContext& key, QString& password)
{
    const QString keyName = key.Owner() + QStringLiteral(" (") + key.Email() + QStringLiteral(") ID:") + key.Id();
    for (;;) {
        QString owner;
        QString stored;
        const bool inKeyChain = XkKeyChainApply(KeyChainKey, key.Id(), owner, stored);
        if (inKeyChain && key.OpenPrivateKey(stored)) {
            password = stored;
            return true;
        }
        const QString text = inKeyChain
            ? ZipEncryptionTr("Incorrect password for key \"%1\", please try again").arg(keyName)
            : ZipEncryptionTr("Please enter the password for key \"%1\"").arg(keyName);
        QString entered;
        bool storeInKeyChain = false;
        if (!XkZipUserInterface::Current().GetLogin(XkAppName(), text, entered, storeInKeyChain))
            return false;
        if (key.OpenPrivateKey(entered)) {
            if (storeInKeyChain)
                XkKeyChainRegister(KeyChainKey, key.Id(), key.Owner(), entered);
            password = entered;
            return true;
        }
    }
}

} // namespace

// --- the token -----------------------------------------------------------------

void XkZip::EncryptionToken::Clear()
{
    kind = NoEncryption;
    password.clear();
    recipients.clear();
    privateKey = nullptr;
    signer = nullptr;
    newCertificates.Clear();
}

// --- AES entries -----------------------------------------------------------------

void XkZip::LocalFile::EncryptAES(const QString& password)
{
    QByteArray salt;
    QByteArray verifier;
    QByteArray code;
    m_Zip.CryptoManager().EncryptAES(XkCryptoManager::AES256, password, m_Data, salt, verifier, code);
    ZipSetBytes(m_Info.salt, salt, int(sizeof m_Info.salt));
    ZipSetBytes(m_Info.verifier, verifier, XkCryptoManager::c_VerifierLength);
    ZipSetBytes(m_Info.authenticationCode, code, XkCryptoManager::c_AuthenticationCodeLength);
    m_Info.encryptionMethod = 1;
    m_Info.strength = XkCryptoManager::AES256;
    m_Info.actualMethod = m_Method;
    m_Method = AesEncrypted;
}

void XkZip::LocalFile::DecryptAES(const QString& password)
{
    m_Zip.CryptoManager().DecryptAES(m_Info.strength, password, m_Data, ZipBytes(m_Info.salt, m_Info.SaltLength()),
        ZipBytes(m_Info.verifier, XkCryptoManager::c_VerifierLength),
        ZipBytes(m_Info.authenticationCode, XkCryptoManager::c_AuthenticationCodeLength));
    m_Method = CompressionMethod(m_Info.actualMethod);
    m_Info.encryptionMethod = 0;
    m_CheckCrc = false;
}

void XkZip::LocalFile::Decrypt(const QString& password)
{
    if (!IsEncrypted())
        return;
    DecryptIfNeeded(password);
    m_Crc = XkZip::ComputeCRC(Uncompressed(false));
    m_CheckCrc = true;
}

bool XkZip::LocalFile::CheckPassword(const QString& password) const
{
    try {
        return m_Zip.CryptoManager().CheckPassword(m_Info.strength, password,
            ZipBytes(m_Info.salt, m_Info.SaltLength()), ZipBytes(m_Info.verifier, XkCryptoManager::c_VerifierLength));
    } catch (const XkUserException&) {
        // A password the format cannot take (over 128 bytes) fits no entry.
        return false;
    }
}

bool XkZip::CheckPassword(const QString& password) const
{
    for (const auto& [name, entry] : m_Entries) {
        if (entry->GetEncryptionMethod() != 0)
            return entry->CheckPassword(password);
    }
    return false;
}

QString XkZip::AskForPassword(bool& ok, const QString& fileName, const QString& firstPrompt, const QString& retryPrompt)
{
    const QString label = (ok ? retryPrompt : firstPrompt).arg(fileName);
    return XkZipUserInterface::Current().GetPassword(XkAppName(), label, ok);
}

bool XkZip::GenerateEncryptionToken()
{
    switch (m_Token.kind) {
    case NoEncryption:
        return true;
    case PasswordEncryption: {
        bool ok = false;
        QString password;
        do {
            password = AskForPassword(ok, m_FileName, ZipEncryptionTr("%1 is encrypted. Please enter the password."),
                ZipEncryptionTr("Incorrect password for %1. Please try again."));
        } while (ok && !CheckPassword(password));
        if (!ok)
            return false;
        m_Token.password = password;
        return true;
    }
    case RecipientEncryption:
    case RecipientEncryptionSigned:
        return UnpackKeyEncryption();
    case SignedPackage:
        return UnpackAndVerifySignedData();
    default:
        XkZipUserInterface::Current().Information(XkAppName(), ZipEncryptionTr("Encryption method not supported"));
        return false;
    }
}

bool XkZip::ProcessEncryptionToken(EncryptionToken& remembered)
{
    if (m_Token.kind == PasswordEncryption && remembered.kind == PasswordEncryption
        && CheckPassword(remembered.password)) {
        m_Token.password = remembered.password;
        return true;
    }
    if (m_Token.kind == NoEncryption) {
        remembered = EncryptionToken();
        return true;
    }
    if (!GenerateEncryptionToken())
        return false;
    remembered = m_Token;
    return true;
}

void XkZip::Decrypt()
{
    if (m_Token.kind == PasswordEncryption) {
        for (const auto& [name, entry] : m_Entries)
            entry->Decrypt(m_Token.password);
    }
    m_Token.Clear();
}

void XkZip::EncryptWithSetPassword(QByteArray& data)
{
    QByteArray encrypted = data;
    QByteArray salt;
    QByteArray verifier;
    QByteArray code;
    const XkCryptoManager manager;
    manager.EncryptAES(
        c_EnvelopeStrength, XkAppSettings::Current().EnvelopePassword(), encrypted, salt, verifier, code);
    data = salt + verifier + code + encrypted;
}

void XkZip::DecryptWithSetPassword(QByteArray& data)
{
    if (data.size() < c_EnvelopeHeaderLength)
        throw XkUserException(ZipEncryptionTr("Unexpected end of input"));
    const QByteArray salt = data.left(c_EnvelopeSaltLength);
    const QByteArray verifier = data.mid(c_EnvelopeSaltLength, XkCryptoManager::c_VerifierLength);
    const QByteArray code = data.mid(
        c_EnvelopeSaltLength + XkCryptoManager::c_VerifierLength, XkCryptoManager::c_AuthenticationCodeLength);
    QByteArray plain = data.mid(c_EnvelopeHeaderLength);
    const XkCryptoManager manager;
    manager.DecryptAES(
        c_EnvelopeStrength, XkAppSettings::Current().EnvelopePassword(), plain, salt, verifier, code);
    data = plain;
}

// --- recipients and signatures -----------------------------------------------------

void XkZip::KeyEncrypt(QByteArray& data)
{
    if (m_Token.recipients.isEmpty())
        throw XkUserException(ZipEncryptionTr("No encryption certificates are set"));
    XkClEncryptionManager& manager = XkClEncryptionManager::Instance();
    manager.SetEncryptionCertificates(m_Token.recipients);
    manager.Encrypt(data);
}

void XkZip::Sign(QByteArray& data)
{
    // A key whose password was never given cannot sign either.
    if (!m_Token.privateKey || !m_Token.privateKey->PrivateKey())
        throw XkUserException(ZipEncryptionTr("Private key to sign with is not set."));
    XkClEncryptionManager& manager = XkClEncryptionManager::Instance();
    manager.SetSignatureKeys(m_Token.privateKey);
    manager.Sign(data);
}

bool XkZip::KeyDecrypt(QByteArray& data, bool& verified, XkPtr<XkClCertificate>& signer, bool& signatureFailed)
{
    XkClEncryptionManager& manager = XkClEncryptionManager::Instance();
    manager.SetDecryptionKey(m_Token.privateKey, XkClCertificate::ToANSI(m_Token.password));
    manager.SetVerificationCertificates(ZipUserCertificates());
    XkClEnvelope::VerifyResult outcome = XkClEnvelope::NotSigned;
    const bool decrypted = manager.Decrypt(data, verified, signer, &outcome);
    signatureFailed = outcome == XkClEnvelope::Failed;
    // The key's password is not left with the manager.
    manager.SetDecryptionKey(nullptr, QByteArray());
    return decrypted;
}

QString XkZip::GetEncryptionDataFileName(const QStringList& names)
{
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String("xk")))
            continue;
        if (name.endsWith(QLatin1String(".bin")))
            return QLatin1String(c_BinaryPayload);
        if (name.endsWith(QLatin1String(".xml")))
            return QLatin1String(c_XmlPayload);
    }
    return QString();
}

void XkZip::StoreForRecipients(QIODevice& device)
{
    // Everything is built in memory first: a failure writes nothing.
    if (m_Token.recipients.isEmpty())
        throw XkUserException(ZipEncryptionTr("No encryption certificates are set"));
    EncryptionToken outerToken;
    outerToken.kind = PasswordEncryption;
    outerToken.password = XkAppSettings::Current().KeysEntryPassword();

    XkClCertificates keys;
    for (const XkPtr<XkClCertificate>& recipient : m_Token.recipients)
        keys.AddCertificate(recipient);
    QBuffer keysDocument;
    keysDocument.open(QIODevice::WriteOnly);
    {
        QXmlStreamWriter writer(&keysDocument);
        XkClKeysDocument::SetUpWriter(writer);
        keys.StoreKeys(writer);
    }

    XkZip outer(outerToken);
    for (const char* name : c_ClearCopies) {
        const QByteArray contents = (*this)[QLatin1String(name)];
        if (!contents.isEmpty())
            outer.Insert(QLatin1String(name), false, contents);
    }
    outer.Insert(QLatin1String(c_KeysEntry), true, keysDocument.data());

    QBuffer inner;
    inner.open(QIODevice::WriteOnly);
    StoreZip(inner);
    QByteArray payload = inner.data();
    KeyEncrypt(payload);
    if (m_Token.kind == RecipientEncryptionSigned)
        Sign(payload);
    outer.Insert(PayloadName(), false, payload);
    outer.m_LockedBy = m_LockedBy;
    outer.StoreZip(device);
    SetLockerNamePosAndSize(quint64(outer.m_LockFieldPosition), quint64(outer.m_LockFieldSize));
}

void XkZip::StoreSigned(QIODevice& device)
{
    QBuffer inner;
    inner.open(QIODevice::WriteOnly);
    StoreZip(inner);
    QByteArray payload = inner.data();
    Sign(payload);
    XkZip outer;
    outer.Insert(PayloadName(), false, payload);
    outer.StoreZip(device);
}

QString XkZip::PayloadName() const
{
    QStringList names;
    for (const auto& [name, entry] : m_Entries)
        names.append(name);
    const QString payloadName = GetEncryptionDataFileName(names);
    if (payloadName.isEmpty())
        throw XkUserException(ZipEncryptionTr("When testing on file type (binary or xml), could not find any files "
                                              "starting with 'xk' and ending in either 'xml' or 'bin'"));
    return payloadName;
}

void XkZip::LoadInner(const QString& payloadName, const QByteArray& bytes)
{
    const EncryptionToken token = m_Token;
    Remove(payloadName);
    QBuffer inner;
    inner.setData(bytes);
    inner.open(QIODevice::ReadOnly);
    Load(inner);
    // Reading may classify the inner entries; the token says how the
    // package was protected.
    m_Token = token;
}

bool XkZip::UnpackKeyEncryption()
{
    XkZipUserInterface& user = XkZipUserInterface::Current();
    XkClKeyManager& keyManager = XkClKeyManager::Instance();
    for (int pass = 0; pass < 2; ++pass) {
        QString message;

        // The recipients, from the keys document.
        XkClCertificates recipients;
        {
            LocalFile* keysEntry = Find(QLatin1String(c_KeysEntry));
            QDomDocument document;
            try {
                if (keysEntry)
                    document = XkClKeysDocument::Parse(
                        keysEntry->Uncompressed(XkAppSettings::Current().KeysEntryPassword()));
            } catch (const XkUserException&) {
                // Undecodable or no XML: no keys document either.
                document = QDomDocument();
            }
            const QDomElement root = document.documentElement();
            if (root.isNull() || root.tagName() != XkClCertificates::KeysElementName())
                throw XkUserException(ZipEncryptionTr("Invalid certificate file"));
            recipients.FromElement(root, keyManager.ClPrivateKeyContexts().Ids());
        }

        // The user's key for the first recipient, an unrevoked one winning
        // over a revoked one.
        XkPtr<XkClContext> chosen;
        int chosenHandle = -1;
        for (const XkPtr<XkClCertificate>& certificate : recipients.Certificates()) {
            const XkPtr<XkClContext> key = keyManager.ClPrivateKeyContexts().Find(certificate->Id());
            if (key && (!chosen || !key->Revoked())) {
                chosen = key;
                chosenHandle = certificate->Handle();
            }
            if (chosen && !chosen->Revoked())
                break;
        }

        if (!chosen) {
            message = ZipNoPrivateKey();
        } else {
            QString password;
            if (chosen->KeyContext() == -1 && !ZipOpenPrivateKey(*chosen, password))
                return false;
            m_Token.privateKey = chosen;
            m_Token.password = password;
            if (chosen->Revoked())
                recipients.RemoveHandle(chosenHandle);
            m_Token.recipients = recipients.Certificates();

            const QString payloadName = ZipPayloadEntry(*this);
            QByteArray data = (*this)[payloadName];
            bool verified = false;
            bool signatureFailed = false;
            XkPtr<XkClCertificate> signer;
            if (KeyDecrypt(data, verified, signer, signatureFailed)) {
                const bool signedPackage = signer != nullptr;
                m_Token.signer = signer;
                Remove(QLatin1String(c_KeysEntry));
                LoadInner(payloadName, data);
                m_Token.kind = signedPackage ? RecipientEncryptionSigned : RecipientEncryption;
                // The recipients' certificates stay out of the user's
                // collection until the user accepts them.
                m_Token.newCertificates.Clear();
                keyManager.ClCertificates().Compare(recipients, m_Token.newCertificates);
                return true;
            }
            message = signatureFailed ? ZipSignatureNotOk() : ZipNoPrivateKey();
        }

        XkKeyServer* keyServer = XkKeyServer::Current();
        if (pass == 0 && keyServer) {
            const QString question = message + u'\n'
                + ZipEncryptionTr("Do you want to try to download your keys from %1?").arg(keyServer->Host());
            if (!user.WarningQuestion(XkAppName(), question))
                return false;
            keyServer->DownloadMyKeys();
            continue;
        }
        user.Warning(XkAppName(), message);
        return false;
    }
    return false;
}

bool XkZip::UnpackAndVerifySignedData()
{
    m_Token.recipients = ZipUserCertificates();
    m_Token.privateKey = nullptr;
    m_Token.password.clear();
    const QString payloadName = ZipPayloadEntry(*this);
    QByteArray data = (*this)[payloadName];
    bool verified = false;
    bool signatureFailed = false;
    XkPtr<XkClCertificate> signer;
    KeyDecrypt(data, verified, signer, signatureFailed);
    m_Token.signer = signer;
    // Only a signature that a certificate of the user checks opens the
    // package: unsigned data are refused like a failed signature.
    if (verified && signer) {
        LoadInner(payloadName, data);
        m_Token.kind = SignedPackage;
        return true;
    }
    m_Token.signer = nullptr;
    XkZipUserInterface::Current().Warning(ZipEncryptionTr("Verify file"), ZipSignatureNotOk());
    return false;
}
