// The block-end lines and the block-9 trailer over a line store filled by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tables.h"
#include "records/block9.h"
#include "records/line_append.h"
#include "run/line_store.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

using Lines = std::vector<std::string>;

// The line store as rows of its table, or held in a line buffer as the
// ECD writer holds it.
struct StoreRun {
    StoreRun(const Lines& lines, bool buffered) {
        create_line_stores(t.run);
        t.run.st.VBARRA = "|";
        if (buffered) t.run.line_buffers.start(tables::SPEDF.area);
        for (const std::string& l : lines) ANEXA78(t.run, l);
    }
    Lines lines() {
        Lines out;
        each_stored_line(t.run, tables::SPEDF, [&](std::string_view line) { out.emplace_back(line); });
        return out;
    }
    test::TempDir dir;
    test::TestRun t;
};

TEST(BlockEnd, CountsTheLinesOfItsBlockAndItself) {
    // J001, J005, three J100, four J150, J900, two signatory J930 and one
    // accountant J930, after lines of other blocks.
    Lines block_j = {"|J001|0|", "|J005|01012019|31122019|1||"};
    for (int i = 0; i < 3; ++i) block_j.push_back("|J100|x|");
    for (int i = 0; i < 4; ++i) block_j.push_back("|J150|x|");
    block_j.push_back("|J900|x|");
    for (int i = 0; i < 3; ++i) block_j.push_back("|J930|x|");
    Lines stored = {"|0000|LECD|", "|I001|0|", "|I010|G|8.00|", "|I990|3|"};
    stored.insert(stored.end(), block_j.begin(), block_j.end());
    for (const bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "rows");
        StoreRun s(stored, buffered);
        block_end_line(s.t.run, 'J', 5);
        block_end_line(s.t.run, 'I', 12);
        const Lines all = s.lines();
        EXPECT_EQ(all[all.size() - 2], "|J990|14|");
        EXPECT_EQ(all.back(), "|I990|4|");
    }
}

TEST(BlockNine, OneLinePerListedIdWithLinesThenTheTotals) {
    for (const bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "rows");
        // An unlisted id (I051) is counted in no 9900 line and not in the total.
        StoreRun s({"|0000|x|", "|0001|0|", "|I001|0|", "|I050|a|", "|I051|c|", "|I050|b|", "|I990|4|"},
                   buffered);
        constexpr std::string_view ids[] = {"0000", "0001", "I001", "I050", "I075", "I990", "9001"};
        EXPECT_EQ(block9_trailer(s.t.run, ids), 18);
        const Lines all = s.lines();
        EXPECT_EQ(Lines(all.begin() + 7, all.end()),
                  (Lines{"|9001|0|", "|9900|0000|1|", "|9900|0001|1|", "|9900|I001|1|", "|9900|I050|2|",
                         "|9900|I990|1|", "|9900|9001|1|", "|9900|9900|9|", "|9900|9990|1|", "|9900|9999|1|",
                         "|9990|12|", "|9999|18|"}));
        EXPECT_EQ(all.size(), 19u);
    }
}

TEST(BlockNine, CountsBeyondTheirWidthKeepAllTheirDigits) {
    EXPECT_EQ(count_text(999999, 6), "999999");
    EXPECT_EQ(count_text(1234567, 6), "1234567");
    EXPECT_EQ(count_text(100000, 5), "100000");
}

}  // namespace
}  // namespace sped
