// The arena of a table as the system sees it: many chunks held at once must
// not cost the process a mapping each (a process has only some 65,000).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/table_def.h"
#include "table/row_store.h"

namespace sped::table {
namespace {

long mapping_count() {
    std::ifstream maps("/proc/self/maps");
    long n = 0;
    for (std::string line; std::getline(maps, line);) ++n;
    return n;
}

TEST(Arena, ManyChunksDoNotSplitTheProcessMappings) {
    if (mapping_count() == 0) GTEST_SKIP() << "no /proc/self/maps";
    const std::vector<FieldDef> fields{{"campo1", FieldType::Text, 200}};
    RowStore rows(fields);
    const std::string text(200, 'x');
    // At least 8 MiB and at least 8 chunks of records.
    const std::size_t chunks = std::max<std::size_t>(8, (std::size_t{8} << 20) / Arena::kChunkBytes);
    const long before = mapping_count();
    while (rows.arena_bytes() < chunks * Arena::kChunkBytes) {
        rows.begin_record();
        rows.put_text(0, text);
        rows.commit_record();
    }
    // A large chunk may be a mapping of its own (with guard pages under a
    // sanitizer); thousands of small ones must share theirs.
    const long grown = mapping_count() - before;
    EXPECT_LT(grown, static_cast<long>(chunks / 4 + 64)) << chunks << " chunks";
}

}  // namespace
}  // namespace sped::table
