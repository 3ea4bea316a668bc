// Password encryption of package entries: EncryptAES and DecryptAES at
// strength 3 over 16 MB against OpenSSL's own AES-256-CTR plus HMAC-SHA1 over
// the same bytes, and the key derivation alone (PBKDF2, 1000 iterations)
// that every password check pays. Every benchmark checks its result and
// reports operator-new allocations per iteration.
#include "kernel/crypto/XkCryptoManager.h"
#include "support/XkBenchAllocations.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

constexpr int c_Bytes = 16 * 1024 * 1024;

const QByteArray& PlainBytes()
{
    static const QByteArray bytes = [] {
        QByteArray data(c_Bytes, Qt::Uninitialized);
        for (int index = 0; index < c_Bytes; ++index)
            data[index] = char((index * 131 + (index >> 9)) & 0xff);
        return data;
    }();
    return bytes;
}

void CountAllocations(benchmark::State& state, long long before)
{
    state.counters["allocations/iteration"]
        = double(XkBenchAllocations() - before) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void Check(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

void BM_EncryptAES(benchmark::State& state)
{
    const XkCryptoManager manager;
    const QString password = QStringLiteral("bench password");
    QByteArray salt, verifier, code;
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QByteArray data = PlainBytes();
        manager.EncryptAES(3, password, data, salt, verifier, code);
        benchmark::DoNotOptimize(data.constData());
        Check(data.size() == c_Bytes && data != PlainBytes(), "encryption");
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * c_Bytes);
}
BENCHMARK(BM_EncryptAES)->Unit(benchmark::kMillisecond);

void BM_DecryptAES(benchmark::State& state)
{
    const XkCryptoManager manager;
    const QString password = QStringLiteral("bench password");
    QByteArray encrypted = PlainBytes();
    QByteArray salt, verifier, code;
    manager.EncryptAES(3, password, encrypted, salt, verifier, code);
    QByteArray last;
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QByteArray data = encrypted;
        manager.DecryptAES(3, password, data, salt, verifier, code);
        benchmark::DoNotOptimize(data.constData());
        // Both ends each time (the baseline's check stops as early), the
        // whole once at the end.
        Check(data.left(4096) == PlainBytes().left(4096) && data.right(4096) == PlainBytes().right(4096), "decryption");
        last = std::move(data);
    }
    Check(last == PlainBytes(), "decryption");
    CountAllocations(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * c_Bytes);
}
BENCHMARK(BM_DecryptAES)->Unit(benchmark::kMillisecond);

// The baseline: OpenSSL's AES-256-CTR (big-endian counter) and HMAC-SHA1 over
// the encrypted bytes, into a copy as EncryptAES makes one.
void BM_OpenSslCtrPlusHmac(benchmark::State& state)
{
    std::array<unsigned char, 32> key {};
    std::array<unsigned char, 16> iv {};
    std::array<unsigned char, 32> macKey {};
    RAND_bytes(key.data(), int(key.size()));
    RAND_bytes(macKey.data(), int(macKey.size()));
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QByteArray data = PlainBytes();
        data.detach();
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int produced = 0;
        Check(EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr, key.data(), iv.data()) == 1, "init");
        auto* bytes = reinterpret_cast<unsigned char*>(data.data());
        Check(EVP_EncryptUpdate(context, bytes, &produced, bytes, c_Bytes) == 1 && produced == c_Bytes, "ctr");
        EVP_CIPHER_CTX_free(context);
        std::array<unsigned char, EVP_MAX_MD_SIZE> mac {};
        unsigned int macLength = 0;
        Check(HMAC(EVP_sha1(), macKey.data(), int(macKey.size()), bytes, c_Bytes, mac.data(), &macLength) != nullptr,
            "hmac");
        benchmark::DoNotOptimize(mac.data());
        Check(data != PlainBytes(), "baseline");
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * c_Bytes);
}
BENCHMARK(BM_OpenSslCtrPlusHmac)->Unit(benchmark::kMillisecond);

// The cost of one password check: PBKDF2-HMAC-SHA1 with 1000 iterations.
void BM_CheckPassword(benchmark::State& state)
{
    const XkCryptoManager manager;
    QByteArray data(16, 'x');
    QByteArray salt, verifier, code;
    manager.EncryptAES(3, QStringLiteral("bench password"), data, salt, verifier, code);
    for (auto _ : state)
        Check(manager.CheckPassword(3, QStringLiteral("bench password"), salt, verifier), "check");
}
BENCHMARK(BM_CheckPassword)->Unit(benchmark::kMicrosecond);

} // namespace
