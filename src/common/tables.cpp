#include "common/tables.h"

#include <stdexcept>

namespace sped::tables {

namespace {
// One-letter aliases of the field types, so each field list reads as name, type, width and
// optional decimals.
constexpr FieldType C = FieldType::Text;
constexpr FieldType N = FieldType::Number;
constexpr FieldType D = FieldType::Date;

// Three text fields of 200 bytes, the layout of ARQ_000, SPEDF, SPED350 and the month buffers
// SPI_150, SPI_200 and SPI_300.
std::vector<FieldDef> line_fields() {
    return {{"campo1", C, 200}, {"campo2", C, 200}, {"campo3", C, 200}};
}
// Shared by BLOCO_H and BLOCO_I: a one-byte field, a six-byte code and the line number.
std::vector<FieldDef> history_code_fields() {
    return {{"campo01", C, 1}, {"campo02", C, 6}, {"linha", N, 10}};
}
}  // namespace

const TableDef ARQ_000{"arq_000.dad", 1, line_fields(), "", ""};

// The line number is held in 10 digits so that an entry for a line beyond
// 999999 keeps its number; the run log still writes it in six columns when
// it fits.
const TableDef ARQ_001{"arq_001.dad", 2,
                       {{"coderro", C, 3}, {"linha", N, 10}, {"descri", C, 200}},
                       "arq_001.dat", "coderro"};

const TableDef BLOCO_A{"bloco_a.dad", 11,
                       {{"campo01", C, 1}, {"campo02", C, 50}, {"campo03", C, 14},
                        {"campo04", C, 40}, {"campo05", C, 2}, {"campo06", C, 14},
                        {"campo07", C, 14}, {"campo08", C, 14}, {"campo09", C, 11},
                        {"campo10", C, 1}, {"campo11", D, 8}, {"campo12", D, 8},
                        {"campo13", C, 7}, {"linha", N, 10}},
                       "", ""};

const TableDef BLOCO_B{"bloco_b.dad", 12,
                       {{"campo01", C, 1}, {"campo02", C, 50}, {"campo03", C, 14},
                        {"campo04", C, 3}, {"linha", N, 10}},
                       "", ""};

const TableDef BLOCO_C{"bloco_c.dad", 13,
                       {{"campo01", C, 1}, {"campo02", C, 50}, {"campo03", C, 11},
                        {"campo04", C, 3}, {"campo05", C, 11}, {"campo06", C, 60},
                        {"campo07", C, 11}, {"campo08", C, 2}, {"campo09", C, 20},
                        {"campo10", C, 10}, {"linha", N, 10}},
                       "", ""};

const TableDef BLOCO_D{"bloco_d.dad", 14,
                       {{"campo01", C, 1}, {"campo02", D, 8}, {"campo03", D, 8},
                        {"campo04", C, 1}, {"campo05", C, 6}, {"campo06", C, 80},
                        {"campo07", C, 1}, {"campo08", C, 1}, {"campo09", C, 1},
                        {"campo10", C, 41}, {"campo11", D, 8}, {"linha", N, 10}},
                       "", ""};

// E, F and G are the only block tables with an index, each in a file named after the table with
// .dat for .dad; E and F are keyed on campo02.
const TableDef BLOCO_E{"bloco_e.dad", 15,
                       {{"campo01", C, 1}, {"campo02", C, 20}, {"campo03", C, 50},
                        {"campo04", C, 1}, {"campo05", C, 20}, {"campo06", C, 1},
                        {"campo07", C, 30}, {"campo08", C, 2}, {"campo09", D, 8},
                        {"linha", N, 10}},
                       "bloco_e.dat", "campo02"};

const TableDef BLOCO_F{"bloco_f.dad", 16,
                       {{"campo01", C, 1}, {"campo02", C, 6}, {"campo03", C, 50},
                        {"linha", N, 10}},
                       "bloco_f.dat", "campo02"};

// The only block table with a decimal field, campo07 N 15 with 2 decimals; its index key, data, is
// the last field, after linha.
const TableDef BLOCO_G{"bloco_g.dad", 17,
                       {{"campo01", C, 1}, {"campo02", N, 10}, {"campo03", D, 8},
                        {"campo04", C, 20}, {"campo05", C, 20}, {"campo06", C, 6},
                        {"campo07", N, 15, 2}, {"campo08", C, 200}, {"linha", N, 10},
                        {"data", D, 8}},
                       "bloco_g.dat", "data"};

const TableDef BLOCO_H{"bloco_h.dad", 18, history_code_fields(), "", ""};
const TableDef BLOCO_I{"bloco_i.dad", 19, history_code_fields(), "", ""};

// Not reached through block_table and without a linha field; prinicio and prfinal are eight-byte
// text, not dates.
const TableDef BLOCO_PR{"bloco_pr.dad", 20,
                        {{"prconta", C, 20}, {"prdescri", C, 50}, {"prpai", C, 20},
                         {"prnatu", C, 2}, {"fdemos", C, 2}, {"prinicio", C, 8},
                         {"prfinal", C, 8}},
                        "bloco_pr.dat", "prconta"};

// Areas 35, 36 and 96 to 98 set the line stores apart from the BLOCO tables' areas 11 to 20.
const TableDef SPEDF{"spedf.dad", 35, line_fields(), "", ""};
const TableDef SPED350{"sped350.dad", 36, line_fields(), "", ""};
const TableDef SPI_150{"spi_150.dad", 96, line_fields(), "", ""};
const TableDef SPI_200{"spi_200.dad", 97, line_fields(), "", ""};
const TableDef SPI_300{"spi_300.dad", 98, line_fields(), "", ""};

// BALAN and BALAN_FCONT are two layouts of balan.dbf in area 8, indexed on conta in contare.ntx;
// the FCONT one has wider conta and desc and a natureza field instead of the parent, level and
// referential fields.
const TableDef BALAN{"balan.dbf", 8,
                     {{"conta", C, 20}, {"desc", C, 40}, {"contapai", C, 20}, {"nivel", C, 1},
                      {"tipo", C, 1}, {"saldo", N, 15, 2}, {"debito_b", N, 15, 2},
                      {"credito_b", N, 15, 2}, {"prconta", C, 20}, {"prdescri", C, 50},
                      {"prpai", C, 20}, {"prnatu", C, 2}, {"prinicio", C, 8}, {"prfinal", C, 8},
                      {"fdemos", C, 2}},
                     "contare.ntx", "conta"};

const TableDef BALAN_FCONT{"balan.dbf", 8,
                           {{"conta", C, 30}, {"desc", C, 50}, {"natureza", C, 2},
                            {"saldo", N, 15, 2}, {"debito_b", N, 15, 2}, {"credito_b", N, 15, 2}},
                           "contare.ntx", "conta"};

// BALAN's first fourteen fields without fdemos, in area 9, which DBJ150 also uses.
const TableDef BALDIA{"baldia.dbf", 9,
                      {{"conta", C, 20}, {"desc", C, 40}, {"contapai", C, 20}, {"nivel", C, 1},
                       {"tipo", C, 1}, {"saldo", N, 15, 2}, {"debito_b", N, 15, 2},
                       {"credito_b", N, 15, 2}, {"prconta", C, 20}, {"prdescri", C, 50},
                       {"prpai", C, 20}, {"prnatu", C, 2}, {"prinicio", C, 8}, {"prfinal", C, 8}},
                      "contadia.ntx", "conta"};

const TableDef DBJ150{"dbj150.dbf", 9,
                      {{"cored", N, 4}, {"conta", C, 20}, {"desc", C, 40}, {"nat", C, 1},
                       {"saldo", N, 15, 2}, {"apurdemo", C, 2}, {"coddemo", C, 20}, {"tipo", C, 1},
                       {"nivel", C, 1}, {"nomedemo", C, 40}, {"prnatu", C, 2}, {"ind_vl", C, 1},
                       {"prconta", C, 20}},
                      "dbj150.ntx", "conta"};

// Created with its index on apurdemo while the lines are collected, then
// indexed again on sequencia under the same index file for printing.
const TableDef DBJ150D{"dbj150d.dbf", 8,
                       {{"saldo", N, 15, 2}, {"apurdemo", C, 2}, {"coddemo", C, 20},
                        {"tipo", C, 1}, {"nivel", C, 1}, {"nomedemo", C, 60}, {"ind_vl", C, 1},
                        {"sequencia", N, 6}},
                       "dbj150d.ntx", "apurdemo"};

const TableDef& block_table(char letter) {
    switch (letter) {
        case 'A': return BLOCO_A;
        case 'B': return BLOCO_B;
        case 'C': return BLOCO_C;
        case 'D': return BLOCO_D;
        case 'E': return BLOCO_E;
        case 'F': return BLOCO_F;
        case 'G': return BLOCO_G;
        case 'H': return BLOCO_H;
        case 'I': return BLOCO_I;
        default: throw std::invalid_argument("no block table for this letter");
    }
}

}  // namespace sped::tables
