#pragma once
// The month head's trial balance worked out in memory. When the writer's
// kept chart and the month loop's running sums give the month's sums, the
// rows of BALAN (posted, with their referential data, rolled up, less the
// book's zero rows and the zero accounts) are worked out apart and written
// at once, as the pruned and packed table the build step by step leaves:
// the same rows, fields, order and index, the same bar, and the other
// tables left where the build leaves them.
#include <string_view>
#include <vector>

#include "ecd/month_head.h"
#include "run/run.h"

namespace sped {

// Whether the book removes a row before the zero-account pruning: a row of
// zero amounts, in book G an analytic one, in book B one whose trimmed code
// has nine characters, whatever its type.
bool marked_before_pruning(MonthBook book, bool zero, std::string_view tipo, std::string_view conta);

// A row of the month's pruned trial balance as its I155 line reads it:
// views into rows that stay as they are while the month head runs.
struct MonthBalanceRow {
    std::string_view conta, tipo;
    double saldo, debito, credito;
};

// Leaves BALAN for DAP1 to DAP2 open in work area 8, selected, pruned and
// packed, in code order, as the build, the book's marks, ACERTAZERO and the
// pack leave it, and its rows in `rows`, in code order. False, with nothing
// changed, when the sums cannot be worked out so: no kept chart of the
// chart and referential table as they stand, no running sums for the
// month, or a sum of the roll-up that would leave its field (the build
// step by step then fails at it).
bool month_balance_at_once(Run& run, MonthBook book, std::vector<MonthBalanceRow>& rows);

}  // namespace sped
