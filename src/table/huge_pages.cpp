/*
 * Gives Linux memory hints for a large block: huge-page backing for its aligned interior, and
 * faulting in all its pages as writes in one request; elsewhere both do nothing.
 */
#include "table/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sped::table {

void advise_huge_pages(void* block, std::size_t bytes) {
#if defined(__linux__)
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    // Rounds the start up and the end down to 2 MiB, so only huge pages wholly inside the block
    // are advised: a 3 MiB block starting 1 MiB past a boundary gets the one page from 2 to 4 MiB.
    const auto from = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHuge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

bool populate_pages(void* from, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto a = reinterpret_cast<std::uintptr_t>(from) & ~(kPage - 1);
    // Widens outward to whole 4 KiB pages, unlike the huge-page hint, since every page the bytes
    // touch must be faulted in.
    const auto b = (reinterpret_cast<std::uintptr_t>(from) + bytes + kPage - 1) & ~(kPage - 1);
    if (b <= a) return true;
    return ::madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE) == 0;
#else
    (void)from;
    (void)bytes;
    return false;
#endif
}

}  // namespace sped::table
