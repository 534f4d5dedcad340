#pragma once
// The registry of the work tables: one declaration per table, used by every
// procedure that creates one.
#include "common/table_def.h"

namespace sped::tables {

extern const TableDef ARQ_000;   // raw export lines
extern const TableDef ARQ_001;   // error table
extern const TableDef BLOCO_A;   // company
extern const TableDef BLOCO_B;   // signatories
extern const TableDef BLOCO_C;   // accountant
extern const TableDef BLOCO_D;   // book and period
extern const TableDef BLOCO_E;   // chart of accounts
extern const TableDef BLOCO_F;   // standard histories
extern const TableDef BLOCO_G;   // journal entry lines
extern const TableDef BLOCO_H;   // history codes of opening entries
extern const TableDef BLOCO_I;   // history codes of closing entries
extern const TableDef BLOCO_PR;  // referential chart
extern const TableDef SPEDF;     // line store
extern const TableDef SPED350;   // FCONT result store
extern const TableDef SPI_150;   // month line buffer: I150, I151, I155
extern const TableDef SPI_200;   // month line buffer: I200, I250 (book G)
extern const TableDef SPI_300;   // month line buffer: I300, I310 (book B)
extern const TableDef BALAN;     // trial balance, book layout (ECD)
extern const TableDef BALAN_FCONT;  // trial balance, FCONT layout (same file)
extern const TableDef BALDIA;    // daily balances (book B)
extern const TableDef DBJ150;    // income statement: accounts
extern const TableDef DBJ150D;   // income statement: lines

// The block table of a letter "A" to "I".
const TableDef& block_table(char letter);

}  // namespace sped::tables
