// Asks for huge pages under the untouched memory of a large array that was just reserved. The
// whole 2 MB pages inside [data, data + bytes) are then faulted in one at a time instead of
// 4 kB at a time, which on a virtual machine costs far more than filling them. A hint only:
// where the system has no huge pages, nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

inline void kxAdviseHugePages(const void* data, size_t bytes)
{
    constexpr uintptr_t kHuge = uintptr_t(1) << 21;
    if (!data || bytes < 2 * kHuge) return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
