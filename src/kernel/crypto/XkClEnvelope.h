// Envelopes: data signed, encrypted for recipients' certificates, or
// wrapped with a password, in CMS (RFC 5652) over OpenSSL.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/crypto/XkClCertificate.h"

#include <QByteArray>
#include <QVector>

// Every envelope is DER of a CMS content: SignedData (SHA-256 with RSA, the
// signer named by its subject key identifier, no certificates inside),
// AuthEnvelopedData with AES-256-GCM whose key is wrapped for each
// recipient with RSA-OAEP (SHA-256), or with a password (PBKDF2, AES key
// wrap). Data in and out are whole byte arrays; a failed operation leaves
// them as they were. Every OpenSSL result is examined.
class XkClEnvelope
{
public:
    // What verifying found: a certificate checked the signature; the data
    // are not signed at all; or they are signed and no certificate checks
    // the signature (or the signed data are damaged).
    enum VerifyResult
    {
        Verified,
        NotSigned,
        Failed,
    };

    // Replaces data by a signed envelope holding them; failures raise the
    // status messages.
    static void Sign(EVP_PKEY* privateKey, QByteArray& data);
    // Replaces data by an envelope that each certificate's key opens.
    static void Encrypt(const QVector<XkPtr<XkClCertificate>>& certificates, QByteArray& data);
    // Opens a recipient envelope with the key. Data that are no envelope at
    // all need nothing: true, unchanged. False for a key that fits no
    // recipient, for damaged or truncated envelopes and for other CMS
    // contents.
    static bool Decrypt(EVP_PKEY* privateKey, QByteArray& data);
    // Checks a signed envelope against the certificates in order; the first
    // that verifies it becomes the signer and data become the signed
    // content. Otherwise data and signer stay as they were.
    static VerifyResult Verify(
        const QVector<XkPtr<XkClCertificate>>& certificates, QByteArray& data, XkPtr<XkClCertificate>& signer);
    // Wraps data with a password (of any length of data).
    static void PasswordEncrypt(const QByteArray& password, QByteArray& data);
    // Unwraps; false for a wrong password or damaged data, which stay.
    static bool PasswordDecrypt(const QByteArray& password, QByteArray& data);
};
