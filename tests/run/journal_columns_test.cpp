// The journal columns: every line's values in record order, equal codes
// sharing one id, and a fresh read once the journal has changed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/tables.h"
#include "run/journal_columns.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped::test {
namespace {

struct Line {
    const char* debit;
    const char* credit;
    const char* history;
    double amount;
    int day;
};

void append_lines(table::Table& g, std::initializer_list<Line> lines) {
    const table::Field data = g.field("data"), date = g.field("campo03"),
                       debit = g.field("campo04"), credit = g.field("campo05"),
                       history = g.field("campo06"), amount = g.field("campo07");
    for (const Line& l : lines) {
        g.begin_row();
        g.put(data, Date::from_ymd(2019, 1, l.day));
        g.put(date, Date::from_ymd(2019, 1, l.day));
        g.put(debit, l.debit);
        g.put(credit, l.credit);
        g.put(history, l.history);
        g.put(amount, l.amount);
        g.end_row();
    }
}

TEST(JournalColumns, HoldsEveryLineInRecordOrderWithSharedIds) {
    TempDir dir;
    TestRun t;
    table::Table& g = t.run.ws.create(tables::BLOCO_G, true);
    append_lines(g, {{"1.1", "2.1", "10", 5.25, 3},
                     {"2.1", "", "900", 1, 1},
                     {" 1.1", "1.1", "10", 0.1, 2}});
    g.go_to(2);

    const JournalColumns& j = journal_columns(t.run);
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(g.recno(), 2) << "the current record must stay";
    EXPECT_EQ(j.date[0], Date::from_ymd(2019, 1, 3).serial());
    EXPECT_EQ(j.date[1], Date::from_ymd(2019, 1, 1).serial());
    EXPECT_EQ(j.amount(0), 5.25);
    EXPECT_EQ(j.amount(2), 0.1);
    // Equal texts share an id; a leading blank makes another text.
    EXPECT_EQ(j.debit[0], j.credit[2]);
    EXPECT_EQ(j.credit[0], j.debit[1]);
    EXPECT_NE(j.debit[2], j.debit[0]);
    EXPECT_EQ(j.accounts.text(j.debit[2]), " 1.1");
    EXPECT_EQ(j.accounts.text(j.credit[1]), "");
    EXPECT_EQ(j.history[0], j.history[2]);
    EXPECT_EQ(j.histories.text(j.history[1]), "900");
    EXPECT_EQ(j.accounts.size(), 4u);

    // The same columns while nothing changed, fresh ones after a change.
    EXPECT_EQ(&journal_columns(t.run), &j);
    g.go_to(1);
    g.set(g.field("campo07"), 7.0);
    EXPECT_EQ(journal_columns(t.run).amount(0), 7.0);
    append_lines(g, {{"3.1", "1.1", "10", 2, 4}});
    EXPECT_EQ(journal_columns(t.run).size(), 4u);
}

TEST(JournalColumns, DateOrderAndCentsAsTheDateIndexAndTheFieldHoldThem) {
    TempDir dir;
    TestRun t;
    table::Table& g = t.run.ws.create(tables::BLOCO_G, true);
    append_lines(g, {{"1", "2", "10", 1.25, 3},
                     {"1", "2", "10", 2, 1},
                     {"1", "2", "10", 3, 3},
                     {"1", "2", "10", 4, 2},
                     {"1", "2", "10", 5, 1}});
    const JournalColumns& j = journal_columns(t.run);
    // By date, rows of one date in record order.
    EXPECT_EQ(j.date_order(), (std::vector<std::uint32_t>{1, 4, 3, 0, 2}));
    const auto days = [&](int from, int to) {
        const auto part = j.dated(Date::from_ymd(2019, 1, from).serial(), Date::from_ymd(2019, 1, to).serial());
        return std::vector<std::uint32_t>(part.begin(), part.end());
    };
    EXPECT_EQ(days(2, 3), (std::vector<std::uint32_t>{3, 0, 2}));
    EXPECT_EQ(days(3, 3), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_TRUE(days(4, 9).empty());
    EXPECT_EQ(j.amount_cents, (std::vector<std::int64_t>{125, 200, 300, 400, 500}));
    EXPECT_TRUE(j.in_cents());
}

// The date order begun on a thread of its own ahead of the walks is the
// order worked out when first asked for: by date, then record order.
TEST(JournalColumns, DateOrderWorkedOutAheadIsTheSame) {
    auto columns = [] {
        auto j = std::make_unique<JournalColumns>();
        for (std::int32_t r = 0; r < 40000; ++r) j->date.push_back(700000 + (r * 7919) % 365);
        return j;
    };
    const std::unique_ptr<JournalColumns> ahead = columns(), asked = columns();
    ahead->order_ahead();
    const std::vector<std::uint32_t>& order = ahead->date_order();
    EXPECT_EQ(order, asked->date_order());
    ASSERT_EQ(order.size(), 40000u);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::int32_t a = ahead->date[order[i - 1]], b = ahead->date[order[i]];
        ASSERT_TRUE(a < b || (a == b && order[i - 1] < order[i])) << i;
    }
    // Begun and never asked for: the columns wait for it when they go.
    columns()->order_ahead();
}

// Amounts stay in cents until one is not a whole number of cents below
// 10^13; from then on every amount, the earlier ones too, is its double.
TEST(JournalColumns, AmountsInCentsUntilOneDoesNotFit) {
    struct Case {
        std::vector<double> amounts;
        bool in_cents;
    };
    const Case cases[] = {
        {{}, true},
        {{0.1, -0.01, 1e13 - 0.01}, true},
        {{0.1, 1e13, 0.2}, false},
        {{0.005, 7.0}, false},
        {{-1e13, 0.3}, false},
    };
    for (const Case& c : cases) {
        JournalColumns j;
        for (const double a : c.amounts) {
            j.add_amount(a);
            j.date.push_back(0);
        }
        EXPECT_EQ(j.in_cents(), c.in_cents) << c.amounts.size();
        for (std::size_t r = 0; r < c.amounts.size(); ++r) EXPECT_EQ(j.amount(r), c.amounts[r]) << r;
    }
}

TEST(CodeList, KeepsManyTextsApart) {
    CodeList list;
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(list.id_of("code" + std::to_string(i)), static_cast<std::uint32_t>(i));
    for (int i = 0; i < 5000; i += 7) EXPECT_EQ(list.id_of("code" + std::to_string(i)), static_cast<std::uint32_t>(i));
    EXPECT_EQ(list.size(), 5000u);
    EXPECT_EQ(list.text(4321), "code4321");

    // find() answers without adding; a copy answers as the list did.
    const CodeList copy = list;
    std::uint32_t id = 0;
    EXPECT_TRUE(copy.find("code4321", id));
    EXPECT_EQ(id, 4321u);
    EXPECT_FALSE(copy.find("code5000", id));
    EXPECT_FALSE(copy.find("", id));
    EXPECT_EQ(copy.size(), 5000u);
    EXPECT_FALSE(CodeList().find("code1", id));
    // A cleared list starts its ids afresh.
    list.clear();
    EXPECT_FALSE(list.find("code1", id));
    EXPECT_EQ(list.id_of("code1"), 0u);
    EXPECT_EQ(list.id_of(""), 1u);
    EXPECT_TRUE(list.find("", id));
    EXPECT_EQ(id, 1u);

    // Texts of every length up to 24 that differ from one another in a
    // single byte, at any place: each keeps an id of its own.
    CodeList near;
    std::vector<std::string> texts;
    for (std::size_t n = 0; n <= 24; ++n) {
        texts.push_back(std::string(n, 'a'));
        for (std::size_t at = 0; at < n; ++at) {
            std::string t(n, 'a');
            t[at] = 'b';
            texts.push_back(t);
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(near.id_of(texts[i]), i) << texts[i];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(near.find(texts[i], id)) << texts[i];
        EXPECT_EQ(id, i) << texts[i];
    }
}

}  // namespace
}  // namespace sped::test
