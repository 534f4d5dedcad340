// Lines held as bytes must read back as the line table would hold them,
// move whole from one buffer to another, and reach their table after a
// runtime failure as appended rows.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/buffer_sizes.h"

#include "common/helper_crew.h"
#include "common/tables.h"
#include "run/line_buffer.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped::test {
namespace {

std::vector<std::string> lines_of(const LineBuffer& b) {
    std::vector<std::string> out;
    b.each([&](std::string_view line) { out.emplace_back(line); });
    return out;
}

// Both ways of holding the lines: chunks in memory (a buffer of its own)
// and full chunks in the spill file (the buffers of a run), with their
// chunks made ahead by helper threads or not, also when the spill file
// cannot grow beyond its first chunk (a full disk), so that the later
// chunks stay in memory.
struct Held {
    const char* name;
    bool spilled;
    bool full_disk;
    std::size_t ahead;  // chunks the run's buffers have made ahead
};
constexpr Held kHeld[] = {{"in memory", false, false, 0},
                          {"spilled", true, false, 0},
                          {"spilled, chunks made ahead", true, false, 2},
                          {"disk full", true, true, 0},
                          {"disk full, chunks made ahead", true, true, 3}};

// The buffers of a run, with a crew that makes their chunks ahead.
struct RunBuffers {
    explicit RunBuffers(const Held& held) : buffers(&crew) { buffers.expect(held.ahead); }
    HelperCrew crew;  // outlives the buffers: its jobs end first
    LineBuffers buffers;
};

// A limit on the size of any file this process writes, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // a write beyond fails instead
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST(LineBuffer, KeepsStoredLinesAcrossChunksMovesAndReplacements) {
    for (const Held& held : kHeld) {
        SCOPED_TRACE(held.name);
        TempDir dir;
        const rlim_t chunk = rlim_t{1} << sizes::kArenaChunkShift;
        std::unique_ptr<FileSizeLimit> limit;
        if (held.full_disk) limit = std::make_unique<FileSizeLimit>(chunk + chunk / 2);
        RunBuffers run(held);
        LineBuffers& run_buffers = run.buffers;
        LineBuffer own_store, own_month;
        LineBuffer& store = held.spilled ? run_buffers.start(tables::SPEDF.area) : own_store;
        LineBuffer& month = held.spilled ? run_buffers.start(tables::SPI_200.area) : own_month;
        const std::string long_line = std::string(650, 'x');
        store.append("|0000|LECD|   ");  // trailing blanks are not stored
        store.append("|I030|placeholder|");
        store.append(long_line);         // cut to 600
        // Enough lines to fill several chunks, whatever their size.
        std::vector<std::string> expected = {"|0000|LECD|", "|I030|placeholder|", std::string(600, 'x')};
        for (int i = 0; i < 20000; ++i) {
            const std::string line = "|I250|" + std::to_string(i) + "|" + std::string(200, 'h') + "|";
            month.append(line);
            expected.push_back(line);
        }
        store.take(month);
        EXPECT_EQ(month.size(), 0);
        // Lines built apart in a block are copied in whole, across chunk ends.
        LineBlock block;
        for (int i = 0; i < 12000; ++i) {
            const std::string line = "|I250|b" + std::to_string(i) + "|" + std::string(300, 'b') + "|";
            block.add(line + "  ");
            expected.push_back(line);
        }
        block.add(long_line);
        expected.emplace_back(600, 'x');
        store.append_block(block);
        store.append("|J900|placeholder|");
        expected.emplace_back("|J900|placeholder|");
        store.replace(1, "|I030|TERMO DE ABERTURA|32005|");
        store.replace(static_cast<long>(expected.size()) - 1, "|J900|TERMO DE ENCERRAMENTO|32005|  ");
        expected[1] = "|I030|TERMO DE ABERTURA|32005|";
        expected.back() = "|J900|TERMO DE ENCERRAMENTO|32005|";
        EXPECT_EQ(store.size(), static_cast<long>(expected.size()));
        EXPECT_EQ(lines_of(store), expected);
        // The spill file has no name: the folder stays empty.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    EXPECT_EQ(record_id("|I030|TERMO DE ABERTURA|20004|"), "I030");
    // An id is read from the first field as the table stores it.
    EXPECT_EQ(record_id("|A" + std::string(198, ' ') + "xyz"), "A");
}

// A buffer filled, taken into the store and dropped month after month:
// the memory of chunks whose lines went to the spill file takes the next
// months' lines, and no line read back changes for it.
TEST(LineBuffer, MonthsTakenOneAfterAnotherKeepTheirLines) {
    for (const Held& held : kHeld) {
        SCOPED_TRACE(held.name);
        TempDir dir;
        const rlim_t chunk = rlim_t{1} << sizes::kArenaChunkShift;
        std::unique_ptr<FileSizeLimit> limit;
        if (held.full_disk) limit = std::make_unique<FileSizeLimit>(3 * chunk);
        RunBuffers run(held);
        LineBuffers& run_buffers = run.buffers;
        LineBuffer own_store;
        LineBuffer& store = held.spilled ? run_buffers.start(tables::SPEDF.area) : own_store;
        std::vector<std::string> expected;
        store.append("|0000|LECD|");
        expected.emplace_back("|0000|LECD|");
        for (int m = 1; m <= 4; ++m) {
            LineBuffer own_month;
            LineBuffer& month = held.spilled ? run_buffers.start(tables::SPI_200.area) : own_month;
            // A chunk and a half of lines, then a few built apart.
            const std::size_t lines = static_cast<std::size_t>(chunk) * 3 / 2 / 200 + 1;
            for (std::size_t i = 0; i < lines; ++i) {
                const std::string line = "|I250|" + std::to_string(m) + "-" + std::to_string(i) + "|" +
                                         std::string(180, static_cast<char>('a' + m)) + "|";
                month.append(line);
                expected.push_back(line);
            }
            LineBlock block;
            block.add("|I200|" + std::to_string(m) + "|");
            expected.push_back("|I200|" + std::to_string(m) + "|");
            month.append_block(block);
            store.take(month);
            if (held.spilled) run_buffers.stop(tables::SPI_200.area);
            store.append("|I990|" + std::to_string(m) + "|");
            expected.push_back("|I990|" + std::to_string(m) + "|");
        }
        EXPECT_EQ(store.size(), static_cast<long>(expected.size()));
        EXPECT_EQ(lines_of(store), expected);
        EXPECT_EQ(lines_of(store), expected);  // a second walk reads the same
    }
}

using IdCounts = std::vector<std::pair<std::string, long>>;
IdCounts counts_of(const LineBuffer& b) {
    IdCounts out;
    b.each_id([&](std::string_view id, long n) { out.emplace_back(id, n); });
    return out;
}

TEST(LineBuffer, CountsAndFindsLinesByRecordId) {
    LineBuffer store, month;
    store.append("|0000|LECD|");
    store.append("|I030|placeholder|");
    store.append("x");  // a line too short for an id has the empty one
    for (int i = 0; i < 3; ++i) {
        month.append("|I200|" + std::to_string(i) + "|");
        month.append("|I250|D|");
        month.append("|I250|C|");
    }
    store.append("|I250|before the month|");
    store.take(month);
    EXPECT_EQ(counts_of(month), IdCounts{});
    EXPECT_EQ(month.first_of("I200"), -1);
    // A block's counts join the buffer's at the block's place.
    LineBlock block;
    block.add("|I250|block|");
    block.add("|I350|x|");
    block.add("|I350|y|");
    store.append_block(block);
    store.append("|J900|placeholder|");
    EXPECT_EQ(counts_of(store), (IdCounts{{"0000", 1}, {"I030", 1}, {"", 1}, {"I250", 8}, {"I200", 3},
                                          {"I350", 2}, {"J900", 1}}));
    EXPECT_EQ(store.first_of("I200"), 4);
    EXPECT_EQ(store.first_of("I250"), 3);
    EXPECT_EQ(store.first_of("I350"), 14);
    EXPECT_EQ(store.first_of("J900"), 16);
    EXPECT_EQ(store.first_of("I25"), -1);

    // A replacement of the same id changes no count; one of another id
    // moves the line from one id to the other.
    store.replace(1, "|I030|TERMO DE ABERTURA|");
    EXPECT_EQ(store.first_of("I030"), 1);
    store.replace(4, "|I990|x|");
    EXPECT_EQ(store.first_of("I200"), 7);
    EXPECT_EQ(store.first_of("I990"), 4);
    EXPECT_EQ(counts_of(store), (IdCounts{{"0000", 1}, {"I030", 1}, {"", 1}, {"I250", 8}, {"I990", 1},
                                          {"I200", 2}, {"I350", 2}, {"J900", 1}}));
}

// A line written in place into a block takes the stored form a line added
// whole takes: trailing blanks dropped, cut at 600 characters, counted by
// its id, whatever room was asked for.
TEST(LineBlock, LinesWrittenInPlaceAreStoredAsLinesAddedWhole) {
    const std::string cases[] = {"|I310|1.01|||10,00|0,00|", "|I300|01012024|   ", "", "   ",
                                 "|I310|" + std::string(700, 'x'), "|I310|" + std::string(590, 'y') + "      |"};
    LineBlock whole, in_place;
    for (const std::string& line : cases)
        for (std::size_t extra : {std::size_t{0}, std::size_t{5}}) {
            whole.add(line);
            char* p = in_place.start_line(line.size() + extra);
            if (!line.empty()) std::memcpy(p, line.data(), line.size());
            in_place.end_line(p + line.size());
        }
    LineBuffer a, b;
    a.append_block(whole);
    b.append_block(in_place);
    EXPECT_EQ(lines_of(b), lines_of(a));
    EXPECT_EQ(counts_of(b), counts_of(a));
    EXPECT_EQ(b.first_of("I300"), a.first_of("I300"));
}

TEST(LineBuffers, AFailureHandsTheLinesToTheirTables) {
    TempDir dir;
    TestRun t;
    table::Table& spedf = t.run.ws.create(tables::SPEDF, false);
    std::string across = std::string(199, 'a') + " " + std::string(250, 'b');
    LineBuffer& b = t.run.line_buffers.start(tables::SPEDF.area);
    b.append("|0000|LECD|");
    b.append(across);
    // Lines enough for spilled chunks before the last one.
    for (int i = 0; i < 20000; ++i) b.append("|I250|" + std::to_string(i) + "|" + std::string(200, 'h') + "|");
    t.run.line_buffers.into_tables(t.run.ws);
    EXPECT_EQ(t.run.line_buffers.of(tables::SPEDF.area), nullptr);
    ASSERT_EQ(spedf.count(), 20002);
    std::string buf;
    spedf.go_to(2);
    EXPECT_EQ(spedf.joined_text(buf), across);
    EXPECT_EQ(spedf.text(spedf.field("campo2")), std::string(200, 'b'));
    spedf.go_to(20002);
    EXPECT_EQ(spedf.joined_text(buf), "|I250|19999|" + std::string(200, 'h') + "|");
}

}  // namespace
}  // namespace sped::test
