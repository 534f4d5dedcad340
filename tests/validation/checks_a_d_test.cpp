// The rules of the company, signatory, accountant and book records.
#include <gtest/gtest.h>

#include "common/tables.h"
#include "validation/check_fixture.h"
#include "validation/checks.h"

namespace sped::test {
namespace {

// This is the only text of entry 031, shared by every case below.
const std::string kArchiving = "Falta Data de Arquivamento dos Atos Constitutivos";

TEST(VerificaA, TestsOnlyTheFirstCompanyRecordOfAnEcdRun) {
    struct Case {
        const char* name;
        const char* vtrata;
        // Each date becomes one A record with campo11 set to it, and the loop numbers the records
        // from 1 by pre-incrementing.
        std::vector<Date> archiving;  // one A record per element, lines 1, 2, ...
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"ecd without block A: line 0", "S", {}, {{"031", 0, kArchiving}}},
        {"ecd with an empty date", "S", {Date()}, {{"031", 1, kArchiving}}},
        {"ecd with a date", "S", {ymd(2010, 3, 15)}, {}},
        {"second record never tested", "S", {ymd(2010, 3, 15), Date()}, {}},
        {"first record tested", "S", {Date(), ymd(2010, 3, 15)}, {{"031", 1, kArchiving}}},
        {"fcont never tested", "F", {Date()}, {}},
        {"fcont without block A", "F", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun r(c.vtrata);
        double line = 0;
        for (Date d : c.archiving) r.add('A', ++line, {{"campo11", d}});
        VERIFICA_A(r.run);
        EXPECT_EQ(r.entries(), c.expected);
        // In every case the check leaves area BLOCO_A selected, draws the bar once at 0 and shows
        // a single status.
        EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_A.area);
        EXPECT_EQ(r.progress(), std::vector<int>{0});
        EXPECT_EQ(r.statuses(), std::vector<std::string>{"Verificando Bloco A"});
    }
}

TEST(VerificaB, QualificationCodeMustBeARunOfTheList) {
    const std::string kQualification = "Codigo de qualificacao do assinante nao informado";
    struct Case {
        const char* code;
        bool passes;
    };
    // Going by these cases, a stored code of three bytes passes unless it is "000". "2033" and
    // "203 " are cut to "203" by the field width, while "20" and the empty code fail.
    const Case cases[] = {{"203", true},  {"999", true}, {"001", true}, {"01*", true},
                          {"*20", true},  {"20", false}, {"", false},   {"2033", true},
                          {"000", false}, {"203 ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CheckRun r;
        // The table cuts the field to its three bytes, as the parser does.
        r.add('B', 7, {{"campo03", "12345678909"}, {"campo04", c.code}});
        VERIFICA_B(r.run);
        std::vector<Entry> expected;
        if (!c.passes) expected.push_back({"007", 7, kQualification});
        EXPECT_EQ(r.entries(), expected);
    }
}

TEST(VerificaB, EveryRowIsTestedInOrderWithBothRules) {
    CheckRun r;
    r.add('B', 2, {{"campo03", ""}, {"campo04", "203"}});
    r.add('B', 3, {{"campo03", "  "}, {"campo04", "20"}});
    r.add('B', 4, {{"campo03", "1"}, {"campo04", "900"}});
    VERIFICA_B(r.run);
    const std::string cnpj = "CNPJ/CPF do Signatario n\xE3o informado";
    EXPECT_EQ(r.entries(), (std::vector<Entry>{
                               {"006", 2, cnpj},
                               {"006", 3, cnpj},
                               {"007", 3, "Codigo de qualificacao do assinante nao informado"},
                           }));
    // Bar at 0 before the walk and 100 from the end of the first row on.
    EXPECT_EQ(r.progress(), (std::vector<int>{0, 100}));
    // Left at the end of table of its own area.
    EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_B.area);
    EXPECT_TRUE(r.run.ws.current().eof());
}

TEST(VerificaC, BlankAccountantGivesEightEntriesOnItsLine) {
    CheckRun r;
    r.add('C', 3, {{"campo02", "MARIA"}});
    VERIFICA_C(r.run);
    EXPECT_EQ(r.entries(), (std::vector<Entry>{
                               {"008", 3, "CPF do Contador nao informado"},
                               {"009", 3, "Codigo de qualificacao do contador nao informado"},
                               {"010", 3, "Inscricao no Conselho nao informada."},
                               {"050", 3, "Email do Contador nao Informado."},
                               {"051", 3, "Telefone do Contador nao Informado."},
                               {"052", 3, "UF do Contador nao Informado."},
                               {"053", 3, "NO Sequencial CRC do Contador nao Informado."},
                               {"054", 3, "Data Habilitacao do Contador nao Informado."},
                           }));
}

TEST(VerificaC, QualificationMustBeExactly900) {
    struct Case {
        const char* code;
        bool passes;
    };
    // Unlike block B, only the exact text 900 passes: two bytes, 901, empty and a leading space
    // all fail.
    for (const Case& c : {Case{"900", true}, Case{"90", false}, Case{"901", false},
                          Case{"", false}, Case{" 90", false}}) {
        SCOPED_TRACE(c.code);
        CheckRun r;
        // Every other accountant field is filled, so 009 is the only entry that can appear.
        r.add('C', 3, {{"campo03", "98765432100"}, {"campo04", c.code}, {"campo05", "SP1"},
                       {"campo06", "a@b"}, {"campo07", "11"}, {"campo08", "SP"},
                       {"campo09", "1"}, {"campo10", "01012010"}});
        VERIFICA_C(r.run);
        std::vector<Entry> expected;
        if (!c.passes) expected.push_back({"009", 3, "Codigo de qualificacao do contador nao informado"});
        EXPECT_EQ(r.entries(), expected);
    }
}

TEST(VerificaD, PeriodDatesAgainstEachOtherAndTheLastAdmittedEnd) {
    const Entry start{"012", 4, "Data inicial invalida"};
    const Entry end{"012", 4, "Data Final invalida"};
    struct Case {
        const char* name;
        Date from, to;
        std::vector<Entry> expected;
    };
    // A start after the end, or an empty start, gives the start entry, and an end after 2020-06-30
    // gives the end entry. An empty end, alone or with an empty start, gives only the start entry.
    const Case cases[] = {
        {"ordinary year", ymd(2019, 1, 1), ymd(2019, 12, 31), {}},
        {"start after end", ymd(2019, 2, 1), ymd(2019, 1, 31), {start}},
        {"both on the bound", ymd(2020, 6, 30), ymd(2020, 6, 30), {}},
        {"end after the bound", ymd(2020, 1, 1), ymd(2020, 7, 1), {end}},
        {"empty start, late end", Date(), ymd(2020, 7, 1), {start, end}},
        {"empty end", ymd(2019, 1, 1), Date(), {start}},
        {"both empty", Date(), Date(), {start}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun r;
        r.add('D', 4, {{"campo02", c.from}, {"campo03", c.to}, {"campo04", "G"}});
        VERIFICA_D(r.run);
        EXPECT_EQ(r.entries(), c.expected);
        // DAP1 and DAP2 take the row's dates as given, including empty or failing ones.
        EXPECT_EQ(r.run.st.DAP1.get("DAP1"), c.from);
        EXPECT_EQ(r.run.st.DAP2.get("DAP2"), c.to);
    }
}

TEST(VerificaD, DeclaresTheWholeRunValuesAndKeepsTheLastPeriod) {
    CheckRun r;
    // Both periods are valid, and the later row's dates are the ones left in DAP1 and DAP2.
    r.add('D', 4, {{"campo02", ymd(2018, 1, 1)}, {"campo03", ymd(2018, 12, 31)}, {"campo04", "G"}});
    r.add('D', 5, {{"campo02", ymd(2019, 1, 1)}, {"campo03", ymd(2019, 6, 30)}, {"campo04", "G"}});
    VERIFICA_D(r.run);
    EXPECT_TRUE(r.entries().empty());
    EXPECT_EQ(r.run.st.DAP1.get("DAP1"), ymd(2019, 1, 1));
    EXPECT_EQ(r.run.st.DAP2.get("DAP2"), ymd(2019, 6, 30));
    for (bool declared : {r.run.st.MAXREG_G.declared(), r.run.st.HPIMPLANTA.declared(),
                          r.run.st.HPENCERRA.declared()})
        EXPECT_TRUE(declared);
    EXPECT_FALSE(r.run.st.MAXREG_G.is_set());
    EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_D.area);
    EXPECT_EQ(r.statuses(), std::vector<std::string>{"Verificando Bloco D"});
}

TEST(VerificaD, WithoutBookRecordsThePeriodStaysUnset) {
    CheckRun r;
    // With no D rows, DAP1 is still declared but holds no value, and the bar is drawn once at 0.
    VERIFICA_D(r.run);
    EXPECT_TRUE(r.entries().empty());
    EXPECT_TRUE(r.run.st.DAP1.declared());
    EXPECT_FALSE(r.run.st.DAP1.is_set());
    EXPECT_EQ(r.progress(), std::vector<int>{0});
}

TEST(VerificaD, BookTypeInEcdRunsAndAssessmentTypeInFcontRuns) {
    const Entry book{"011", 0, "Identificador da forma de escrituracao contabil"};
    const Entry assessment{"041", 0, "Deve ser informado T ou A, na Apura\x87\x84o"};
    struct Case {
        const char* vtrata;
        const char* book_type;
        const char* assessment;
        bool book_fails;
        bool assessment_fails;
    };
    // In ECD runs the book type must be G, B or T in upper case, and the assessment is ignored. In
    // FCONT runs the book type is ignored, and the assessment must be T or A in upper case.
    const Case cases[] = {
        {"S", "G", "", false, false}, {"S", "B", "x", false, false}, {"S", "T", "", false, false},
        {"S", "X", "", true, false},  {"S", "g", "", true, false},   {"S", "", "", true, false},
        {"F", "", "T", false, false}, {"F", "X", "A", false, false}, {"F", "", "t", false, true},
        {"F", "", "", false, true},   {"F", "", "Q", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vtrata) + " book '" + c.book_type + "' assessment '" +
                     c.assessment + "'");
        CheckRun r(c.vtrata);
        r.add('D', 0, {{"campo02", ymd(2019, 1, 1)}, {"campo03", ymd(2019, 12, 31)},
                       {"campo04", c.book_type}, {"campo07", c.assessment}});
        VERIFICA_D(r.run);
        std::vector<Entry> expected;
        if (c.book_fails) expected.push_back(book);
        if (c.assessment_fails) expected.push_back(assessment);
        EXPECT_EQ(r.entries(), expected);
    }
}

TEST(VerificaD, BookTypeIsTestedOnEveryBookRecord) {
    CheckRun r;
    r.add('D', 4, {{"campo02", ymd(2019, 1, 1)}, {"campo03", ymd(2019, 12, 31)}, {"campo04", "X"}});
    r.add('D', 9, {{"campo02", ymd(2019, 1, 1)}, {"campo03", ymd(2019, 12, 31)}, {"campo04", "G"}});
    VERIFICA_D(r.run);
    EXPECT_EQ(r.entries(),
              (std::vector<Entry>{{"011", 4, "Identificador da forma de escrituracao contabil"}}));
}

TEST(RuleTexts, TheTwoTextsWithCodePageBytesKeepThemAsSingleBytes) {
    CheckRun r("F");
    // In this FCONT run, the B row leaves campo03 empty and gives the 006 text, and the D row
    // leaves campo07 empty and gives the 041 text. Its empty book type is not tested.
    r.add('B', 1, {{"campo04", "203"}});
    r.add('D', 2, {{"campo02", ymd(2019, 1, 1)}, {"campo03", ymd(2019, 12, 31)}});
    VERIFICA_B(r.run);
    VERIFICA_D(r.run);
    const auto entries = r.entries();
    ASSERT_EQ(entries.size(), 2u);
    // At 36 bytes, the byte after "n" at offset 23 stays one byte rather than becoming a
    // multi-byte sequence.
    EXPECT_EQ(entries[0].text.size(), 36u);
    EXPECT_EQ(entries[0].text.substr(23, 4), "n\xE3o ");
    EXPECT_EQ(entries[1].text.size(), 38u);
    // At 38 bytes, the text ends with the two code-page bytes and "o", each one byte.
    EXPECT_EQ(entries[1].text.substr(35), "\x87\x84o");
}

}  // namespace
}  // namespace sped::test
