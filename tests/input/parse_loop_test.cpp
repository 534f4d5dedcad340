// The raw import and VERIST000 as the run order sees them: status line,
// progress and where the work areas are left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "input/loading.h"
#include "run/journal_columns.h"
#include "table/file_bytes.h"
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

TEST(Verist000, FillsTheJournalColumnsAsTheTableHoldsThem) {
    // The columns the parse leaves must be those a read of BLOCO_G gives:
    // amounts as stored (rounded, too wide kept as 0), dates as stored (an
    // invalid one empty), codes cut to their width and without trailing
    // blanks, lines with a wrong count stored all the same.
    LoadFixture f;
    f.load("|G|1|01022019|1.1 |2.2|900|10,005|x|\r\n"
           "|G|2|31022019|" + std::string(25, '9') + "||   |1,5|y|\r\n"
           "|H|1|\r\n"
           "|G|3|02022019| 1.1|2.2|9001234|99999999999999999|z|\r\n"
           "|G|4|03022019|1.1|||-0,01|\r\n");
    table::Table& g = f.block('G');
    ASSERT_EQ(g.count(), 4);
    ASSERT_TRUE(f.run.journal.columns);  // left by the parse
    const JournalColumns parsed = journal_columns(f.run);
    f.run.journal = JournalCache{};
    const JournalColumns& read = journal_columns(f.run);   // read from the table
    ASSERT_EQ(parsed.size(), 4u);
    EXPECT_EQ(parsed.date, read.date);
    EXPECT_EQ(parsed.amount_cents, read.amount_cents);
    EXPECT_EQ(parsed.amount_doubles, read.amount_doubles);
    auto texts = [](const std::vector<std::uint32_t>& ids, const CodeList& list) {
        std::vector<std::string> out;
        for (std::uint32_t id : ids) out.emplace_back(list.text(id));
        return out;
    };
    for (const JournalColumns* j : {&parsed, &read}) {
        EXPECT_EQ(texts(j->debit, j->accounts),
                  (std::vector<std::string>{"1.1", std::string(20, '9'), " 1.1", "1.1"}));
        EXPECT_EQ(texts(j->credit, j->accounts), (std::vector<std::string>{"2.2", "", "2.2", ""}));
        EXPECT_EQ(texts(j->history, j->histories),
                  (std::vector<std::string>{"900", "", "900123", ""}));
    }
    EXPECT_EQ(parsed.amount_cents, (std::vector<std::int64_t>{1001, 150, 0, -1}));
    EXPECT_TRUE(Date::from_serial(parsed.date[1]).empty());
}

TEST(Verist000, JournalRowsMadeFromTheirLinesReadAsStoredRows) {
    // The journal lines of the export are kept as rows made again from the
    // line when read. Each line is parsed once more from a copy, which is
    // stored as a whole row, and every field of the two must match. A line
    // that loses a 0x1A is no longer the export's bytes and is stored; the
    // rows after it must still find their own values.
    const std::vector<std::string> lines{
        "|G|1|01022019|1.1 |2.2|900|10,005|x|",
        "|G|12,5|31022019|" + std::string(25, '9') + "||   |-0,00|" + std::string(250, 'y') + "|",
        "|G|12345678901|02022019| 1.1|2.2|9001234|99999999999999999|z|",
        "|G|4|03022019|1.1|||-0,01|",
        "|G|8|0402\x1a" "2019|3.3|4.4|002|7,50|apos|",
        "  |G|5|0302|a|b|c|1|d|e|f|",
        "|G|",
        "|G|-0|01012019|1.1|2.2|001|1.234,56|texto com   |",
    };
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    LoadFixture f;
    f.load(bytes);
    table::Table& g = f.block('G');
    const long n = static_cast<long>(lines.size());
    ASSERT_EQ(g.count(), n);

    // Made from the export: a text is a view into its bytes.
    const std::string_view file = f.run.ws.area(1).imported_file()->bytes();
    g.go_to(1);
    const std::string_view text = g.text(g.field("campo08"));
    EXPECT_TRUE(text.data() >= file.data() && text.data() < file.data() + file.size());

    table::Table& raw = f.run.ws.area(1);
    for (long k = 1; k <= n; ++k) {
        raw.go_to(k);
        std::string copy(trim(lines[static_cast<std::size_t>(k - 1)]));
        std::erase(copy, '\x1a');
        FCONTACAMPOS(f.run, copy);
    }
    ASSERT_EQ(g.count(), 2 * n);
    for (long k = 1; k <= n; ++k) {
        for (const FieldDef& field : g.def().fields) {
            g.go_to(k);
            const std::string made = g.padded(g.field(field.name));
            g.go_to(n + k);
            EXPECT_EQ(made, g.padded(g.field(field.name))) << "line " << k << ", " << field.name;
        }
    }
}

}  // namespace
}  // namespace sped::test
