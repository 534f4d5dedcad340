// Records made on demand by a deriver: every reader sees what a stored
// record of the same values would give, and a write stores the record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "table/row_deriver.h"
#include "table/table.h"

namespace sped::table {
namespace {

constexpr FieldType C = FieldType::Text;
constexpr FieldType N = FieldType::Number;
constexpr FieldType D = FieldType::Date;

const std::vector<FieldDef> kFields{{"code", C, 6}, {"amount", N, 12, 2}, {"day", D, 8}, {"note", C, 10}};

struct Values {
    std::string code;
    double amount;
    Date day;
    std::string note;
};

// Field values as the field rules store them (cut, no trailing blanks).
class ListDeriver : public RowDeriver {
public:
    explicit ListDeriver(std::vector<Values> rows) : rows_(std::move(rows)) {}
    std::string_view text(std::uint64_t key, int i) const override {
        const Values& v = rows_[key];
        return i == 0 ? std::string_view(v.code) : std::string_view(v.note);
    }
    std::string_view text_apart(std::uint64_t key, int i) const override { return text(key, i); }
    double number(std::uint64_t key, int) const override { return rows_[key].amount; }
    std::int32_t date(std::uint64_t key, int) const override { return rows_[key].day.serial(); }

private:
    std::vector<Values> rows_;
};

const std::vector<Values> kRows{{"B2", 10.5, Date::from_ymd(2019, 3, 2), "second"},
                                {"A1", -3.25, Date::from_ymd(2019, 1, 5), ""},
                                {"C3", 0, Date(), "third one"}};

class DerivedRows : public ::testing::Test {
protected:
    test::TempDir dir;
    Table derived{TableDef{"derived.dad", 5, kFields, "", ""}, CodePage::byte_order_page()};
    Table stored{TableDef{"stored.dad", 6, kFields, "", ""}, CodePage::byte_order_page()};

    void SetUp() override {
        derived.set_row_deriver(std::make_shared<ListDeriver>(kRows));
        for (std::size_t k = 0; k < kRows.size(); ++k) {
            derived.append_derived(k);
            const Values& v = kRows[k];
            stored.begin_row();
            stored.put(stored.field("code"), v.code);
            stored.put(stored.field("amount"), v.amount);
            stored.put(stored.field("day"), v.day);
            stored.put(stored.field("note"), v.note);
            stored.end_row();
        }
    }
    // Every record in the controlling order, each field in its file form.
    static std::vector<std::string> rows(Table& t) {
        std::vector<std::string> out;
        for (t.go_top(); !t.eof(); t.skip()) {
            std::string row = std::to_string(t.recno()) + ":";
            for (const FieldDef& f : kFields) row += t.padded(t.field(f.name)) + "|";
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(DerivedRows, ReadAsStoredRowsInEveryOrder) {
    EXPECT_EQ(rows(derived), rows(stored));
    for (Table* t : {&derived, &stored}) t->create_index(t == &derived ? "d.dat" : "s.dat", t->field("day"));
    EXPECT_EQ(rows(derived), rows(stored));
    ASSERT_TRUE(derived.seek(Date::from_ymd(2019, 1, 5)));
    EXPECT_EQ(derived.recno(), 2);
    EXPECT_EQ(derived.text(derived.field("code")), "A1");
}

TEST_F(DerivedRows, AWriteStoresTheRecordWithItsOtherFields) {
    for (Table* t : {&derived, &stored}) {
        t->go_to(1);
        t->set(t->field("amount"), 7.0);
        t->go_to(3);
        t->set(t->field("note"), "changed");
        t->go_to(2);
        t->mark_deleted();
        t->pack();
    }
    EXPECT_EQ(rows(derived), rows(stored));
    derived.go_to(1);
    EXPECT_EQ(derived.text(derived.field("note")), "second");
    EXPECT_EQ(derived.number(derived.field("amount")), 7.0);
}

TEST_F(DerivedRows, FileHoldsTheDerivedValues) {
    derived.flush();
    stored.flush();
    EXPECT_EQ(test::read_file("derived.dad"), test::read_file("stored.dad"));
}

TEST_F(DerivedRows, ANewDeriverLeavesTheEarlierRecordsAsTheyWere) {
    derived.set_row_deriver(std::make_shared<ListDeriver>(std::vector<Values>{{"Z9", 1, Date(), "new"}}));
    derived.append_derived(0);
    stored.begin_row();
    stored.put(stored.field("code"), "Z9");
    stored.put(stored.field("amount"), 1.0);
    stored.put(stored.field("note"), "new");
    stored.end_row();
    EXPECT_EQ(rows(derived), rows(stored));
}

// A run of records appended at once is n appends of one: the same records,
// the last one current, the same count of changes, and the index takes
// them wherever its queue stands (empty, a run before them, a moved key).
TEST_F(DerivedRows, ARunAppendedAtOnceIsAppendsOfOne) {
    std::vector<Values> many;
    for (int k = 0; k < 12; ++k)
        many.push_back({"K" + std::to_string((k * 7) % 12), 1.5 * k, Date::from_ymd(2019, 1, 1 + (k * 5) % 12), ""});
    Table one{TableDef{"one.dad", 7, kFields, "", ""}, CodePage::byte_order_page()};
    Table run{TableDef{"run.dad", 8, kFields, "", ""}, CodePage::byte_order_page()};
    for (Table* t : {&one, &run}) {
        t->set_row_deriver(std::make_shared<ListDeriver>(many));
        t->create_index(t == &one ? "o.dat" : "r.dat", t->field("day"));
    }
    auto append = [&](std::uint64_t from, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) one.append_derived(from + k);
        run.append_derived(from, n);
        EXPECT_EQ(run.count(), one.count());
        EXPECT_EQ(run.recno(), one.recno());
        EXPECT_EQ(run.changes(), one.changes());
        EXPECT_EQ(rows(run), rows(one));
    };
    append(0, 3);  // into an empty queue
    append(3, 0);  // nothing
    append(3, 2);  // after a merged order
    for (Table* t : {&one, &run}) {
        t->go_to(2);
        t->set(t->field("day"), Date::from_ymd(2018, 6, 1));  // a moved key queues the record
    }
    append(5, 4);
    for (Table* t : {&one, &run}) t->append_derived(9);  // a run of one queued, then a run after it
    append(10, 2);
    ASSERT_TRUE(run.seek(Date::from_ymd(2018, 6, 1)));
    EXPECT_EQ(run.recno(), 2);
}

// A table of the same layout takes whole rows from derived, stored and its
// own records alike, each reading as the stored one.
TEST_F(DerivedRows, RowsImportedIntoTheSameLayoutReadAsTheSource) {
    Table copy{TableDef{"copy.dad", 7, kFields, "", ""}, CodePage::byte_order_page()};
    copy.import_rows(derived);
    copy.import_rows(stored);
    copy.import_rows(copy);
    ASSERT_EQ(copy.count(), 4 * static_cast<long>(kRows.size()));
    std::vector<std::string> want, got;
    for (int pass = 0; pass < 4; ++pass)
        for (const std::string& row : rows(stored)) want.push_back(row.substr(row.find(':')));
    for (const std::string& row : rows(copy)) got.push_back(row.substr(row.find(':')));
    EXPECT_EQ(got, want);
    copy.go_to(1);
    copy.set(copy.field("note"), "written");
    derived.go_to(1);
    EXPECT_EQ(derived.text(derived.field("note")), "second");
}

}  // namespace
}  // namespace sped::table
