#include "XkBenchAllocations.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

// The allocation functions of the C library are replaced by counting ones
// that forward to glibc's own entry points; operator new is replaced too, so
// that an allocation is counted once whichever way the standard library
// reaches malloc. A sanitizer build keeps its own allocator uncounted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define XK_BENCH_ALLOCATIONS_UNCOUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define XK_BENCH_ALLOCATIONS_UNCOUNTED 1
#endif
#endif

namespace {
std::atomic<long long> g_BenchAllocations { 0 };

inline void BenchAllocationsCount()
{
    g_BenchAllocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

long long XkBenchAllocations()
{
    return g_BenchAllocations.load();
}

#ifndef XK_BENCH_ALLOCATIONS_UNCOUNTED

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);

void* malloc(size_t size) noexcept
{
    BenchAllocationsCount();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept
{
    BenchAllocationsCount();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) noexcept
{
    BenchAllocationsCount();
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) noexcept
{
    BenchAllocationsCount();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    BenchAllocationsCount();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    BenchAllocationsCount();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12; // ENOMEM
    *result = pointer;
    return 0;
}
void free(void* pointer) noexcept
{
    __libc_free(pointer);
}
}

void* operator new(std::size_t size)
{
    BenchAllocationsCount();
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    __libc_free(p);
}

#endif

bool XkBenchAllocationsCountEveryRoute()
{
#ifdef XK_BENCH_ALLOCATIONS_UNCOUNTED
    return false;
#else
    // volatile: the compiler may not drop an allocation whose result it sees
    // unused.
    void* volatile kept = nullptr;
    const auto counts = [&](auto allocate) {
        const long long before = XkBenchAllocations();
        allocate();
        return XkBenchAllocations() - before == 1;
    };
    bool all = true;
    all &= counts([&] { kept = std::malloc(24); });
    all &= counts([&] { kept = std::realloc(kept, 4096); });
    std::free(kept);
    all &= counts([&] { kept = std::calloc(3, 8); });
    std::free(kept);
    all &= counts([&] { kept = std::aligned_alloc(64, 128); });
    std::free(kept);
    all &= counts([&] {
        void* p = nullptr;
        if (posix_memalign(&p, 64, 128) == 0)
            kept = p;
    });
    std::free(kept);
    all &= counts([&] { kept = new int(7); });
    delete static_cast<int*>(kept);
    return all;
#endif
}
