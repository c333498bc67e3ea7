#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOLV_BENCH_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOLV_BENCH_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef TOLV_BENCH_COUNT_ALLOCATIONS
#define TOLV_BENCH_COUNT_ALLOCATIONS 1
#endif

namespace {

std::atomic<uint64_t> processAllocations{0};
// Plain initial values: reaching them needs no allocation of its own, so the
// counters are safe inside malloc on any thread.
thread_local uint64_t threadAllocations = 0;
thread_local uint64_t threadAllocatedBytes = 0;

[[maybe_unused]] void count(size_t bytes)
{
    processAllocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    threadAllocatedBytes += bytes;
}

}  // namespace

namespace allocations {

bool counting()
{
    return TOLV_BENCH_COUNT_ALLOCATIONS != 0;
}

uint64_t processCount()
{
    return processAllocations.load(std::memory_order_relaxed);
}

uint64_t threadCount()
{
    return threadAllocations;
}

uint64_t threadBytes()
{
    return threadAllocatedBytes;
}

}  // namespace allocations

#if TOLV_BENCH_COUNT_ALLOCATIONS

// glibc's own entry points, which its public malloc family wraps. Defining
// the public names in the executable puts every allocation of the process,
// the libraries' included, through the counters below.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);

void *malloc(size_t size)
{
    count(size);
    return __libc_malloc(size);
}

void *calloc(size_t elementCount, size_t size)
{
    count(elementCount * size);
    return __libc_calloc(elementCount, size);
}

void *realloc(void *pointer, size_t size)
{
    count(size);
    return __libc_realloc(pointer, size);
}

void free(void *pointer)
{
    __libc_free(pointer);
}

void *memalign(size_t alignment, size_t size)
{
    count(size);
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    count(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size)
{
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    count(size);
    void *pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr && size != 0)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void *valloc(size_t size)
{
    count(size);
    return __libc_memalign(4096, size);
}
}

#endif
