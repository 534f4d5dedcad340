// The line parser over single records: what each line stores and which
// parser entry ("001", "002", "004") it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/loading.h"
#include "load_fixture.h"

namespace sped::test {
namespace {

// One stored value to check: block letter, row number, field name, and the value as f.cell renders
// it, with dates as dd/mm/yyyy and amounts with two decimals.
struct Cell {
    char letter;
    long recno;
    std::string field;
    std::string value;
};

// One export and what its load must leave: the 001, 002 and 004 entries in order, the listed
// cells, and row counts per block. A block left out of row_counts is not checked.
struct LineCase {
    std::string name;
    std::string export_bytes;
    std::vector<Entry> entries;  // without the "003" entries
    std::vector<Cell> cells;
    std::vector<std::pair<char, long>> row_counts;
};

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// A D record of ten fields, one short of eleven, that still loads without an entry. Its missing
// close date then takes a default, 20/01/2020 for this period.
const std::string kD10 = "|D|01012019|31122019|G|1|DIARIO GERAL|A|0|0||";

std::vector<LineCase> line_cases() {
    return {
        {"BlankLinesCountInLineNumbers", "\r\n   \r\n\t\r\n|H|001|\r\n", {},
         {{'H', 1, "campo02", "001"}, {'H', 1, "linha", "4"}}, {{'H', 1}}},
        {"LeadingBlanksAreTrimmed", "  |A|EMPRESA|\r\n", {},
         {{'A', 1, "campo01", "A"}, {'A', 1, "campo02", "EMPRESA"}}, {{'A', 1}}},
        {"LowerCaseLetter", "|a|x|\r\n", {{"001", 1, "Registro nao esperado"}}, {}, {{'A', 0}}},
        {"LetterBeyondI", "|H|1|\r\n|J|x|\r\n", {{"001", 2, "Registro nao esperado"}}, {}, {{'H', 1}}},
        {"OnlyABar", "|\r\n", {{"001", 1, "Registro nao esperado"}}, {}, {}},
        {"OneCharacterLine", "A\r\nH\r\n",
         {{"001", 1, "Registro nao esperado"}, {"001", 2, "Registro nao esperado"}}, {}, {{'A', 0}}},
        {"OnlyColumnTwoIsExamined", "xHx001|\r\n", {}, {{'H', 1, "campo02", "001"}}, {{'H', 1}}},
        {"CompleteRecord", "|H|001|\r\n", {}, {{'H', 1, "campo02", "001"}}, {{'H', 1}}},
        {"NoClosingBarCountsOneField", "|H|001\r\n",
         {{"002", 1, "Bloco H - tamanho esperado =  2"}}, {{'H', 1, "campo02", ""}}, {{'H', 1}}},
        {"TextAfterLastBarIgnored", "|H|001|extra\r\n", {}, {{'H', 1, "campo02", "001"}}, {}},
        {"FieldsKeptUntrimmed", "|F| 01 |  texto  |\r\n", {},
         {{'F', 1, "campo02", " 01"}, {'F', 1, "campo03", "  texto"}}, {}},
        {"BlockAAcceptsAnyCount", "|A|\r\n|A|X|Y|\r\n", {}, {{'A', 2, "campo03", "Y"}}, {{'A', 2}}},
        {"GWithNineFields", "|G|1|02012019|1.1|2.1|001|10,00|COMPL|NONO|\r\n",
         {{"002", 1, "Bloco G - tamanho esperado =  8"}},
         {{'G', 1, "campo08", "COMPL"}, {'G', 1, "campo07", "10.00"}}, {{'G', 1}}},
        {"GWithFourteenFields", "|G|1|02012019|1.1|2.1|001|10,00|COMPL|a|b|c|d|e|f|\r\n",
         {{"002", 1, "Bloco G - tamanho esperado =  8"}},
         {{'G', 1, "campo02", "1"}, {'G', 1, "campo08", "COMPL"}}, {{'G', 1}}},
        {"GStoresDateTwice", "|G|7|15032019|1.1||001|5,00|X|\r\n", {},
         {{'G', 1, "campo03", "15/03/2019"}, {'G', 1, "data", "15/03/2019"},
          {'G', 1, "campo05", ""}, {'G', 1, "linha", "1"}}, {}},
        {"DWithTenFieldsDefaultsCloseDate", kD10 + "\r\n", {},
         {{'D', 1, "campo02", "01/01/2019"}, {'D', 1, "campo03", "31/12/2019"},
          {'D', 1, "campo11", "20/01/2020"}}, {}},
        {"DWithTwelveFields", "|D|01012019|31122019|G|1|DIARIO|A|0|0||15022020|x|\r\n", {},
         {{'D', 1, "campo11", "15/02/2020"}}, {}},
        {"DWithNineFields", "|D|01012019|31122019|G|1|DIARIO|A|0|0|\r\n",
         {{"002", 1, "Bloco D - tamanho esperado =  11"}},
         {{'D', 1, "campo11", "20/01/2020"}, {'D', 1, "campo10", ""}}, {{'D', 1}}},
        {"DInvalidCloseDateStaysEmpty", "|D|01012019|31122019|G|1|DIARIO|A|0|0||32012020|\r\n", {},
         {{'D', 1, "campo11", ""}}, {}},
        {"DBlankCloseDateTakesDefault", "|D|01012019|31122019|G|1|DIARIO|A|0|0||  |\r\n", {},
         {{'D', 1, "campo11", "20/01/2020"}}, {}},
        {"DWithoutValidPeriodEndHasEmptyCloseDate", "|D|01012019|31132019|G|1|DIARIO|A|0|0||\r\n",
         {}, {{'D', 1, "campo03", ""}, {'D', 1, "campo11", ""}}, {}},
        {"AmountWithThousandsPoint", "|G|1|02012019|1.1|2.1|001|1.234,56|X|\r\n", {},
         {{'G', 1, "campo07", "1.23"}}, {}},
        {"NegativeAmount", "|G|1|02012019|1.1|2.1|001|-10,00|X|\r\n", {},
         {{'G', 1, "campo07", "-10.00"}}, {}},
        {"EntryNumberWithComma", "|G|12,5|02012019|1.1|2.1|001|1,00|X|\r\n", {},
         {{'G', 1, "campo02", "12"}}, {}},
        {"NameCutToFifty", "|A|" + repeat('N', 60) + "|\r\n", {},
         {{'A', 1, "campo02", repeat('N', 50)}}, {}},
        {"DateWithoutYearTakesTheEpoch", "|E|1|ATIVO|S||1||01|0101|\r\n", {},
         {{'E', 1, "campo09", "01/01/2000"}}, {}},
        {"LineBeyond600LosesItsLastBar", "|H|" + repeat('x', 597) + "|\r\n",
         {{"002", 1, "Bloco H - tamanho esperado =  2"}}, {{'H', 1, "campo02", ""}}, {}},
        {"LineOf600KeepsItsLastBar", "|H|" + repeat('x', 596) + "|\r\n", {},
         {{'H', 1, "campo02", "xxxxxx"}}, {}},
        {"EntryNumberTooWide", "|G|12345678901|02012019|1.1|2.1|001|1,00|X|\r\n",
         {{"004", 1, "Valor excede o tamanho do campo"}}, {{'G', 1, "campo02", "0"}}, {{'G', 1}}},
        {"EntryNumberRoundingTooWide", "|G|9999999999.5|02012019|1.1|2.1|001|1,00|X|\r\n",
         {{"004", 1, "Valor excede o tamanho do campo"}}, {{'G', 1, "campo02", "0"}}, {}},
        {"EntryNumberOfTenDigitsFits", "|G|9999999999|02012019|1.1|2.1|001|1,00|X|\r\n", {},
         {{'G', 1, "campo02", "9999999999"}}, {}},
        {"AmountTooWide", "|G|1|02012019|1.1|2.1|001|1234567890123,00|X|\r\n",
         {{"004", 1, "Valor excede o tamanho do campo"}}, {{'G', 1, "campo07", "0.00"}}, {}},
        {"AmountOfTwelveDigitsFits", "|G|1|02012019|1.1|2.1|001|999999999999,99|X|\r\n", {},
         {{'G', 1, "campo07", "999999999999.99"}}, {}},
        {"NegativeAmountOfTwelveDigitsTooWide", "|G|1|02012019|1.1|2.1|001|-100000000000,00|X|\r\n",
         {{"004", 1, "Valor excede o tamanho do campo"}}, {{'G', 1, "campo07", "0.00"}}, {}},
        {"NegativeAmountOfElevenDigitsFits", "|G|1|02012019|1.1|2.1|001|-99999999999,99|X|\r\n", {},
         {{'G', 1, "campo07", "-99999999999.99"}}, {}},
        {"AmountOfManyDigitsTooWide", "|G|1|02012019|1.1|2.1|001|" + repeat('9', 400) + "|X|\r\n",
         {{"004", 1, "Valor excede o tamanho do campo"}}, {{'G', 1, "campo07", "0.00"}}, {}},
        {"BothTooWideGiveOneEntry", "|G|12345678901|02012019|1.1|2.1|001|1234567890123|X|\r\n",
         {{"004", 1, "Valor excede o tamanho do campo"}},
         {{'G', 1, "campo02", "0"}, {'G', 1, "campo07", "0.00"}}, {}},
        {"WrongCountWinsOverTooWide", "|G|12345678901|02012019|1.1|2.1|001|1,00|X|9|\r\n",
         {{"002", 1, "Bloco G - tamanho esperado =  8"}}, {{'G', 1, "campo02", "0"}}, {{'G', 1}}},
        {"EntriesInLineOrderWithinCode", "|H|1\r\n|x|\r\n|I|1\r\n",
         {{"001", 2, "Registro nao esperado"},
          {"002", 1, "Bloco H - tamanho esperado =  2"},
          {"002", 3, "Bloco I - tamanho esperado =  2"}}, {}, {{'H', 1}, {'I', 1}}},
    };
}

// Each case runs in a fresh LoadFixture, so no rows or entries carry over between cases.
class LineParserCase : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineParserCase, StoresRowsAndEntries) {
    const LineCase& c = GetParam();
    LoadFixture f;
    f.load(c.export_bytes);
    // entries_but_missing drops the 003 missing-block entries that nearly every single-record
    // export produces.
    EXPECT_EQ(f.entries_but_missing(), c.entries);
    for (const auto& [letter, count] : c.row_counts)
        EXPECT_EQ(f.rows(letter), count) << "block " << letter;
    for (const Cell& cell : c.cells)
        EXPECT_EQ(f.cell(cell.letter, cell.recno, cell.field), cell.value)
            << "block " << cell.letter << " row " << cell.recno << " " << cell.field;
}

// Test names come from the case names, which must stay unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, LineParserCase, ::testing::ValuesIn(line_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(LineParser, EmptyExportMissesEveryBlockInLetterOrder) {
    LoadFixture f;
    f.load("");
    std::vector<Entry> expected;
    for (char letter : std::string("ABCDEFGHI"))
        expected.push_back({"003", 0, std::string("Falta o Bloco ") + letter});
    EXPECT_EQ(f.entries(), expected);
    EXPECT_TRUE(f.run.st.VTEMERRO);
}

// A record with the wrong field count still marks its block as present, so B gets no 003 entry,
// and its 002 entry comes first.
TEST(LineParser, RecordWithWrongCountStillCountsAsPresent) {
    LoadFixture f;
    f.load("|B|X|\r\n");
    const std::vector<Entry> all = f.entries();
    for (const Entry& e : all) EXPECT_NE(e.text, "Falta o Bloco B");
    EXPECT_EQ(all.front(), (Entry{"002", 1, "Bloco B - tamanho esperado =  4"}));
}

// padded returns the field at its full width: campo02 of block F is six characters and campo03 is
// fifty.
TEST(LineParser, TextFieldsArePaddedToTheirWidth) {
    LoadFixture f;
    f.load("|F|1|HIST|\r\n");
    table::Table& t = f.block('F');
    t.go_top();
    EXPECT_EQ(t.padded(t.field("campo02")), "1     ");
    EXPECT_EQ(t.padded(t.field("campo03")).size(), 50u);
}

// Book records to load and what they must give: the file kind in VTRATA and the stored fourth
// field of the first D row.
struct KindCase {
    std::string name;
    std::vector<std::string> fourth_fields;  // one D record each, in export order
    std::string vtrata;
    std::string first_book_type;  // campo04 of the first D row
};

class KindOfFile : public ::testing::TestWithParam<KindCase> {};

// Only the last D record sets the kind: X then G gives S, and B then empty gives F, yet campo04 of
// row 1 keeps the first record's value. campo04 holds one character, so GB and GBT store G, and a
// leading blank stores nothing.
TEST_P(KindOfFile, FollowsTheLastBookRecord) {
    const KindCase& c = GetParam();
    std::string bytes;
    for (const std::string& fourth : c.fourth_fields)
        bytes += "|D|01012019|31122019|" + fourth + "|1|DIARIO|A|0|0||\r\n";
    LoadFixture f;
    f.load(bytes);
    EXPECT_EQ(f.run.st.VTRATA, c.vtrata);
    EXPECT_EQ(f.cell('D', 1, "campo04"), c.first_book_type);
}

// As the cases show, G, GB and GBT give S, while G followed by a blank, lower-case g, TG, a
// leading blank and an empty field give F.
INSTANTIATE_TEST_SUITE_P(
    BookRecords, KindOfFile,
    ::testing::Values(KindCase{"G", {"G"}, "S", "G"},
                      KindCase{"GFollowedByBlank", {"G "}, "F", "G"},
                      KindCase{"BlankBeforeG", {" G"}, "F", ""},
                      KindCase{"LowerCase", {"g"}, "F", "g"},
                      KindCase{"GB", {"GB"}, "S", "G"},
                      KindCase{"GBT", {"GBT"}, "S", "G"},
                      KindCase{"TG", {"TG"}, "F", "T"},
                      KindCase{"Empty", {""}, "F", ""},
                      KindCase{"LastEmptyWins", {"B", ""}, "F", "B"},
                      KindCase{"LastGWins", {"X", "G"}, "S", "X"}),
    [](const auto& info) { return info.param.name; });

// Without any D record, VTRATA keeps F.
TEST(LineParser, WithoutBookRecordsTheKindStaysFcont) {
    LoadFixture f;
    f.load("|H|1|\r\n");
    EXPECT_EQ(f.run.st.VTRATA, "F");
}

// A D record cut to four fields still sets the kind, here S from T.
TEST(LineParser, BookRecordWithWrongCountStillSetsTheKind) {
    LoadFixture f;
    f.load("|D|01012019|31122019|T|\r\n");
    EXPECT_EQ(f.run.st.VTRATA, "S");
}

// The same records under every line-end style give the same rows; two CRs
// (or two LFs) close an empty line, which still counts.
TEST(LineParser, LineEndStyles) {
    for (const std::string eol : {"\r", "\n", "\r\n", "\n\r"}) {
        LoadFixture f;
        f.load("|H|1|" + eol + "|H|2|" + eol + eol + "|H|3|");
        EXPECT_EQ(f.column('H', "campo02"), (std::vector<std::string>{"1", "2", "3"}))
            << "line end " << testing::PrintToString(eol);
        EXPECT_EQ(f.column('H', "linha"), (std::vector<std::string>{"1", "2", "4"}))
            << "line end " << testing::PrintToString(eol);
    }
    LoadFixture f;
    f.load("|H|1|\r\r|H|2|\n\n|H|3|\x1a");
    EXPECT_EQ(f.column('H', "linha"), (std::vector<std::string>{"1", "3", "5"}));
}

TEST(LineParser, FcontacamposAloneTakesTheCurrentRawRowAsLineNumber) {
    LoadFixture f;
    f.load("|H|1|\r\n|H|2|\r\n|H|3|\r\n");
    // The raw import sits in work area 1; its current row, here 2, becomes the line number.
    table::Table& arq = f.run.ws.area(1);
    arq.go_to(2);
    f.run.ws.select(15);
    FCONTACAMPOS(f.run, "|I|9");
    EXPECT_EQ(f.run.ws.current_area(), 15);
    EXPECT_EQ(f.cell('I', 1, "linha"), "2");
    EXPECT_EQ(f.entries_but_missing(),
              (std::vector<Entry>{{"002", 2, "Bloco I - tamanho esperado =  2"}}));
}

}  // namespace
}  // namespace sped::test
