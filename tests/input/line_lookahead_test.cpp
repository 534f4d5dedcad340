// The look-ahead hands the parse every raw line in record order from its
// ring of batches, whatever the batch size and thread count, leaves rows
// that are no view of the export to the parse, and stops cleanly wherever
// the parse leaves off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/line_lookahead.h"
#include "input/loading.h"
#include "load_fixture.h"

namespace sped::test {
namespace {

struct Imported {
    explicit Imported(const std::string& bytes) : bytes(bytes) {
        write_file(f.dir.path() / "export.txt", bytes);
        f.run.st.VARQ_I = "export.txt";
        raw_import(f.run);
    }
    table::Table& arq() { return f.run.ws.area(1); }
    std::string bytes;
    LoadFixture f;
};

std::string numbered_lines(int n, std::vector<std::string>& trimmed) {
    std::string bytes;
    for (int k = 1; k <= n; ++k) {
        std::string line = "|H|" + std::to_string(k) + "|";
        if (k % 5 == 0) line = "  " + line + "   ";  // trimmed on both sides
        if (k % 11 == 0) line = "|H|" + std::to_string(k) + "\x1a|";  // stored, no view
        bytes += line + "\r\n";
        trimmed.push_back(k % 11 == 0 ? "" : "|H|" + std::to_string(k) + "|");
    }
    return bytes;
}

TEST(LineLookahead, HandsOverEveryLineInOrder) {
    struct Case {
        unsigned threads;
        std::size_t batch;
    };
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{3, 7}, Case{2, 1000}}) {
        std::vector<std::string> want;
        Imported in(numbered_lines(100, want));
        input::LineLookahead ahead(in.arq(), nullptr, nullptr, c.threads, c.batch);
        for (long k = 1; k <= 100; ++k) {
            const input::LineLookahead::Line& line = ahead.take(k);
            const std::string& w = want[static_cast<std::size_t>(k - 1)];
            SCOPED_TRACE("threads " + std::to_string(c.threads) + ", batch " + std::to_string(c.batch) +
                         ", record " + std::to_string(k));
            ASSERT_EQ(line.read, !w.empty());
            if (line.read) {
                EXPECT_EQ(line.text, w);
                // Read from a copy of the export's bytes, not from the
                // mapped export; its place is where it stands there.
                EXPECT_FALSE(in.arq().imported_file()->contains(line.text));
                EXPECT_EQ(std::string_view(in.bytes).substr(line.place, line.text.size()), w);
            }
            EXPECT_FALSE(line.journal);
        }
        // Past the end, or back behind the batch in hand: left to the parse.
        EXPECT_FALSE(ahead.take(101).read);
        if (c.batch < 100) {
            EXPECT_FALSE(ahead.take(1).read);
        }
    }
}

TEST(LineLookahead, StopsWhereverTheParseLeavesOff) {
    std::vector<std::string> want;
    Imported in(numbered_lines(500, want));
    {
        // The threads wait on a full ring when the look-ahead ends.
        input::LineLookahead ahead(in.arq(), nullptr, nullptr, 3, 2);
        EXPECT_EQ(ahead.take(1).text, "|H|1|");
    }
    {
        input::LineLookahead untouched(in.arq(), nullptr, nullptr, 2, 4);
    }
}

}  // namespace
}  // namespace sped::test
