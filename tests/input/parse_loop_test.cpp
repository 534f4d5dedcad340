// The raw import and VERIST000 as the run order sees them: status line,
// progress and where the work areas are left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/loading.h"
#include "load_fixture.h"

namespace sped::test {
namespace {

using Kind = ui::WindowEvent::Kind;

TEST(RawImport, ShowsTheExportPathAndKeepsOneRowPerLine) {
    LoadFixture f;
    write_file(f.dir.path() / "dados.txt", "|H|1|\r\n\r\n" + std::string(650, 'x') + "\r\n");
    f.run.st.VARQ_I = "dados";  // without extension: ".txt" is added
    raw_import(f.run);
    const auto status = f.window.of_kind(Kind::Status);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].text, "Lendo arquivo dados");
    table::Table& arq = f.run.ws.area(1);
    EXPECT_EQ(f.run.ws.current_area(), 1);
    ASSERT_EQ(arq.count(), 3);
    arq.go_to(3);
    EXPECT_EQ(arq.text(arq.field("campo3")), std::string(200, 'x'));
}

TEST(Verist000, MovesTheBarPerRowFromZero) {
    LoadFixture f;
    f.load("|H|1|\r\n|H|2|\r\n|H|3|\r\n|H|4|\r\n|H|5|\r\n|H|6|\r\n|H|7|\r\n");
    std::vector<int> positions;
    for (const auto& e : f.window.of_kind(Kind::Progress)) positions.push_back(e.position);
    // 0 first, then the whole part of k / 7 * 100 before each row.
    EXPECT_EQ(positions, (std::vector<int>{0, 14, 28, 42, 57, 71, 85, 100}));
}

TEST(Verist000, EmptyExportLeavesTheBarAtZero) {
    LoadFixture f;
    f.load("");
    std::vector<int> positions;
    for (const auto& e : f.window.of_kind(Kind::Progress)) positions.push_back(e.position);
    EXPECT_EQ(positions, (std::vector<int>{0}));
}

TEST(Verist000, LeavesTheRawTableAtItsEnd) {
    LoadFixture f;
    f.load("|H|1|\r\n|I|1|\r\n");
    EXPECT_EQ(f.run.ws.current_area(), 1);
    EXPECT_TRUE(f.run.ws.current().eof());
    EXPECT_EQ(f.run.ws.current().recno(), 3);
}

}  // namespace
}  // namespace sped::test
