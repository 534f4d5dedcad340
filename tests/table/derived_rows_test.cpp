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
