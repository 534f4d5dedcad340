#pragma once
// A hint for a large block of memory not yet touched: where the system
// offers huge pages, the block's whole huge pages are backed by them, so
// filling it costs a fault per 2 MiB instead of one per 4 KiB.
#include <cstddef>

namespace sped::table {

void advise_huge_pages(void* block, std::size_t bytes);

}  // namespace sped::table
