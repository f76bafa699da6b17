/*
 * Where glibc's allocator can be replaced, malloc, calloc and realloc add to a per-thread tally
 * while a counter lives on that thread, then forward to glibc.
 */
#include "AllocationCount.h"

#include <cstddef>

namespace {
thread_local int counting = 0;
thread_local long allocations = 0;
}  // namespace

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)  // ASan owns malloc itself
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t n) noexcept
{
    if (counting)
        ++allocations;
    // Calling malloc here would recurse; free needs no replacement, as the block is still glibc's.
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept
{
    if (counting)
        ++allocations;
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept
{
    if (counting)
        ++allocations;
    return __libc_realloc(p, n);
}
}
bool CountAllocations::available() { return true; }
#else
bool CountAllocations::available() { return false; }
#endif

CountAllocations::CountAllocations()
{
    // The tally is shared, so a nested counter also restarts the outer one's count.
    allocations = 0;
    ++counting;
}
CountAllocations::~CountAllocations() { --counting; }
long CountAllocations::count() const { return allocations; }
