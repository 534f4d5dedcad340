#pragma once
// The trial balance of one FCONT period: BALAN in the FCONT layout (work
// area 8, index "contare" on conta), one row per chart row, with the
// opening balance, debits and credits of the period; and the period result
// summed over it.
#include "common/date.h"
#include "run/run.h"

namespace sped {

// Rebuilds BALAN for the period start..end from the chart and the journal
// (BLOCO_G walked once in record order, each distinct account code sought
// once in BALAN): legs dated before start or with an opening history go to
// saldo; closing-history legs on natures from "04" on (text order) are
// ignored; the rest go to debito_b or credito_b. Rows that end all zero are
// deleted. When rows are left, the I150 and I155 lines go to the line store
// and the I350 and I355 lines to SPED350. Leaves BALAN selected in conta
// order and BLOCO_G in record order.
void FGERA_I150(Run& run, Date start, Date end);

// The sum over every row of BALAN of saldo + debito_b - credito_b, 0 for an
// empty table. Selects BALAN in conta order.
double ACHALUCRO(Run& run);

}  // namespace sped
