/*
 * Advises the kernel to use huge pages for the whole 2 MiB blocks that lie inside a buffer.
 */
#include "platform/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace kestravon {

void preferLargePages(void* start, std::size_t bytes) noexcept {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    // The start rounds up, 0x300000 to 0x400000, and the end down, so neighbouring memory is left
    // out.
    const std::uintptr_t begin = (first + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (first + bytes) & ~(kLargePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

}  // namespace kestravon
