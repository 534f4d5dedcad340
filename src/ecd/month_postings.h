#pragma once
// The journal's postings into the trial balance of each month part of the
// month loop, kept as running sums so that every journal line is visited
// once for the whole loop instead of once per month.
//
// A month's trial balance holds, per account, the legs dated before the
// month (and the month's opening entries) in saldo and the month's other
// legs in debito_b and credito_b. The full walk adds them in record order,
// each sum checked against its field after every addition. Sums of whole
// cents do not depend on the order of their additions, so the running sums
// give the same values whenever no partial sum can leave its field: that
// holds when, for every account, the amounts of all its legs in the journal
// add up, without their signs, to a value the narrowest of the three fields
// holds. When that bound fails (or the journal is not held in whole cents,
// or the months do not follow one another) nothing is taken from here and
// the full walk runs as before, failing at the same addition.
#include <cstdint>
#include <vector>

#include "ecd/journal_posting.h"
#include "run/run.h"
#include "table/table.h"

namespace sped {

class BalanChart;  // balan_chart.h

class MonthPostings {
public:
    // For the month parts that start at the period start (DAP1) and follow
    // one another.
    explicit MonthPostings(Run& run);

    // Posts the journal into BALAN for the month part DAP1 to DAP2, as the
    // full walk of journal_posting.h would (the bar included); false, with
    // nothing changed, when the running sums cannot be used for it.
    bool post(Run& run, table::Table& balan, const BalanFields& f);
    // True once the running sums have given a month's trial balance and
    // may give the next one.
    bool in_use() const { return usable_ && started_; }

    // For a month part whose BALAN would be a fresh copy of the kept chart
    // of the generation these sums were last given for: works out the
    // month's sums, as post would write them into that copy, without any
    // BALAN; false, with nothing changed, when post would not give them so.
    // Then take_month() takes the month as posted, or nothing is taken.
    bool month_sums(Run& run, const BalanChart& chart);
    // By BALAN record number (0 unused), the sums month_sums or post worked out last.
    const std::vector<std::int64_t>& saldo() const { return saldo_; }
    const std::vector<std::int64_t>& debit() const { return debit_; }
    const std::vector<std::int64_t>& credit() const { return credit_; }
    // Draws the bar as post does, and the next month part follows this one.
    void take_month(Run& run);

private:
    bool start(Run& run, table::Table& balan, const BalanFields& f, const std::vector<std::uint32_t>& row_of);
    // Whether DAP1 to DAP2 is the month part after the last one given.
    bool is_next_month(Run& run) const;
    // The same, and the running sums are given up for good when it is not.
    bool follows(Run& run);
    void sum_month(Run& run);

    bool usable_ = true;
    bool started_ = false;
    std::int32_t next_from_ = 0;         // the first day of the next month part
    std::uint64_t journal_changes_ = 0;  // BLOCO_G's changes when the sums started
    std::vector<std::uint32_t> row_of_;  // BALAN's record number by journal account id
    std::uint64_t chart_generation_ = 0;  // of the kept chart whose fresh copies have those rows
    std::vector<char> opening_code_;     // by journal history id
    // By BALAN record number: the signed sum of every leg dated before the
    // next month part, and the month's three sums.
    std::vector<std::int64_t> before_, saldo_, debit_, credit_;
};


}  // namespace sped
