/*
 * Replaces the C and C++ allocation functions of the test program, so that heap requests can be
 * counted before glibc serves them. The replaced C functions call note(), which raises a total
 * shared by all threads when the calling thread's flag is set; operator new reaches note() by way
 * of malloc, so each request counts once. AllocationCount sets the flag while it lives and reports
 * how far the total has grown since it was made.
 */
#include "counting_allocator.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

// Every heap allocation of this test program goes through malloc below,
// operator new included; the ones made on a thread while it counts are
// counted.

extern "C" {
// glibc's own allocator under its internal names; calling malloc from within the replacement
// malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// The flag is per thread but the total is not: two threads counting at once would see each other's
// allocations.
thread_local bool counting = false;
std::atomic<long> counted{0};

}  // namespace

// Where to stop in a debugger to see who allocated.
extern "C" [[gnu::noinline]] void varkeloCountedAllocation()
{
    counted.fetch_add(1, std::memory_order_relaxed);
    asm volatile("");
}

namespace {

void note()
{
    if (counting) {
        varkeloCountedAllocation();
    }
}

}  // namespace

extern "C" {

void* malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    note();
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    note();
    void* pointer = __libc_memalign(alignment, size);
    // The failure is told by the return value alone; *out stays as it was.
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *out = pointer;
    return 0;
}

void free(void* pointer)
{
    __libc_free(pointer);
}

}  // extern "C"

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would be taken for a failure here, so an empty request asks
    // for one byte.
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* pointer) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer) noexcept
{
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    std::free(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    std::free(pointer);
}

namespace varkelo::test {

AllocationCount::AllocationCount() : start_(counted.load())
{
    // A flag, not a depth: use one counter at a time on a thread, since the end of an inner one
    // stops the outer one's counting too.
    counting = true;
}

AllocationCount::~AllocationCount()
{
    counting = false;
}

long AllocationCount::sinceStart() const
{
    return counted.load() - start_;
}

}  // namespace varkelo::test
