#include "summary/summary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "run/journal_columns.h"
#include "run/walk_bar.h"
#include "summary/summary_window.h"

namespace sped {

namespace {

enum class HistoryClass { Opening, Closing, Regular };

// The fifteen sums, debit-positive; element 0 holds S_x_1, and so on.
struct Sums {
    double S_I[3] = {};  // opening entries: accounts "1", "2", any other
    double S_E[3] = {};  // closing entries: accounts "1", "2", any other
    double S_A[9] = {};  // regular entries: accounts "1" to "8", any other (S_A_9)
};

// Opening when the trimmed code is part of HPIMPLANTA, else closing when it
// is part of HPENCERRA; an empty code is part of neither list.
HistoryClass history_class(std::string_view code, std::string_view opening,
                           std::string_view closing) {
    const std::string_view trimmed = trim(code);
    if (part_of(trimmed, opening)) return HistoryClass::Opening;
    if (part_of(trimmed, closing)) return HistoryClass::Closing;
    return HistoryClass::Regular;
}

// The sum of the class for an account's first stored character.
double& sum_of(Sums& s, HistoryClass c, int first) {
    switch (c) {
        case HistoryClass::Opening: return s.S_I[first == '1' ? 0 : first == '2' ? 1 : 2];
        case HistoryClass::Closing: return s.S_E[first == '1' ? 0 : first == '2' ? 1 : 2];
        case HistoryClass::Regular: break;
    }
    return s.S_A[first >= '1' && first <= '8' ? first - '1' : 8];
}

// Appends the summary rows to the error table: only descri is written.
class SummaryRows {
public:
    explicit SummaryRows(table::Table& t) : t_(t), descri_(t.field("descri")) {}

    void heading(std::string_view text) {
        t_.append();
        t_.set(descri_, text);
    }
    void blank() { t_.append(); }
    // The label filled with blanks to 40, then the value in 16 with 2 decimals.
    void value(std::string_view label, double v) {
        buf_.assign(label);
        buf_.resize(40, ' ');
        append_num_text(buf_, v, 16, 2);
        heading(buf_);
    }
    void value_unless_zero(std::string_view label, double v) {
        if (v != 0) value(label, v);
    }

private:
    table::Table& t_;
    table::Field descri_;
    std::string buf_;
};

}  // namespace

void SP_09(Run& run) {
    SPED_PROC(run, "SP_09");
    // 1. The book period on the status line.
    {
        std::string status = "Periodo de ";
        status += substr(date_text(run.st.DAP1.get("DAP1")), 1, 5);
        status += " a ";
        append_date_text(status, run.st.DAP2.get("DAP2"));
        ESTEXTO(run, status);
    }

    // 2.
    Sums s;

    // 3. The journal in export order, read from its columns: each distinct
    // account code is tested once for being empty and for its first
    // character, each distinct history code once for its class.
    run.ws.select(tables::BLOCO_G.area);
    table::Table& g = run.ws.current();
    g.set_order(0);
    g.go_top();
    ESBARRA(run, 0);
    const JournalColumns& j = journal_columns(run);
    const std::string& opening = run.st.HPIMPLANTA.get("HPIMPLANTA");
    const std::string& closing = run.st.HPENCERRA.get("HPENCERRA");
    constexpr int kNoAccount = -1;
    std::vector<int> first_of(j.accounts.size(), kNoAccount);
    for (std::uint32_t id = 0; id < j.accounts.size(); ++id) {
        const std::string_view code = j.accounts.text(id);
        if (!is_empty(code)) first_of[id] = static_cast<unsigned char>(code.front());
    }
    std::vector<HistoryClass> class_of(j.histories.size());
    for (std::uint32_t id = 0; id < j.histories.size(); ++id)
        class_of[id] = history_class(j.histories.text(id), opening, closing);

    // 4. Every line, whatever its date: the debit leg adds, the credit leg
    // subtracts.
    WalkBar bar(run, run.st.MAXREG_G.get("MAXREG_G"));
    for (std::size_t r = 0; r < j.size(); ++r) {
        bar.before_row(static_cast<long>(r) + 1);
        const int d = first_of[j.debit[r]], c = first_of[j.credit[r]];
        if (d == kNoAccount && c == kNoAccount) continue;
        const HistoryClass hc = class_of[j.history[r]];
        const double v = j.amount(r);
        if (d != kNoAccount) sum_of(s, hc, d) += v;
        if (c != kNoAccount) sum_of(s, hc, c) -= v;
    }
    g.go_to(g.count() + 1);  // the walk ends at the end of the table

    // 5.
    run.ws.select(2);
    table::Table& e = run.ws.current();
    e.zap();

    // 6. The rows; the optional ones only when their unrounded sum is not 0.
    SummaryRows rows(e);
    rows.heading("SALDO INICIAL");
    rows.blank();
    rows.value("Ativo", s.S_I[0]);
    rows.value("Passivo", s.S_I[1]);
    rows.value_unless_zero("????????", s.S_I[2]);
    rows.blank();
    rows.heading("SALDO FINAL ANTES DO ENCERRAMENTO");
    rows.blank();
    rows.value("Ativo", s.S_A[0] + s.S_I[0]);
    rows.value("Passivo", s.S_A[1] + s.S_I[1]);
    std::string group = "Grupo 3";
    for (int i = 2; i < 9; ++i) {
        group.back() = static_cast<char>('1' + i);
        rows.value_unless_zero(group, s.S_A[i]);
    }
    rows.blank();
    rows.heading("SALDO FINAL APOS O ENCERRAMENTO");
    rows.blank();
    rows.value("Ativo", s.S_E[0] + s.S_I[0] + s.S_A[0]);
    rows.value("Passivo", s.S_E[1] + s.S_I[1] + s.S_A[1]);
    double VTOTAL09 = s.S_E[2];
    for (int i = 2; i < 9; ++i) VTOTAL09 += s.S_A[i];
    rows.value_unless_zero("?????????", VTOTAL09);

    // 7.
    SPMOSTRA2(run);
}

}  // namespace sped
