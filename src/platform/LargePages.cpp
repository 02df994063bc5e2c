#include "platform/LargePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace LargePages {

void prefer(void *buffer, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the buffer: the advice must not reach
    // memory that belongs to something else.
    constexpr std::uintptr_t largePage = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + size) & ~(largePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

} // namespace LargePages
