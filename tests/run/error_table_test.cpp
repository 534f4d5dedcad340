/*
 * Checks the error table: create_error_table opens it in area 2, and ANEXAERRO adds a code, a
 * number and a text. ANEXAERRO also sets VTEMERRO, cuts the text to 200 bytes and leaves whichever
 * area and record were current. The table reads back by code, with equal codes in append order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/tables.h"
#include "run/error_table.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Reads every entry from area 2 in the table's own order, as pairs of code and description.
Entries read_entries(Run& run) {
    table::Table& t = run.ws.area(2);
    Entries out;
    for (t.go_top(); !t.eof(); t.skip())
        out.emplace_back(std::string(t.text(t.field("coderro"))), std::string(t.text(t.field("descri"))));
    return out;
}

TEST(ErrorTable, ReadsByCodeThenInAppendOrderAndSetsTheErrorFlag) {
    test::TempDir dir;
    test::TestRun r;
    create_error_table(r.run);
    EXPECT_FALSE(r.run.st.VTEMERRO);
    ANEXAERRO(r.run, "021", 5, "first 021");
    EXPECT_TRUE(r.run.st.VTEMERRO);
    ANEXAERRO(r.run, "003", 0, "003");
    ANEXAERRO(r.run, "021", 7, "second 021");
    ANEXAERRO(r.run, "001", 9, "001");
    EXPECT_EQ(read_entries(r.run),
              (Entries{{"001", "001"}, {"003", "003"}, {"021", "first 021"}, {"021", "second 021"}}));
}

TEST(ErrorTable, CutsTheTextTo200BytesAndLeavesTheCurrentAreaAndRecord) {
    test::TempDir dir;
    test::TestRun r;
    create_error_table(r.run);
    table::Table& store = r.run.ws.create(tables::SPEDF, false);
    for (int i = 0; i < 3; ++i) store.append();
    // A record other than the last is made current, so a moved pointer would show.
    store.go_to(2);

    const std::string text = std::string(200, 'a') + std::string(50, 'b');
    ANEXAERRO(r.run, "010", 1, text);

    EXPECT_EQ(r.run.ws.current_area(), 35);
    EXPECT_EQ(store.recno(), 2);
    EXPECT_EQ(read_entries(r.run), (Entries{{"010", std::string(200, 'a')}}));
}

TEST(ErrorTable, KeepsTheRecordOfTheErrorTableWhenItIsCurrent) {
    test::TempDir dir;
    test::TestRun r;
    create_error_table(r.run);
    ANEXAERRO(r.run, "005", 1, "a");
    ANEXAERRO(r.run, "006", 2, "b");
    table::Table& t = r.run.ws.area(2);
    r.run.ws.select(2);
    t.go_to(2);
    ANEXAERRO(r.run, "001", 3, "c");
    EXPECT_EQ(t.recno(), 2);
    // Past the last record the table is at end of file, and the append must leave it there.
    t.go_bottom();
    t.skip();
    ANEXAERRO(r.run, "002", 4, "d");
    EXPECT_TRUE(t.eof());
}

}  // namespace
}  // namespace sped
