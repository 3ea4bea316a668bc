// Password encryption of package entries in the WinZip AES format (AE-1 and
// AE-2), and the strength rating of passwords.
#pragma once

#include <QByteArray>
#include <QString>

// AES in counter mode with a key derived from the password by PBKDF2 with
// HMAC-SHA1 and 1000 iterations over a random salt, a two-byte password
// verifier, and an authentication code: HMAC-SHA1 over the encrypted bytes,
// cut to ten bytes. The counter is the format's own: a 64-bit little-endian
// block number in the first eight bytes of the counter block, starting at 1.
// Salt, verifier and code are kept beside the data by the caller (in a
// package entry: salt, verifier, data, code). Salts come from the operating
// system's generator. An object holds no state; any thread may use its own.
class XkCryptoManager
{
public:
    // The format's numbering: 1, 2, 3 for AES-128, -192, -256.
    enum EncryptionStrength : int
    {
        AES128 = 1,
        AES192 = 2,
        AES256 = 3,
    };
    static constexpr int c_VerifierLength = 2;
    static constexpr int c_AuthenticationCodeLength = 10;
    static constexpr int c_MaxPasswordLength = 128; // UTF-8 bytes
    static constexpr int c_Iterations = 1000;

    // 4 x strength + 4 bytes.
    static int SaltLength(int strength) { return 4 * strength + 4; }

    // Whether the password gives the stored verifier. "Cannot initialize AES
    // encryption" for a strength outside 1-3, a password over 128 UTF-8
    // bytes or a salt of the wrong length.
    bool CheckPassword(int strength, const QString& password, const QByteArray& salt, const QByteArray& verifier) const;
    // Encrypts data in place and hands out a new salt, the verifier and the
    // authentication code.
    void EncryptAES(int strength, const QString& password, QByteArray& data, QByteArray& salt, QByteArray& verifier,
        QByteArray& authenticationCode) const;
    // Checks the verifier and then the authentication code over the
    // encrypted bytes, and only then decrypts data in place: a wrong password
    // or damaged data ("Incorrect password given to decrypt file") leave the
    // data as they were.
    void DecryptAES(int strength, const QString& password, QByteArray& data, const QByteArray& salt,
        const QByteArray& verifier, const QByteArray& authenticationCode) const;
};

// The password's strength from 0 to 1: the points of the rules it meets out
// of 34 (more than 7 characters 2; a lower-case ASCII letter 1, an upper-case
// one 5, both 2; a digit 5, three digits 5, a digit and a letter 2; a symbol
// of "!,@#$%^&*?_~:§+¤=|-" 5, two symbols 5; a digit, a symbol and both cases
// 2).
double XkCheckPassWordStrength(const QString& password);
