#include "ecd/diary_g.h"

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

namespace sped {

namespace {

// When the standard history is looked up for a line's history text.
enum class Lookup {
    CodeNotBlank,    // pass 1
    NumberNotZero,   // pass 2: the code read as a number is not zero
};

// What both passes share while they write a month.
class Diary {
public:
    explicit Diary(Run& run)
        : run_(run),
          rec_(run),
          g_(journal_by_date(run)),
          f_(g_),
          histories_(run.ws.area(tables::BLOCO_F.area)),
          history_text_(histories_.field("campo03")),
          opening_(run.st.HPIMPLANTA.get("HPIMPLANTA")),
          closing_(run.st.HPENCERRA.get("HPENCERRA")),
          dap1_(run.st.DAP1.get("DAP1")),
          dap2_(run.st.DAP2.get("DAP2")) {
        histories_.set_order(1);
    }

    void pass1();
    void pass2();

private:
    bool opening_line() const { return in_history_list(g_, f_, opening_); }
    bool closing_line() const { return in_history_list(g_, f_, closing_); }
    bool has_debit() const { return !is_empty(g_.text(f_.debit)); }
    bool has_credit() const { return !is_empty(g_.text(f_.credit)); }
    bool two_sided() const { return has_debit() && has_credit(); }
    // A line of S: in the month, not an opening line, not two-sided.
    bool one_sided_line() const { return !opening_line() && !two_sided(); }
    // Moves to the next line of S in the month; false when there is none.
    bool next_one_sided();

    void entry_line(double entry, Date date, double amount, bool closing);
    void leg_line(table::Field account, std::string_view side, Lookup lookup);
    // CHIST: the standard history text and a blank, when looked up, then
    // the line's own text, trimmed as a whole.
    std::string_view history_text(Lookup lookup);

    Run& run_;
    records::RecordBuilder rec_;
    table::Table& g_;
    const JournalFields f_;
    table::Table& histories_;
    const table::Field history_text_;
    const std::string& opening_;
    const std::string& closing_;
    const Date dap1_, dap2_;

    // Scratch texts, reused for every line.
    std::string number_, amount_, chist_, key_;
    std::vector<long> members_;  // the group's record numbers, in the order taken
};

void Diary::entry_line(double entry, Date date, double amount, bool closing) {
    number_.clear();
    append_num_text(number_, entry, 20, 0);
    amount_.clear();
    append_masc_val(amount_, amount);
    ANEXAI_200(run_, rec_.build("I200", {trim(number_), FRETDATA(date), amount_,
                                         closing ? "E" : "N", ""}));
}

std::string_view Diary::history_text(Lookup lookup) {
    chist_.clear();
    const bool look_up = lookup == Lookup::CodeNotBlank ? !is_empty(g_.text(f_.history))
                                                        : read_number(g_.text(f_.history)) != 0;
    if (look_up) {
        if (seek_whole(histories_, g_, f_.history, key_)) chist_ += trim(histories_.text(history_text_));
        chist_ += ' ';
    }
    chist_ += g_.text(f_.text);
    return trim(chist_);
}

void Diary::leg_line(table::Field account, std::string_view side, Lookup lookup) {
    amount_.clear();
    append_masc_val(amount_, g_.number(f_.amount));
    const std::string_view chist = history_text(lookup);
    ANEXAI_200(run_, rec_.build("I250", {trim(g_.text(account)), "", amount_, side, "",
                                         trim(g_.text(f_.history)), chist, ""}));
}

void Diary::pass1() {
    if (!first_line_of(g_, dap1_, dap2_)) return;
    for (; line_until(g_, f_, dap2_); g_.skip()) {
        if (opening_line() || !two_sided()) continue;
        entry_line(g_.number(f_.entry), g_.date(f_.date), g_.number(f_.amount), closing_line());
        leg_line(f_.debit, "D", Lookup::CodeNotBlank);
        leg_line(f_.credit, "C", Lookup::CodeNotBlank);
    }
}

bool Diary::next_one_sided() {
    for (g_.skip(); line_until(g_, f_, dap2_); g_.skip())
        if (one_sided_line()) return true;
    return false;
}

void Diary::pass2() {
    if (!first_line_of(g_, dap1_, dap2_)) return;
    if (!one_sided_line() && !next_one_sided()) return;
    for (;;) {
        // A group starts with the next line of S.
        const double amount = g_.number(f_.amount);
        double vtot_d = has_debit() ? amount : 0;
        double vtot_c = has_credit() ? amount : 0;
        const double vseq = g_.number(f_.entry);
        members_.assign(1, g_.recno());
        // Lines join while the rounded sums differ.
        while (round_dec(vtot_d, 2) != round_dec(vtot_c, 2) && next_one_sided()) {
            const double a = g_.number(f_.amount);
            if (has_debit()) vtot_d += a;
            if (has_credit()) vtot_c += a;
            members_.push_back(g_.recno());
        }
        const long vultimoreg = members_.back();

        // The group's I200 from its first member, one I250 per member.
        g_.go_to(members_.front());
        entry_line(vseq, g_.date(f_.date), vtot_d, closing_line());
        for (long r : members_) {
            g_.go_to(r);
            if (has_debit())
                leg_line(f_.debit, "D", Lookup::NumberNotZero);
            else
                leg_line(f_.credit, "C", Lookup::NumberNotZero);
        }

        // On with the first line of S behind the last member.
        g_.go_to(vultimoreg);
        if (!next_one_sided()) return;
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
