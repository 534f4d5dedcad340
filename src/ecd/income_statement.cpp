#include "ecd/income_statement.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "common/number.h"
#include "ecd/account_sums.h"
#include "ecd/period_legs.h"
#include "ecd/posting_ahead.h"
#include "run/journal_columns.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/statement_catalogue.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

namespace {

using statement::kGroups;
using statement::kItems;
using table::Field;
using table::Table;

// What the statement holds while it is built: the descriptions, one running
// sum per item, one total per group and the monetary-correction flag.
struct Statement {
    statement::Descriptions texts;
    std::array<double, statement::kItemCount> item_sum{};
    std::array<double, statement::kGroupCount> group_total{};
    bool CORMONET = false;

    // The non-negative total of a group, 0 for a letter without one.
    double total(char letter) const {
        for (std::size_t g = 0; g < kGroups.size(); ++g)
            if (kGroups[g].letter == letter) return group_total[g];
        return 0;
    }
};

struct AccountFields {
    Field conta, desc, saldo, apurdemo, tipo, nivel, prnatu, prconta;
    explicit AccountFields(const Table& t)
        : conta(t.field("conta")), desc(t.field("desc")), saldo(t.field("saldo")),
          apurdemo(t.field("apurdemo")), tipo(t.field("tipo")), nivel(t.field("nivel")),
          prnatu(t.field("prnatu")), prconta(t.field("prconta")) {}
};

struct LineFields {
    Field saldo, apurdemo, coddemo, nivel, nomedemo, ind_vl, sequencia;
    explicit LineFields(const Table& t)
        : saldo(t.field("saldo")), apurdemo(t.field("apurdemo")), coddemo(t.field("coddemo")),
          nivel(t.field("nivel")), nomedemo(t.field("nomedemo")), ind_vl(t.field("ind_vl")),
          sequencia(t.field("sequencia")) {}
};

std::string_view one_char(const char& c) { return std::string_view(&c, 1); }

// The aggregation code of a statement line: "A", "." unless the line is the
// net result (level "1"), the first character of the trimmed code and, for a
// two-character code, "." and its second character.
std::string aggregation_code(std::string_view nivel, std::string_view apurdemo) {
    const std::string_view code = trim(apurdemo);
    std::string out = "A";
    if (nivel != "1") out += '.';
    if (!code.empty()) out += code[0];
    if (code.size() == 2) {
        out += '.';
        out += code[1];
    }
    return out;
}

// One statement account per chart row, in the chart's record order.
Table& create_statement_accounts(Run& run) {
    run.ws.select(tables::DBJ150.area);
    run.ws.close_area();
    Table& acc = run.ws.create(tables::DBJ150);
    const AccountFields a(acc);

    Table& chart = run.ws.area(tables::BLOCO_E.area);
    const Field code = chart.field("campo02"), name = chart.field("campo03"),
                type = chart.field("campo04"), level = chart.field("campo06"),
                referential = chart.field("campo07"), nature = chart.field("campo08");
    chart.set_order(0);
    for (chart.go_top(); !chart.eof(); chart.skip()) {
        const std::string dotted = POEPONTOPR(chart.text(referential));
        acc.begin_row();
        acc.put(a.conta, chart.text(code));
        acc.put(a.desc, chart.text(name));
        acc.put(a.tipo, chart.text(type));
        acc.put(a.nivel, chart.text(level));
        acc.put(a.prnatu, chart.text(nature));
        acc.put(a.prconta, dotted);
        acc.end_row();
    }
    return acc;
}

// The statement item code of each account, from the referential row
// whose code equals the account's referential code in all 20 characters. An
// account without a referential code gets none, even from a referential row
// whose code is blank.
void set_item_codes(Run& run, Table& acc) {
    const AccountFields a(acc);
    Table& pr = run.ws.area(tables::BLOCO_PR.area);
    const Field fdemos = pr.field("fdemos");
    std::string key;
    for (acc.go_top(); !acc.eof(); acc.skip()) {
        if (is_empty(acc.text(a.prconta))) continue;
        key.clear();
        acc.append_padded(a.prconta, key);
        if (pr.seek(key)) acc.set(a.apurdemo, pr.text(fdemos));
    }
}

// The journal in date order up to the period end, closing entries
// left out; no lower date bound. Each leg whose account is a statement
// account adds to its saldo (debit plus, credit minus), read from the
// journal's columns with every code resolved once.
void sum_journal(Run& run, Table& acc) {
    const JournalColumns& j = journal_columns(run);
    Table& journal = run.ws.area(tables::BLOCO_G.area);
    const std::size_t width = journal.field_def(journal.field("campo04")).width;
    const std::int32_t period_end = run.st.DAP2.get("DAP2").serial();
    const std::string& closing = run.st.HPENCERRA.get("HPENCERRA");
    const std::vector<std::uint32_t> row_of = account_rows(j.accounts, acc, width);
    std::vector<char> closing_code(j.histories.size());
    for (std::uint32_t id = 0; id < j.histories.size(); ++id)
        closing_code[id] = part_of(trim(j.histories.text(id)), closing);

    CentsSums saldo(acc, acc.field("saldo"));
    CentsSums* const sums[1] = {&saldo};
    std::string scratch;
    const std::span<const std::uint32_t> dated = j.dated(std::numeric_limits<std::int32_t>::min(), period_end);
    // Line r's legs with its amount as `value` (cents or a double).
    auto post = [&](std::uint32_t r, auto value, auto add) {
        if (closing_code[j.history[r]]) return;
        if (const std::uint32_t row = row_of[j.debit[r]]) add(row, value);
        if (const std::uint32_t row = row_of[j.credit[r]]) add(row, -value);
    };
    try {
        // The writer's walks over the period take the legs summed by account once.
        StretchSums legs;
        if (run.period_legs && run.period_legs->statement_sums(run, row_of, saldo.rows(), legs) && fits(legs, sums)) {
            add_into(legs, sums);
        } else if (!j.in_cents() || !post_ahead(run, dated.size(), sums, [&](std::size_t i, auto add) {
                post(dated[i], j.amount_cents[dated[i]], [&](std::uint32_t row, std::int64_t v) { add(0, row, v); });
            })) {
            for (const std::uint32_t r : dated)
                post(r, j.amount(r), [&](std::uint32_t row, double v) { saldo.add(row, v, scratch); });
        }
    } catch (...) {
        saldo.write_back(acc);
        throw;
    }
    saldo.write_back(acc);
    journal.set_order(1);
}

// One statement line per item code with a non-zero account, added
// in the order of the first such account by account code.
Table& collect_item_lines(Run& run, Table& acc) {
    const AccountFields a(acc);
    run.ws.select(tables::DBJ150D.area);
    run.ws.close_area();
    Table& lines = run.ws.create(tables::DBJ150D);
    const LineFields l(lines);
    std::string code;
    for (acc.go_top(); !acc.eof(); acc.skip()) {
        const double sum = acc.number(a.saldo);
        if (sum == 0 || is_empty(acc.text(a.apurdemo))) continue;
        code.clear();
        acc.append_padded(a.apurdemo, code);
        if (!lines.seek(code)) {
            lines.append();
            lines.set(l.apurdemo, code);
            lines.set(l.coddemo, aggregation_code("", code));
        }
        lines.set(l.saldo, lines.number(l.saldo) + sum);
    }
    return lines;
}

// The lines of catalogue items take their attributes and feed their
// item's sum; lines of other codes keep them blank and feed nothing.
void classify(Table& lines, Statement& st) {
    const LineFields l(lines);
    st.texts.clear();
    statement::INIDEMO(st.texts);
    st.item_sum.fill(0);
    std::string code;
    for (lines.go_top(); !lines.eof(); lines.skip()) {
        code.clear();
        lines.append_padded(l.apurdemo, code);
        const int i = statement::item_index(code);
        if (i < 0) continue;
        const statement::Item& item = kItems[static_cast<std::size_t>(i)];
        st.item_sum[static_cast<std::size_t>(i)] += lines.number(l.saldo);
        lines.set(l.nivel, one_char(item.nivel));
        lines.set(l.nomedemo, st.texts.item[static_cast<std::size_t>(i)]);
        lines.set(l.ind_vl, one_char(item.ind_vl));
        lines.set(l.sequencia, static_cast<double>(item.sequencia));
    }
}

void add_statement_line(Table& lines, double saldo, std::string_view apurdemo, std::string_view nivel,
                 std::string_view nomedemo, char ind_vl, int sequencia) {
    const LineFields l(lines);
    const std::string label = aggregation_code(nivel, apurdemo);
    lines.begin_row();
    lines.put(l.saldo, saldo);
    lines.put(l.apurdemo, apurdemo);
    lines.put(l.coddemo, label);
    lines.put(l.nivel, nivel);
    lines.put(l.nomedemo, nomedemo);
    lines.put(l.ind_vl, one_char(ind_vl));
    lines.put(l.sequencia, static_cast<double>(sequencia));
    lines.end_row();
}

// The group totals, in the catalogue's group order (R before Q),
// each made non-negative; a line for every group whose total is not zero.
void add_group_lines(Table& lines, Statement& st) {
    for (std::size_t g = 0; g < kGroups.size(); ++g) {
        const statement::Group& group = kGroups[g];
        double total = 0;
        for (std::size_t i = 0; i < kItems.size(); ++i)
            if (kItems[i].code[0] == group.letter) total += st.item_sum[i];
        // A credit balance (or none) of the monetary correction raises the result.
        if (group.letter == 'R') st.CORMONET = total <= 0;
        total = std::fabs(total);
        st.group_total[g] = total;
        if (total != 0)
            add_statement_line(lines, total, one_char(group.letter), "2", st.texts.group[g],
                        group.ind_vl, group.sequencia);
    }
}

// The net result from the non-negative group totals, rounded where
// the statement rounds; its line is always added.
void add_net_result(Table& lines, const Statement& st) {
    auto t = [&st](char letter) { return st.total(letter); };
    double net = round_dec(t('A') - t('B'), 2);
    net = round_dec(net - t('C'), 2);
    net -= t('D');
    net = st.CORMONET ? net + t('R') : net - t('R');
    net += t('Q');
    net += t('E');
    net += t('G');
    net += t('I');
    net += t('J');
    net -= t('F');
    net -= t('H');
    net -= t('L');
    net -= t('M');
    net -= t('N');
    net -= t('O');
    net = round_dec(net - t('P'), 2);

    const std::string name =
        std::string(net > 0 ? statement::kProfit : statement::kLoss) + std::string(statement::kNetSuffix);
    add_statement_line(lines, net, "", one_char(statement::kNetNivel), name, statement::kNetIndVl,
                statement::kNetSequencia);
}

// The lines in print position order, one J150 record each.
void write_records(Run& run, Table& lines) {
    const LineFields l(lines);
    lines.clear_index();
    lines.create_index(tables::DBJ150D.index_file, l.sequencia);
    records::RecordBuilder builder(run);
    long order = 0;
    for (lines.go_top(); !lines.eof(); lines.skip()) {
        ++order;
        const std::string number = std::to_string(order);
        const std::string nivel = lines.padded(l.nivel);
        const std::string apurdemo = lines.padded(l.apurdemo);
        const std::string code = aggregation_code(nivel, apurdemo);
        const std::size_t superior_width = nivel == "1" ? 0 : nivel == "2" ? 1 : 3;
        const std::string superior = ("A." + apurdemo).substr(0, superior_width);
        const std::string amount = MASC_VAL(lines.number(l.saldo));
        const std::string_view ind = lines.text(l.ind_vl);
        const bool revenue = ind == "R" || ind == "P";
        ANEXA78(run, builder.build("J150", {number, code, nivel == "3" ? "D" : "T", nivel, superior,
                                            trim(lines.text(l.nomedemo)), "", "", amount,
                                            revenue ? "C" : "D", revenue ? "R" : "D", ""}));
    }
}

}  // namespace

void FAZERJ150(Run& run) {
    SPED_PROC(run, "FAZERJ150");
    Table& acc = create_statement_accounts(run);
    set_item_codes(run, acc);
    sum_journal(run, acc);
    Table& lines = collect_item_lines(run, acc);
    Statement st;
    classify(lines, st);
    add_group_lines(lines, st);
    add_net_result(lines, st);
    write_records(run, lines);
    run.ws.select(tables::DBJ150D.area);
}

}  // namespace sped
