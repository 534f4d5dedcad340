// The rules of the chart of accounts and of the standard histories.
#include <gtest/gtest.h>

#include "common/tables.h"
#include "validation/check_fixture.h"
#include "validation/checks.h"

namespace sped::test {
namespace {

// Text the chart check writes under code 031 when a row's parent, field campo05, matches no
// account code in the chart.
const std::string kParentUnknown = "Conta Pai nao Cadastrada";
// Text under code 018 when a row above level 1 leaves its parent empty.
const std::string kParentMissing = "Informe Codigo da Conta de Nivel Imediatamente Superior";
// Text, also under code 018, when a level 1 row names a parent anyway.
const std::string kParentUndue =
    "Codigo da Conta de Nivel Imediatamente Superior informada indevidamente";

// A well-formed account row.
void account(CheckRun& r, double line, std::string_view code, std::string_view type,
             std::string_view parent, std::string_view level, std::string_view nature = "01") {
    // Fields as the chart check reads them: campo02 the account code, campo04 the type, campo05
    // the parent, campo06 the level and campo08 the nature, which defaults to "01", a value the
    // nature cases accept.
    r.add('E', line, {{"campo02", code}, {"campo04", type}, {"campo05", parent},
                      {"campo06", level}, {"campo08", nature}});
}

// The parent lookup compares whole codes. Trailing blanks are dropped, but a leading blank or
// another letter case does not match. A code that starts with a chart code does not match, and
// neither does the start of one.
TEST(VerificaE, ParentLookupTakesTheWholePaddedCode) {
    struct Case {
        const char* name;
        const char* parent;
        bool found;
    };
    const Case cases[] = {
        {"exact code", "1", true},
        {"trailing blanks", "1   ", true},
        {"leading blank", " 1", false},
        {"other case", "a", false},
        {"longer code that begins with a chart code", "11", false},
        {"prefix of a chart code", "1.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun r;
        // The only level 1 account, so with the row itself the chart holds just "1" and "1.1.01".
        account(r, 1, "1", "S", "", "1");
        account(r, 2, "1.1.01", "A", c.parent, "2");
        VERIFICA_E(r.run);
        std::vector<Entry> expected;
        // A missed parent gives exactly one entry, 031 on the second row, because its type, level
        // and parent presence all pass.
        if (!c.found) expected.push_back({"031", 2, kParentUnknown});
        EXPECT_EQ(r.entries(), expected);
    }
}

// The parent is sought among all chart rows, the row itself included, so "1.5" naming itself
// raises no 031.
TEST(VerificaE, AccountThatNamesItselfAsParentIsFound) {
    CheckRun r;
    account(r, 1, "1", "S", "", "1");
    account(r, 2, "1.5", "A", "1.5", "2");
    VERIFICA_E(r.run);
    EXPECT_TRUE(r.entries().empty());
}

TEST(VerificaE, RulesOfOneAccountRow) {
    struct Case {
        const char* name;
        const char* code;
        const char* type;
        const char* parent;
        const char* level;
        std::vector<Entry> expected;
    };
    // An empty level fails 016 and, not being level 1, still needs a parent, so it also fails 018.
    // A level 1 row naming the unknown "9" gets 018 and then 031, in code order.
    const Case cases[] = {
        {"valid level 1", "1", "S", "", "1", {}},
        {"empty code", "", "A", "1", "2", {{"014", 5, "Codigo da Conta nao informado"}}},
        {"type x", "2", "x", "1", "2", {{"015", 5, "Indicador do tipo de conta"}}},
        {"type empty", "2", "", "1", "2", {{"015", 5, "Indicador do tipo de conta"}}},
        {"level 0", "2", "A", "1", "0", {{"016", 5, "Nivel da Conta Invalido"}}},
        {"empty level without parent",
         "2", "A", "", "", {{"016", 5, "Nivel da Conta Invalido"}, {"018", 5, kParentMissing}}},
        {"level 2 without parent", "2", "A", "", "2", {{"018", 5, kParentMissing}}},
        {"level 1 naming an unknown parent",
         "2", "A", "9", "1", {{"018", 5, kParentUndue}, {"031", 5, kParentUnknown}}},
        {"level 1 naming a known parent", "2", "A", "1", "1", {{"018", 5, kParentUndue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun r;
        account(r, 1, "1", "S", "", "1");
        // The base row is already the valid level 1 account, so that case adds no second "1".
        if (std::string_view(c.code) != "1") account(r, 5, c.code, c.type, c.parent, c.level);
        VERIFICA_E(r.run);
        EXPECT_EQ(r.entries(), c.expected);
    }
}

TEST(VerificaE, NatureIsTestedOnlyInFcontRuns) {
    const std::string kNature = "Informe o Codigo da Natureza do Plano de Contas";
    struct Case {
        const char* vtrata;
        const char* nature;
        bool fails;
    };
    // Only an "F" run tests campo08. There "01", "09" and "1*" pass, while "1", "10", an empty
    // value and "06" each give 042. In an "S" run even an empty nature passes.
    const Case cases[] = {{"F", "01", false}, {"F", "09", false}, {"F", "1*", false},
                          {"F", "1", true},   {"F", "10", true},  {"F", "", true},
                          {"F", "06", true},  {"S", "1", false},  {"S", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vtrata) + " '" + c.nature + "'");
        CheckRun r(c.vtrata);
        account(r, 3, "1", "S", "", "1", c.nature);
        VERIFICA_E(r.run);
        std::vector<Entry> expected;
        if (c.fails) expected.push_back({"042", 3, kNature});
        EXPECT_EQ(r.entries(), expected);
    }
}

// Entries come grouped by code and, within a code, in account-code order, so rows 12, 11, 10 come
// out as accounts "1", "2", "3".
TEST(VerificaE, EntriesFollowAccountCodeOrderAndProgressCountsRows) {
    CheckRun r;
    // Exported in descending order; every row breaks the type rule and names
    // a parent that is not in the chart.
    account(r, 10, "3", "x", "9", "2");
    account(r, 11, "2", "x", "9", "2");
    account(r, 12, "1", "x", "9", "2");
    VERIFICA_E(r.run);
    const std::string type = "Indicador do tipo de conta";
    EXPECT_EQ(r.entries(), (std::vector<Entry>{{"015", 12, type},
                                               {"015", 11, type},
                                               {"015", 10, type},
                                               {"031", 12, kParentUnknown},
                                               {"031", 11, kParentUnknown},
                                               {"031", 10, kParentUnknown}}));
    // The bar starts at 0 and moves once per row as a truncated percentage: 1 of 3 rows gives 33,
    // and 2 of 3 gives 66.
    EXPECT_EQ(r.progress(), (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(r.statuses(), std::vector<std::string>{"Verificando Bloco E"});
    // The chart stays in account-code order, its area selected.
    EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_E.area);
    EXPECT_EQ(r.run.ws.current().order(), 1);
}

TEST(VerificaF, EmptyHistoryCodeInHistoryCodeOrder) {
    CheckRun r;
    r.add('F', 4, {{"campo02", "002"}});
    r.add('F', 5, {{"campo02", ""}});
    r.add('F', 6, {{"campo02", "001"}});
    r.add('F', 7, {{"campo02", "  "}});
    VERIFICA_F(r.run);
    const std::string text = "Informe Codigo do Historio Padrao";
    EXPECT_EQ(r.entries(), (std::vector<Entry>{{"019", 5, text}, {"019", 7, text}}));
    EXPECT_EQ(r.progress(), (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_F.area);
}

TEST(VerificaF, EmptyBlockLeavesTheBarAtZero) {
    CheckRun r;
    VERIFICA_F(r.run);
    EXPECT_TRUE(r.entries().empty());
    // With no row the bar keeps only its starting 0 and never reaches 100.
    EXPECT_EQ(r.progress(), std::vector<int>{0});
}

}  // namespace
}  // namespace sped::test
