// WinZip AES entry encryption over OpenSSL, and password strength.
#include "kernel/crypto/XkCryptoManager.h"

#include "foundation/XkException.h"
#include "kernel/crypto/XkClOpenSsl.h"
#include "kernel/crypto/XkClStatus.h"

#include <QCoreApplication>
#include <QtEndian>
#include <array>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace {
QString CryptoManagerTr(const char* text)
{
    return QCoreApplication::translate("XkCryptoManager", text);
}

[[noreturn]] void ThrowCannotInitialize()
{
    throw XkUserException(CryptoManagerTr("Cannot initialize AES encryption"));
}

// The keys derived from a password: the AES key, the HMAC key of the same
// length and the verifier. Overwritten when they go.
class WinZipKeys
{
public:
    WinZipKeys(int strength, const QString& password, const QByteArray& salt)
    {
        if (strength < XkCryptoManager::AES128 || strength > XkCryptoManager::AES256
            || salt.size() != XkCryptoManager::SaltLength(strength))
            ThrowCannotInitialize();
        QByteArray passwordBytes = password.toUtf8();
        if (passwordBytes.size() > XkCryptoManager::c_MaxPasswordLength) {
            XkClWipe(passwordBytes);
            ThrowCannotInitialize();
        }
        m_KeyLength = 8 * strength + 8;
        const int derivedLength = 2 * m_KeyLength + XkCryptoManager::c_VerifierLength;
        const int derived = PKCS5_PBKDF2_HMAC(passwordBytes.constData(), int(passwordBytes.size()),
            reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), XkCryptoManager::c_Iterations,
            EVP_sha1(), derivedLength, m_Derived.data());
        XkClWipe(passwordBytes);
        if (derived != 1)
            ThrowCannotInitialize();
    }
    ~WinZipKeys() { OPENSSL_cleanse(m_Derived.data(), m_Derived.size()); }
    WinZipKeys(const WinZipKeys&) = delete;
    WinZipKeys& operator=(const WinZipKeys&) = delete;

    const unsigned char* AesKey() const { return m_Derived.data(); }
    const unsigned char* MacKey() const { return m_Derived.data() + m_KeyLength; }
    int KeyLength() const { return m_KeyLength; }
    QByteArray Verifier() const
    {
        return QByteArray(
            reinterpret_cast<const char*>(m_Derived.data() + 2 * m_KeyLength), XkCryptoManager::c_VerifierLength);
    }

private:
    std::array<unsigned char, 66> m_Derived {};
    int m_KeyLength = 0;
};

const EVP_CIPHER* EcbCipher(int keyLength)
{
    switch (keyLength) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    default:
        return EVP_aes_256_ecb();
    }
}

// XORs the format's counter-mode key stream into the bytes: AES-ECB over
// blocks whose first eight bytes hold the block number (from 1, least
// significant byte first) and whose other eight are zero. The same call
// encrypts and decrypts. False when OpenSSL fails.
bool ApplyKeyStream(const WinZipKeys& keys, unsigned char* data, qsizetype size)
{
    XkClCipherCtxPtr context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_EncryptInit_ex(context.get(), EcbCipher(keys.KeyLength()), nullptr, keys.AesKey(), nullptr) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // Plain arrays and loops over machine words: the loops stay fast in
    // builds that inline little.
    constexpr int c_BlocksPerChunk = 512;
    constexpr int c_ChunkBytes = 16 * c_BlocksPerChunk;
    alignas(16) unsigned char counters[c_ChunkBytes] = {};
    alignas(16) unsigned char stream[c_ChunkBytes + 16];
    quint64 blockNumber = 0;
    for (qsizetype offset = 0; offset < size; offset += c_ChunkBytes) {
        const qsizetype chunk = std::min<qsizetype>(c_ChunkBytes, size - offset);
        const int blocks = int((chunk + 15) / 16);
        for (unsigned char *counter = counters, *end = counters + 16 * blocks; counter != end; counter += 16) {
            ++blockNumber;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            std::memcpy(counter, &blockNumber, 8);
#else
            for (int byte = 0; byte < 8; ++byte)
                counter[byte] = static_cast<unsigned char>(blockNumber >> (8 * byte));
#endif
        }
        int produced = 0;
        if (EVP_EncryptUpdate(context.get(), stream, &produced, counters, 16 * blocks) != 1 || produced != 16 * blocks)
            return false;
        unsigned char* target = data + offset;
        const unsigned char* key = stream;
        const unsigned char* const wordsEnd = target + (chunk & ~qsizetype(7));
        for (; target != wordsEnd; target += 8, key += 8) {
            quint64 word;
            quint64 keyWord;
            std::memcpy(&word, target, 8);
            std::memcpy(&keyWord, key, 8);
            word ^= keyWord;
            std::memcpy(target, &word, 8);
        }
        for (const unsigned char* const end = data + offset + chunk; target != end; ++target, ++key)
            *target ^= *key;
    }
    OPENSSL_cleanse(stream, sizeof stream);
    return true;
}

// HMAC-SHA1 of the encrypted bytes, cut to the format's ten bytes; empty
// when OpenSSL fails.
QByteArray AuthenticationCode(const WinZipKeys& keys, const QByteArray& encrypted)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac {};
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha1(), keys.MacKey(), keys.KeyLength(),
            reinterpret_cast<const unsigned char*>(encrypted.constData()), size_t(encrypted.size()), mac.data(),
            &macLength)
        || macLength < unsigned(XkCryptoManager::c_AuthenticationCodeLength))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(mac.data()), XkCryptoManager::c_AuthenticationCodeLength);
}

bool SameBytes(const QByteArray& left, const QByteArray& right)
{
    return left.size() == right.size() && CRYPTO_memcmp(left.constData(), right.constData(), size_t(left.size())) == 0;
}
} // namespace

bool XkCryptoManager::CheckPassword(
    int strength, const QString& password, const QByteArray& salt, const QByteArray& verifier) const
{
    const WinZipKeys keys(strength, password, salt);
    return SameBytes(keys.Verifier(), verifier);
}

void XkCryptoManager::EncryptAES(int strength, const QString& password, QByteArray& data, QByteArray& salt,
    QByteArray& verifier, QByteArray& authenticationCode) const
{
    if (strength < AES128 || strength > AES256)
        ThrowCannotInitialize();
    QByteArray newSalt(SaltLength(strength), Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(newSalt.data()), int(newSalt.size())) != 1)
        XkClThrowError(XkClErrorRandom);
    const WinZipKeys keys(strength, password, newSalt);
    if (!ApplyKeyStream(keys, reinterpret_cast<unsigned char*>(data.data()), data.size()))
        throw XkUserException(CryptoManagerTr("Cannot perform AES encryption"));
    QByteArray code = AuthenticationCode(keys, data);
    if (code.size() != c_AuthenticationCodeLength) {
        ApplyKeyStream(keys, reinterpret_cast<unsigned char*>(data.data()), data.size());
        throw XkUserException(CryptoManagerTr("Cannot perform AES encryption"));
    }
    salt = std::move(newSalt);
    verifier = keys.Verifier();
    authenticationCode = std::move(code);
}

void XkCryptoManager::DecryptAES(int strength, const QString& password, QByteArray& data, const QByteArray& salt,
    const QByteArray& verifier, const QByteArray& authenticationCode) const
{
    const WinZipKeys keys(strength, password, salt);
    if (!SameBytes(keys.Verifier(), verifier))
        throw XkUserException(QStringLiteral("Incorrect password given to decrypt file"));
    const QByteArray code = AuthenticationCode(keys, data);
    if (code.size() != c_AuthenticationCodeLength)
        throw XkUserException(CryptoManagerTr("Cannot perform AES decryption"));
    if (!SameBytes(code, authenticationCode))
        throw XkUserException(CryptoManagerTr("Incorrect password given to decrypt file"));
    // OpenSSL cannot fail here but for want of memory, before the first
    // block: the bytes are then still as they were.
    if (!ApplyKeyStream(keys, reinterpret_cast<unsigned char*>(data.data()), data.size()))
        throw XkUserException(CryptoManagerTr("Cannot perform AES decryption"));
}

double XkCheckPassWordStrength(const QString& password)
{
    static const QString symbols = QStringLiteral("!,@#$%^&*?_~:\u00a7+\u00a4=|-");
    int lower = 0;
    int upper = 0;
    int digits = 0;
    int symbolCount = 0;
    for (const QChar character : password) {
        if (character >= u'a' && character <= u'z')
            ++lower;
        else if (character >= u'A' && character <= u'Z')
            ++upper;
        else if (character.isDigit())
            ++digits;
        else if (symbols.contains(character))
            ++symbolCount;
    }
    int points = 0;
    points += password.size() > 7 ? 2 : 0;
    points += lower > 0 ? 1 : 0;
    points += upper > 0 ? 5 : 0;
    points += digits > 0 ? 5 : 0;
    points += digits >= 3 ? 5 : 0;
    points += symbolCount > 0 ? 5 : 0;
    points += symbolCount >= 2 ? 5 : 0;
    points += lower > 0 && upper > 0 ? 2 : 0;
    points += digits > 0 && lower + upper > 0 ? 2 : 0;
    points += digits > 0 && symbolCount > 0 && lower > 0 && upper > 0 ? 2 : 0;
    return points / 34.0;
}
