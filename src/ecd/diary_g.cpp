#include "ecd/diary_g.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/journal_days.h"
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

// What both passes share while they write a month. The journal's values
// come from its columns, each code resolved once; only the entry number
// and the line's own text are read from BLOCO_G, for the lines written.
class Diary {
public:
    explicit Diary(Run& run)
        : run_(run),
          rec_(run),
          j_(journal_columns(run)),
          g_(journal_by_date(run)),
          f_(g_),
          month_(j_.dated(run.st.DAP1.get("DAP1").serial(), run.st.DAP2.get("DAP2").serial())) {
        if (run.st.DAP1.get("DAP1").empty()) month_ = {};  // no day to count from
        table::Table& histories = run.ws.area(tables::BLOCO_F.area);
        histories.set_order(1);
        const table::Field history_text = histories.field("campo03");
        const std::size_t code_width = g_.field_def(f_.history).width;
        const std::string& opening = run.st.HPIMPLANTA.get("HPIMPLANTA");
        const std::string& closing = run.st.HPENCERRA.get("HPENCERRA");
        codes_.resize(j_.histories.size());
        std::string key;
        for (std::uint32_t id = 0; id < codes_.size(); ++id) {
            HistoryCode& c = codes_[id];
            const std::string_view code = j_.histories.text(id);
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
        blank_account_.resize(j_.accounts.size());
        for (std::uint32_t id = 0; id < blank_account_.size(); ++id)
            blank_account_[id] = is_empty(j_.accounts.text(id));
    }

    void pass1();
    void pass2();

private:
    const HistoryCode& code(std::uint32_t row) const { return codes_[j_.history[row]]; }
    bool has_debit(std::uint32_t row) const { return !blank_account_[j_.debit[row]]; }
    bool has_credit(std::uint32_t row) const { return !blank_account_[j_.credit[row]]; }
    bool two_sided(std::uint32_t row) const { return has_debit(row) && has_credit(row); }
    // A line of S: in the month, not an opening line, not two-sided.
    bool one_sided_line(std::uint32_t row) const { return !code(row).opening && !two_sided(row); }

    // Puts BLOCO_G on the row, for the values only the table holds.
    void go_to(std::uint32_t row) { g_.go_to(static_cast<long>(row) + 1); }
    void entry_line(double entry, std::uint32_t first_row, double amount);
    void leg_line(std::uint32_t row, std::uint32_t account, std::string_view side);
    // CHIST of the current row: the standard history text and a blank, when
    // looked up, then the line's own text, trimmed as a whole.
    void form_history_text(std::uint32_t row, Lookup lookup);
    void amount_text(double amount) {
        amount_.clear();
        append_masc_val(amount_, amount);
    }

    Run& run_;
    records::RecordBuilder rec_;
    const JournalColumns& j_;
    table::Table& g_;
    const JournalFields f_;
    std::span<const std::uint32_t> month_;  // the month's rows in date order
    std::vector<HistoryCode> codes_;        // by history id
    std::vector<char> blank_account_;       // by account id

    // Scratch texts, reused for every line.
    std::string number_, amount_, chist_, date_text_;
    std::int32_t date_ = 0;                 // the date of date_text_
    bool date_known_ = false;
    std::string_view history_;              // CHIST, trimmed, in chist_
    std::vector<std::uint32_t> members_;    // the group's rows, in the order taken
};

void Diary::entry_line(double entry, std::uint32_t first_row, double amount) {
    number_.clear();
    append_num_text(number_, entry, 20, 0);
    amount_text(amount);
    // Entries of one date follow one another: its text is made once for them.
    const std::int32_t date = j_.date[first_row];
    if (!date_known_ || date != date_) {
        date_text_ = FRETDATA(Date::from_serial(date));
        date_ = date;
        date_known_ = true;
    }
    ANEXAI_200(run_, rec_.build("I200", {trim(number_), date_text_, amount_, code(first_row).closing ? "E" : "N", ""}));
}

void Diary::form_history_text(std::uint32_t row, Lookup lookup) {
    chist_ = code(row).looked_up[lookup == Lookup::CodeNotBlank ? 0 : 1];
    chist_ += g_.text(f_.text);
    history_ = trim(chist_);
}

void Diary::leg_line(std::uint32_t row, std::uint32_t account, std::string_view side) {
    ANEXAI_200(run_, rec_.build("I250", {trim(j_.accounts.text(account)), "", amount_, side, "",
                                         code(row).trimmed, history_, ""}));
}

void Diary::pass1() {
    for (const std::uint32_t row : month_) {
        if (code(row).opening || !two_sided(row)) continue;
        go_to(row);
        entry_line(g_.number(f_.entry), row, j_.amount(row));
        form_history_text(row, Lookup::CodeNotBlank);
        leg_line(row, j_.debit[row], "D");
        leg_line(row, j_.credit[row], "C");
    }
}

void Diary::pass2() {
    std::size_t i = 0;  // the next line of S is the first one of month_ from here
    auto next_one_sided = [&] {
        while (i < month_.size() && !one_sided_line(month_[i])) ++i;
        return i < month_.size();
    };
    while (next_one_sided()) {
        // A group starts with the next line of S.
        const std::uint32_t first = month_[i++];
        const double amount = j_.amount(first);
        double vtot_d = has_debit(first) ? amount : 0;
        double vtot_c = has_credit(first) ? amount : 0;
        members_.assign(1, first);
        // Lines join while the rounded sums differ.
        while (round_cents(vtot_d) != round_cents(vtot_c) && next_one_sided()) {
            const std::uint32_t row = month_[i++];
            const double a = j_.amount(row);
            if (has_debit(row)) vtot_d += a;
            if (has_credit(row)) vtot_c += a;
            members_.push_back(row);
        }

        // The group's I200 from its first member, one I250 per member; the
        // next group starts with the first line of S behind the last member.
        go_to(first);
        entry_line(g_.number(f_.entry), first, vtot_d);
        for (const std::uint32_t row : members_) {
            go_to(row);
            amount_text(j_.amount(row));
            form_history_text(row, Lookup::NumberNotZero);
            if (has_debit(row))
                leg_line(row, j_.debit[row], "D");
            else
                leg_line(row, j_.credit[row], "C");
        }
    }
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
