/*
 * Writes the closing counts of an output file from the lines already stored in SPEDF, using
 * record_counts for the per-id line counts. block_end_line closes one block with its 990 line.
 * block9_trailer appends block 9 and returns the file's line count.
 */
#include "records/block9.h"

#include <vector>

#include "common/tables.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

// The width is ignored, so the count keeps all its digits.
std::string count_text(long count, int /*width*/) { return std::to_string(count); }

void block_end_line(Run& run, char letter, int width) {
    long n = 0;
    for (const auto& [id, lines] : record_counts(run, tables::SPEDF))
        if (!id.empty() && id.front() == letter) n += lines;
    const std::string id = std::string(1, letter) + "990";
    ANEXA78(run, records::record_line(records::separator(run), id, {count_text(n + 1, width)}));
}

long block9_trailer(Run& run, std::span<const std::string_view> ids) {
    const std::string_view sep = records::separator(run);
    // 1.
    ANEXA78(run, records::record_line(sep, "9001", {"0"}));

    // 2. Count every stored line, 9001 included, by its record id.
    std::vector<long> counts(ids.size(), 0);
    // Each stored id adds to the first equal listed id only; lines whose id is not listed add
    // nothing to any count or to the total.
    for (const auto& [id, lines] : record_counts(run, tables::SPEDF)) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (id == ids[i]) {
                counts[i] += lines;
                break;
            }
        }
    }

    // 3. One 9900 line per listed id with lines, in list order.
    long n = 0;
    long counted = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        counted += counts[i];
        if (counts[i] == 0) continue;
        ANEXA78(run, records::record_line(sep, "9900", {ids[i], count_text(counts[i], 6)}));
        ++n;
    }

    // 4 to 8.
    ANEXA78(run, records::record_line(sep, "9900", {"9900", count_text(n + 3, 6)}));
    ANEXA78(run, records::record_line(sep, "9900", {"9990", "1"}));
    ANEXA78(run, records::record_line(sep, "9900", {"9999", "1"}));
    // Block 9 holds 9001, n + 3 lines of 9900, 9990 and 9999: n + 6 lines.
    ANEXA78(run, records::record_line(sep, "9990", {count_text(n + 6, 6)}));
    // counted already includes 9001 when it is listed, and the five adds the other three 9900
    // lines, 9990 and 9999. For example, counted 10 and n 4 give 19.
    const long total = counted + n + 5;
    ANEXA78(run, records::record_line(sep, "9999", {count_text(total, 6)}));

    // 9.
    return total;
}

}  // namespace sped
