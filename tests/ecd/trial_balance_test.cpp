// The trial-balance table: chart copy, journal posting, referential data,
// roll-up and the zero-account pruning.
#include "ecd/trial_balance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "common/tables.h"
#include "ecd/balan_chart.h"
#include "ecd/balan_fixture.h"
#include "ecd/period_legs.h"

namespace sped::test::balan {
namespace {

// A small book worked out by hand: opening balances, a year of lines, a
// closing entry, a line after the period and a leg of an unknown account.
TEST(TrialBalance, SmallBookByHand) {
    // The same sums, tables and bar whether helper threads post the journal or not.
    for (const std::size_t helpers_from : {std::size_t{1} << 30, std::size_t{1}}) {
        SCOPED_TRACE(helpers_from == 1 ? "helper threads" : "one thread");
        BalanRun r;
        r.run.st.settings.helpers_from_lines = helpers_from;
        r.opening_history("900");
        r.closing_history("901");
        r.account({.code = "1", .type = "S", .level = "1", .nature = "01"});
        r.account({.code = "1.1", .parent = "1", .type = "S", .level = "2"});
        r.account({.code = "1.1.01", .parent = "1.1", .level = "3", .referential = "10101",
                   .nature = "01"});
        r.account({.code = "1.1.02", .parent = "1.1", .level = "3", .referential = "10102",
                   .nature = "05"});
        r.account({.code = "2", .type = "S", .level = "1"});
        r.account({.code = "2.1", .parent = "2", .level = "2", .referential = "201", .nature = "02"});
        r.account({.code = "3", .type = "S", .level = "1"});
        r.account({.code = "3.1", .parent = "3", .level = "2", .referential = "301"});
        r.account({.code = "3.2", .parent = "3", .level = "2", .referential = "302"});
        r.referential({.code = "1.01.01", .description = "CAIXA", .parent = "1.01", .nature = "01",
                       .start = "01012014"});
        r.referential({.code = "1.01.02", .description = "BANCOS", .nature = ""});
        r.referential({.code = "2.01", .description = "CAPITAL", .nature = "03"});
        r.referential(
            {.code = "3.01", .description = "VENDAS", .nature = "04", .statement_item = "A1"});
        r.referential({.code = "3.02", .description = "OUTRAS", .nature = "04"});
        r.line({.date = dmy(1, 1, 2019), .debit = "1.1.01", .credit = "2.1", .amount = 1000,
                .history = "900"});
        r.line({.date = dmy(15, 12, 2018), .debit = "1.1.02", .credit = "2.1", .amount = 50,
                .history = "001"});
        r.line({.date = dmy(10, 3, 2019), .debit = "1.1.01", .credit = "3.1", .amount = 300.25,
                .history = "001"});
        r.line({.date = dmy(11, 3, 2019), .debit = "1.1.02", .amount = 20.10, .history = "002"});
        r.line({.date = dmy(11, 3, 2019), .credit = "1.1.01", .amount = 20.10, .history = "002"});
        r.line({.date = dmy(31, 12, 2019), .debit = "3.1", .credit = "2.1", .amount = 300.25,
                .history = "901"});
        r.line({.date = dmy(5, 1, 2020), .debit = "1.1.01", .credit = "3.1", .amount = 999.99});
        r.line({.date = dmy(12, 3, 2019), .debit = "9.9.99", .credit = "3.1", .amount = 5});
        r.checked();

        G_FAZBAL78(r.run);

        const std::vector<BalanRow> expected = {
            {"1", 1050, 320.35, 20.10, "01"},
            {"1.1", 1050, 320.35, 20.10, "01"},
            {"1.1.01", 1000, 300.25, 20.10, "01"},
            {"1.1.02", 50, 20.10, 0, "01"},  // the referential row has no nature: default
            {"2", -1050, 0, 300.25, "03"},   // from its account below
            {"2.1", -1050, 0, 300.25, "03"},
            {"3", 0, 300.25, 305.25, "04"},
            {"3.1", 0, 300.25, 305.25, "04"},
            {"3.2", 0, 0, 0, "04"},
        };
        EXPECT_EQ(r.balan(), expected);

        EXPECT_EQ(r.balan_text("1.1.01", "prconta"), "1.01.01");
        EXPECT_EQ(r.balan_text("1.1.01", "prdescri"), "CAIXA");
        EXPECT_EQ(r.balan_text("1.1.01", "prpai"), "1.01");
        EXPECT_EQ(r.balan_text("1.1.01", "prinicio"), "01012014");
        EXPECT_EQ(r.balan_text("3.1", "fdemos"), "A1");
        // Without postings of its own an account takes no referential data.
        EXPECT_EQ(r.balan_text("3.2", "prdescri"), "");
        EXPECT_EQ(r.balan_text("3", "prdescri"), "");

        // Where the build leaves the tables.
        EXPECT_EQ(r.run.ws.current_area(), tables::BALAN.area);
        table::Table& b = r.run.ws.area(tables::BALAN.area);
        EXPECT_TRUE(b.eof());
        EXPECT_EQ(b.order(), 1);
        EXPECT_EQ(b.index_file(), "contare.ntx");
        EXPECT_TRUE(r.run.ws.area(tables::BLOCO_E.area).eof());
        EXPECT_EQ(r.run.ws.area(tables::BLOCO_E.area).order(), 1);
        EXPECT_TRUE(r.run.ws.area(tables::BLOCO_G.area).eof());
        EXPECT_EQ(r.run.ws.area(tables::BLOCO_G.area).order(), 0);

        // The bar: 0, then k / 8 before the k-th line.
        EXPECT_EQ(r.progress(), (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87, 100}));
    }
}

// The tables as loading and the checks leave them: the opening entry
// (history 001) goes into saldo, the closing entry (002) is posted like any
// other line.
TEST(TrialBalance, LoadedExport) {
    BalanRun r;
    ASSERT_TRUE(r.load(valid_export()));
    G_FAZBAL78(r.run);
    const std::vector<BalanRow> expected = {
        {"1", 1500, 200, 0, "01"},     {"1.1", 1500, 200, 0, "01"},
        {"1.1.01", 1500, 200, 0, "01"}, {"2", -1500, 0, 200, "02"},
        {"2.1", -1500, 0, 200, "02"},   {"2.1.01", -1500, 0, 200, "02"},
    };
    EXPECT_EQ(r.balan(), expected);
    EXPECT_EQ(r.balan_text("1.1.01", "desc"), "CAIXA");
    EXPECT_EQ(r.balan_text("1.1.01", "contapai"), "1.1");
    EXPECT_EQ(r.balan_text("1.1.01", "nivel"), "3");
    EXPECT_EQ(r.balan_text("1.1.01", "tipo"), "A");
}

// Two analytic accounts 1 and 2 of level 1, one line at a time.
TEST(TrialBalance, WhereALegIsPosted) {
    struct Case {
        const char* name;
        JournalLine line;
        BalanRow a, b;
    };
    const Date in = dmy(10, 6, 2019);
    const Case cases[] = {
        {"two-sided", {.date = in, .debit = "1", .credit = "2", .amount = 100},
         {"1", 0, 100, 0, "01"}, {"2", 0, 0, 100, "02"}},
        {"debit only", {.date = in, .debit = "1", .amount = 7},
         {"1", 0, 7, 0, "01"}, {"2", 0, 0, 0, "02"}},
        {"credit only", {.date = in, .credit = "2", .amount = 7},
         {"1", 0, 0, 0, "01"}, {"2", 0, 0, 7, "02"}},
        {"after the period", {.date = dmy(1, 1, 2020), .debit = "1", .credit = "2", .amount = 9},
         {"1", 0, 0, 0, "01"}, {"2", 0, 0, 0, "02"}},
        {"on the last day", {.date = dmy(31, 12, 2019), .debit = "1", .credit = "2", .amount = 9},
         {"1", 0, 9, 0, "01"}, {"2", 0, 0, 9, "02"}},
        {"before the period", {.date = dmy(31, 12, 2018), .debit = "1", .credit = "2", .amount = 9},
         {"1", 9, 0, 0, "01"}, {"2", -9, 0, 0, "02"}},
        {"on the first day", {.date = dmy(1, 1, 2019), .debit = "1", .credit = "2", .amount = 9},
         {"1", 0, 9, 0, "01"}, {"2", 0, 0, 9, "02"}},
        {"opening entry", {.date = in, .debit = "1", .credit = "2", .amount = 9, .history = "900"},
         {"1", 9, 0, 0, "01"}, {"2", -9, 0, 0, "02"}},
        // A history code that is part of a listed code is an opening entry too.
        {"part of a listed code", {.date = in, .debit = "1", .amount = 9, .history = "90"},
         {"1", 9, 0, 0, "01"}, {"2", 0, 0, 0, "02"}},
        {"closing entry", {.date = in, .debit = "1", .credit = "2", .amount = 9, .history = "901"},
         {"1", 0, 9, 0, "01"}, {"2", 0, 0, 9, "02"}},
        {"unknown debit account", {.date = in, .debit = "3", .credit = "2", .amount = 9},
         {"1", 0, 0, 0, "01"}, {"2", 0, 0, 9, "02"}},
        // The account is sought by its whole code: 1 does not find 1.5.
        {"longer code", {.date = in, .debit = "1.5", .amount = 9},
         {"1", 0, 0, 0, "01"}, {"2", 0, 0, 0, "02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanRun r;
        r.opening_history("900");
        r.closing_history("901");
        r.account({.code = "1", .level = "1"});
        r.account({.code = "2", .level = "1"});
        r.line(c.line);
        r.checked();
        B_FAZBAL78(r.run);
        const std::vector<BalanRow> rows = r.balan();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], c.a);
        EXPECT_EQ(rows[1], c.b);
    }
}

// Every sum is stored as its field holds it, to the last bit: a sum of
// 0.10 and 0.20 is the double nearest 0.30, not 0.30000000000000004, and the
// parent receives the stored amounts.
TEST(TrialBalance, SumsAreRoundedAsTheFieldStoresThem) {
    BalanRun r;
    r.account({.code = "1", .type = "S", .level = "1"});
    r.account({.code = "1.1", .parent = "1", .level = "2"});
    for (double v : {0.10, 0.20, 0.07, 1e-3})
        r.line({.date = dmy(2, 2, 2019), .debit = "1.1", .amount = v});
    r.checked();
    G_FAZBAL78(r.run);
    EXPECT_EQ(r.balan_row("1.1").debito_b, 0.37);
    EXPECT_EQ(r.balan_row("1").debito_b, 0.37);
}

TEST(TrialBalance, AnAmountTooWideForItsFieldIsARuntimeFailure) {
    // Also where a later leg brings the sum back within the field: in line
    // order it left the field first. On helper threads as on one.
    for (const std::size_t helpers_from : {std::size_t{1} << 30, std::size_t{1}}) {
        for (const bool back_within : {false, true}) {
            SCOPED_TRACE(std::string(helpers_from == 1 ? "helper threads" : "one thread") +
                         (back_within ? ", back within" : ""));
            BalanRun r;
            r.run.st.settings.helpers_from_lines = helpers_from;
            r.opening_history("900");
            r.account({.code = "1", .level = "1"});
            const std::string_view history = back_within ? "900" : "001";
            r.line({.date = dmy(2, 2, 2019), .debit = "1", .amount = 600000000000.00, .history = history});
            r.line({.date = dmy(3, 2, 2019), .debit = "1", .amount = 600000000000.00, .history = history});
            if (back_within)
                r.line({.date = dmy(4, 2, 2019), .credit = "1", .amount = 600000000000.00, .history = history});
            r.checked();
            EXPECT_THROW(G_FAZBAL78(r.run), RuntimeFailure);
        }
    }
}

// A sum that leaves its field while rolled up to a parent is a runtime
// failure, and the table shows the roll-up as far as it came: the parent
// holds what the first child gave it, the failing addition left out.
TEST(TrialBalance, ARollUpTooWideForTheParentStopsWhereItFailed) {
    BalanRun r;
    r.account({.code = "1", .type = "S", .level = "1"});
    r.account({.code = "1.1", .parent = "1", .level = "2"});
    r.account({.code = "1.2", .parent = "1", .level = "2"});
    r.line({.date = dmy(2, 2, 2019), .debit = "1.1", .amount = 600000000000.00});
    r.line({.date = dmy(3, 2, 2019), .debit = "1.2", .amount = 600000000000.00});
    r.checked();
    EXPECT_THROW(G_FAZBAL78(r.run), RuntimeFailure);
    EXPECT_EQ(r.balan_row("1.1").debito_b, 600000000000.00);
    EXPECT_EQ(r.balan_row("1.2").debito_b, 600000000000.00);
    EXPECT_EQ(r.balan_row("1").debito_b, 600000000000.00);
}

TEST(TrialBalance, NatureOfAnAccountWithPostings) {
    struct Case {
        const char* name;
        std::string_view code, referential, chart_nature;
        bool referential_row;
        std::string_view row_nature;
        const char* nature;
        const char* description;
    };
    const Case cases[] = {
        {"referential nature", "1.1", "101", "05", true, "03", "03", "REF"},
        {"empty referential nature: default", "1.1", "101", "05", true, "", "01", "REF"},
        {"no referential row: the chart's", "1.1", "101", "05", false, "", "05", ""},
        {"no referential row, no nature: default", "2.1", "101", "", false, "", "02", ""},
        {"default of 3", "3.1", "101", "", false, "", "04", ""},
        {"default of 9", "9.1", "101", "", false, "", "04", ""},
        // Without a referential code the blank code is sought; a blank
        // referential row gives its blank data and the default nature.
        {"blank code, blank row", "1.1", "", "05", true, "07", "07", "REF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanRun r;
        r.account({.code = c.code, .level = "1", .referential = c.referential,
                   .nature = c.chart_nature});
        if (c.referential_row)
            r.referential({.code = c.referential.empty() ? "" : "1.01", .description = "REF",
                           .nature = c.row_nature});
        r.line({.date = dmy(2, 2, 2019), .debit = c.code, .amount = 1});
        r.checked();
        G_FAZBAL78(r.run);
        EXPECT_EQ(r.balan_row(c.code).prnatu, c.nature);
        EXPECT_EQ(r.balan_text(c.code, "prdescri"), c.description);
    }
}

TEST(TrialBalance, NatureOfAnAccountWithoutPostings) {
    BalanRun r;
    r.account({.code = "1", .level = "1", .referential = "101", .nature = "05"});
    r.account({.code = "2", .level = "1", .referential = "201"});
    r.referential({.code = "1.01", .description = "REF", .nature = "03"});
    r.checked();
    G_FAZBAL78(r.run);
    EXPECT_EQ(r.balan_row("1").prnatu, "05");
    EXPECT_EQ(r.balan_row("2").prnatu, "02");
    EXPECT_EQ(r.balan_text("1", "prdescri"), "");
}

TEST(TrialBalance, ChartTextsAreCutToTheirFields) {
    BalanRun r;
    const std::string description = std::string(40, 'D') + "CUT OFF";
    r.account({.code = "1", .level = "1", .referential = "1234567890123456789",
               .description = description});
    r.checked();
    G_FAZBAL78(r.run);
    EXPECT_EQ(r.balan_text("1", "prconta"), "1.23.45.67.89.01.234");
    EXPECT_EQ(r.balan_text("1", "desc"), std::string(40, 'D'));
}

// The roll-up adds each row's amounts, as it holds them at its turn, up the
// contapai chain in code order.
TEST(TrialBalance, RollUp) {
    struct Case {
        const char* name;
        std::vector<Account> chart;
        std::vector<JournalLine> lines;
        std::vector<BalanRow> expected;
    };
    const Date d = dmy(5, 5, 2019);
    const Case cases[] = {
        {"parents sort first: once each",
         {{"1", "", "S", "1"}, {"1.1", "1", "S", "2"}, {"1.1.01", "1.1", "A", "3"}},
         {{.date = d, .debit = "1.1.01", .amount = 10}},
         {{"1", 0, 10, 0, "01"}, {"1.1", 0, 10, 0, "01"}, {"1.1.01", 0, 10, 0, "01"}}},
        {"a parent sorting after its child passes the amounts on again",
         {{"3", "", "S", "1"}, {"20", "3", "S", "2"}, {"100", "20", "A", "3"}},
         {{.date = d, .debit = "100", .amount = 10}},
         {{"100", 0, 10, 0, "01"}, {"20", 0, 10, 0, "01"}, {"3", 0, 20, 0, "01"}}},
        {"a missing parent ends the walk",
         {{"1", "", "S", "1"}, {"1.1", "X", "A", "2"}},
         {{.date = d, .credit = "1.1", .amount = 4}},
         {{"1", 0, 0, 0, "01"}, {"1.1", 0, 0, 4, "01"}}},
        {"a self-parent adds nothing to itself",
         {{"7", "7", "A", "1"}},
         {{.date = d, .debit = "7", .amount = 10}},
         {{"7", 0, 10, 0, "04"}}},
        // 5.1 gives 10 to 5 and to 6, then meets 5 again; 6 passes its 10
        // to 5 and meets itself.
        {"a cycle of parents ends at an account already reached",
         {{"5", "6", "S", "1"}, {"5.1", "5", "A", "2"}, {"6", "5", "S", "1"}},
         {{.date = d, .debit = "5.1", .amount = 10}},
         {{"5", 0, 20, 0, "04"}, {"5.1", 0, 10, 0, "04"}, {"6", 0, 10, 0, "04"}}},
        // The first of two equal codes takes the postings and the roll-up.
        {"duplicate chart codes",
         {{"1", "", "S", "1"}, {"1", "", "S", "1"}, {"1.1", "1", "A", "2"}},
         {{.date = d, .debit = "1.1", .amount = 3}, {.date = d, .debit = "1", .amount = 2}},
         {{"1", 0, 5, 0, "01"}, {"1", 0, 0, 0, "01"}, {"1.1", 0, 3, 0, "01"}}},
        {"opening balances and credits roll up too",
         {{"2", "", "S", "1"}, {"2.1", "2", "A", "2"}, {"2.2", "2", "A", "2"}},
         {{.date = dmy(1, 1, 2018), .debit = "2.1", .credit = "2.2", .amount = 8},
          {.date = d, .debit = "2.2", .credit = "2.1", .amount = 1.25}},
         {{"2", 0, 1.25, 1.25, "02"}, {"2.1", 8, 0, 1.25, "02"}, {"2.2", -8, 1.25, 0, "02"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanRun r;
        for (const Account& a : c.chart) r.account(a);
        for (const JournalLine& l : c.lines) r.line(l);
        r.checked();
        G_FAZBAL78(r.run);
        EXPECT_EQ(r.balan(), c.expected);
    }
}

// An ancestor takes the nature of the last account below it in code order
// that had amounts at its turn.
TEST(TrialBalance, AncestorTakesTheNatureOfItsLastAccountWithAmounts) {
    BalanRun r;
    r.account({.code = "3", .type = "S", .level = "1", .nature = "01"});
    r.account({.code = "3.1", .parent = "3", .type = "S", .level = "2"});
    r.account({.code = "3.1.01", .parent = "3.1", .level = "3", .referential = "301"});
    r.account({.code = "3.1.02", .parent = "3.1", .level = "3", .referential = "302"});
    r.account({.code = "3.1.03", .parent = "3.1", .level = "3", .nature = "08"});
    r.referential({.code = "3.01", .nature = "04"});
    r.referential({.code = "3.02", .nature = "05"});
    // Export order is not code order.
    r.line({.date = dmy(2, 2, 2019), .debit = "3.1.02", .amount = 1});
    r.line({.date = dmy(2, 2, 2019), .debit = "3.1.01", .amount = 1});
    r.checked();
    G_FAZBAL78(r.run);
    EXPECT_EQ(r.balan_row("3.1.01").prnatu, "04");
    EXPECT_EQ(r.balan_row("3.1.02").prnatu, "05");
    EXPECT_EQ(r.balan_row("3.1.03").prnatu, "08");  // no amounts: passes nothing up
    EXPECT_EQ(r.balan_row("3.1").prnatu, "05");
    EXPECT_EQ(r.balan_row("3").prnatu, "05");
}

// Every field of every BALAN row in record order, its index order, and
// where the build left BALAN, BLOCO_E and BLOCO_PR.
std::vector<std::string> balan_snapshot(Run& run) {
    std::vector<std::string> out;
    table::Table& b = run.ws.area(tables::BALAN.area);
    const long at = b.recno();
    for (long r = 1; r <= b.count(); ++r) {
        b.go_to(r);
        std::string row;
        for (const FieldDef& f : b.def().fields) b.append_padded(b.field(f.name), row);
        out.push_back(row);
    }
    std::string order;
    for (b.go_top(); !b.eof(); b.skip()) order += std::to_string(b.recno()) + " ";
    out.push_back(order);
    b.go_to(at);
    const table::Table& e = run.ws.area(tables::BLOCO_E.area);
    const table::Table& pr = run.ws.area(tables::BLOCO_PR.area);
    const table::Table& g = run.ws.area(tables::BLOCO_G.area);
    out.push_back("balan " + std::to_string(at) + ", chart " + std::to_string(e.recno()) + " order " +
                  std::to_string(e.order()) + ", referential " + std::to_string(pr.recno()) + ", journal " +
                  std::to_string(g.recno()) + " order " + std::to_string(g.order()));
    return out;
}

// A chart with a cycle, a self-parent, a missing parent, a duplicate code,
// referential codes found and missed, and lines in two months.
void tangled_book(BalanRun& r) {
    r.account({.code = "1", .type = "S", .level = "1"});
    r.account({.code = "1.1", .parent = "1", .type = "S", .level = "2"});
    r.account({.code = "1.1.01", .parent = "1.1", .level = "3", .referential = "10101", .nature = "05"});
    r.account({.code = "1.1.02", .parent = "1.1", .level = "3", .referential = "19999"});
    r.account({.code = "1.1.02", .parent = "1", .level = "3", .referential = "10101"});
    r.account({.code = "2.1", .parent = "X", .level = "2", .referential = "201"});
    r.account({.code = "5", .parent = "6", .type = "S", .level = "1"});
    r.account({.code = "5.1", .parent = "5", .level = "2"});
    r.account({.code = "6", .parent = "5", .type = "S", .level = "1"});
    r.account({.code = "7", .parent = "7", .level = "1", .referential = "777"});
    r.referential({.code = "1.01.01", .description = "CAIXA", .parent = "1.01", .nature = "01"});
    r.referential({.code = "2.01", .description = "CAPITAL", .nature = "", .statement_item = "A1"});
    r.line({.date = dmy(31, 12, 2018), .debit = "1.1.01", .credit = "2.1", .amount = 100});
    r.line({.date = dmy(3, 1, 2019), .debit = "1.1.02", .credit = "5.1", .amount = 12.34});
    r.line({.date = dmy(4, 1, 2019), .debit = "7", .credit = "1.1.01", .amount = 0.1});
    r.line({.date = dmy(5, 2, 2019), .debit = "5.1", .credit = "7", .amount = 0.2});
    r.line({.date = dmy(6, 2, 2019), .debit = "6", .credit = "1.1.02", .amount = 3});
    r.checked();
}

// While a writer keeps the copied chart, every build gives the table a
// fresh copy gives, the first build and those after it alike, and a change
// of the chart or of the referential table is seen by the next build.
TEST(TrialBalance, TheCopiedChartGivesTheTableAFreshCopyGives) {
    BalanRun fresh, kept;
    tangled_book(fresh);
    tangled_book(kept);
    const RunScoped<BalanChart> copied(kept.run, &Run::balan_chart);
    // A build of the same stretch from the same tables takes the last
    // build's rows: the same table, the tables left where a build leaves
    // them and the same bar all the same.
    auto build = [](BalanRun& r, void (*builder)(sped::Run&)) {
        const std::size_t drawn = r.progress().size();
        builder(r.run);
        std::vector<std::string> seen = balan_snapshot(r.run);
        const std::vector<int> bar = r.progress();
        for (std::size_t i = drawn; i < bar.size(); ++i) seen.push_back("bar " + std::to_string(bar[i]));
        return seen;
    };
    auto both = [&](const char* step) {
        SCOPED_TRACE(step);
        for (void (*builder)(sped::Run&) : {G_FAZBAL78, B_FAZBAL78, G_FAZBAL78}) {
            for (BalanRun* r : {&fresh, &kept}) {
                r->run.ws.area(tables::BLOCO_G.area).go_to(1);
                r->run.ws.area(tables::BLOCO_PR.area).go_to(1);
            }
            EXPECT_EQ(build(kept, builder), build(fresh, builder));
        }
    };
    both("the first build");
    for (BalanRun* r : {&fresh, &kept}) r->period(dmy(1, 2, 2019), dmy(28, 2, 2019));
    both("a later month");
    for (BalanRun* r : {&fresh, &kept}) {
        r->account({.code = "1.1.03", .parent = "1.1", .level = "3", .referential = "201"});
        r->line({.date = dmy(7, 2, 2019), .debit = "1.1.03", .amount = 4});
        r->checked();
    }
    both("an account added");
    for (BalanRun* r : {&fresh, &kept}) {
        r->line({.date = dmy(8, 2, 2019), .debit = "1.1.01", .amount = 2.5, .history = "001"});
        r->checked();
    }
    both("a journal line added");
    for (BalanRun* r : {&fresh, &kept}) r->run.st.HPIMPLANTA.set("001**");
    both("other opening codes");
    for (BalanRun* r : {&fresh, &kept}) {
        r->referential({.code = "1.99.99", .description = "FOUND NOW", .nature = "09"});
        r->run.ws.area(tables::BLOCO_PR.area).go_to(1);
    }
    both("a referential row added");
    EXPECT_EQ(kept.balan_text("1.1.02", "prdescri"), "FOUND NOW");
    EXPECT_EQ(kept.balan_text("1.1.03", "contapai"), "1.1");
    for (BalanRun* r : {&fresh, &kept}) {
        r->run.ws.area(tables::BLOCO_E.area).set_order(0);
        r->run.ws.area(tables::BLOCO_E.area).go_top();
        r->run.ws.area(tables::BLOCO_PR.area).go_top();
    }
    both("the chart and the referential table moved");
    for (BalanRun* r : {&fresh, &kept}) {
        r->account({.code = "8", .level = "1"});
        r->checked();
        r->period(dmy(1, 1, 2017), dmy(31, 1, 2017));
        r->run.ws.area(tables::BLOCO_PR.area).go_to(2);
    }
    both("no account with amounts");
}

// The legs an ECD writer sums by account for its period give each build
// of the period the table, the positions and the bar the walk gives: lines
// before the period and opening entries into saldo, closing entries, lines
// after the period, one-sided lines and unknown accounts; and a sum too
// wide for its field fails as the walk fails.
TEST(TrialBalance, TheWritersLegsGiveTheTableTheWalkGives) {
    for (const double big : {100.0, 600000000000.00}) {
        SCOPED_TRACE(big == 100.0 ? "sums that fit" : "a sum too wide");
        BalanRun walk, legs;
        std::vector<std::vector<std::string>> seen[2];
        for (BalanRun* r : {&walk, &legs}) {
            r->opening_history("900");
            r->closing_history("901");
            r->account({.code = "1", .type = "S", .level = "1"});
            r->account({.code = "1.1", .parent = "1", .level = "2", .referential = "101"});
            r->account({.code = "1.2", .parent = "1", .level = "2"});
            r->account({.code = "2.1", .level = "1", .nature = "02"});
            r->referential({.code = "1.01", .description = "CAIXA", .nature = "01"});
            r->line({.date = dmy(15, 12, 2018), .debit = "1.1", .credit = "2.1", .amount = 40});
            r->line({.date = dmy(2, 1, 2019), .debit = "1.2", .credit = "2.1", .amount = 7.25, .history = "900"});
            r->line({.date = dmy(3, 3, 2019), .debit = "1.2", .credit = "1.1", .amount = big});
            r->line({.date = dmy(4, 3, 2019), .debit = "1.2", .amount = big});
            r->line({.date = dmy(5, 3, 2019), .credit = "1.1", .amount = 0.5});
            r->line({.date = dmy(6, 3, 2019), .debit = "9.9", .credit = "2.1", .amount = 3});
            r->line({.date = dmy(31, 12, 2019), .debit = "2.1", .credit = "1.1", .amount = 12, .history = "901"});
            r->line({.date = dmy(2, 1, 2020), .debit = "1.1", .credit = "2.1", .amount = 99});
            r->checked();
        }
        const RunScoped<PeriodLegs> period(legs.run, &Run::period_legs, legs.run);
        for (int k = 0; k < 2; ++k) {
            BalanRun& r = k == 0 ? walk : legs;
            for (int build = 0; build < 2; ++build) {
                const std::size_t drawn = r.progress().size();
                std::string failure;
                try {
                    G_FAZBAL78(r.run);
                } catch (const RuntimeFailure& e) {
                    failure = e.what();
                }
                std::vector<std::string> state = balan_snapshot(r.run);
                const std::vector<int> bar = r.progress();
                for (std::size_t i = drawn; i < bar.size(); ++i) state.push_back("bar " + std::to_string(bar[i]));
                state.push_back(failure);
                seen[k].push_back(state);
                // A line added: the next build sees it.
                r.line({.date = dmy(7, 3, 2019), .debit = "1.1", .credit = "2.1", .amount = 1.5});
                r.checked();
            }
        }
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(seen[0][0].back().empty(), big == 100.0);
    }
}

// Each build starts from nothing and reflects DAP1 and DAP2 of the call.
TEST(TrialBalance, EachBuildReplacesTheTable) {
    BalanRun r;
    r.account({.code = "1", .level = "1"});
    r.line({.date = dmy(10, 1, 2019), .debit = "1", .amount = 10});
    r.line({.date = dmy(10, 2, 2019), .debit = "1", .amount = 20});
    r.checked();
    G_FAZBAL78(r.run);
    EXPECT_EQ(r.balan(), (std::vector<BalanRow>{{"1", 0, 30, 0, "01"}}));
    r.period(dmy(1, 2, 2019), dmy(28, 2, 2019));
    G_FAZBAL78(r.run);
    EXPECT_EQ(r.balan(), (std::vector<BalanRow>{{"1", 10, 20, 0, "01"}}));
    r.period(dmy(1, 1, 2019), dmy(31, 1, 2019));
    B_FAZBAL78(r.run);
    EXPECT_EQ(r.balan(), (std::vector<BalanRow>{{"1", 0, 10, 0, "01"}}));
}

TEST(TrialBalance, EmptyJournal) {
    BalanRun r;
    r.account({.code = "1", .level = "1"});
    r.checked();
    G_FAZBAL78(r.run);
    EXPECT_EQ(r.balan(), (std::vector<BalanRow>{{"1", 0, 0, 0, "01"}}));
    EXPECT_EQ(r.progress(), (std::vector<int>{0}));
}

// ACERTAZERO over a BALAN of given rows: which rows it marks.
TEST(ZeroAccountPruning, MarksZeroBlocksByCodePrefix) {
    struct Row {
        std::string_view code;
        double saldo = 0, debito_b = 0, credito_b = 0;
        bool marked_before = false;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;  // in code order
        std::vector<bool> marked;
    };
    const Case cases[] = {
        {"a zero block is marked and the walk goes on after it",
         {{"1"}, {"1.1"}, {"1.1.01"}, {"2", 5}}, {true, true, true, false}},
        {"1.1 stays because 1.10 has amounts", {{"1.1"}, {"1.10", 0, 0, 5}}, {false, false}},
        {"a zero account beside one with amounts",
         {{"1"}, {"1.1"}, {"1.2", 0, 3}, {"1.3"}}, {false, true, false, true}},
        {"each amount counts", {{"4"}, {"4.1", 0, 0, -1}, {"5"}, {"5.1", -2}},
         {false, false, false, false}},
        {"rows marked before are scanned like the others",
         {{"1", 0, 0, 0, true}, {"1.1"}, {"1.1.1", 1}, {"1.2"}}, {true, false, false, true}},
        {"an empty code is a block of its own", {{""}, {"1", 2}, {"2"}}, {true, false, true}},
        {"a code beginning with a blank is a block of its own",
         {{" 1"}, {"1"}, {"1.1", 1}}, {true, false, false}},
        {"a last zero row", {{"1", 1}, {"9"}}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanRun r;
        table::Table& b = r.run.ws.create(tables::BALAN);
        const table::Field conta = b.field("conta"), saldo = b.field("saldo"),
                           debito = b.field("debito_b"), credito = b.field("credito_b");
        for (const Row& row : c.rows) {
            b.append();
            b.set(conta, row.code);
            b.set(saldo, row.saldo);
            b.set(debito, row.debito_b);
            b.set(credito, row.credito_b);
            if (row.marked_before) b.mark_deleted();
        }
        ACERTAZERO(r.run);
        EXPECT_TRUE(b.eof());
        std::vector<bool> marked;
        for (const BalanRow& row : r.balan()) marked.push_back(row.deleted);
        EXPECT_EQ(marked, c.marked);
    }
}

}  // namespace
}  // namespace sped::test::balan
