#pragma once
// The posting of the journal into the trial-balance table BALAN (book
// layout), which the trial-balance build and the results before closing
// share.
#include "run/run.h"
#include "table/table.h"

namespace sped {

// The fields of BALAN, resolved once.
struct BalanFields {
    explicit BalanFields(const table::Table& balan);
    table::Field conta, desc, contapai, nivel, tipo, saldo, debito_b, credito_b, prconta,
        prdescri, prpai, prnatu, prinicio, prfinal, fdemos;
};

enum class ClosingEntries { Posted, LeftOut };

// Walks BLOCO_G from its first row in record order (its date index switched
// off), the bar at 0 first and then at k / MAXREG_G before the k-th row. A
// line dated after DAP2 is skipped, and so is a closing entry when they are
// left out. Each leg whose account BALAN holds (sought by all 20 characters
// of the code) is added: an opening posting (dated before DAP1, or an
// opening entry) into saldo, plus for the debit account and minus for the
// credit account; any other into debito_b or credito_b. Every sum is read
// from and written into its field, so it is rounded as the field stores it.
// Leaves BLOCO_G at its end of table.
void post_journal(Run& run, table::Table& balan, const BalanFields& f, ClosingEntries closing);

// The three amounts of the current row.
struct Amounts {
    double saldo = 0, debito_b = 0, credito_b = 0;
    bool all_zero() const { return saldo == 0 && debito_b == 0 && credito_b == 0; }
};
Amounts amounts(const table::Table& balan, const BalanFields& f);

}  // namespace sped
