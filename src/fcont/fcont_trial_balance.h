#pragma once
// The trial balance of one FCONT period: BALAN in the FCONT layout (work
// area 8, index "contare" on conta), one row per chart row, with the
// opening balance, debits and credits of the period; and the period result
// summed over it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/date.h"
#include "fcont/period_sums.h"
#include "run/run.h"
#include "table/table.h"

namespace sped {

struct JournalColumns;  // run/journal_columns.h

// BALAN's chart rows and what is worked out from them alone (each row's
// nature class, each journal account's row), kept from one period's trial
// balance to the next while the chart, the journal and its columns stay as
// they were: a later period then takes the rows whole and seeks nothing.
class FcontChart {
public:
    FcontChart();
    ~FcontChart();

    // The periods whose trial balances follow, first and last day each: with
    // more than one, the first trial balance sums the journal's legs for all
    // of them in one walk, which the later ones take while what it was
    // worked out from holds.
    void plan(std::vector<std::pair<Date, Date>> periods);

private:
    friend void FGERA_I150(Run& run, Date start, Date end, FcontChart& kept);
    std::unique_ptr<table::Table> rows_;
    std::vector<char> result_nature_;     // by BALAN record number
    std::vector<char> nature_line_;       // by BALAN record number: the lines its nature gives it
    std::vector<std::uint32_t> row_of_;   // by journal account id
    table::TableStamp chart_;
    const table::Table* journal_ = nullptr;
    std::uint64_t journal_changes_ = 0;
    const JournalColumns* columns_ = nullptr;
    std::size_t accounts_ = 0;
    std::vector<std::pair<Date, Date>> periods_;
    std::unique_ptr<PeriodSums> period_sums_;  // made with the rows above and the codes below
    std::string opening_codes_, closing_codes_;
};

// Rebuilds BALAN for the period start..end from the chart and the journal
// (BLOCO_G walked once in record order, each distinct account code sought
// once in BALAN): legs dated before start or with an opening history go to
// saldo; closing-history legs on natures from "04" on (text order) are
// ignored; the rest go to debito_b or credito_b. Rows that end all zero are
// deleted. When rows are left, the I150 and I155 lines go to the line store
// and the I350 and I355 lines to SPED350. Leaves BALAN selected in conta
// order and BLOCO_G in record order.
void FGERA_I150(Run& run, Date start, Date end);
// The same, taking what `kept` holds when it still holds, and keeping it.
void FGERA_I150(Run& run, Date start, Date end, FcontChart& kept);

// The sum over every row of BALAN of saldo + debito_b - credito_b, 0 for an
// empty table. Selects BALAN in conta order.
double ACHALUCRO(Run& run);

}  // namespace sped
