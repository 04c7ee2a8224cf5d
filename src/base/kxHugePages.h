// The pages under a large array that was just reserved and is about to be filled, made ready at
// once: huge pages where whole 2 MB pages fit in it, and every page faulted in by one call
// instead of one fault per 4 kB page as it is first written (on a virtual machine each fault
// costs far more than filling its page). Hints only: where the system has neither, nothing
// changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

// Faults in the whole pages inside [data, data + bytes), writable.
inline void kxPopulatePages(const void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t kPage = 4096;
    if (!data || bytes < 16 * kPage) return;  // a few faults cost less than the call
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Asks for huge pages under the whole 2 MB pages inside [data, data + bytes), then faults the
// array in.
inline void kxAdviseHugePages(const void* data, size_t bytes)
{
    constexpr uintptr_t kHuge = uintptr_t(1) << 21;
    if (!data) return;
    if (bytes >= 2 * kHuge) {
        const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    kxPopulatePages(data, bytes);
}
