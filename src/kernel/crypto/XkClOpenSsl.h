// Owning handles for OpenSSL objects and the few conversions between them
// and Qt's byte arrays that the key classes share. Internal to this folder.
#pragma once

#include <QByteArray>
#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

template <class T, void (*Free)(T*)> struct XkClOpenSslDeleter
{
    void operator()(T* object) const noexcept { Free(object); }
};

using XkClBioPtr = std::unique_ptr<BIO, XkClOpenSslDeleter<BIO, BIO_free_all>>;
using XkClPKeyPtr = std::unique_ptr<EVP_PKEY, XkClOpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using XkClX509Ptr = std::unique_ptr<X509, XkClOpenSslDeleter<X509, X509_free>>;
using XkClCmsPtr = std::unique_ptr<CMS_ContentInfo, XkClOpenSslDeleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using XkClCipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, XkClOpenSslDeleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using XkClPKeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, XkClOpenSslDeleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;

// A read-only memory BIO over bytes that outlive it.
XkClBioPtr XkClReadBio(const QByteArray& bytes);
// A growing memory BIO to write into.
XkClBioPtr XkClWriteBio();
// Everything written into a memory BIO.
QByteArray XkClBioBytes(BIO* bio);
// Overwrites the bytes of a password or key that is no longer needed (when
// the array is their only holder) and empties the array.
void XkClWipe(QByteArray& secret);

// Process-unique numbers for certificates and key contexts, which play the
// part of library handles: positive, increasing, never reused in a run.
int XkClNewHandle();
