#include "ecd/diary_g.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/journal_days.h"
#include "ecd/lines_ahead.h"
#include "ecd/month_head.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"
#include "run/journal_columns.h"

namespace sped {

namespace {

// When the standard history is looked up for a line's history text.
enum class Lookup {
    CodeNotBlank,    // pass 1
    NumberNotZero,   // pass 2: the code read as a number is not zero
};

// What a history code gives every line that carries it.
struct HistoryCode {
    bool opening = false, closing = false;  // part of HPIMPLANTA, of HPENCERRA
    std::string_view trimmed;               // the code, trimmed
    // The start of CHIST for each pass: the standard history text, trimmed,
    // and a blank when the pass looks it up (a blank alone when BLOCO_F has
    // no such code); empty when it does not.
    std::string looked_up[2];
};

// The journal's values a month's lines are made of, read by any number of
// threads at once: its columns, each code resolved once; only the entry
// number and the line's own text are read from BLOCO_G, without moving it.
struct MonthLines {
    const JournalColumns& j;
    const table::Table& g;
    JournalFields f;
    std::vector<HistoryCode> codes;   // by history id
    std::vector<char> blank_account;  // by account id

    const HistoryCode& code(std::uint32_t row) const { return codes[j.history[row]]; }
    bool has_debit(std::uint32_t row) const { return !blank_account[j.debit[row]]; }
    bool has_credit(std::uint32_t row) const { return !blank_account[j.credit[row]]; }
    bool two_sided(std::uint32_t row) const { return has_debit(row) && has_credit(row); }
    // A line of S: in the month, not an opening line, not two-sided.
    bool one_sided_line(std::uint32_t row) const { return !code(row).opening && !two_sided(row); }
    double entry(std::uint32_t row) const { return g.number_at(static_cast<long>(row) + 1, f.entry); }
    std::string_view own_text(std::uint32_t row) const { return g.text_at(static_cast<long>(row) + 1, f.text); }
};

// Builds lines into a batch; one per batch in hand, so that threads never
// share one.
class LineMaker {
public:
    LineMaker(const Run& run, const MonthLines& m) : rec_(run), m_(m) {}

    void start(LineBatch& batch) { out_ = &batch; }
    // The I200 line, with the amount text formed last.
    void entry_line(double entry, std::uint32_t first_row);
    void leg_line(std::uint32_t row, std::uint32_t account, std::string_view side);
    // CHIST of the row: the standard history text and a blank, when looked
    // up, then the line's own text, trimmed as a whole.
    void form_history_text(std::uint32_t row, Lookup lookup);
    void amount_text(double amount) { amount_ = masc_val(amount, amount_room_); }
    // The text of a row's amount: from its whole cents when the columns keep them so.
    void row_amount_text(std::uint32_t row) {
        amount_ = m_.j.in_cents() ? masc_cents(m_.j.amount_cents[row], amount_room_)
                                  : masc_val(m_.j.amount(row), amount_room_);
    }

private:
    records::RecordBuilder rec_;
    const MonthLines& m_;
    LineBatch* out_ = nullptr;
    // Scratch texts, reused for every line.
    std::string number_, chist_, date_text_;
    AmountText amount_room_;
    std::string_view amount_;  // in amount_room_
    std::int32_t date_ = 0;  // the date of date_text_
    bool date_known_ = false;
    std::string_view history_;  // CHIST, trimmed, in chist_
};

void LineMaker::entry_line(double entry, std::uint32_t first_row) {
    number_.clear();
    append_trimmed_num_text(number_, entry, 20);
    // Entries of one date follow one another: its text is made once for them.
    const std::int32_t date = m_.j.date[first_row];
    if (!date_known_ || date != date_) {
        date_text_ = FRETDATA(Date::from_serial(date));
        date_ = date;
        date_known_ = true;
    }
    out_->add_record(rec_, "I200", {number_, date_text_, amount_, m_.code(first_row).closing ? "E" : "N", ""});
}

void LineMaker::form_history_text(std::uint32_t row, Lookup lookup) {
    chist_ = m_.code(row).looked_up[lookup == Lookup::CodeNotBlank ? 0 : 1];
    chist_ += m_.own_text(row);
    history_ = trim(chist_);
}

void LineMaker::leg_line(std::uint32_t row, std::uint32_t account, std::string_view side) {
    out_->add_record(rec_, "I250", {trim(m_.j.accounts.text(account)), "", amount_, side, "", m_.code(row).trimmed,
                                    history_, ""});
}

// Rows of the month (pass 1) or members of its groups (pass 2) in one
// batch: for helper threads, a sixteenth of the month, within bounds, so
// each takes a good share of work at a time while the writer, which waits
// for a pass's first batch, gets it soon and every helper has batches to
// take; else few, since a batch's lines take fresh memory until appended.
constexpr std::size_t kBatchesAMonth = 16;
constexpr std::size_t kFewestBatchRowsAhead = 512;
constexpr std::size_t kMostBatchRowsAhead = 2048;
constexpr std::size_t kBatchRowsInline = 256;

// What both passes share while they write a month.
class Diary {
public:
    explicit Diary(Run& run)
        : run_(run),
          g_(journal_by_date(run)),
          m_{journal_columns(run), g_, JournalFields(run.ws.area(tables::BLOCO_G.area)), {}, {}},
          month_(m_.j.dated(run.st.DAP1.get("DAP1").serial(), run.st.DAP2.get("DAP2").serial())) {
        if (run.st.DAP1.get("DAP1").empty()) month_ = {};  // no day to count from
        table::Table& histories = run.ws.area(tables::BLOCO_F.area);
        histories.set_order(1);
        const table::Field history_text = histories.field("campo03");
        const std::size_t code_width = m_.g.field_def(m_.f.history).width;
        const std::string& opening = run.st.HPIMPLANTA.get("HPIMPLANTA");
        const std::string& closing = run.st.HPENCERRA.get("HPENCERRA");
        m_.codes.resize(m_.j.histories.size());
        std::string key;
        for (std::uint32_t id = 0; id < m_.codes.size(); ++id) {
            HistoryCode& c = m_.codes[id];
            const std::string_view code = m_.j.histories.text(id);
            c.trimmed = trim(code);
            c.opening = part_of(c.trimmed, opening);
            c.closing = part_of(c.trimmed, closing);
            const bool look_up[2] = {!is_empty(code), read_number(code) != 0};
            if (!look_up[0] && !look_up[1]) continue;
            // The code as the field holds it, trailing blanks included, so
            // only an equal code is found.
            key.assign(code);
            if (key.size() < code_width) key.resize(code_width, ' ');
            std::string text;
            if (histories.seek(key)) text = trim(histories.text(history_text));
            text += ' ';
            for (int pass = 0; pass < 2; ++pass)
                if (look_up[pass]) c.looked_up[pass] = text;
        }
        m_.blank_account.resize(m_.j.accounts.size());
        for (std::uint32_t id = 0; id < m_.blank_account.size(); ++id)
            m_.blank_account[id] = is_empty(m_.j.accounts.text(id));
        for (std::size_t k = 0; k < ahead_.slots(); ++k) makers_.emplace_back(run, m_);
    }

    void pass1();
    void pass2();

private:
    std::size_t batch_rows() const {
        if (!ahead_.helpers()) return kBatchRowsInline;
        return std::clamp(month_.size() / kBatchesAMonth, kFewestBatchRowsAhead, kMostBatchRowsAhead);
    }
    // Builds batches 0 to n-1 with make(batch number, maker) and appends
    // their lines to SPI_200 in order.
    template <class Make>
    void write_batches(std::size_t n, Make make) {
        ahead_.write(tables::SPI_200, n, [&](std::size_t number, std::size_t slot, LineBatch& out) {
            makers_[slot].start(out);
            make(number, makers_[slot]);
        });
    }

    Run& run_;
    table::Table& g_;  // moved only by this thread
    MonthLines m_;
    std::span<const std::uint32_t> month_;  // the month's rows in date order
    // A large journal has its lines built by threads of their own.
    LinesAhead ahead_{run_, m_.j.size()};
    std::vector<LineMaker> makers_;  // by slot

    // Pass 2's groups: members_ holds each group's rows in the order
    // taken; a group is members_[starts_[k]] up to the next start.
    std::vector<std::uint32_t> members_;
    std::vector<std::size_t> starts_;
    std::vector<double> debits_;  // by group: its VTOT_D
};

void Diary::pass1() {
    std::uint32_t last = 0;
    bool any = false;
    for (const std::uint32_t row : month_) {
        if (m_.code(row).opening || !m_.two_sided(row)) continue;
        last = row;
        any = true;
    }
    const std::size_t rows = batch_rows();
    write_batches((month_.size() + rows - 1) / rows, [&](std::size_t number, LineMaker& lines) {
        const std::size_t end = std::min(month_.size(), (number + 1) * rows);
        for (std::size_t i = number * rows; i < end; ++i) {
            const std::uint32_t row = month_[i];
            if (m_.code(row).opening || !m_.two_sided(row)) continue;
            lines.row_amount_text(row);
            lines.entry_line(m_.entry(row), row);
            lines.form_history_text(row, Lookup::CodeNotBlank);
            lines.leg_line(row, m_.j.debit[row], "D");
            lines.leg_line(row, m_.j.credit[row], "C");
        }
    });
    // The journal stands on the last line written, as a walk over it leaves it.
    if (any) g_.go_to(static_cast<long>(last) + 1);
}

void Diary::pass2() {
    // The groups first: they follow one another, each from the first line
    // of S behind the last member of the one before.
    members_.clear();
    starts_.clear();
    debits_.clear();
    std::size_t i = 0;  // the next line of S is the first one of month_ from here
    auto next_one_sided = [&] {
        while (i < month_.size() && !m_.one_sided_line(month_[i])) ++i;
        return i < month_.size();
    };
    while (next_one_sided()) {
        // A group starts with the next line of S.
        const std::uint32_t first = month_[i++];
        const double amount = m_.j.amount(first);
        double vtot_d = m_.has_debit(first) ? amount : 0;
        double vtot_c = m_.has_credit(first) ? amount : 0;
        starts_.push_back(members_.size());
        members_.push_back(first);
        // Lines join while the rounded sums differ.
        while (round_cents(vtot_d) != round_cents(vtot_c) && next_one_sided()) {
            const std::uint32_t row = month_[i++];
            const double a = m_.j.amount(row);
            if (m_.has_debit(row)) vtot_d += a;
            if (m_.has_credit(row)) vtot_c += a;
            members_.push_back(row);
        }
        debits_.push_back(vtot_d);
    }
    starts_.push_back(members_.size());

    // The group's I200 from its first member, one I250 per member; a batch
    // holds the groups that start among its members.
    const std::size_t groups = debits_.size();
    std::vector<std::size_t> batch_starts;  // by batch: its first group
    for (std::size_t k = 0; k < groups; ++k)
        if (batch_starts.empty() || starts_[k] - starts_[batch_starts.back()] >= batch_rows()) batch_starts.push_back(k);
    batch_starts.push_back(groups);
    write_batches(batch_starts.size() - 1, [&](std::size_t number, LineMaker& lines) {
        for (std::size_t k = batch_starts[number]; k < batch_starts[number + 1]; ++k) {
            const std::uint32_t first = members_[starts_[k]];
            lines.amount_text(debits_[k]);
            lines.entry_line(m_.entry(first), first);
            for (std::size_t at = starts_[k]; at < starts_[k + 1]; ++at) {
                const std::uint32_t row = members_[at];
                lines.row_amount_text(row);
                lines.form_history_text(row, Lookup::NumberNotZero);
                if (m_.has_debit(row))
                    lines.leg_line(row, m_.j.debit[row], "D");
                else
                    lines.leg_line(row, m_.j.credit[row], "C");
            }
        }
    });
    if (!members_.empty()) g_.go_to(static_cast<long>(members_.back()) + 1);
}

}  // namespace

void G_FREGISTROI(Run& run) {
    SPED_PROC(run, "G_FREGISTROI");
    write_month_head(run, MonthBook::G);
    Diary diary(run);
    diary.pass1();
    diary.pass2();
    run.ws.select(tables::BLOCO_G.area);
}

}  // namespace sped
