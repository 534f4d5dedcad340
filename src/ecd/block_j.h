#pragma once
// The records of block J that the ECD writer composes itself: J001 and
// J005, the balance sheet J100 over BALAN, and the J930 lines of the
// signatories and the accountant.
#include "ecd/writer_state.h"
#include "run/run.h"

namespace sped {

// Which accounts of the balance sheet get a J100 line.
enum class BalanceSheetRows {
    FinalOrOpeningBalance,  // G writer: final balance or opening balance not zero
    FinalBalance,           // B writer: final balance not zero
};

// Appends J001 and J005 (the period DAP1 to DAP2).
void block_j_head(Run& run);

// Walks BALAN (area 8) in code order and appends a J100 line for every
// account of groups 1 and 2 no longer than VTCONTA that the rule keeps.
void balance_sheet_records(Run& run, const EcdWriterState& state, BalanceSheetRows rows);

// Appends a J930 line per BLOCO_B row, then per BLOCO_C row, in record
// order; the first "203" signatory is the responsible person.
void signatory_records(Run& run, EcdWriterState& state);

}  // namespace sped
