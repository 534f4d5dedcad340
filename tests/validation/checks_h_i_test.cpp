// The rules of the opening and closing history codes, and all checks in
// their run order.
#include <gtest/gtest.h>

#include "common/tables.h"
#include "validation/check_fixture.h"
#include "validation/checks.h"

namespace sped::test {
namespace {

const std::string kUnknown = "Historico Padrao Nao Cadastrado";

TEST(VerificaHI, CodesMustBeStandardHistoriesOpeningBeforeClosing) {
    CheckRun r;
    r.add('F', 1, {{"campo02", "001"}});
    r.add('F', 2, {{"campo02", "002"}});
    r.add('I', 5, {{"campo02", "009"}});
    r.add('I', 6, {{"campo02", "002"}});
    r.add('H', 3, {{"campo02", "00"}});
    r.add('H', 4, {{"campo02", "001"}});
    r.add('H', 7, {{"campo02", ""}});
    VERIFICA_H(r.run);
    VERIFICA_I(r.run);
    EXPECT_EQ(r.entries(), (std::vector<Entry>{{"026", 3, kUnknown}, {"026", 7, kUnknown},
                                               {"026", 5, kUnknown}}));
    EXPECT_EQ(r.statuses(), (std::vector<std::string>{"Verificando Bloco H", "Verificando Bloco I"}));
    EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_I.area);
}

TEST(VerificaHI, BlankCodeIsFoundOnlyWhenBlockFHasABlankCode) {
    CheckRun r;
    r.add('F', 1, {{"campo02", ""}});
    r.add('H', 2, {{"campo02", ""}});
    r.add('I', 3, {{"campo02", "      "}});
    VERIFICA_F(r.run);
    VERIFICA_H(r.run);
    VERIFICA_I(r.run);
    EXPECT_EQ(r.entries(), (std::vector<Entry>{{"019", 1, "Informe Codigo do Historio Padrao"}}));
}

void run_all_checks(Run& run) {
    // The nine checks in their run order, A through I.
    for (auto check : {VERIFICA_A, VERIFICA_B, VERIFICA_C, VERIFICA_D, VERIFICA_E, VERIFICA_F,
                       VERIFICA_G, VERIFICA_H, VERIFICA_I})
        check(run);
}

// An export that breaks no rule, as the parser would have stored it.
void valid_export(CheckRun& r) {
    // Fields as the parser stores them, with values that pass every check of blocks A to D.
    r.add('A', 1, {{"campo02", "EMPRESA"}, {"campo11", ymd(2010, 3, 15)}});
    r.add('B', 2, {{"campo02", "JOAO"}, {"campo03", "12345678909"}, {"campo04", "203"}});
    r.add('C', 3, {{"campo02", "MARIA"}, {"campo03", "98765432100"}, {"campo04", "900"},
                   {"campo05", "SP123456"}, {"campo06", "m@x.br"}, {"campo07", "1133334444"},
                   {"campo08", "SP"}, {"campo09", "SP/2010/001"}, {"campo10", "01012010"}});
    r.add('D', 4, {{"campo02", ymd(2019, 1, 1)}, {"campo03", ymd(2019, 12, 31)},
                   {"campo04", "G"}, {"campo07", "A"}});
    r.add('E', 5, {{"campo02", "1"}, {"campo04", "S"}, {"campo06", "1"}, {"campo08", "01"}});
    r.add('E', 6, {{"campo02", "1.01"}, {"campo04", "A"}, {"campo05", "1"}, {"campo06", "2"},
                   {"campo08", "01"}});
    r.add('E', 7, {{"campo02", "1.02"}, {"campo04", "A"}, {"campo05", "1"}, {"campo06", "2"},
                   {"campo08", "01"}});
    r.add('F', 8, {{"campo02", "001"}});
    for (double at : {9.0, 10.0})
        r.add('G', at, {{"campo02", at}, {"campo03", ymd(2019, 1, 2)}, {"data", ymd(2019, 1, 2)},
                        {at == 9 ? "campo04" : "campo05", at == 9 ? "1.01" : "1.02"},
                        {"campo06", "001"}, {"campo07", 150.25}});
    r.add('H', 11, {{"campo02", "001"}});
    r.add('I', 12, {{"campo02", "001"}});
}

TEST(AllChecks, AValidExportGetsNoEntryInEitherKindOfRun) {
    // Both an "S" and an "F" run, so block E's nature rule is exercised too.
    for (const char* vtrata : {"S", "F"}) {
        SCOPED_TRACE(vtrata);
        CheckRun r(vtrata);
        valid_export(r);
        run_all_checks(r.run);
        EXPECT_TRUE(r.entries().empty());
        EXPECT_FALSE(r.run.st.VTEMERRO);
        EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_I.area);
        // The journal count is 2, the number of its lines.
        EXPECT_EQ(r.run.st.MAXREG_G.get("MAXREG_G"), 2);
        EXPECT_EQ(r.statuses(),
                  (std::vector<std::string>{"Verificando Bloco A", "Verificando Bloco B",
                                            "Verificando Bloco C", "Verificando Bloco D",
                                            "Verificando Bloco E", "Verificando Bloco F",
                                            "Verificando Bloco G", "Verificando Bloco H",
                                            "Verificando Bloco I"}));
    }
}

TEST(AllChecks, EveryBrokenRuleReachesTheErrorTableInCodeOrder) {
    CheckRun r;
    valid_export(r);
    // Only the first company record is checked, so this empty one raises nothing.
    r.add('A', 13, {});                          // a second company record is never tested
    r.add('E', 14, {{"campo02", "2"}, {"campo04", "A"}, {"campo05", "7"}, {"campo06", "2"}});
    r.add('H', 15, {{"campo02", "005"}});
    run_all_checks(r.run);
    // Entries are in code order across checks, so H's 026 precedes E's 031 although E runs first.
    EXPECT_EQ(r.entries(), (std::vector<Entry>{{"026", 15, kUnknown},
                                               {"031", 14, "Conta Pai nao Cadastrada"}}));
    // VTEMERRO follows whether any entry was written: it is false for the valid export and true
    // here.
    EXPECT_TRUE(r.run.st.VTEMERRO);
}

}  // namespace
}  // namespace sped::test
