#pragma once
// Hints for large blocks of memory not yet touched.
#include <cstddef>

namespace sped::table {

// Where the system offers huge pages, the block's whole huge pages are
// backed by them, so filling it costs a fault per 2 MiB instead of one per
// 4 KiB.
void advise_huge_pages(void* block, std::size_t bytes);

// Faults in the pages that hold the bytes from `from` to `from + bytes` at
// once, as writes would, changing none of them: one request for many pages
// costs far less than a fault on each. False where the system cannot (off
// Linux, an older kernel), so that the caller stops asking.
bool populate_pages(void* from, std::size_t bytes);

}  // namespace sped::table
