#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __linux__
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace velmo::engine {

// Asks the kernel to back a large buffer that is about to be filled with
// huge pages where it can. Filled page by page, a buffer of megabytes takes
// thousands of page faults, which on some virtual machines cost more than the
// parsing that fills it. Only whole 2 MiB blocks inside the buffer are
// affected; elsewhere, or where the system offers no huge pages, nothing
// changes. The advice stays with those addresses once the buffer is freed, so
// use it for buffers of megabytes that are filled whole, not for small ones.
// Header-only: the service compiles the corpus loader on its own.
inline void preferHugePages(void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + size) & ~(kHuge - 1);
    if (data && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // advice: failing changes nothing
#else
    (void)data;
    (void)size;
#endif
}

// The same over the whole of a block that came from malloc or new[].
inline void preferHugePagesForAllocation(void* allocation) {
#ifdef __linux__
    if (allocation)
        preferHugePages(allocation, malloc_usable_size(allocation));
#else
    (void)allocation;
#endif
}

} // namespace velmo::engine
