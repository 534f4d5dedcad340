// The records the ECD writer composes itself, over tables set up as the
// run order and the trial-balance builder leave them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tables.h"
#include "ecd/block_j.h"
#include "ecd/chart_records.h"
#include "ecd/head_records.h"
#include "ecd/line_count_fixup.h"
#include "ecd/writer_fixture.h"
#include "records/block9.h"
#include "records/line_append.h"

namespace sped {
namespace {

using test::ymd;
using Lines = std::vector<std::string>;

// Passed to block9_trailer. The 9900 lines of the next test follow this order, list only ids
// present, and end with 9900, 9990 and 9999.
constexpr std::string_view kBookGIds[] = {
    "0000", "0001", "0007", "0990", "I001", "I010", "I030", "I050", "I051",
    "I052", "I075", "I150", "I155", "I200", "I250", "I350", "I355", "I990",
    "J001", "J005", "J100", "J150", "J900", "J930", "J990", "9001"};

// With blank situation, purpose and NIRE, the three flags are 0|0|0. Values 1, 2 and a NIRE give
// 1|1|2. The name is trimmed and upper-cased, while the CNPJ keeps a trailing space and "S" is
// padded to "S ".
TEST(EcdHead, BlockZeroKeepsStoredWidthsAndDefaultsBlankCodes) {
    struct Case {
        std::string_view situation, purpose, nire, expected;
    } cases[] = {
        {"", "", "", "|0000|LECD|01012019|31122019|EMPRESA LTDA|1234567800019 |S |123||||0|0|0||0|0||N|N|0|0|1|"},
        {"1", "2", "35212345678",
         "|0000|LECD|01012019|31122019|EMPRESA LTDA|1234567800019 |S |123||||1|1|2||0|0||N|N|0|0|1|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test::WriterRun w(ymd(2019, 1, 1), ymd(2019, 12, 31));
        w.add('A', {{"campo02", "  empresa ltda "}, {"campo03", "1234567800019"}, {"campo05", "S"},
                    {"campo06", "  123"}, {"campo09", c.nire}});
        w.add('D', {{"campo05", " 7"}, {"campo06", "diario geral"}, {"campo08", c.situation},
                    {"campo09", c.purpose}});
        // Before any line count is known, the opening term stops after the book number (trimmed to
        // 7) and the upper-cased description.
        block0_records(w.run);
        block_i_head(w.run, 'B');
        EXPECT_EQ(w.lines(), (Lines{std::string(c.expected), "|0001|0|", "|0007|S ||", "|0990|4|",
                                    "|I001|0|", "|I010|B|8.00|", "|I030|TERMO DE ABERTURA|7|DIARIO GERAL|"}));
    }
}

TEST(EcdHead, TermsCarryTheLineCountOfTheWholeFileAfterBlockNine) {
    test::WriterRun w(ymd(2019, 1, 1), ymd(2019, 12, 31));
    w.add('A', {{"campo02", "empresa ltda"}, {"campo03", "1234567800019"}, {"campo04", " SAO PAULO "},
                {"campo05", "SP"}, {"campo09", "35212345678"}, {"campo11", ymd(2010, 3, 15)}});
    w.add('D', {{"campo05", "7"}, {"campo06", "diario geral"}, {"campo11", ymd(2019, 12, 31)}});
    block0_records(w.run);
    block_i_head(w.run, 'G');
    block_end_line(w.run, 'I', 12);
    block_j_head(w.run);
    ANEXA78(w.run, closing_term(w.run, 0));
    block_end_line(w.run, 'J', 5);
    const long total = block9_trailer(w.run, kBookGIds);
    // Writes the total of 31 into I030, after the book description, and into J900, after the
    // company name. The I030 also gets the company fields.
    line_count_fixup(w.run, total);

    EXPECT_EQ(total, 31);
    const Lines expected = {
        "|0000|LECD|01012019|31122019|EMPRESA LTDA|1234567800019 |SP|||||0|1|0||0|0||N|N|0|0|1|",
        "|0001|0|", "|0007|SP||", "|0990|4|", "|I001|0|", "|I010|G|8.00|",
        "|I030|TERMO DE ABERTURA|7|DIARIO GERAL|31|EMPRESA LTDA|35212345678|1234567800019|15032010||"
        "SAO PAULO|31122019|",
        "|I990|4|", "|J001|0|", "|J005|01012019|31122019|1||",
        "|J900|TERMO DE ENCERRAMENTO|7|DIARIO GERAL|EMPRESA LTDA|31|01012019|31122019|",
        "|J990|4|", "|9001|0|",
        "|9900|0000|1|", "|9900|0001|1|", "|9900|0007|1|", "|9900|0990|1|", "|9900|I001|1|",
        "|9900|I010|1|", "|9900|I030|1|", "|9900|I990|1|", "|9900|J001|1|", "|9900|J005|1|",
        "|9900|J900|1|", "|9900|J990|1|", "|9900|9001|1|",
        "|9900|9900|16|", "|9900|9990|1|", "|9900|9999|1|", "|9990|19|", "|9999|31|"};
    EXPECT_EQ(w.lines(), expected);
}

// The mask starts with one 9 per character of the first code. For each of the next two codes it
// adds '.' plus one 9 per character gained. VTCONTA is the third code's length, or 0 without one.
// For example, 10, 2, 3 gives "99", then "." twice with no 9s, and a length of 1.
TEST(EcdChart, AccountMaskFromTheFirstThreeCodes) {
    struct Case {
        std::vector<std::string_view> codes;
        std::string_view mask;
        long length;
    } cases[] = {
        {{"1", "11", "1101", "110101"}, "9.9.99", 4},
        {{"1", "11", "12"}, "9.9.", 2},
        {{"1", "11"}, "9.9.", 0},
        {{"1", "1.1", "1.1.01"}, "9.99.999", 6},
        {{"10", "2", "3"}, "99..", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask));
        test::WriterRun w(ymd(2019, 1, 1), ymd(2019, 12, 31));
        w.balan({});
        table::Table& balan = w.run.ws.area(8);
        for (std::string_view code : c.codes) {
            balan.append();
            balan.set(balan.field("conta"), code);
        }
        EcdWriterState state;
        account_mask(w.run, state);
        EXPECT_EQ(state.VMASCRED, c.mask);
        EXPECT_EQ(state.VTCONTA, c.length);
    }
}

// A chart in code order with the mask 9.9.99 (codes 1, 11, 1101 first).
void chart(test::WriterRun& w) {
    // Only accounts 1101, 21, 301 and 302 are analytic. The level-4 account 1101010 is longer than
    // the mask's 4 digits.
    w.balan({
        {{"conta", "1"}, {"desc", "ATIVO"}, {"nivel", "1"}, {"tipo", "S"}, {"prnatu", "01"}},
        {{"conta", "11"}, {"desc", "CIRCULANTE"}, {"contapai", "1"}, {"nivel", "2"}, {"tipo", "S"},
         {"prconta", "1.01"}, {"prnatu", "01"}},
        {{"conta", "1101"}, {"desc", " CAIXA "}, {"contapai", "11"}, {"nivel", "3"}, {"tipo", "A"},
         {"prconta", "1.01.01"}, {"prnatu", "01"}, {"prinicio", "01012014"}, {"fdemos", "A1"}},
        {{"conta", "1101010"}, {"desc", " X"}, {"contapai", "1101"}, {"nivel", "4"}, {"tipo", "A"},
         {"prconta", "1.01"}, {"prnatu", "01"}},
        {{"conta", "21"}, {"desc", "FORNECEDORES"}, {"nivel", "2"}, {"tipo", "A"}, {"prnatu", "02"}},
        {{"conta", "3"}, {"desc", "RECEITA"}, {"nivel", "1"}, {"tipo", "S"}, {"prnatu", "04"}},
        {{"conta", "301"}, {"desc", "VENDAS"}, {"contapai", "3"}, {"nivel", "2"}, {"tipo", "A"},
         {"prconta", "1.011"}, {"prnatu", "04"}, {"fdemos", "B1"}},
        {{"conta", "302"}, {"desc", "OUTRAS"}, {"contapai", "3"}, {"nivel", "2"}, {"tipo", "A"},
         {"prnatu", "04"}},
    });
}

// I050 uses the start date 01012019 unless `prinicio` gives one. Only analytic rows get an I052.
// Account 1101010 gets no I050, but its I051 1.01 follows the row of 1101.
TEST(EcdChart, ChartRecordsPerAccountAndTheBWritersUnseenReferentialCodes) {
    const std::vector<std::string> g_lines = {
        "|I050|01012019|01|S|1|1||ATIVO|",
        "|I050|01012019|01|S|2|11|1|CIRCULANTE|", "|I051||1.01|",
        "|I050|01012014|01|A|3|1101|11|CAIXA|", "|I051||1.01.01|", "|I052||1.1.01|",
        "|I051||1.01|",
        "|I050|01012019|02|A|2|21||FORNECEDORES|", "|I052||2.1.  |",
        "|I050|01012019|04|S|1|3||RECEITA|",
        "|I050|01012019|04|A|2|301|3|VENDAS|", "|I051||1.011|", "|I052||A.B.1|",
        "|I050|01012019|04|A|2|302|3|OUTRAS|", "|I052||3.0.2 |"};
    // 1.01 again equals a written code, 1.011 spans the join of 1.01 and 1.01.01.
    std::vector<std::string> b_lines = g_lines;
    b_lines.erase(b_lines.begin() + 6);
    b_lines.erase(b_lines.begin() + 10);
    const struct Case {
        ReferentialLines referential;
        const std::vector<std::string>& expected;
        std::string_view written;
    } cases[] = {{ReferentialLines::EveryRow, g_lines, ""},
                 {ReferentialLines::UnseenCodeOnly, b_lines, "1.011.01.01"}};
    for (const Case& c : cases) {
        test::WriterRun w(ymd(2019, 1, 1), ymd(2019, 12, 31));
        chart(w);
        EcdWriterState state;
        account_mask(w.run, state);
        ASSERT_EQ(state.VMASCRED, "9.9.99");
        chart_records(w.run, state, c.referential);
        EXPECT_EQ(w.lines(), c.expected);
        EXPECT_EQ(state.VTEXTOPR.text(), c.written);
    }
}

TEST(EcdChart, HistoryTableInCodeOrder) {
    test::WriterRun w(ymd(2019, 1, 1), ymd(2019, 12, 31));
    // Rows are added out of code order. The output lists 001 before ABC, with its text trimmed.
    w.add('F', {{"campo02", "ABC"}, {"campo03", " TEXTO ABC "}});
    w.add('F', {{"campo02", "001"}, {"campo03", "VENDA A VISTA"}});
    history_records(w.run);
    EXPECT_EQ(w.lines(), (Lines{"|I075|001|VENDA A VISTA|", "|I075|ABC|TEXTO ABC|"}));
}

TEST(EcdBlockJ, BalanceSheetRowsOfEachWriter) {
    const Lines both = {
        "|J100|1|T|1||A|ATIVO|100,00|D|150,00|D||",
        "|J100|1.1|T|2|1|A|CIRCULANTE|100,00|D|150,00|D||",
        "|J100|1.1.01|D|3|1.1|A|CAIXA|100,00|D|150,00|D||",
    };
    const std::string zero_final = "|J100|1.1.02|D|3|1.1|A|BANCOS|30,00|D|0,00|D||";
    const std::string liability = "|J100|2|T|1||P|PASSIVO|100,00|C|150,00|C||";
    Lines g = both, b = both;
    g.push_back(zero_final);
    g.push_back(liability);
    b.push_back(liability);
    const struct Case {
        BalanceSheetRows rows;
        const Lines& expected;
    } cases[] = {{BalanceSheetRows::FinalOrOpeningBalance, g}, {BalanceSheetRows::FinalBalance, b}};
    for (const Case& c : cases) {
        test::WriterRun w(ymd(2019, 1, 1), ymd(2019, 12, 31));
        // The first amount is `saldo` and the second is saldo + debito_b - credito_b. For ATIVO
        // that is 100 + 80 - 30 = 150 D, and for PASSIVO -100 - 50 = 150 C. BANCOS, 30 then 0, is
        // kept only by the writer that accepts an opening balance. Account 2101 has zero for both
        // and appears in neither.
        w.balan({
            {{"conta", "1"}, {"desc", "ATIVO"}, {"nivel", "1"}, {"saldo", 100.0}, {"debito_b", 80.0},
             {"credito_b", 30.0}},
            {{"conta", "11"}, {"desc", "CIRCULANTE"}, {"nivel", "2"}, {"saldo", 100.0}, {"debito_b", 50.0}},
            {{"conta", "1101"}, {"desc", "CAIXA"}, {"nivel", "3"}, {"saldo", 100.0}, {"debito_b", 50.0}},
            {{"conta", "110101"}, {"desc", "CAIXA GERAL"}, {"nivel", "4"}, {"saldo", 100.0}},
            {{"conta", "1102"}, {"desc", "BANCOS"}, {"nivel", "3"}, {"saldo", 30.0}, {"credito_b", 30.0}},
            {{"conta", "2"}, {"desc", "PASSIVO"}, {"nivel", "1"}, {"saldo", -100.0}, {"credito_b", 50.0}},
            {{"conta", "2101"}, {"desc", "FORNECEDORES"}, {"nivel", "3"}},
            {{"conta", "3"}, {"desc", "RECEITA"}, {"nivel", "1"}, {"saldo", 500.0}},
        });
        EcdWriterState state;
        // With VTCONTA 4, codes such as 1101 are written as 1.1.01 with D, while 1 and 11 get T.
        // The 6-digit account 110101 gets no row.
        state.VMASCRED = "9.9.99";
        state.VTCONTA = 4;
        balance_sheet_records(w.run, state, c.rows);
        EXPECT_EQ(w.lines(), c.expected);
    }
}

// Names and documents are trimmed and upper-cased. The first 203 gets S, and any later 203 gets N.
// The accountant's row from register C always comes last with N, even though its code is 900.
TEST(EcdBlockJ, ResponsiblePersonIsTheFirstDirectorAndNeverTheAccountant) {
    const std::string accountant =
        "|J930|MARIA CONTADORA|98765432100|Contador|900|SP123456|maria@exemplo.com.br|1133334444|SP|"
        "SP/2010/001|01012010|N|";
    const struct Case {
        std::vector<std::string_view> codes;
        std::string_view indicators;
    } cases[] = {{{"205", "203", "203", "900"}, "NSNN"}, {{"205", "900"}, "NN"}, {{"203"}, "S"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.indicators));
        test::WriterRun w(ymd(2019, 1, 1), ymd(2019, 12, 31));
        for (std::string_view code : c.codes)
            w.add('B', {{"campo02", " joao "}, {"campo03", " 123 "}, {"campo04", code}});
        w.add('C', {{"campo02", "maria contadora"}, {"campo03", "98765432100"}, {"campo04", "900"},
                    {"campo05", "SP123456"}, {"campo06", "maria@exemplo.com.br"}, {"campo07", "1133334444"},
                    {"campo08", "SP"}, {"campo09", "SP/2010/001"}, {"campo10", "01012010"}});
        EcdWriterState state;
        signatory_records(w.run, state);
        Lines expected;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            const std::string code(c.codes[i]);
            const std::string text = code == "203" ? "Diretor" : code == "205" ? "Administrador" : "Contador";
            expected.push_back("|J930|JOAO|123|" + text + "|" + code + "|||||||" + c.indicators[i] + "|");
        }
        expected.push_back(accountant);
        EXPECT_EQ(w.lines(), expected);
    }
}

}  // namespace
}  // namespace sped
