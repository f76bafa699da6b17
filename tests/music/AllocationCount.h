// Counts heap allocations made on the calling thread while a CountAllocations
// is alive: malloc is replaced for the whole test executable, so Qt's, the
// standard library's and SDL's allocations are all seen.
#pragma once

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    long count() const;
    // False where malloc cannot be replaced (not glibc): the test skips.
    static bool available();
};
