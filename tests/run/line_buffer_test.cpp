// Lines held as bytes must read back as the line table would hold them,
// move whole from one buffer to another, and reach their table after a
// runtime failure as appended rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(LineBuffer, KeepsStoredLinesAcrossChunksMovesAndReplacements) {
    LineBuffer store, month;
    const std::string long_line = std::string(650, 'x');
    store.append("|0000|LECD|   ");  // trailing blanks are not stored
    store.append("|I030|placeholder|");
    store.append(long_line);         // cut to 600
    // Enough lines to fill several chunks, whatever their size.
    std::vector<std::string> expected = {"|0000|LECD|", "|I030|placeholder|", std::string(600, 'x')};
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "|I250|" + std::to_string(i) + "|";
        month.append(line);
        expected.push_back(line);
    }
    store.take(month);
    EXPECT_EQ(month.size(), 0);
    store.append("|J900|placeholder|");
    expected.emplace_back("|J900|placeholder|");
    store.replace(1, "|I030|TERMO DE ABERTURA|20004|");
    store.replace(static_cast<long>(expected.size()) - 1, "|J900|TERMO DE ENCERRAMENTO|20004|  ");
    expected[1] = "|I030|TERMO DE ABERTURA|20004|";
    expected.back() = "|J900|TERMO DE ENCERRAMENTO|20004|";
    EXPECT_EQ(store.size(), static_cast<long>(expected.size()));
    EXPECT_EQ(lines_of(store), expected);
    EXPECT_EQ(record_id(expected[1]), "I030");
    // An id is read from the first field as the table stores it.
    EXPECT_EQ(record_id("|A" + std::string(198, ' ') + "xyz"), "A");
}

TEST(LineBuffers, AFailureHandsTheLinesToTheirTables) {
    TempDir dir;
    TestRun t;
    table::Table& spedf = t.run.ws.create(tables::SPEDF, false);
    std::string across = std::string(199, 'a') + " " + std::string(250, 'b');
    LineBuffer& b = t.run.line_buffers.start(tables::SPEDF.area);
    b.append("|0000|LECD|");
    b.append(across);
    t.run.line_buffers.into_tables(t.run.ws);
    EXPECT_EQ(t.run.line_buffers.of(tables::SPEDF.area), nullptr);
    ASSERT_EQ(spedf.count(), 2);
    std::string buf;
    spedf.go_to(2);
    EXPECT_EQ(spedf.joined_text(buf), across);
    EXPECT_EQ(spedf.text(spedf.field("campo2")), std::string(200, 'b'));
}

}  // namespace
}  // namespace sped::test
