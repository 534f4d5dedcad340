#pragma once
// The chart of accounts of block I (I050, I051, I052 per BALAN row in code
// order), the account mask it and block J aggregate by, and the history
// table I075.
#include "ecd/writer_state.h"
#include "run/run.h"

namespace sped {

// Which I051 lines a writer keeps.
enum class ReferentialLines {
    EveryRow,        // G writer: one per row with a referential code
    UnseenCodeOnly,  // B writer: only a code not part of the codes written before
};

// VMASCRED and VTCONTA from the first three trimmed codes of BALAN (area 8)
// in code order; a missing code counts as the empty text.
void account_mask(Run& run, EcdWriterState& state);

// Walks BALAN in code order and appends each row's I050, I051 and I052.
void chart_records(Run& run, EcdWriterState& state, ReferentialLines referential);

// Appends one I075 per BLOCO_F row in history-code order.
void history_records(Run& run);

}  // namespace sped
