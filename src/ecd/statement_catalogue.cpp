/*
 * Fixed catalogue of statement items and groups, each with a code or letter, an indicator, a print
 * position and a default description, plus a lookup of an item's position by code and a copy of
 * all default descriptions into a Descriptions.
 */
#include "ecd/statement_catalogue.h"

namespace sped::statement {

// Irregular on purpose: B9 prints at 5, before the group B line; I1 has
// level "2"; R1 prints between the group Q line and the group R line; the
// items ending in 9 have no description.
const std::array<Item, kItemCount> kItems{{
    {"A1", '3', 'R', 1, "Venda de Produtos ou Mercadorias"},
    {"A2", '3', 'R', 2, "Prestacao de Servicos"},
    {"A9", '3', 'R', 3, ""},
    {"B1", '3', 'D', 11, "Devolucao de Produtos ou Mercadorias"},
    {"B2", '3', 'D', 12, "Abatimentos Concedidos Incondicionalmente"},
    {"B3", '3', 'D', 13, "Imposto Faturado"},
    {"B4", '3', 'D', 14, "Imposto sobre receitas"},
    {"B9", '3', 'D', 5, ""},
    {"C1", '3', 'D', 21, "Custo dos Produtos ou Mercadorias Vendidas"},
    {"C2", '3', 'D', 22, "Custo dos Servicos Prestados"},
    {"C3", '3', 'D', 23, "Custo de Obras"},
    {"C9", '3', 'D', 29, ""},
    {"D1", '3', 'D', 31, "Despesas Comerciais"},
    {"D2", '3', 'D', 32, "Despesas Administrativas"},
    {"D3", '3', 'D', 33, "Despesas Financeiras Liquidas"},
    {"D4", '3', 'D', 34, "Outras Despesas Operacionais"},
    {"D5", '3', 'D', 35, "Despesas Operacionais Provisionadas"},
    {"D6", '3', 'D', 36, "Despesas de Pessoal"},
    {"D7", '3', 'D', 37, "Impostos e Taxas"},
    {"D9", '3', 'D', 39, ""},
    {"E1", '3', 'R', 41, "Correcao Monetaria de Titulos Mobiliarios"},
    {"E2", '3', 'R', 42, "Correcao Monetaria de Direitos a Receber"},
    {"E3", '3', 'R', 43, "Correcao Cabial de Direitos a Receber do Exterior"},
    {"F1", '3', 'D', 51, "Correcao Monetaria de Financiamentos em Moeda Nacional"},
    {"F2", '3', 'D', 52, "Correcao Cabial de Financiamentos em Moeda Estrangeira"},
    {"F3", '3', 'D', 53, "Variacoes monetarias passivas"},
    {"G1", '3', 'R', 61, "Aumento de Investimento em Sociedades Coligadas"},
    {"G2", '3', 'R', 62, "Aumento de Investimento em Sociedades Controladas"},
    {"H1", '3', 'D', 71, "Despesa Provisionada de Participacoes em Coligadas"},
    {"H2", '3', 'D', 72, "Despesa Provisionada de Participacoes em Controladas"},
    {"I1", '2', 'R', 81, "Receitas Financeiras"},
    {"J1", '3', 'R', 91, "Outras Receitas nao Operacionais"},
    {"J2", '3', 'R', 92, "Venda do Ativo Imobilizado"},
    {"J3", '3', 'R', 93, "Variacoes monetarias ativas"},
    {"L1", '3', 'D', 101, "Outras Despesas nao Operacionais"},
    {"L2", '3', 'D', 102, "Custo ativo imobilizado vendido"},
    {"L3", '3', 'D', 103, "Despesas nao dedutiveis"},
    {"M1", '3', 'D', 111, "Despesas Provisionadas nao Operacionais"},
    {"N1", '3', 'D', 121, "Provisao para Contribuicao Social"},
    {"O1", '3', 'D', 131, "Provisao para Imposto de Renda"},
    {"O2", '3', 'D', 132, "Provisao para Imposto Unico SIMPLES"},
    {"P1", '3', 'D', 141, "Participacoes de Debenturistas"},
    {"P2", '3', 'D', 142, "Participacoes de Empregados"},
    {"P3", '3', 'D', 143, "Participacoes de Administradores"},
    {"P4", '3', 'D', 144, "Participacoes de Titulares de Partes Beneficiarias"},
    {"P5", '3', 'D', 145, "Contribuicoes a Fundos ou Instituicoes de Assistencia"},
    {"R1", '3', 'D', 151, "Resultado de Correcao Monetaria"},
    {"Q1", '3', 'R', 161, "Outras Receitas Operacionais"},
    {"Q2", '3', 'R', 162, "Saidas para amostra gratis"},
}};

// Group C's indicator "N" prints like "D"; group R has "R" while R1 has "D".
const std::array<Group, kGroupCount> kGroups{{
    {'A', 'R', 0, "Receita Operacional Bruta"},
    {'B', 'D', 10, "Deducoes"},
    {'C', 'N', 20, "Custos Operacionais"},
    {'D', 'D', 30, "Despesas Operacionais"},
    {'E', 'R', 40, "Receitas de Variacoes Monetarias"},
    {'F', 'D', 50, "Despesas de Variacoes Monetarias"},
    {'G', 'R', 60, "Receitas de Participacoes Societarias"},
    {'H', 'D', 70, "Despesas de Participacoes Societarias"},
    {'I', 'R', 80, "Receitas Financeiras"},
    {'J', 'R', 90, "Outras Receitas nao Operacionais"},
    {'L', 'D', 100, "Outras Despesas nao Operacionais"},
    {'M', 'D', 110, "Despesas Provisionadas nao Operacionais"},
    {'N', 'D', 120, "Provisao para Contribuicao Social"},
    {'O', 'D', 130, "Provisao para Imposto de Renda"},
    {'P', 'D', 140, "Participacoes nos Lucros"},
    {'R', 'R', 160, "Resultado de Correcao Monetaria"},
    {'Q', 'R', 150, "Outras Receitas Operacionais"},
}};

// Linear search that returns the item's position in kItems, which is also its index in
// Descriptions.item; "A9" gives 2 and "B9" gives 7, by table position and not by print position.
int item_index(std::string_view code) {
    // Anything not exactly two characters, such as "A" or an untrimmed "A1 ", gives -1 without a
    // scan.
    if (code.size() != 2) return -1;
    // Each code appears once in kItems, so the first match is the only one.
    for (std::size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i].code == code) return static_cast<int>(i);
    return -1;
}

// Empties every item and group text, leaving the arrays' sizes as they are.
void Descriptions::clear() {
    for (auto& t : item) t.clear();
    for (auto& t : group) t.clear();
}

// Overwrites the texts position by position from the catalogue, so no clear() is needed first;
// items ending in 9 get empty text, and group[15] is R and group[16] is Q, as in kGroups.
void INIDEMO(Descriptions& texts) {
    for (std::size_t i = 0; i < kItems.size(); ++i) texts.item[i] = kItems[i].nomedemo;
    for (std::size_t g = 0; g < kGroups.size(); ++g) texts.group[g] = kGroups[g].nomedemo;
}

}  // namespace sped::statement
