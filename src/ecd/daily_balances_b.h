#pragma once
// The month procedure of books B and T: the month head (I150, I151, I155)
// into SPI_150, then for every day of the month part with movement an I300
// line and one I310 line per account that the day's lines name, with the
// day's debits and credits unnetted, in code order, into SPI_300.
//
// The day's sums come from the daily-balance table BALDIA (area 9), one row
// per chart account. A day is summed from its own lines alone, walked
// through the journal's date index in record order, so every sum is added
// in the order of a pass over the whole journal and comes out the same to
// the last bit; the status line and the progress bar still show the pass
// of every day. For a large journal the days are summed and their lines
// built on helper threads, a day a batch, each into sums of its own; the
// lines, the window and the table come out as the days one after another
// give them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/date.h"
#include "run/cents_field.h"
#include "run/run.h"
#include "table/table.h"

namespace sped {

// Runs once per month part, DAP1 to DAP2, with SPI_150 and SPI_300 open.
// Leaves BALAN pruned in area 8 and BALDIA in area 9 with the sums of the
// last day.
void B_FREGISTROI(Run& run);

// What a day's pass changes: the rows posted to since the last reset (only
// they can be non-zero), the day's sums in whole cents (what the fields
// store after every addition), and the rows posted to on an earlier day.
struct DaySums {
    explicit DaySums(std::size_t rows);
    std::vector<long> posted;     // record numbers, each once
    std::vector<char> is_posted;  // by record number - 1
    std::vector<std::int64_t> debit, credit;  // the day's sums, by record number - 1
    std::vector<long> reset;                  // rows posted to on an earlier day, each once
    std::vector<char> is_reset;               // by record number - 1
};

// BALDIA and what the daily pass keeps between the days of a month part:
// each row's place in code order, so a day touches only its own rows; the
// journal's account codes resolved to BALDIA rows and the opening history
// codes, each once; each row's code as the I310 line shows it; the sums of
// the days so far.
//
// The sums reach BALDIA's fields when the month part ends or fails
// (write_into_table), not day by day: nothing reads the fields in between,
// and the table then holds what writing every day's sums, each day's
// rows set to zero before the next, would leave.
class DailyChart;

struct DailyBalances {
    DailyBalances(Run& run, table::Table& baldia);
    // From what `kept` holds for BALDIA's rows, copied into `baldia`.
    DailyBalances(table::Table& baldia, const DailyChart& kept);

    // BALDIA's fields as the days so far leave them: the sums of the rows
    // posted to on the last day, zero on the rows posted to on an earlier
    // day only.
    void write_into_table();

    table::Table& t;
    table::Field conta, debito_b, credito_b;
    std::vector<long> place;      // code-order place, by record number - 1
    std::vector<long> by_place;   // record numbers in code order
    std::vector<int> bar;         // the bar positions of one day's pass, computed once
    bool bar_known = false;

    std::vector<std::uint32_t> row_of;  // by account id of the journal columns
    std::vector<char> opening_code;     // by history id
    CentsField debit_cents, credit_cents;
    std::vector<std::string> shown_code;  // trim(conta), by record number - 1
    DaySums sums;
};

// BALDIA's rows as B_BALINICIA copies them from the chart, and what
// DailyBalances works out from them alone, kept while the month loop runs:
// each month part then takes the rows at once instead of account by account,
// as long as the chart, the journal's columns and the opening codes are as
// they were. Nothing else changes: the rows, their order and the day state
// are those of a fresh copy.
class DailyChart {
public:
    DailyChart();
    ~DailyChart();
    bool holds(Run& run) const;
    // Keeps BALDIA's rows, just copied from the chart, and what `days` has
    // worked out from them.
    void keep(Run& run, const table::Table& baldia, const DailyBalances& days);

    // Day sums for each of `slots` helper slots: those a month part gave
    // back, when there are as many, else empty ones (of no rows), which the
    // slot's first day sizes. A month part gives them back with every row
    // zero, none posted or reset.
    std::vector<DaySums> take_slot_sums(std::size_t slots);
    void give_back(std::vector<DaySums> sums) { slot_sums_ = std::move(sums); }

private:
    friend struct DailyBalances;
    friend DailyBalances B_BALINICIA(Run& run);
    std::unique_ptr<table::Table> rows_;
    std::vector<long> place_, by_place_;
    std::vector<std::string> shown_code_;
    std::vector<std::uint32_t> row_of_;
    std::vector<char> opening_code_;
    table::TableStamp chart_;
    const JournalColumns* columns_ = nullptr;
    std::size_t accounts_ = 0, histories_ = 0;
    std::string opening_;
    std::vector<DaySums> slot_sums_;
};


// Creates BALDIA afresh in area 9 from the chart BLOCO_E, in code order,
// with its index "contadia" on conta in control.
DailyBalances B_BALINICIA(Run& run);

// Sets the day's sums of every BALDIA row to those of the day's lines,
// opening lines left out; shows the day on the status line and the pass on
// the progress bar. Leaves BLOCO_G current, in record order.
void B_BALDIA(Run& run, DailyBalances& days, Date day);

// Appends to SPI_300 the day's I300 line and one I310 line per account
// with a debit or a credit, in code order; nothing on a day without
// movement.
void write_day_lines(Run& run, DailyBalances& days, Date day);

// The distinct positions, in order, that a walk over `lines` rows draws
// when the bar is set before the k-th row (k from 1) to the whole part of
// k / total, times 100 (positions above 100 drawn as 100).
std::vector<int> walk_bar_positions(long lines, double total);

}  // namespace sped
