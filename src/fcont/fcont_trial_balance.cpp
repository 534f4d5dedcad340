#include "fcont/fcont_trial_balance.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "common/cents.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"
#include "run/cents_field.h"
#include "run/journal_columns.h"
#include "run/stretch_sums.h"

namespace sped {

namespace {

// The sums of one BALAN row in whole cents. Journal amounts are stored with
// two decimals, so summing their cents gives exactly what adding each amount
// into the two-decimal fields of the row would store.
struct RowSums {
    std::int64_t saldo = 0;
    std::int64_t debito = 0;
    std::int64_t credito = 0;
};

// The widest sums that an amount field of 15 characters with two decimals
// holds: 999999999999.99 and -99999999999.99.
constexpr std::int64_t kMostCents = 99'999'999'999'999;
constexpr std::int64_t kLeastCents = -9'999'999'999'999;

// Adds cents to one sum of a row. A sum that leaves the field's width is
// written into the field, where the field rule fails the run as it would
// for any such write.
void add(std::int64_t& sum, std::int64_t cents, table::Table& balan, long recno, table::Field f) {
    sum += cents;
    if (sum > kMostCents || sum < kLeastCents) {
        balan.go_to(recno);
        balan.set(f, amount_of(sum));
    }
}

// The three sums of a row, as places in StretchSums, and their members.
enum Sum : std::size_t { kSaldo, kDebito, kCredito };
constexpr std::int64_t RowSums::*kSumOf[] = {&RowSums::saldo, &RowSums::debito, &RowSums::credito};

// Whether no partial sum of the legs summed apart, starting from zero, can
// leave the fields: every row's legs, without their signs, add up to a
// value either sign of the field holds.
bool within_fields(const StretchSums& ahead) {
    for (const Sum k : {kSaldo, kDebito, kCredito})
        for (std::uint32_t row = 0; row < ahead.rows(); ++row)
            if (ahead.touched(k, row) && ahead.magnitude(k, row) > static_cast<std::uint64_t>(-kLeastCents))
                return false;
    return true;
}

// The history class of a journal line's code: opening when it is part of
// HPIMPLANTA, else closing when it is part of HPENCERRA, else regular.
enum HistoryClass : std::uint8_t { kRegular, kOpening, kClosing };

// Steps 4.2 and 4.3 for journal line r of `cents`: the debit leg adds, the
// credit leg subtracts from the opening balance or adds to the credits; a
// closing leg on a row of nature "04" or above is left out. leg(sum, recno,
// cents) takes each leg that counts, and with kLeftOutToo each left-out leg
// as kLeftOut, signed as an opening leg is.
enum LeftOut : std::size_t { kLeftOut = kCredito + 1 };
template <bool kLeftOutToo, class Leg>
void route_legs(const JournalColumns& j, std::size_t r, const std::vector<std::uint32_t>& row_of,
                const std::vector<char>& result_nature, bool opening, bool closing, std::int64_t cents, Leg leg) {
    if (const std::uint32_t recno = row_of[j.debit[r]]; recno != 0) {
        if (opening) leg(kSaldo, recno, cents);
        else if (!(closing && result_nature[recno])) leg(kDebito, recno, cents);
        else if constexpr (kLeftOutToo) leg(kLeftOut, recno, cents);
    }
    if (const std::uint32_t recno = row_of[j.credit[r]]; recno != 0) {
        if (opening) leg(kSaldo, recno, -cents);
        else if (!(closing && result_nature[recno])) leg(kCredito, recno, cents);
        else if constexpr (kLeftOutToo) leg(kLeftOut, recno, -cents);
    }
}

// The legs of every planned period summed in one walk (on helper threads
// for a long journal), each line's legs into the stretch of its date as
// the period it is dated in takes them, left-out legs apart.
PeriodSums sum_periods(Run& run, const JournalColumns& j, const std::vector<std::pair<Date, Date>>& periods,
                       std::size_t rows, const std::vector<std::uint32_t>& row_of,
                       const std::vector<char>& result_nature, const std::vector<HistoryClass>& class_of) {
    const PeriodSums shape(periods, 0);
    constexpr PeriodSums::Kind kAs[] = {PeriodSums::kOpening, PeriodSums::kDebit, PeriodSums::kCredit,
                                        PeriodSums::kLeftOut};
    auto post = [&](std::size_t r, PeriodSums& sums) {
        const std::size_t stretch = shape.stretch_of(j.date[r]);
        if (stretch == shape.stretch_count()) return;
        const HistoryClass c = class_of[j.history[r]];
        route_legs<true>(j, r, row_of, result_nature, c == kOpening, c == kClosing, j.cents(r),
                         [&](std::size_t k, std::uint32_t recno, std::int64_t leg) {
                             sums.add(recno, stretch, kAs[k], leg);
                         });
    };
    PeriodSums total;
    if (!stretches_ahead(run, j.size(), [&](PeriodSums& s) { s = PeriodSums(periods, rows); }, post, total)) {
        total = PeriodSums(periods, rows);
        for (std::size_t r = 0; r < j.size(); ++r) post(r, total);
    }
    return total;
}

struct BalanFields {
    table::Field conta, desc, natureza, saldo, debito_b, credito_b;
    explicit BalanFields(const table::Table& t)
        : conta(t.field("conta")), desc(t.field("desc")), natureza(t.field("natureza")),
          saldo(t.field("saldo")), debito_b(t.field("debito_b")), credito_b(t.field("credito_b")) {}
};

// The final balance saldo + debito_b - credito_b of a row, brought to whole
// cents so that amounts that cancel give zero. The fields hold two
// decimals, so the sum is taken exactly in cents: the value that rounding
// the sum of the three amounts to two decimals gives.
double final_balance(const RowSums& row) { return amount_of(row.saldo + row.debito - row.credito); }

// The lines a row's nature gives it: an I155 for the natures 01, 02 and 03,
// an I355 for every nature but those and 09.
enum NatureLine : char { kNoLine, kI155, kI355 };

// The BALAN of the previous period is dropped without writing its file:
// creating the table afresh replaces that file at once. A table of another
// file in the area is left to the creation, which writes it on closing.
void drop_previous_balan(Run& run) {
    const table::Table* previous = run.ws.in_area(tables::BALAN_FCONT.area);
    if (previous == nullptr || previous->def().file != tables::BALAN_FCONT.file) return;
    run.ws.select(tables::BALAN_FCONT.area);
    run.ws.discard_area();
}

}  // namespace

FcontChart::FcontChart() = default;
FcontChart::~FcontChart() = default;

void FcontChart::plan(std::vector<std::pair<Date, Date>> periods) {
    periods_ = std::move(periods);
    period_sums_.reset();
}

void FGERA_I150(Run& run, Date start, Date end) {
    FcontChart none;
    FGERA_I150(run, start, end, none);
}

void FGERA_I150(Run& run, Date start, Date end, FcontChart& kept) {
    SPED_PROC(run, "FGERA_I150");
    const CodePage& cp = run.st.code_page();
    table::Table& journal = run.ws.area(tables::BLOCO_G.area);
    const JournalColumns* columns = run.journal.columns.get();
    // What an earlier period worked out holds while the chart (in the same
    // order), the journal and its columns are as they were then.
    table::Table& chart = run.ws.area(tables::BLOCO_E.area);
    const bool reuse = kept.rows_ && kept.chart_ == table::stamp_of(chart) && kept.journal_ == &journal &&
                       kept.journal_changes_ == journal.changes() && columns != nullptr &&
                       kept.columns_ == columns && kept.accounts_ == columns->accounts.size();

    // 1. BALAN afresh in work area 8.
    drop_previous_balan(run);
    table::Table& balan = run.ws.create(tables::BALAN_FCONT, false);
    const BalanFields b(balan);

    // 2. One row per chart row, in account-code order.
    const table::TableStamp chart_before = table::stamp_of(chart);
    if (reuse) {
        balan.import_rows(*kept.rows_);
        chart.go_to(chart.count() + 1);  // where the walk over it ends
    } else {
        const table::Field e_code = chart.field("campo02");
        const table::Field e_desc = chart.field("campo03");
        const table::Field e_nature = chart.field("campo08");
        for (chart.go_top(); !chart.eof(); chart.skip()) {
            balan.begin_row();
            balan.put(b.conta, chart.text(e_code));
            balan.put(b.desc, chart.text(e_desc));
            balan.put(b.natureza, chart.text(e_nature));
            balan.end_row();
        }
    }

    // 3.
    balan.create_index(tables::BALAN_FCONT.index_file, b.conta);

    // Whether a row's nature is "04" or above in text order; closing legs
    // on such rows are ignored.
    std::vector<RowSums> sums(static_cast<std::size_t>(balan.count()) + 1);
    // Which lines a row's nature gives it in steps 8 and 10 is worked out
    // here too, once per chart row.
    std::vector<char> result_nature;
    std::vector<char> nature_line;
    if (reuse) {
        result_nature = kept.result_nature_;
        nature_line = kept.nature_line_;
    } else {
        std::string nature;
        result_nature.assign(sums.size(), 0);
        nature_line.assign(sums.size(), kNoLine);
        for (long r = 1; r <= balan.count(); ++r) {
            balan.go_to(r);
            nature.clear();
            balan.append_padded(b.natureza, nature);
            result_nature[static_cast<std::size_t>(r)] = greater_equal(nature, "04", cp) ? 1 : 0;
            nature_line[static_cast<std::size_t>(r)] = part_of(nature, "01*02*03")      ? kI155
                                                       : !part_of(nature, "01*02*03*09") ? kI355
                                                                                          : kNoLine;
        }
    }

    // 4. Every journal line once, in record order, read from the journal's
    // columns. Each distinct account code is sought once (the prefix seek
    // of its trimmed text; 0 for an empty code or a miss) and each distinct
    // history code classed once.
    const std::string& opening_codes = run.st.HPIMPLANTA.get("HPIMPLANTA");
    const std::string& closing_codes = run.st.HPENCERRA.get("HPENCERRA");
    journal.set_order(0);
    const JournalColumns& j = journal_columns(run);
    std::vector<std::uint32_t> row_of;
    if (reuse && &j == columns) {
        row_of = kept.row_of_;
    } else {
        row_of.assign(j.accounts.size(), 0);
        for (std::uint32_t id = 0; id < j.accounts.size(); ++id) {
            const std::string_view code = trim(j.accounts.text(id));
            if (!code.empty() && balan.seek(code)) row_of[id] = static_cast<std::uint32_t>(balan.recno());
        }
        // Kept for the next period, as the table and the columns stand now.
        kept.rows_ = std::make_unique<table::Table>(balan.def(), cp);
        kept.rows_->import_rows(balan);
        kept.result_nature_ = result_nature;
        kept.nature_line_ = nature_line;
        kept.row_of_ = row_of;
        kept.chart_ = chart_before;
        kept.journal_ = &journal;
        kept.journal_changes_ = journal.changes();
        kept.columns_ = &j;
        kept.accounts_ = j.accounts.size();
        kept.period_sums_.reset();
    }
    std::vector<HistoryClass> class_of(j.histories.size());
    for (std::uint32_t id = 0; id < j.histories.size(); ++id) {
        const std::string_view history = trim(j.histories.text(id));
        class_of[id] = part_of(history, opening_codes)   ? kOpening
                       : part_of(history, closing_codes) ? kClosing
                                                         : kRegular;
    }
    const std::int32_t first = start.serial(), last = end.serial();
    // Line r's legs, leg(sum, recno, cents), as steps 4.1 to 4.3 take them.
    auto legs = [&](std::size_t r, auto leg) {
        // 4.1
        const std::int32_t date = j.date[r];
        if (date > last) return;
        const HistoryClass c = class_of[j.history[r]];
        const bool opening = date < first || c == kOpening;
        const bool closing = !opening && c == kClosing;
        // 4.2 and 4.3
        route_legs<false>(j, r, row_of, result_nature, opening, closing, j.cents(r), leg);
    };
    // The planned periods' legs, summed in one walk by the first of them,
    // serve while the rows, the journal and the history codes they were
    // summed with are those of this period.
    const bool planned = kept.periods_.size() > 1 && (!reuse || &j == columns) &&
                         std::find(kept.periods_.begin(), kept.periods_.end(), std::pair{start, end}) !=
                             kept.periods_.end();
    if (planned && (!kept.period_sums_ || kept.opening_codes_ != opening_codes || kept.closing_codes_ != closing_codes)) {
        kept.period_sums_ = std::make_unique<PeriodSums>(
            sum_periods(run, j, kept.periods_, sums.size(), row_of, result_nature, class_of));
        kept.opening_codes_ = opening_codes;
        kept.closing_codes_ = closing_codes;
    }
    // A long journal is summed by helper threads, a stretch each, when no
    // partial sum of any row, in any order of its legs, can leave the
    // fields; otherwise line by line in record order, each sum checked
    // after every addition.
    StretchSums ahead;
    if (planned && kept.period_sums_->within(static_cast<std::uint64_t>(-kLeastCents))) {
        kept.period_sums_->each_row(start, end, [&](std::uint32_t recno, const PeriodSums::Sums& p) {
            sums[recno] = {p.opening, p.debit, p.credit};
        });
    } else if (sum_ahead(run, j.size(), 3, sums.size(), legs, ahead) && within_fields(ahead)) {
        for (std::uint32_t recno = 1; recno < sums.size(); ++recno)
            for (const Sum k : {kSaldo, kDebito, kCredito}) sums[recno].*kSumOf[k] = ahead.net(k, recno);
    } else {
        const table::Field field_of[] = {b.saldo, b.debito_b, b.credito_b};
        for (std::size_t r = 0; r < j.size(); ++r)
            legs(r, [&](Sum k, std::uint32_t recno, std::int64_t cents) {
                add(sums[recno].*kSumOf[k], cents, balan, recno, field_of[k]);
            });
    }

    // 5. The sums into their fields; rows zero by themselves deleted. The
    // rows kept are noted in record order: after the pack, record i is the
    // i-th of them, and its fields hold its sums as they are in cents.
    std::vector<std::uint32_t> kept_row;
    const CentsField saldo_field(balan.field_def(b.saldo)), debito_field(balan.field_def(b.debito_b)),
        credito_field(balan.field_def(b.credito_b));
    for (long r = 1; r <= balan.count(); ++r) {
        const RowSums& row = sums[static_cast<std::size_t>(r)];
        balan.go_to(r);
        if (row.saldo == 0 && row.debito == 0 && row.credito == 0) {
            balan.mark_deleted();
            continue;
        }
        saldo_field.write(balan, b.saldo, row.saldo);
        debito_field.write(balan, b.debito_b, row.debito);
        credito_field.write(balan, b.credito_b, row.credito);
        kept_row.push_back(static_cast<std::uint32_t>(r));
    }
    balan.pack();
    balan.go_top();
    const auto row_before_pack = [&] { return kept_row[static_cast<std::size_t>(balan.recno()) - 1]; };

    // 6.
    if (balan.count() == 0) return;

    // 7.
    records::RecordBuilder rec(run);
    const std::string first_day = FRETDATA(start);
    const std::string last_day = FRETDATA(end);
    ANEXA78(run, rec.build("I150", {first_day, last_day}));

    // 8. I155 for the natures 01, 02 and 03.
    AmountText opening_text, debit_text, credit_text, final_text;
    for (balan.go_top(); !balan.eof(); balan.skip()) {
        const std::uint32_t r = row_before_pack();
        if (nature_line[r] != kI155) continue;
        const RowSums& row = sums[r];
        const double saldo = amount_of(row.saldo);
        const double debito = amount_of(row.debito);
        const double credito = amount_of(row.credito);
        const double balance = final_balance(row);
        const std::string_view opening_sign = saldo > 0 ? "D" : saldo < 0 ? "C" : "";
        ANEXA78(run, rec.build("I155", {trim(balan.text(b.conta)), "", masc_val(saldo, opening_text), opening_sign,
                                        masc_val(debito, debit_text), masc_val(credito, credit_text),
                                        masc_val(balance, final_text), FTIPOSALDO(balance)}));
    }

    // 9.
    ANEXA350(run, rec.build("I350", {last_day}));

    // 10. I355 for every nature but 01, 02, 03 and 09, zero balances too.
    for (balan.go_top(); !balan.eof(); balan.skip()) {
        const std::uint32_t r = row_before_pack();
        if (nature_line[r] != kI355) continue;
        const double balance = final_balance(sums[r]);
        ANEXA350(run, rec.build("I355", {trim(balan.text(b.conta)), "", masc_val(balance, final_text),
                                         FTIPOSALDO(balance)}));
    }
}

double ACHALUCRO(Run& run) {
    SPED_PROC(run, "ACHALUCRO");
    run.ws.select(tables::BALAN_FCONT.area);
    table::Table& balan = run.ws.current();
    balan.set_order(1);
    const BalanFields b(balan);
    double sum = 0;
    for (balan.go_top(); !balan.eof(); balan.skip())
        sum += balan.number(b.saldo) + balan.number(b.debito_b) - balan.number(b.credito_b);
    return sum;
}

}  // namespace sped
