#include "ecd/daily_balances_b.h"

#include <algorithm>
#include <string>

#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/account_sums.h"
#include "ecd/journal_days.h"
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

void write_day_lines(Run& run, DailyBalances& days, Date day) {
    auto moved = [&](long r) { return days.debit[r - 1] != 0 || days.credit[r - 1] != 0; };
    if (std::none_of(days.posted.begin(), days.posted.end(), moved)) return;
    // Into code order: a day that names many of the accounts takes them
    // from a walk of the code order (when it holds every row), one that
    // names few sorts them.
    if (days.by_place.size() == days.is_posted.size() && days.posted.size() * 16 >= days.by_place.size()) {
        days.posted.clear();
        for (const long r : days.by_place)
            if (days.is_posted[r - 1]) days.posted.push_back(r);
    } else {
        std::sort(days.posted.begin(), days.posted.end(),
                  [&](long a, long b) { return days.place[a - 1] < days.place[b - 1]; });
    }
    records::RecordBuilder rec(run);
    ANEXAI_300(run, rec.build("I300", {FRETDATA(day)}));
    std::string debit, credit;
    for (long r : days.posted) {
        if (!moved(r)) continue;
        debit.clear();
        append_masc_val(debit, CentsField::value_of(days.debit[r - 1]));
        credit.clear();
        append_masc_val(credit, CentsField::value_of(days.credit[r - 1]));
        ANEXAI_300(run, rec.build("I310", {days.shown_code[static_cast<std::size_t>(r - 1)], "", debit, credit}));
    }
}

namespace {

// Adds the amount to the day's sum of the leg's account, when BALDIA has it.
void post(DailyBalances& days, std::uint32_t row, const CentsField& field, std::vector<std::int64_t>& sums,
          double amount, std::string& scratch) {
    if (row == 0) return;
    sums[row - 1] = field.add(sums[row - 1], amount, scratch);
    if (!days.is_posted[row - 1]) {
        days.is_posted[row - 1] = 1;
        days.posted.push_back(row);
    }
}

}  // namespace

void DailyBalances::write_into_table() {
    for (long r : reset) {
        if (is_posted[r - 1]) continue;
        t.go_to(r);
        t.set(debito_b, 0.0);
        t.set(credito_b, 0.0);
    }
    for (long r : posted) {
        t.go_to(r);
        t.set(debito_b, CentsField::value_of(debit[r - 1]));
        t.set(credito_b, CentsField::value_of(credit[r - 1]));
    }
}

DailyBalances::DailyBalances(Run& run, table::Table& baldia)
    : t(baldia),
      conta(baldia.field("conta")),
      debito_b(baldia.field("debito_b")),
      credito_b(baldia.field("credito_b")),
      is_posted(static_cast<std::size_t>(baldia.count()), 0),
      place(static_cast<std::size_t>(baldia.count()), 0),
      debit_cents(baldia.field_def(debito_b)),
      credit_cents(baldia.field_def(credito_b)),
      debit(static_cast<std::size_t>(baldia.count()), 0),
      credit(static_cast<std::size_t>(baldia.count()), 0),
      shown_code(static_cast<std::size_t>(baldia.count())),
      is_reset(static_cast<std::size_t>(baldia.count()), 0) {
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
    return DailyBalances(run, t);
}

void B_BALDIA(Run& run, DailyBalances& days, Date day) {
    SPED_PROC(run, "B_BALDIA");
    // 1. Every row to zero: only the rows posted to can be non-zero.
    for (long r : days.posted) {
        if (!days.is_reset[r - 1]) {
            days.is_reset[r - 1] = 1;
            days.reset.push_back(r);
        }
        days.is_posted[r - 1] = 0;
        days.debit[r - 1] = days.credit[r - 1] = 0;
    }
    days.posted.clear();

    // 2, 3. The journal, the day on the status line, the bar at 0.
    table::Table& g = journal_by_date(run);
    run.ws.select(tables::BLOCO_G.area);
    ESTEXTO(run, "Balancete Diario - " + date_text(day));
    ESBARRA(run, 0);

    // 4. The pass: the bar as a walk over every journal line draws it, and
    // the sums of the day's lines, in record order, opening lines left out.
    if (!days.bar_known) {
        days.bar = walk_bar_positions(g.count(), run.st.MAXREG_G.get("MAXREG_G"));
        days.bar_known = true;
    }
    for (int p : days.bar) ESBARRA(run, p);
    const JournalColumns& j = journal_columns(run);
    std::string scratch;
    for (const std::uint32_t r : j.dated(day.serial(), day.serial())) {
        if (days.opening_code[j.history[r]]) continue;
        const double amount = j.amount(r);
        post(days, days.row_of[j.debit[r]], days.debit_cents, days.debit, amount, scratch);
        post(days, days.row_of[j.credit[r]], days.credit_cents, days.credit, amount, scratch);
    }
    g.set_order(0);
    g.go_to(g.count() + 1);
}

void B_FREGISTROI(Run& run) {
    SPED_PROC(run, "B_FREGISTROI");
    write_month_head(run, MonthBook::B);
    DailyBalances days = B_BALINICIA(run);
    const Date dap2 = run.st.DAP2.get("DAP2");
    try {
        for (Date day = run.st.DAP1.get("DAP1"); day <= dap2; day = day + 1) {
            B_BALDIA(run, days, day);
            write_day_lines(run, days, day);
        }
    } catch (...) {
        days.write_into_table();  // the work file shows the sums as the failure found them
        throw;
    }
    days.write_into_table();
}

}  // namespace sped
