/*
 * Tests FAZERJ150 through J150Run, which builds the chart, journal and referential rows in a fresh
 * working directory, runs the statement and reads the stored J150 lines back. Most tests go
 * through statement_of, which gives each posting its own account and its own referential row
 * carrying the statement item code, so a test names only items and signed amounts. Whole line
 * lists are compared, so print order, levels, totals and the D/C and D/R flags are all checked.
 * The last tests cover referential matching, which journal lines count, duplicate chart codes, the
 * work areas left behind and a sum too wide for its field.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/failure.h"
#include "common/tables.h"
#include "ecd/j150_fixture.h"
#include "ecd/period_legs.h"

namespace sped::test {
namespace {

// One account per posting, account codes in the order given; a positive
// amount is a debit, a negative one a credit.
struct Posting {
    // Statement item code written into the account's referential row, for example "A1"; codes
    // outside the catalogue such as "K1" or "A " are passed as they are.
    std::string_view item;
    // The sign picks the side of the journal line; zero posts no journal line at all, so the
    // account exists with no movement.
    double amount;
};

// Account codes are "3" plus the posting number padded to three digits: the 1st posting gives
// "3001" and the 12th gives "3012". item_account gives each account the next referential code. A
// debit of the amount is posted when it is positive, a credit of its negation when it is negative,
// and nothing when it is zero.
std::vector<std::string> statement_of(const std::vector<Posting>& postings) {
    J150Run r;
    int n = 0;
    for (const Posting& p : postings) {
        const std::string number = std::to_string(++n);
        // For n = 7, number is "7" and two zeros are added, giving "3007".
        const std::string code = "3" + std::string(3 - number.size(), '0') + number;
        r.item_account(code, p.item);
        if (p.amount > 0) r.debit(code, p.amount);
        if (p.amount < 0) r.credit(code, -p.amount);
    }
    return r.lines();
}

// name only labels the failure output through SCOPED_TRACE; expected is the whole list of stored
// lines in order.
struct StatementCase {
    const char* name;
    std::vector<Posting> postings;
    std::vector<std::string> expected;
};

TEST(IncomeStatement, StatementsLineByLine) {
    // Net line: LUCRO when revenue exceeds the rest, PREJUIZO otherwise, including zero, always
    // printed positive with C and R. Example: A1 credited 1000 and D2 debited 400 give 1000 - 400
    // = 600 LUCRO. Group T lines at level 2 come before their level-3 D item lines, except that B9
    // and R1 print before their group. I1 prints as a level-2 T line. Codes outside the catalogue
    // print first, with a blank level, as D/D whatever their sign, and leave the net result
    // unchanged.
    const std::vector<StatementCase> cases = {
        {"revenue and expense",
         {{"A1", -1000}, {"D2", 400}},
         {"|J150|1|A.A|T|2|A|Receita Operacional Bruta|||1000,00|C|R||",
          "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||1000,00|C|R||",
          "|J150|3|A.D|T|2|A|Despesas Operacionais|||400,00|D|D||",
          "|J150|4|A.D.2|D|3|A.D|Despesas Administrativas|||400,00|D|D||",
          "|J150|5|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||600,00|C|R||"}},
        {"zero result is a loss",
         {{"A1", -100}, {"D1", 100}},
         {"|J150|1|A.A|T|2|A|Receita Operacional Bruta|||100,00|C|R||",
          "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||100,00|C|R||",
          "|J150|3|A.D|T|2|A|Despesas Operacionais|||100,00|D|D||",
          "|J150|4|A.D.1|D|3|A.D|Despesas Comerciais|||100,00|D|D||",
          "|J150|5|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||0,00|C|R||"}},
        {"loss keeps C and R",
         {{"D6", 250}},
         {"|J150|1|A.D|T|2|A|Despesas Operacionais|||250,00|D|D||",
          "|J150|2|A.D.6|D|3|A.D|Despesas de Pessoal|||250,00|D|D||",
          "|J150|3|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||250,00|C|R||"}},
        {"accounts of one item cancel",
         {{"A2", 100}, {"A2", -100}},
         {"|J150|1|A.A.2|D|3|A.A|Prestacao de Servicos|||0,00|C|R||",
          "|J150|2|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||0,00|C|R||"}},
        {"items of group A cancel",
         {{"A1", -300}, {"A2", 300}},
         {"|J150|1|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||300,00|C|R||",
          "|J150|2|A.A.2|D|3|A.A|Prestacao de Servicos|||300,00|C|R||",
          "|J150|3|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||0,00|C|R||"}},
        {"expense group with a credit balance still lowers the result",
         {{"A1", -500}, {"D4", -100}},
         {"|J150|1|A.A|T|2|A|Receita Operacional Bruta|||500,00|C|R||",
          "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||500,00|C|R||",
          "|J150|3|A.D|T|2|A|Despesas Operacionais|||100,00|D|D||",
          "|J150|4|A.D.4|D|3|A.D|Outras Despesas Operacionais|||100,00|D|D||",
          "|J150|5|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||400,00|C|R||"}},
        {"monetary correction, debit balance",
         {{"A1", -1000}, {"R1", 50}},
         {"|J150|1|A.A|T|2|A|Receita Operacional Bruta|||1000,00|C|R||",
          "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||1000,00|C|R||",
          "|J150|3|A.R.1|D|3|A.R|Resultado de Correcao Monetaria|||50,00|D|D||",
          "|J150|4|A.R|T|2|A|Resultado de Correcao Monetaria|||50,00|C|R||",
          "|J150|5|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||950,00|C|R||"}},
        {"monetary correction, credit balance",
         {{"A1", -1000}, {"R1", -50}},
         {"|J150|1|A.A|T|2|A|Receita Operacional Bruta|||1000,00|C|R||",
          "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||1000,00|C|R||",
          "|J150|3|A.R.1|D|3|A.R|Resultado de Correcao Monetaria|||50,00|D|D||",
          "|J150|4|A.R|T|2|A|Resultado de Correcao Monetaria|||50,00|C|R||",
          "|J150|5|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||1050,00|C|R||"}},
        {"codes outside the catalogue print first, in account order, and count nowhere",
         {{"K1", 70}, {"a1", 20}, {"A ", -30}, {"A1", -10}},
         {"|J150|1|A.K.1|T| |A.K||||70,00|D|D||",
          "|J150|2|A.a.1|T| |A.a||||20,00|D|D||",
          "|J150|3|A.A|T| |A.A||||30,00|D|D||",
          "|J150|4|A.A|T|2|A|Receita Operacional Bruta|||10,00|C|R||",
          "|J150|5|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||10,00|C|R||",
          "|J150|6|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||10,00|C|R||"}},
        {"item I1 has the level of a group",
         {{"I1", -80}},
         {"|J150|1|A.I|T|2|A|Receitas Financeiras|||80,00|C|R||",
          "|J150|2|A.I.1|T|2|A|Receitas Financeiras|||80,00|C|R||",
          "|J150|3|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||80,00|C|R||"}},
        {"B9 alone prints before its group",
         {{"B9", 10}},
         {"|J150|1|A.B.9|D|3|A.B||||10,00|D|D||",
          "|J150|2|A.B|T|2|A|Deducoes|||10,00|D|D||",
          "|J150|3|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||10,00|C|R||"}},
        {"an account sum of zero stays out",
         {{"A1", 0}},
         {"|J150|1|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||0,00|C|R||"}},
    };
    // Each case builds a fresh run inside statement_of, so the cases share no tables.
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statement_of(c.postings), c.expected);
    }
}

// Each group alone: revenue groups raise the result by their total, the
// others lower it, whatever the sign of the balance; monetary correction
// follows the sign of its balance.
TEST(IncomeStatement, NetResultByGroup) {
    // With one posting the net line is always third, after the group line and the item line, and
    // always carries 10,00.
    const std::string profit = "|J150|3|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||10,00|C|R||";
    const std::string loss = "|J150|3|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||10,00|C|R||";
    const struct {
        Posting posting;
        // True when the posting should turn the result into LUCRO. Revenue groups A, E, G, I, J
        // and Q raise it even when debited. The other groups lower it even when credited. R1
        // lowers it when debited and raises it when credited.
        bool raises;
    } cases[] = {
        {{"A1", 10}, true},  {{"B1", -10}, false}, {{"C1", -10}, false}, {{"D1", -10}, false},
        {{"E1", 10}, true},  {{"F1", -10}, false}, {{"G1", 10}, true},   {{"H1", -10}, false},
        {{"I1", 10}, true},  {{"J1", 10}, true},   {{"L1", -10}, false}, {{"M1", -10}, false},
        {{"N1", -10}, false}, {{"O1", -10}, false}, {{"P1", -10}, false}, {{"Q1", 10}, true},
        {{"R1", 10}, false}, {{"R1", -10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.posting.item) + " " + std::to_string(c.posting.amount));
        const std::vector<std::string> lines = statement_of({c.posting});
        // Also holds for I1, whose item prints as a second level-2 line, and for R1, whose item
        // prints before its group.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines.back(), c.raises ? profit : loss);
    }
}

// Every item of the catalogue with its print position as amount, revenue
// items credited, the others debited: every line, description and position.
TEST(IncomeStatement, WholeCatalogueInPrintOrder) {
    // Revenue items are credited and the rest debited, each with a distinct amount so every group
    // total can be traced. For example group B is 11 + 12 + 13 + 14 + 5 = 55. Revenues total 6 +
    // 126 + 123 + 81 + 276 + 323 = 935. The other groups plus R1's debit of 151 total 2393, so the
    // result is 935 - 2393 = -1458, printed as PREJUIZO 1458,00.
    const std::vector<Posting> postings = {
        {"A1", -1},  {"A2", -2},  {"A9", -3},  {"B1", 11},  {"B2", 12},  {"B3", 13},
        {"B4", 14},  {"B9", 5},   {"C1", 21},  {"C2", 22},  {"C3", 23},  {"C9", 29},
        {"D1", 31},  {"D2", 32},  {"D3", 33},  {"D4", 34},  {"D5", 35},  {"D6", 36},
        {"D7", 37},  {"D9", 39},  {"E1", -41}, {"E2", -42}, {"E3", -43}, {"F1", 51},
        {"F2", 52},  {"F3", 53},  {"G1", -61}, {"G2", -62}, {"H1", 71},  {"H2", 72},
        {"I1", -81}, {"J1", -91}, {"J2", -92}, {"J3", -93}, {"L1", 101}, {"L2", 102},
        {"L3", 103}, {"M1", 111}, {"N1", 121}, {"O1", 131}, {"O2", 132}, {"P1", 141},
        {"P2", 142}, {"P3", 143}, {"P4", 144}, {"P5", 145}, {"R1", 151}, {"Q1", -161},
        {"Q2", -162},
    };
    // A9, B9, C9 and D9 print with an empty description. The A.R.1 and A.R lines fall between the
    // A.Q group line and its items.
    const std::vector<std::string> expected = {
        "|J150|1|A.A|T|2|A|Receita Operacional Bruta|||6,00|C|R||",
        "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||1,00|C|R||",
        "|J150|3|A.A.2|D|3|A.A|Prestacao de Servicos|||2,00|C|R||",
        "|J150|4|A.A.9|D|3|A.A||||3,00|C|R||",
        "|J150|5|A.B.9|D|3|A.B||||5,00|D|D||",
        "|J150|6|A.B|T|2|A|Deducoes|||55,00|D|D||",
        "|J150|7|A.B.1|D|3|A.B|Devolucao de Produtos ou Mercadorias|||11,00|D|D||",
        "|J150|8|A.B.2|D|3|A.B|Abatimentos Concedidos Incondicionalmente|||12,00|D|D||",
        "|J150|9|A.B.3|D|3|A.B|Imposto Faturado|||13,00|D|D||",
        "|J150|10|A.B.4|D|3|A.B|Imposto sobre receitas|||14,00|D|D||",
        "|J150|11|A.C|T|2|A|Custos Operacionais|||95,00|D|D||",
        "|J150|12|A.C.1|D|3|A.C|Custo dos Produtos ou Mercadorias Vendidas|||21,00|D|D||",
        "|J150|13|A.C.2|D|3|A.C|Custo dos Servicos Prestados|||22,00|D|D||",
        "|J150|14|A.C.3|D|3|A.C|Custo de Obras|||23,00|D|D||",
        "|J150|15|A.C.9|D|3|A.C||||29,00|D|D||",
        "|J150|16|A.D|T|2|A|Despesas Operacionais|||277,00|D|D||",
        "|J150|17|A.D.1|D|3|A.D|Despesas Comerciais|||31,00|D|D||",
        "|J150|18|A.D.2|D|3|A.D|Despesas Administrativas|||32,00|D|D||",
        "|J150|19|A.D.3|D|3|A.D|Despesas Financeiras Liquidas|||33,00|D|D||",
        "|J150|20|A.D.4|D|3|A.D|Outras Despesas Operacionais|||34,00|D|D||",
        "|J150|21|A.D.5|D|3|A.D|Despesas Operacionais Provisionadas|||35,00|D|D||",
        "|J150|22|A.D.6|D|3|A.D|Despesas de Pessoal|||36,00|D|D||",
        "|J150|23|A.D.7|D|3|A.D|Impostos e Taxas|||37,00|D|D||",
        "|J150|24|A.D.9|D|3|A.D||||39,00|D|D||",
        "|J150|25|A.E|T|2|A|Receitas de Variacoes Monetarias|||126,00|C|R||",
        "|J150|26|A.E.1|D|3|A.E|Correcao Monetaria de Titulos Mobiliarios|||41,00|C|R||",
        "|J150|27|A.E.2|D|3|A.E|Correcao Monetaria de Direitos a Receber|||42,00|C|R||",
        "|J150|28|A.E.3|D|3|A.E|Correcao Cabial de Direitos a Receber do Exterior|||43,00|C|R||",
        "|J150|29|A.F|T|2|A|Despesas de Variacoes Monetarias|||156,00|D|D||",
        "|J150|30|A.F.1|D|3|A.F|Correcao Monetaria de Financiamentos em Moeda Nacional|||51,00|D|D||",
        "|J150|31|A.F.2|D|3|A.F|Correcao Cabial de Financiamentos em Moeda Estrangeira|||52,00|D|D||",
        "|J150|32|A.F.3|D|3|A.F|Variacoes monetarias passivas|||53,00|D|D||",
        "|J150|33|A.G|T|2|A|Receitas de Participacoes Societarias|||123,00|C|R||",
        "|J150|34|A.G.1|D|3|A.G|Aumento de Investimento em Sociedades Coligadas|||61,00|C|R||",
        "|J150|35|A.G.2|D|3|A.G|Aumento de Investimento em Sociedades Controladas|||62,00|C|R||",
        "|J150|36|A.H|T|2|A|Despesas de Participacoes Societarias|||143,00|D|D||",
        "|J150|37|A.H.1|D|3|A.H|Despesa Provisionada de Participacoes em Coligadas|||71,00|D|D||",
        "|J150|38|A.H.2|D|3|A.H|Despesa Provisionada de Participacoes em Controladas|||72,00|D|D||",
        "|J150|39|A.I|T|2|A|Receitas Financeiras|||81,00|C|R||",
        "|J150|40|A.I.1|T|2|A|Receitas Financeiras|||81,00|C|R||",
        "|J150|41|A.J|T|2|A|Outras Receitas nao Operacionais|||276,00|C|R||",
        "|J150|42|A.J.1|D|3|A.J|Outras Receitas nao Operacionais|||91,00|C|R||",
        "|J150|43|A.J.2|D|3|A.J|Venda do Ativo Imobilizado|||92,00|C|R||",
        "|J150|44|A.J.3|D|3|A.J|Variacoes monetarias ativas|||93,00|C|R||",
        "|J150|45|A.L|T|2|A|Outras Despesas nao Operacionais|||306,00|D|D||",
        "|J150|46|A.L.1|D|3|A.L|Outras Despesas nao Operacionais|||101,00|D|D||",
        "|J150|47|A.L.2|D|3|A.L|Custo ativo imobilizado vendido|||102,00|D|D||",
        "|J150|48|A.L.3|D|3|A.L|Despesas nao dedutiveis|||103,00|D|D||",
        "|J150|49|A.M|T|2|A|Despesas Provisionadas nao Operacionais|||111,00|D|D||",
        "|J150|50|A.M.1|D|3|A.M|Despesas Provisionadas nao Operacionais|||111,00|D|D||",
        "|J150|51|A.N|T|2|A|Provisao para Contribuicao Social|||121,00|D|D||",
        "|J150|52|A.N.1|D|3|A.N|Provisao para Contribuicao Social|||121,00|D|D||",
        "|J150|53|A.O|T|2|A|Provisao para Imposto de Renda|||263,00|D|D||",
        "|J150|54|A.O.1|D|3|A.O|Provisao para Imposto de Renda|||131,00|D|D||",
        "|J150|55|A.O.2|D|3|A.O|Provisao para Imposto Unico SIMPLES|||132,00|D|D||",
        "|J150|56|A.P|T|2|A|Participacoes nos Lucros|||715,00|D|D||",
        "|J150|57|A.P.1|D|3|A.P|Participacoes de Debenturistas|||141,00|D|D||",
        "|J150|58|A.P.2|D|3|A.P|Participacoes de Empregados|||142,00|D|D||",
        "|J150|59|A.P.3|D|3|A.P|Participacoes de Administradores|||143,00|D|D||",
        "|J150|60|A.P.4|D|3|A.P|Participacoes de Titulares de Partes Beneficiarias|||144,00|D|D||",
        "|J150|61|A.P.5|D|3|A.P|Contribuicoes a Fundos ou Instituicoes de Assistencia|||145,00|D|D||",
        "|J150|62|A.Q|T|2|A|Outras Receitas Operacionais|||323,00|C|R||",
        "|J150|63|A.R.1|D|3|A.R|Resultado de Correcao Monetaria|||151,00|D|D||",
        "|J150|64|A.R|T|2|A|Resultado de Correcao Monetaria|||151,00|C|R||",
        "|J150|65|A.Q.1|D|3|A.Q|Outras Receitas Operacionais|||161,00|C|R||",
        "|J150|66|A.Q.2|D|3|A.Q|Saidas para amostra gratis|||162,00|C|R||",
        "|J150|67|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||1458,00|C|R||",
    };
    // One comparison covers all 67 lines, so any change to print order, a description or a total
    // fails here.
    EXPECT_EQ(statement_of(postings), expected);
}

TEST(IncomeStatement, WithoutReferentialChartOnlyTheNetResult) {
    // Both accounts have referential codes but there are no referential rows. The 500 debited to
    // 4101 and credited to 3101 therefore reach no item, and only a zero net line prints.
    J150Run r;
    r.account("3101", "30101");
    r.account("4101", "40101");
    r.entry("4101", "3101", 500);
    EXPECT_EQ(r.lines(),
              std::vector<std::string>{"|J150|1|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||0,00|C|R||"});
}

// Only a referential row whose code equals the account's whole dotted code
// gives the item; one that merely begins with it does not, and an account
// without a referential code takes nothing from a row without one.
TEST(IncomeStatement, ReferentialCodeMustMatchWhole) {
    // Of the three accounts, only 3102 matches a referential row in full. The 9 on 3100 and the 40
    // on 3101 are left out, and the net result is a loss of 15.
    J150Run r;
    r.account("3100", "");
    r.referential("", "D3");
    r.debit("3100", 9);
    r.account("3101", "301");     // 3.01
    r.referential("3.011", "A1");
    r.referential("3.0", "A2");
    r.account("3102", "3010101");  // 3.01.01.01
    r.referential("3.01.01.01", "D1");
    r.credit("3101", 40);
    r.debit("3102", 15);
    EXPECT_EQ(r.lines(), (std::vector<std::string>{
                             "|J150|1|A.D|T|2|A|Despesas Operacionais|||15,00|D|D||",
                             "|J150|2|A.D.1|D|3|A.D|Despesas Comerciais|||15,00|D|D||",
                             "|J150|3|A|T|1||PREJUIZO LIQUIDO DO EXERCICIO|||15,00|C|R||"}));
}

// Lines after the period end and closing entries (a code listed in both
// lists, or part of a listed code, included) stay out; lines before the
// period start and opening entries count; both sides of a line count.
TEST(IncomeStatement, JournalLinesThatCount) {
    // The same on helper threads as on one, and from the legs an ECD writer
    // sums by account for its period.
    for (const std::size_t helpers_from : {std::size_t{1} << 30, std::size_t{1}})
    for (const bool writer_legs : {false, true}) {
        SCOPED_TRACE(std::string(helpers_from == 1 ? "helper threads" : "one thread") +
                     (writer_legs ? ", the writer's legs" : ""));
        // Each combination builds a fresh run, so thread settings and legs from one pass never
        // reach the next.
        J150Run r;
        // 1 << 30 is a line count the journal never reaches and is labelled one thread; 1 is
        // labelled helper threads from the first line.
        r.run.st.settings.helpers_from_lines = helpers_from;
        // Set only in writer_legs passes, and kept until the end of the iteration so the legs
        // exist while lines() runs.
        std::optional<RunScoped<PeriodLegs>> legs;
        if (writer_legs) legs.emplace(r.run, &Run::period_legs, r.run);
        r.item_account("3101", "A1");
        r.item_account("4101", "D2");
        r.entry("", "3101", 1000, day(2020, 1, 1));         // after the period end
        r.entry("4101", "3101", 60, day(2019, 6, 30));
        r.entry("", "3101", 200, day(2019, 7, 1), "902");   // closing
        r.entry("", "3101", 7, day(2019, 7, 2), "90");      // part of a closing code
        r.entry("", "3101", 30, day(2018, 12, 31));         // before the period start
        r.entry("", "3101", 4, day(2019, 1, 1), "901");     // opening
        r.entry("", "3101", 5000, day(2019, 3, 3), "903");  // opening and closing
        r.entry("", "3101", 0.5, day(2019, 12, 31));        // on the period end
        r.entry("9999", "", 11, day(2019, 5, 5));           // not in the chart
        // A1's credits that count: 60 + 30 before the start + 4 opening + 0.5 on the end date =
        // 94.50. The 1000, the 200 with 902, the 7 with "90" (found inside "902**903**") and the
        // 5000 with 903 are left out. D2 takes the debit side of the 60-line. Net 94.50 - 60 =
        // 34.50 LUCRO.
        EXPECT_EQ(r.lines(), (std::vector<std::string>{
                                 "|J150|1|A.A|T|2|A|Receita Operacional Bruta|||94,50|C|R||",
                                 "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||94,50|C|R||",
                                 "|J150|3|A.D|T|2|A|Despesas Operacionais|||60,00|D|D||",
                                 "|J150|4|A.D.2|D|3|A.D|Despesas Administrativas|||60,00|D|D||",
                                 "|J150|5|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||34,50|C|R||"}));
    }
}

// Of two chart rows with one code, the first gets every amount; the second
// stays at zero, so its own item code is not printed.
TEST(IncomeStatement, DuplicateChartCodeFirstRowTakesAll) {
    // Both rows carry code 3101, with referential items A1 and A2 in that order.
    J150Run r;
    r.item_account("3101", "A1");
    r.item_account("3101", "A2");
    r.credit("3101", 100);
    // Only A.A.1 prints; the A2 row stays at zero and adds neither an item line nor anything to
    // the A.A total.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{
                             "|J150|1|A.A|T|2|A|Receita Operacional Bruta|||100,00|C|R||",
                             "|J150|2|A.A.1|D|3|A.A|Venda de Produtos ou Mercadorias|||100,00|C|R||",
                             "|J150|3|A|T|1||LUCRO LIQUIDO DO EXERCICIO|||100,00|C|R||"}));
}

// The trial-balance tables open in areas 8 and 9 are replaced; afterwards
// the statement lines are selected in area 8, the accounts open in area 9,
// the chart in record order and the journal in date order.
TEST(IncomeStatement, ReplacesTheTrialBalanceTables) {
    J150Run r;
    // Created before the run so the test can show they are no longer in areas 8 and 9 afterwards.
    r.run.ws.create(tables::BALAN);
    r.run.ws.create(tables::BALDIA);
    // Order 0 is set first, so finding order 1 afterwards shows that the run set it.
    r.run.ws.area(tables::BLOCO_G.area).set_order(0);
    r.item_account("3101", "A1");
    r.credit("3101", 100);
    // The line store's area is selected beforehand, so the check on the current area shows what
    // the run leaves selected.
    r.run.ws.select(tables::SPEDF.area);
    r.lines();
    EXPECT_EQ(r.run.ws.current_area(), 8);
    EXPECT_EQ(r.run.ws.area(8).alias(), "DBJ150D");
    EXPECT_EQ(r.run.ws.area(9).alias(), "DBJ150");
    EXPECT_EQ(r.run.ws.area(tables::BLOCO_E.area).order(), 0);
    EXPECT_EQ(r.run.ws.area(tables::BLOCO_G.area).order(), 1);
    EXPECT_EQ(r.run.ws.area(8).index_file(), tables::DBJ150D.index_file);
    EXPECT_EQ(r.run.ws.area(9).index_file(), tables::DBJ150.index_file);
}

// A sum wider than its field ends the run as a runtime failure, also when a
// later leg brings it back within the field, on helper threads as on one.
TEST(IncomeStatement, SumTooWideForItsFieldFails) {
    // One thread and helper threads, each tried with and without a later debit and with and
    // without the writer's legs.
    for (const std::size_t helpers_from : {std::size_t{1} << 30, std::size_t{1}}) {
        for (const bool back_within : {false, true})
        for (const bool writer_legs : {false, true}) {
            SCOPED_TRACE(std::string(helpers_from == 1 ? "helper threads" : "one thread") +
                         (back_within ? ", back within" : "") + (writer_legs ? ", the writer's legs" : ""));
            J150Run r;
            r.run.st.settings.helpers_from_lines = helpers_from;
            std::optional<RunScoped<PeriodLegs>> legs;
            if (writer_legs) legs.emplace(r.run, &Run::period_legs, r.run);
            r.item_account("3101", "A1");
            // The credit of 999999999999 has twelve digits before the point.
            r.credit("3101", 999999999999.0);
            // Dated June 30, after the credit's default of June 15, this debit returns 3101 to
            // zero, yet lines() must still throw.
            if (back_within) r.entry("3101", "", 999999999999.0, day(2019, 6, 30));
            EXPECT_THROW(r.lines(), RuntimeFailure);
        }
    }
}

}  // namespace
}  // namespace sped::test
