#include "ecd/daily_balances_b.h"

#include <algorithm>
#include <exception>
#include <string>

#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/account_sums.h"
#include "ecd/journal_days.h"
#include "ecd/lines_ahead.h"
#include "run/journal_columns.h"
#include "ecd/month_head.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

namespace {

int bar_position(long k, double total) {
    const double p = whole_part(safe_div(static_cast<double>(k), total) * 100);
    return p >= 100 ? 100 : p <= 0 ? 0 : static_cast<int>(p);
}

}  // namespace

namespace {

// The day's I300 line and one I310 line per account with a debit or a
// credit, in code order, each given to put(rec, id, fields); nothing on a
// day without movement.
template <class Put>
void day_lines(records::RecordBuilder& rec, const DailyBalances& days, DaySums& s, Date day, Put&& put) {
    auto moved = [&](long r) { return s.debit[r - 1] != 0 || s.credit[r - 1] != 0; };
    if (std::none_of(s.posted.begin(), s.posted.end(), moved)) return;
    // Into code order: a day that names many of the accounts takes them
    // from a walk of the code order (when it holds every row), one that
    // names few sorts them.
    if (days.by_place.size() == s.is_posted.size() && s.posted.size() * 16 >= days.by_place.size()) {
        s.posted.clear();
        for (const long r : days.by_place)
            if (s.is_posted[r - 1]) s.posted.push_back(r);
    } else {
        std::sort(s.posted.begin(), s.posted.end(),
                  [&](long a, long b) { return days.place[a - 1] < days.place[b - 1]; });
    }
    put(rec, "I300", {FRETDATA(day)});
    AmountText debit, credit;
    for (long r : s.posted) {
        if (!moved(r)) continue;
        put(rec, "I310", {days.shown_code[static_cast<std::size_t>(r - 1)], "", masc_cents(s.debit[r - 1], debit),
                          masc_cents(s.credit[r - 1], credit)});
    }
}

}  // namespace

void write_day_lines(Run& run, DailyBalances& days, Date day) {
    records::RecordBuilder rec(run);
    day_lines(rec, days, days.sums, day,
              [&](records::RecordBuilder& r, std::string_view id, std::initializer_list<std::string_view> fields) {
                  ANEXAI_300(run, r.build(id, fields));
              });
}

namespace {

// Adds the amount to the day's sum of the leg's account, when BALDIA has it.
void post(DaySums& s, std::uint32_t row, const CentsField& field, std::vector<std::int64_t>& sums,
          double amount, std::string& scratch) {
    if (row == 0) return;
    sums[row - 1] = field.add(sums[row - 1], amount, scratch);
    if (!s.is_posted[row - 1]) {
        s.is_posted[row - 1] = 1;
        s.posted.push_back(row);
    }
}

}  // namespace

DaySums::DaySums(std::size_t rows) : is_posted(rows, 0), debit(rows, 0), credit(rows, 0), is_reset(rows, 0) {}

void DailyBalances::write_into_table() {
    for (long r : sums.reset) {
        if (sums.is_posted[r - 1]) continue;
        t.go_to(r);
        debit_cents.write(t, debito_b, 0);
        credit_cents.write(t, credito_b, 0);
    }
    for (long r : sums.posted) {
        t.go_to(r);
        debit_cents.write(t, debito_b, sums.debit[r - 1]);
        credit_cents.write(t, credito_b, sums.credit[r - 1]);
    }
}

DailyBalances::DailyBalances(Run& run, table::Table& baldia)
    : t(baldia),
      conta(baldia.field("conta")),
      debito_b(baldia.field("debito_b")),
      credito_b(baldia.field("credito_b")),
      place(static_cast<std::size_t>(baldia.count()), 0),
      debit_cents(baldia.field_def(debito_b)),
      credit_cents(baldia.field_def(credito_b)),
      shown_code(static_cast<std::size_t>(baldia.count())),
      sums(static_cast<std::size_t>(baldia.count())) {
    long p = 0;
    by_place.reserve(place.size());
    for (t.go_top(); !t.eof(); t.skip()) {
        place[t.recno() - 1] = p++;
        by_place.push_back(t.recno());
        shown_code[static_cast<std::size_t>(t.recno() - 1)] = trim(t.text(conta));
    }
    const JournalColumns& j = journal_columns(run);
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    row_of = account_rows(j.accounts, t, g.field_def(g.field("campo04")).width);
    const std::string& opening = run.st.HPIMPLANTA.get("HPIMPLANTA");
    opening_code.resize(j.histories.size());
    for (std::uint32_t id = 0; id < j.histories.size(); ++id)
        opening_code[id] = part_of(trim(j.histories.text(id)), opening);
    t.go_top();
}

DailyBalances::DailyBalances(table::Table& baldia, const DailyChart& kept)
    : t(baldia),
      conta(baldia.field("conta")),
      debito_b(baldia.field("debito_b")),
      credito_b(baldia.field("credito_b")),
      place(kept.place_),
      by_place(kept.by_place_),
      row_of(kept.row_of_),
      opening_code(kept.opening_code_),
      debit_cents(baldia.field_def(debito_b)),
      credit_cents(baldia.field_def(credito_b)),
      shown_code(kept.shown_code_),
      sums(static_cast<std::size_t>(baldia.count())) {
    t.go_top();
}

DailyChart::DailyChart() = default;
DailyChart::~DailyChart() = default;

bool DailyChart::holds(Run& run) const {
    const JournalColumns* columns = run.journal.columns.get();
    return rows_ && chart_ == table::stamp_of(run.ws.area(tables::BLOCO_E.area)) && columns != nullptr &&
           columns == columns_ && run.journal.changes == run.ws.area(tables::BLOCO_G.area).changes() &&
           columns->accounts.size() == accounts_ && columns->histories.size() == histories_ &&
           run.st.HPIMPLANTA.get("HPIMPLANTA") == opening_;
}

std::vector<DaySums> DailyChart::take_slot_sums(std::size_t slots) {
    std::vector<DaySums> sums = std::move(slot_sums_);
    slot_sums_.clear();
    if (sums.size() != slots) sums.assign(slots, DaySums(0));
    return sums;
}

void DailyChart::keep(Run& run, const table::Table& baldia, const DailyBalances& days) {
    const JournalColumns* columns = run.journal.columns.get();
    if (columns == nullptr || &journal_columns(run) != columns) {
        rows_.reset();
        return;
    }
    rows_ = std::make_unique<table::Table>(baldia.def(), run.st.code_page());
    rows_->import_rows(baldia);
    place_ = days.place;
    by_place_ = days.by_place;
    shown_code_ = days.shown_code;
    row_of_ = days.row_of;
    opening_code_ = days.opening_code;
    chart_ = table::stamp_of(run.ws.area(tables::BLOCO_E.area));
    columns_ = columns;
    accounts_ = columns->accounts.size();
    histories_ = columns->histories.size();
    opening_ = run.st.HPIMPLANTA.get("HPIMPLANTA");
}


std::vector<int> walk_bar_positions(long lines, double total) {
    std::vector<int> out;
    long k = 1;
    while (k <= lines) {
        const int v = bar_position(k, total);
        if (out.empty() || out.back() != v) out.push_back(v);
        if (v == 100) break;
        // The positions never fall as k grows: find the first k beyond.
        long lo = k + 1, hi = lines + 1;
        while (lo < hi) {
            const long mid = lo + (hi - lo) / 2;
            if (bar_position(mid, total) > v)
                hi = mid;
            else
                lo = mid + 1;
        }
        k = lo;
    }
    return out;
}

DailyBalances B_BALINICIA(Run& run) {
    SPED_PROC(run, "B_BALINICIA");
    table::Table& chart = run.ws.area(tables::BLOCO_E.area);
    chart.set_order(1);
    const table::Field code = chart.field("campo02"), description = chart.field("campo03"),
                       kind = chart.field("campo04"), parent = chart.field("campo05"),
                       level = chart.field("campo06"), referential = chart.field("campo07"),
                       nature = chart.field("campo08");

    run.ws.select(tables::BALDIA.area);
    run.ws.close_area();
    table::Table& t = run.ws.create(tables::BALDIA, false);
    // The rows kept from an earlier month part while the chart is as it was;
    // the chart then stands where the walk over it leaves it.
    DailyChart* kept = run.daily_chart.get();
    if (kept && kept->holds(run)) {
        t.import_rows(*kept->rows_);
        chart.go_to(chart.count() + 1);
        t.create_index(tables::BALDIA.index_file, t.field("conta"));
        return DailyBalances(t, *kept);
    }
    const table::Field conta = t.field("conta"), desc = t.field("desc"),
                       prconta = t.field("prconta"), contapai = t.field("contapai"),
                       tipo = t.field("tipo"), nivel = t.field("nivel"), prnatu = t.field("prnatu");
    for (chart.go_top(); !chart.eof(); chart.skip()) {
        const std::string dotted = POEPONTOPR(chart.text(referential));
        t.begin_row();
        t.put(conta, chart.text(code));
        t.put(desc, chart.text(description));
        t.put(prconta, dotted);
        t.put(contapai, chart.text(parent));
        t.put(tipo, chart.text(kind));
        t.put(nivel, chart.text(level));
        t.put(prnatu, chart.text(nature));
        t.end_row();
    }
    t.create_index(tables::BALDIA.index_file, conta);
    DailyBalances days(run, t);
    if (kept) kept->keep(run, t, days);
    return days;
}

namespace {

// Step 1 of a day: every row to zero; only the rows posted to can be non-zero.
void reset_day(DaySums& s) {
    for (long r : s.posted) {
        if (!s.is_reset[r - 1]) {
            s.is_reset[r - 1] = 1;
            s.reset.push_back(r);
        }
        s.is_posted[r - 1] = 0;
        s.debit[r - 1] = s.credit[r - 1] = 0;
    }
    s.posted.clear();
}

// Steps 2 to 4 as the window shows them: the day on the status line, the
// bar at 0, then the positions of a pass over every journal line.
table::Table& show_day(Run& run, DailyBalances& days, Date day) {
    table::Table& g = journal_by_date(run);
    run.ws.select(tables::BLOCO_G.area);
    ESTEXTO(run, "Balancete Diario - " + date_text(day));
    ESBARRA(run, 0);
    if (!days.bar_known) {
        days.bar = walk_bar_positions(g.count(), run.st.MAXREG_G.get("MAXREG_G"));
        days.bar_known = true;
    }
    for (int p : days.bar) ESBARRA(run, p);
    return g;
}

// Step 4's sums: the day's lines in record order, opening lines left out.
// Reads only the journal columns and `days`, so a helper thread may sum a
// day of its own into sums of its own.
void sum_day(const JournalColumns& j, const DailyBalances& days, DaySums& s, Date day) {
    std::string scratch;
    for (const std::uint32_t r : j.dated(day.serial(), day.serial())) {
        if (days.opening_code[j.history[r]]) continue;
        const double amount = j.amount(r);
        post(s, days.row_of[j.debit[r]], days.debit_cents, s.debit, amount, scratch);
        post(s, days.row_of[j.credit[r]], days.credit_cents, s.credit, amount, scratch);
    }
}

// BLOCO_G current in record order, as the pass leaves it.
void end_day(table::Table& g) {
    g.set_order(0);
    g.go_to(g.count() + 1);
}

}  // namespace

void B_BALDIA(Run& run, DailyBalances& days, Date day) {
    SPED_PROC(run, "B_BALDIA");
    reset_day(days.sums);
    table::Table& g = show_day(run, days, day);
    sum_day(journal_columns(run), days, days.sums, day);
    end_day(g);
}

void B_FREGISTROI(Run& run) {
    SPED_PROC(run, "B_FREGISTROI");
    write_month_head(run, MonthBook::B);
    DailyBalances days = B_BALINICIA(run);
    const Date first = run.st.DAP1.get("DAP1");
    const Date dap2 = run.st.DAP2.get("DAP2");
    // The days from DAP1 to DAP2; none without a first day to count from.
    const std::size_t n = first.empty() || dap2 < first ? 0 : static_cast<std::size_t>(dap2.serial() - first.serial() + 1);
    auto day_at = [&](std::size_t k) { return first + static_cast<int>(k); };
    const JournalColumns& j = journal_columns(run);

    LinesAhead ahead(run, j.size());
    if (!ahead.helpers()) {
        try {
            for (Date day = first; day <= dap2; day = day + 1) {
                B_BALDIA(run, days, day);
                write_day_lines(run, days, day);
            }
        } catch (...) {
            days.write_into_table();  // the work file shows the sums as the failure found them
            throw;
        }
        days.write_into_table();
        return;
    }

    // Each day is summed from its own lines alone, so on helper threads the
    // days are summed and their lines built in batches of a day each, each
    // into the sums of its slot. The window shows each day just before its
    // lines are appended, as the day's pass would.
    DaySums& sums = days.sums;
    // The slots' sums are those of the month part before, while the month
    // loop keeps them: their room is already touched. A slot's sums are
    // sized on the thread that first sums a day into them, so that their
    // fresh pages are faulted there, side by side.
    DailyChart* kept = run.daily_chart.get();
    const std::size_t rows = sums.is_posted.size();
    std::vector<DaySums> slot_sums =
        kept ? kept->take_slot_sums(ahead.slots()) : std::vector<DaySums>(ahead.slots(), DaySums(0));
    std::vector<records::RecordBuilder> builders(ahead.slots(), records::RecordBuilder(run));
    long entered = -1, shown = -1;  // the last day whose showing began, and ended
    try {
        ahead.write(
            tables::SPI_300, n,
            [&](std::size_t k, std::size_t slot, LineBatch& out) {
                DaySums& s = slot_sums[slot];
                if (s.is_posted.size() != rows) s = DaySums(rows);
                reset_day(s);
                sum_day(j, days, s, day_at(k));
                day_lines(builders[slot], days, s, day_at(k),
                          [&](const records::RecordBuilder& r, std::string_view id,
                              std::initializer_list<std::string_view> fields) { out.add_record(r, id, fields); });
            },
            [&](std::size_t k) {
                SPED_PROC(run, "B_BALDIA");
                entered = static_cast<long>(k);
                end_day(show_day(run, days, day_at(k)));
                shown = entered;
            });
    } catch (...) {
        // The daily table as the days up to the failure leave it, the
        // failing day summed once more on this thread, so that a failure of
        // its sums comes from where the day's pass meets it.
        const std::exception_ptr failure = std::current_exception();
        const long whole = entered > shown ? entered : shown;  // days summed in full before it
        try {
            for (long k = 0; k < whole; ++k) {
                reset_day(sums);
                sum_day(j, days, sums, day_at(static_cast<std::size_t>(k)));
            }
            if (whole >= 0) reset_day(sums);
            if (entered == shown && shown >= 0) {
                SPED_PROC(run, "B_BALDIA");
                sum_day(j, days, sums, day_at(static_cast<std::size_t>(shown)));
            }
        } catch (...) {
            days.write_into_table();
            throw;
        }
        days.write_into_table();
        std::rethrow_exception(failure);
    }
    // The daily table as the last day leaves it: that day's sums, zero on
    // every row an earlier day named.
    for (DaySums& s : slot_sums) {
        reset_day(s);
        for (long r : s.reset) {
            if (!sums.is_reset[r - 1]) {
                sums.is_reset[r - 1] = 1;
                sums.reset.push_back(r);
            }
            s.is_reset[r - 1] = 0;
        }
        s.reset.clear();
    }
    if (kept) kept->give_back(std::move(slot_sums));
    if (n > 0) sum_day(j, days, sums, day_at(n - 1));
    days.write_into_table();
}

}  // namespace sped
