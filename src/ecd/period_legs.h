#pragma once
// The journal's legs up to the period's end, summed by account once while
// an ECD writer runs, for its walks over the whole journal for the period:
// the period's trial balance, the results before closing and the statement
// accounts take their sums from here instead of walking the journal again.
// As for a walk on helper threads (posting_ahead.h), the sums are the walk's
// when no partial sum can leave its field; else the walk in order runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/date.h"
#include "ecd/journal_posting.h"
#include "run/run.h"
#include "run/stretch_sums.h"

namespace sped {

class PeriodLegs {
public:
    // For the period DAP1 to DAP2 as it stands when the writer starts.
    explicit PeriodLegs(Run& run);

    // The legs as post_journal posts them, into `out` for the rows of a
    // table (row_of: each account id's row, 0 for none; rows 0 to rows - 1):
    // sums saldo, debito_b and credito_b, closing entries posted or left
    // out. False when the stretch is not the period or the journal is not
    // held in whole cents.
    bool trial_balance_sums(Run& run, const std::vector<std::uint32_t>& row_of, std::size_t rows,
                            ClosingEntries closing, StretchSums& out);
    // The legs as the statement accounts take them into one sum: every line
    // dated up to DAP2 but the closing entries, plus for the debit account
    // and minus for the credit account. False as above.
    bool statement_sums(Run& run, const std::vector<std::uint32_t>& row_of, std::size_t rows, StretchSums& out);

private:
    // What the legs were summed from.
    struct Key {
        const table::Table* journal = nullptr;
        std::uint64_t changes = 0;
        std::string opening, closing;
        bool operator==(const Key&) const = default;
    };
    // Sums the legs again when the journal or the history codes changed;
    // false when they cannot serve the stretch now.
    bool ready(Run& run);

    Date dap1_, dap2_;
    std::optional<Key> key_;
    // By account id: sums 0 to 2 (opening postings, debits, credits of the
    // period) of the lines that are no closing entry, 3 to 5 of those that are.
    StretchSums by_account_;
};

}  // namespace sped
