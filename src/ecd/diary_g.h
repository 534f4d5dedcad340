#pragma once
// The month procedure of book G: the month head (I150, I155) into SPI_150
// and the month's diary into SPI_200. Pass 1 writes every two-sided line of
// the month as an entry of its own (I200 and a debit and a credit I250), in
// date order; pass 2 joins the other lines, in date order, into entry groups
// that close as soon as their debit and credit sums, rounded to cents, meet
// (one I200 for the group, one I250 per member). Opening lines are left out.
#include "run/run.h"

namespace sped {

// Runs once per month part, DAP1 to DAP2, with SPI_150 and SPI_200 open.
// Leaves BALAN pruned in area 8 and BLOCO_G, in date order, current.
void G_FREGISTROI(Run& run);

}  // namespace sped
