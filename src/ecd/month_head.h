#pragma once
// The head of a month part in the month line buffer SPI_150: the I150 line
// (and in book B the fixed I151 line), the month's trial balance BALAN
// pruned of its zero accounts, and one I155 line per analytic account left.
#include "run/run.h"

namespace sped {

// The books differ in the I151 line and in the zero rows they mark before
// the zero-account pruning: book G every analytic account, book B every
// account whose trimmed code has nine characters, whatever its type.
enum class MonthBook { G, B };

// Leaves BALAN open in work area 8, pruned and packed, in code order.
void write_month_head(Run& run, MonthBook book);

}  // namespace sped
