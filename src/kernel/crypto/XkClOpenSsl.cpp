// Owning OpenSSL handles and byte conversions shared by the key classes.
#include "kernel/crypto/XkClOpenSsl.h"

#include <atomic>
#include <limits>
#include <openssl/crypto.h>

XkClBioPtr XkClReadBio(const QByteArray& bytes)
{
    return XkClBioPtr(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

XkClBioPtr XkClWriteBio()
{
    return XkClBioPtr(BIO_new(BIO_s_mem()));
}

QByteArray XkClBioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, qsizetype(size)) : QByteArray();
}

void XkClWipe(QByteArray& secret)
{
    // A shared copy belongs to someone else as well; only a sole copy is ours
    // to overwrite.
    if (!secret.isEmpty() && secret.isDetached())
        OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret.clear();
}

int XkClNewHandle()
{
    static std::atomic<int> next { 1 };
    const int handle = next.fetch_add(1, std::memory_order_relaxed);
    // A run never makes two thousand million keys and certificates; should
    // one do so, the numbers start again rather than turn negative.
    if (handle == std::numeric_limits<int>::max())
        next.store(1, std::memory_order_relaxed);
    return handle;
}
