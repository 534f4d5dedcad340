// The raw import and VERIST000 as the run order sees them: status line,
// progress and where the work areas are left.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/number.h"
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
    const std::shared_ptr<const JournalColumns> kept = f.run.journal.columns;
    const JournalColumns& parsed = *kept;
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
        // Dates again and anew, as a run of lines of one date has them.
        "|G|9|01012019|1.1|2.2|001|1,00|a|",
        "|G|10|31022019|1.1|2.2|001|1,00|b|",
        "|G|11|31022019|1.1|2.2|001|1,00|c|",
        "|G|12|ab022019|1.1|2.2|001|1,00|d|",
        "|G|13|ab022019|1.1|2.2|001|1,00|e|",
        "|G|14|01012019|1.1|2.2|001|1,00|f|",
        "|G|15|0101201|1.1|2.2|001|1,00|g|",
        "|G|16|01012019|1.1|2.2|001|1,00|h|",
        "|G|17|02012019|1.1|2.2|001|1,00|i|",
        // Amounts and entry numbers of every shape: plain, with a point,
        // of more decimals than kept, signed, blank-led, too wide, long.
        "|G|18|02012019|1.1|2.2|001|-0,01|j|",
        "|G|19|02012019|1.1|2.2|001|0,5|k|",
        "|G|20|02012019|1.1|2.2|001|12.5|l|",
        "|G|21|02012019|1.1|2.2|001|5,125|m|",
        "|G|22|02012019|1.1|2.2|001|+5,00|n|",
        "|G|23|02012019|1.1|2.2|001| 7,10|o|",
        "|G|24|02012019|1.1|2.2|001|1234567890123,45|p|",
        "|G|25|02012019|1.1|2.2|001|99999999999999,99|q|",
        "|G|26|02012019|1.1|2.2|001|007,10|r|",
        "|G|27.5|02012019|1.1|2.2|001|3|s|",
        "|G|-28|02012019|1.1|2.2|001|-3,00|t|",
        "|G|000000000000029|02012019|1.1|2.2|001|0|u|",
        "|G|1234567890123456|02012019|1.1|2.2|001|,75|v|",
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
    // Reads that move nothing give what the current record gives, for the
    // rows made from the export and the stored ones alike.
    for (long k = 1; k <= 2 * n; ++k) {
        g.go_to(k);
        for (const FieldDef& field : g.def().fields) {
            const table::Field fi = g.field(field.name);
            if (field.type == FieldType::Text) {
                EXPECT_EQ(g.text_at(k, fi), g.text(fi)) << "row " << k << ", " << field.name;
            } else if (field.type == FieldType::Number) {
                EXPECT_EQ(g.number_at(k, fi), g.number(fi)) << "row " << k << ", " << field.name;
            }
        }
    }
}

TEST(Verist000, ALargeParseStoresEveryLineInOrderWithItsEntries) {
    // A parse large enough to read its lines ahead on other threads, in
    // many batches and a last short one: every row, column value and entry
    // must come out as a line-at-a-time parse makes them, in line order.
    // Among the journal lines: some with a wrong count ("002"), some with an
    // amount too wide ("004"), blank lines, other records, unexpected ones
    // ("001") and lines that lose a 0x1A (stored, not kept as views).
    // Codes get their ids in the order the lines first give them, also
    // where a line the look-ahead left to the parse brings a new code that
    // a later line of the same batch holds again, after another new one,
    // and where new debit and credit codes come in a batch read ahead whole.
    constexpr long n = 40'000;
    std::string bytes;
    std::vector<Entry> expected_001, expected_002, expected_004;
    struct Row {
        long line;
        std::int64_t cents;
        std::string date, debit, credit;
    };
    std::vector<Row> rows;
    for (long k = 1; k <= n; ++k) {
        const std::string num = std::to_string(k);
        const std::string date = (k % 28 + 1 < 10 ? "0" : "") + std::to_string(k % 28 + 1) +
                                 (k % 12 + 1 < 10 ? "0" : "") + std::to_string(k % 12 + 1) + "2019";
        std::string debit = "1." + std::to_string(k % 50);
        if (k % 1031 == 0 || k % 1031 == 2) debit = "F." + std::to_string(k - k % 1031);
        if (k % 1031 == 1) debit = "Z." + std::to_string(k);
        std::string credit = "2.2";
        if (k % 1039 == 5) {
            debit = "N." + std::to_string(k);
            credit = "M." + std::to_string(k);
        }
        std::string amount = num + ",00";
        std::string tail = "|texto " + num + "|";
        if (k % 1013 == 0) {
            bytes += "\r\n";
            continue;
        }
        if (k % 1019 == 0) {
            bytes += "|H|" + num + "|\r\n";
            continue;
        }
        if (k % 1021 == 0) {
            bytes += "|J|" + num + "|\r\n";
            expected_001.push_back({"001", k, "Registro nao esperado"});
            continue;
        }
        std::int64_t cents = k * 100;
        if (k % 997 == 0) {
            tail += "nono|";
            expected_002.push_back({"002", k, "Bloco G - tamanho esperado =  8"});
        }
        if (k % 1009 == 0) {
            amount = "99999999999999999";
            cents = 0;
            expected_004.push_back({"004", k, "Valor excede o tamanho do campo"});
        }
        std::string line = "|G|" + num + "|" + date + "|" + debit + "|" + credit + "|001|" + amount + tail;
        if (k % 1031 == 0) line.insert(5, "\x1a");
        bytes += line + "\r\n";
        rows.push_back({k, cents, date.substr(0, 2) + "/" + date.substr(2, 2) + "/2019", debit, credit});
    }
    LoadFixture f;
    f.load(bytes);

    std::vector<Entry> expected = expected_001;
    expected.insert(expected.end(), expected_002.begin(), expected_002.end());
    expected.insert(expected.end(), expected_004.begin(), expected_004.end());
    EXPECT_EQ(f.entries_but_missing(), expected);

    ASSERT_EQ(f.rows('G'), static_cast<long>(rows.size()));
    EXPECT_EQ(f.rows('H'), n / 1019);
    ASSERT_TRUE(f.run.journal.columns);
    const JournalColumns& j = *f.run.journal.columns;
    ASSERT_EQ(j.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const long recno = static_cast<long>(r + 1);
        const Row& want = rows[r];
        ASSERT_EQ(f.cell('G', recno, "linha"), std::to_string(want.line)) << "row " << recno;
        ASSERT_EQ(f.cell('G', recno, "campo02"), std::to_string(want.line)) << "row " << recno;
        ASSERT_EQ(f.cell('G', recno, "data"), want.date) << "row " << recno;
        ASSERT_EQ(f.cell('G', recno, "campo04"), want.debit) << "row " << recno;
        ASSERT_EQ(j.cents(r), want.cents) << "row " << recno;
        ASSERT_EQ(j.accounts.text(j.debit[r]), want.debit) << "row " << recno;
        ASSERT_EQ(date_text(Date::from_serial(j.date[r])), want.date) << "row " << recno;
    }
    std::vector<std::string> first_met;
    for (const Row& row : rows)
        for (const std::string& code : {row.debit, row.credit})
            if (std::find(first_met.begin(), first_met.end(), code) == first_met.end()) first_met.push_back(code);
    std::vector<std::string> ids;
    for (std::uint32_t id = 0; id < j.accounts.size(); ++id) ids.emplace_back(j.accounts.text(id));
    EXPECT_EQ(ids, first_met);
}

TEST(Verist000, RecordsOfOtherBlocksBuiltAheadStoreWhatTheParseStores) {
    // The threads that read ahead build the rows of records of the blocks
    // other than D and G: every field, the line number, the order and the
    // entries must be those of a parse line by line. Among them: wrong
    // field counts, texts wider than their fields, a date that is no date,
    // fields past the thirteenth, a line that loses a 0x1A and lines the
    // parse leaves alone (blank, unexpected letter).
    std::string bytes = "|A|1|EMPRESA|12345678000195||SP|1|2|3|4|5|01012019|31122019|x|y|z|\r\n"
                        "|B|ASSINANTE|123|900|\r\n|C|CONTADOR|1|900|SP|X|Y|Z|W|V|\r\n"
                        "|D|1|01012019|31122019|G|1|A|L|M|N|\r\n";
    for (int k = 1; k <= 3000; ++k) {
        const std::string num = std::to_string(k);
        std::string line = "|E|01|" + num + "|CONTA " + num + "|A|" + std::to_string(k % 5) + "|1|REF" + num +
                           "|01|0" + std::to_string(k % 9 + 1) + "012019|";
        if (k % 97 == 0) line = "|E|01|" + num + "|CURTA|\r\n";                   // "002"
        if (k % 89 == 0) line += std::string(300, 'W') + "|";                       // a field too many
        if (k % 83 == 0) line.replace(line.rfind('|', line.size() - 2) + 1, 8, "31022019");  // no date
        if (k % 79 == 0) line.insert(4, "\x1a");
        if (k % 71 == 0) line = std::string("|E|") + std::string(250, 'L') + "|" + num + "|";
        bytes += line + "\r\n";
        if (k % 61 == 0) bytes += "\r\n   \r\n|Q|" + num + "|\r\n";
        if (k % 53 == 0) bytes += "|F|01|H" + num + "|HISTORICO " + num + "|\r\n|F|" + num + "|\r\n";
    }
    bytes += "|G|1|01012019|1|2|001|10,00|TEXTO|\r\n|H|1|\r\n|I|1|\r\n|I|1|2|3|\r\n";

    // Every block's rows as their files would hold them, and the entries.
    auto load = [&](bool ahead) {
        LoadFixture f;
        if (!ahead) f.run.st.settings.ahead_from_lines = static_cast<std::size_t>(-1);
        f.load(bytes);
        std::vector<std::string> rows;
        for (char letter : std::string("ABCDEFGHI")) {
            table::Table& t = f.block(letter);
            for (long r = 1; r <= t.count(); ++r) {
                t.go_to(r);
                std::string row(1, letter);
                for (int i = 0; i < static_cast<int>(t.def().fields.size()); ++i)
                    row += "|" + t.padded(table::Field{i});
                rows.push_back(row);
            }
        }
        return std::pair{rows, f.entries()};
    };
    const auto [rows_ahead, entries_ahead] = load(true);
    const auto [rows_alone, entries_alone] = load(false);
    EXPECT_EQ(rows_ahead.size(), rows_alone.size());
    for (std::size_t r = 0; r < std::min(rows_ahead.size(), rows_alone.size()); ++r)
        ASSERT_EQ(rows_ahead[r], rows_alone[r]) << "row " << r;
    EXPECT_EQ(entries_ahead, entries_alone);
    EXPECT_GT(std::count_if(entries_ahead.begin(), entries_ahead.end(), [](const Entry& e) { return e.code == "002"; }),
              30);
}

TEST(Verist000, JournalCodesOfTheChartAndOthersKeepOneIdATextWithTheLookahead) {
    // A journal read ahead that names the chart's accounts and standard
    // histories, codes neither block has, and codes of both kinds that
    // first come in the batches read before the journal's first line is
    // stored: every row's codes must read back as its line gives them,
    // each text once in its list, as a parse line by line gives them.
    std::string bytes = "|D|1|01012019|31122019|G|1|A|L|M|N|\r\n";
    for (int k = 0; k < 500; ++k)
        bytes += "|E|1." + std::to_string(k) + "|CONTA|A|1|5||01|01012019|\r\n";
    for (int k = 0; k < 40; ++k) bytes += "|F|H" + std::to_string(k) + "|HISTORICO|\r\n";
    struct Codes {
        std::string debit, credit, history;
    };
    std::vector<Codes> lines;
    for (int k = 1; k <= 20'000; ++k) {
        Codes c{"1." + std::to_string(k * 7 % 600), k % 3 == 0 ? "2.X" : "1." + std::to_string(k % 500),
                k % 11 == 0 ? "Z" + std::to_string(k % 77) : "H" + std::to_string(k % 50)};
        bytes += "|G|" + std::to_string(k) + "|01012019|" + c.debit + "|" + c.credit + "|" + c.history +
                 "|1,00|T|\r\n";
        lines.push_back(c);
    }
    auto load = [&](bool ahead) {
        LoadFixture f;
        if (!ahead) f.run.st.settings.ahead_from_lines = static_cast<std::size_t>(-1);
        f.load(bytes);
        EXPECT_TRUE(f.run.journal.columns);
        std::vector<std::string> read;
        if (!f.run.journal.columns) return read;
        const JournalColumns& j = *f.run.journal.columns;
        EXPECT_EQ(j.size(), lines.size());
        for (std::size_t r = 0; r < j.size() && r < lines.size(); ++r) {
            read.push_back(std::string(j.accounts.text(j.debit[r])) + " " + std::string(j.accounts.text(j.credit[r])) +
                           " " + std::string(j.histories.text(j.history[r])));
            EXPECT_EQ(read.back(), lines[r].debit + " " + lines[r].credit + " " + lines[r].history) << "row " << r;
        }
        for (const CodeList* list : {&j.accounts, &j.histories}) {
            std::set<std::string> once;
            for (std::uint32_t id = 0; id < list->size(); ++id)
                EXPECT_TRUE(once.emplace(list->text(id)).second) << list->text(id);
        }
        return read;
    };
    EXPECT_EQ(load(true), load(false));
}

TEST(Verist000, ASecondParseAppendsItsRowsBehindTheFirstOnes) {
    // The second parse of the raw lines adds its rows behind those of the
    // first, with the room for them set aside before the pages are warmed.
    constexpr long n = 20'000;
    std::string bytes;
    for (long k = 1; k <= n; ++k)
        bytes += "|G|" + std::to_string(k) + "|01022019|1.1|2.2|001|" + std::to_string(k) + ",00|x|\r\n";
    LoadFixture f;
    f.load(bytes);
    ASSERT_EQ(f.rows('G'), n);
    VERIST000(f.run);
    ASSERT_EQ(f.rows('G'), 2 * n);
    for (const long recno : {1L, n, n + 1, 2 * n}) {
        const long k = (recno - 1) % n + 1;
        EXPECT_EQ(f.cell('G', recno, "campo02"), std::to_string(k)) << recno;
        EXPECT_EQ(f.cell('G', recno, "campo07"), std::to_string(k) + ".00") << recno;
    }
}

}  // namespace
}  // namespace sped::test
