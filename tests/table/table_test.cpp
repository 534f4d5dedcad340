// Fields, navigation, the index and seek of one work table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/text.h"
#include "support/test_support.h"
#include "table/table.h"

namespace sped::table {
namespace {

constexpr FieldType C = FieldType::Text;
constexpr FieldType N = FieldType::Number;
constexpr FieldType D = FieldType::Date;

const TableDef kDef{"t_main.dad", 5,
                    {{"code", C, 20}, {"amount", N, 15, 2}, {"day", D, 8}, {"note", C, 200},
                     {"small", N, 6}},
                    "", ""};

class TableTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Table t{kDef, CodePage::byte_order_page()};
    Field code = t.field("CODE");
    Field amount = t.field("amount");
    Field day = t.field("Day");
    Field note = t.field("note");
    Field small = t.field("small");

    void add_codes(const std::vector<std::string>& codes) {
        for (const auto& c : codes) {
            t.append();
            t.set(code, c);
        }
    }
    // Record numbers in the controlling order, from the first.
    std::vector<long> walk() {
        std::vector<long> out;
        for (t.go_top(); !t.eof(); t.skip()) out.push_back(t.recno());
        return out;
    }
};

TEST_F(TableTest, EmptyTableIsAtBothEnds) {
    t.go_top();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recno(), 1);
    t.go_bottom();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recno(), 1);
    t.skip(-1);
    EXPECT_TRUE(t.eof());
}

TEST_F(TableTest, EndOfTableReadsBlankAndIgnoresWrites) {
    add_codes({"A", "B"});
    t.go_bottom();
    t.skip();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recno(), 3);
    t.set(code, "X");
    t.set(amount, 5.0);
    t.set(amount, 1e20);  // would be too wide, but the write is ignored first
    t.set(day, Date::from_ymd(2019, 1, 1));
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.text(code), "");
    EXPECT_EQ(t.padded(code), std::string(20, ' '));
    EXPECT_EQ(t.number(amount), 0.0);
    EXPECT_TRUE(t.date(day).empty());
    t.go_to(1);
    EXPECT_EQ(t.text(code), "A");
    t.go_to(2);
    EXPECT_EQ(t.text(code), "B");
}

TEST_F(TableTest, SkipPastEitherEnd) {
    add_codes({"A", "B", "C"});
    t.go_top();
    t.skip(-1);
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recno(), 1);
    t.skip(2);
    EXPECT_FALSE(t.bof());
    EXPECT_EQ(t.recno(), 3);
    t.skip(5);
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recno(), 4);
    t.skip(-1);
    EXPECT_EQ(t.recno(), 3);
    t.go_to(99);
    EXPECT_TRUE(t.eof());
    t.go_to(0);
    EXPECT_TRUE(t.eof());
}

TEST_F(TableTest, TextFieldsAreCutOrPadded) {
    t.append();
    t.set(note, std::string(250, 'x'));
    EXPECT_EQ(t.text(note), std::string(200, 'x'));
    t.set(code, "abc");
    EXPECT_EQ(t.padded(code), "abc" + std::string(17, ' '));
    EXPECT_EQ(t.text(code), "abc");
    t.set(code, "  a b   ");  // leading blanks are kept, trailing ones are padding
    EXPECT_EQ(t.padded(code), "  a b" + std::string(15, ' '));
    // Rewriting a record that is no longer the last one keeps both intact.
    t.append();
    t.set(code, "second");
    t.go_to(1);
    t.set(code, "a much longer first");
    t.set(note, "n");
    EXPECT_EQ(t.text(code), "a much longer first");
    EXPECT_EQ(t.text(note), "n");
    t.go_to(2);
    EXPECT_EQ(t.text(code), "second");
    EXPECT_EQ(t.text(note), "");
}

// Several texts written at once give the record that writing each in turn
// gives: texts cut and padded by their fields, the others and the numbers
// kept, also on a record that is not the arena's last, and a key field
// moving the record in its index.
TEST_F(TableTest, TextsWrittenAtOnceAsOneByOne) {
    Table one{kDef, CodePage::byte_order_page()};
    for (Table* x : {&t, &one}) {
        for (const char* c : {"B", "D", "F"}) {
            x->append();
            x->set(x->field("code"), c);
            x->set(x->field("amount"), 12.5);
            x->set(x->field("note"), std::string("note of ") + c);
        }
        x->create_index("k", x->field("code"));
    }
    auto both = [&](auto&& act) {
        act(t, true);
        act(one, false);
    };
    both([&](Table& x, bool at_once) {
        x.go_to(1);
        const std::string long_note(250, 'y');
        if (at_once) x.set_texts({{x.field("note"), long_note}});
        else x.set(x.field("note"), long_note);
        x.go_to(2);
        if (at_once) x.set_texts({{x.field("note"), "n2   "}, {x.field("code"), "A"}});
        else {
            x.set(x.field("note"), "n2   ");
            x.set(x.field("code"), "A");
        }
    });
    auto rows = [](Table& x) {
        std::vector<std::string> out;
        for (x.go_top(); !x.eof(); x.skip())
            out.push_back(std::to_string(x.recno()) + x.padded(x.field("code")) + x.padded(x.field("note")) +
                          x.padded(x.field("amount")));
        return out;
    };
    EXPECT_EQ(rows(t), rows(one));
    t.go_to(1);
    EXPECT_EQ(t.text(note), std::string(200, 'y'));
    EXPECT_EQ(t.number(amount), 12.5);
    t.go_to(2);
    EXPECT_EQ(t.text(note), "n2");
    EXPECT_EQ(walk(), (std::vector<long>{2, 1, 3}));  // "A" first in the index
    EXPECT_THROW(t.set_texts({{note, "x"}, {amount, "1"}}), RuntimeFailure);
}

// The texts of another table's record replace every text of the current
// one, as setting each in turn would, the numbers and dates staying: from a
// record of its own, from a view of an imported line, on a record that is
// not the arena's last, and with a key text that moves the record in its
// index. A table of other fields, or a record it lacks, is refused.
TEST_F(TableTest, TextsOfAnotherRecordAsSetOneByOne) {
    test::TempDir here;
    const TableDef lines_def{"t_lines.dad", 6, {{"code", C, 20}, {"note", C, 200}}, "", ""};
    Table source{kDef, CodePage::byte_order_page()};
    source.append();
    source.set(source.field("code"), "Z");
    source.set(source.field("note"), "from a record");
    source.set(source.field("amount"), 99);
    for (const char* c : {"B", "D", "F"}) {
        t.append();
        t.set(code, c);
        t.set(amount, 12.5);
        t.set(day, Date::from_ymd(2019, 3, 4));
        t.set(note, std::string("note of ") + c);
    }
    t.create_index("k", code);
    t.go_to(2);
    t.set_texts_of(source, 1);
    EXPECT_EQ(t.text(code), "Z");
    EXPECT_EQ(t.text(note), "from a record");
    EXPECT_EQ(t.number(amount), 12.5);
    EXPECT_EQ(t.date(day), Date::from_ymd(2019, 3, 4));
    EXPECT_EQ(walk(), (std::vector<long>{1, 3, 2}));  // "Z" last in the index
    // Keys that stay, on the arena's last record and on one before it.
    source.set(source.field("note"), "another note");
    for (long r : {2L, 1L}) {
        t.go_to(r);
        if (r == 1) t.set(code, "Z");
        t.set_texts_of(source, 1);
        EXPECT_EQ(t.text(code), "Z");
        EXPECT_EQ(t.text(note), "another note");
        EXPECT_EQ(t.number(amount), 12.5);
        EXPECT_EQ(t.date(day), Date::from_ymd(2019, 3, 4));
    }
    t.go_to(3);
    EXPECT_EQ(t.text(note), "note of F");

    // A source whose texts are views of an imported file, into the arena's
    // last record and into one before it.
    Table lines{lines_def, CodePage::byte_order_page()}, imported{lines_def, CodePage::byte_order_page()};
    test::write_file("src.txt", "A                   imported note\n");
    imported.import_text("src.txt");
    ASSERT_EQ(imported.count(), 1);
    for (const char* c : {"P", "Q"}) {
        lines.append();
        lines.set(lines.field("code"), c);
    }
    for (long r : {2L, 1L}) {
        lines.go_to(r);
        lines.set_texts_of(imported, 1);
        EXPECT_EQ(lines.text(lines.field("code")), "A");
        EXPECT_EQ(lines.text(lines.field("note")), "imported note");
    }
    EXPECT_THROW(t.set_texts_of(lines, 1), RuntimeFailure);
    EXPECT_THROW(t.set_texts_of(source, 2), RuntimeFailure);
}

// A record of another table of the same fields is appended as it stands,
// becoming the current record; one of other fields, or one the table
// lacks, is refused.
TEST_F(TableTest, ARecordCopiedFromAnotherTable) {
    Table source{kDef, CodePage::byte_order_page()};
    for (const char* c : {"P", "Q"}) {
        source.append();
        source.set(source.field("code"), c);
        source.set(source.field("amount"), 7.25);
        source.set(source.field("day"), Date::from_ymd(2020, 1, 2));
    }
    add_codes({"A"});
    t.append_copy_of(source, 2);
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.recno(), 2);
    EXPECT_EQ(t.text(code), "Q");
    EXPECT_EQ(t.number(amount), 7.25);
    EXPECT_EQ(t.date(day), Date::from_ymd(2020, 1, 2));
    const TableDef other_def{"t_other.dad", 6, {{"code", C, 20}}, "", ""};
    Table other{other_def, CodePage::byte_order_page()};
    other.append();
    EXPECT_THROW(t.append_copy_of(other, 1), RuntimeFailure);
    EXPECT_THROW(t.append_copy_of(source, 3), RuntimeFailure);
    EXPECT_EQ(t.count(), 2);
}

// A record is taken from another table only when that table has the same
// fields: names compared without case; type, width, decimals and order
// must all agree.
TEST_F(TableTest, ARecordIsTakenOnlyFromTheSameFields) {
    struct Case {
        const char* what;
        std::vector<FieldDef> fields;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"names in another case",
         {{"CODE", C, 20}, {"Amount", N, 15, 2}, {"DAY", D, 8}, {"Note", C, 200}, {"SMALL", N, 6}}, true},
        {"another name",
         {{"code", C, 20}, {"amount", N, 15, 2}, {"day", D, 8}, {"notes", C, 200}, {"small", N, 6}}, false},
        {"another type",
         {{"code", C, 20}, {"amount", N, 15, 2}, {"day", C, 8}, {"note", C, 200}, {"small", N, 6}}, false},
        {"another width",
         {{"code", C, 21}, {"amount", N, 15, 2}, {"day", D, 8}, {"note", C, 200}, {"small", N, 6}}, false},
        {"other decimals",
         {{"code", C, 20}, {"amount", N, 15, 3}, {"day", D, 8}, {"note", C, 200}, {"small", N, 6}}, false},
        {"another order",
         {{"amount", N, 15, 2}, {"code", C, 20}, {"day", D, 8}, {"note", C, 200}, {"small", N, 6}}, false},
        {"a field more",
         {{"code", C, 20}, {"amount", N, 15, 2}, {"day", D, 8}, {"note", C, 200}, {"small", N, 6}, {"x", C, 1}},
         false},
    };
    add_codes({"A"});
    for (const Case& c : cases) {
        const TableDef def{"t_other.dad", 6, c.fields, "", ""};
        Table other{def, CodePage::byte_order_page()};
        other.append();
        if (c.fits) {
            EXPECT_NO_THROW(t.append_copy_of(other, 1)) << c.what;
            EXPECT_NO_THROW(t.set_texts_of(other, 1)) << c.what;
        } else {
            EXPECT_THROW(t.append_copy_of(other, 1), RuntimeFailure) << c.what;
            EXPECT_THROW(t.set_texts_of(other, 1), RuntimeFailure) << c.what;
        }
    }
    EXPECT_EQ(t.count(), 2);
}

TEST_F(TableTest, NumbersAreStoredAsTheirNumberText) {
    struct Case {
        double value;
        double stored;
    } cases[] = {
        {1.005, 1.01},   {-1.005, -1.01}, {0.125, 0.13},    {2.675, 2.68},
        {-0.001, 0.0},   {999999999999.99, 999999999999.99}, {-99999999999.99, -99999999999.99},
        {123.0, 123.0},  {0.1 + 0.2, 0.3},
    };
    t.append();
    for (const Case& c : cases) {
        t.set(amount, c.value);
        EXPECT_EQ(t.number(amount), c.stored) << c.value;
    }
    t.set(amount, -0.0);
    EXPECT_FALSE(std::signbit(t.number(amount)));
}

TEST_F(TableTest, NumberTooWideForItsFieldFails) {
    t.append();
    struct Case {
        Field f;
        double value;
        bool fits;
    } cases[] = {
        {amount, 1234567890123.0, false}, {amount, 999999999999.995, false},
        {amount, -999999999999.0, false}, {amount, 1e300, false},
        {small, 999999, true},           {small, -99999, true},
        {small, 1000000, false},         {small, -100000, false},
        {small, 999999.4, true},         {small, 999999.5, false},
    };
    for (const Case& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW(t.set(c.f, c.value)) << c.value;
        } else {
            try {
                t.set(c.f, c.value);
                ADD_FAILURE() << "no failure for " << c.value;
            } catch (const RuntimeFailure& e) {
                EXPECT_NE(std::string(e.what()).find(std::string(t.field_def(c.f).name)),
                          std::string::npos);
            }
        }
    }
}

TEST_F(TableTest, ValueOfAnotherKindFails) {
    t.append();
    EXPECT_THROW(t.set(code, 1.0), RuntimeFailure);
    EXPECT_THROW(t.set(amount, "1"), RuntimeFailure);
    EXPECT_THROW(t.set(day, "20190101"), RuntimeFailure);
    EXPECT_THROW(t.field("nope"), RuntimeFailure);
    EXPECT_FALSE(t.has_field("nope"));
    EXPECT_TRUE(t.has_field("AMOUNT"));
}

TEST_F(TableTest, IndexOrdersByKeyThenRecordNumber) {
    add_codes({"B", "A", "B"});
    t.create_index("t_main", code);
    EXPECT_EQ(t.index_file(), "t_main.ntx");
    EXPECT_EQ(walk(), (std::vector<long>{2, 1, 3}));
    t.go_top();
    t.skip();  // record 1
    t.set_order(0);
    EXPECT_EQ(t.recno(), 1);
    t.skip();
    EXPECT_EQ(t.recno(), 2);
    t.set_order(1);
    EXPECT_EQ(t.recno(), 2);
    t.skip();
    EXPECT_EQ(t.recno(), 1);
    // Appends keep equal keys in record order.
    add_codes({"A", "B", "0"});
    EXPECT_EQ(walk(), (std::vector<long>{6, 2, 4, 1, 3, 5}));
    t.clear_index();
    EXPECT_FALSE(t.has_index());
    EXPECT_EQ(walk(), (std::vector<long>{1, 2, 3, 4, 5, 6}));
}

// A walk in index order that seeks another row and goes back to its own
// goes on from its own place, among equal keys too; after the index has
// changed it still finds its place.
TEST_F(TableTest, AWalkThatSeeksElsewhereGoesOnFromItsOwnRow) {
    add_codes({"B", "A", "B", "C", "B"});
    t.create_index("t_main", code);  // order 2, 1, 3, 5, 4
    std::vector<long> seen;
    for (t.go_top(); !t.eof(); t.skip()) {
        const long current = t.recno();
        seen.push_back(current);
        EXPECT_TRUE(t.seek(current == 3 ? "A" : "B"));
        t.go_to(current);
    }
    EXPECT_EQ(seen, (std::vector<long>{2, 1, 3, 5, 4}));
    t.go_to(3);
    EXPECT_TRUE(t.seek("C"));
    add_codes({"A"});  // record 6, before the Bs
    t.go_to(3);
    t.skip();
    EXPECT_EQ(t.recno(), 5);
}

TEST_F(TableTest, TextKeysCompareAsThePaddedField) {
    add_codes({"1.01.01", "1.01", "1.0", "1.01 x"});
    t.create_index("k", code);
    EXPECT_EQ(walk(), (std::vector<long>{3, 2, 4, 1}));
    struct Case {
        const char* key;
        bool found;
        long recno;
    } cases[] = {
        {"1.01", true, 2},    {"1.01.", true, 1},   {"1.01.01", true, 1}, {"1.0", true, 3},
        {"", true, 3},        {"1.02", false, 5},   {"0", false, 5},       {"1.01 ", true, 2},
        {"1.01 x", true, 4},  {"1.01.01             extra", false, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.seek(c.key), c.found) << c.key;
        EXPECT_EQ(t.found(), c.found) << c.key;
        EXPECT_EQ(t.recno(), c.recno) << c.key;
        EXPECT_EQ(t.eof(), !c.found) << c.key;
    }
    // A key of the full width finds only that exact key.
    t.go_to(2);
    EXPECT_TRUE(t.seek(t.padded(code)));
    EXPECT_EQ(t.recno(), 2);
}

TEST_F(TableTest, PrefixSeekFindsTheLongerKeyWhenAlone) {
    add_codes({"1.01.01", "2"});
    t.create_index("k", code);
    EXPECT_TRUE(t.seek("1.01"));
    EXPECT_EQ(t.recno(), 1);
    EXPECT_FALSE(t.seek("1.01" + std::string(16, ' ')));
}

TEST_F(TableTest, WriteAfterMissedSeekIsIgnored) {
    add_codes({"A"});
    t.go_top();
    t.set(amount, 7.0);
    t.create_index("k", code);
    EXPECT_FALSE(t.seek("Z"));
    t.set(amount, t.number(amount) + 1.0);
    t.set(code, "Z");
    EXPECT_EQ(t.count(), 1);
    EXPECT_TRUE(t.seek("A"));
    EXPECT_EQ(t.number(amount), 7.0);
    EXPECT_FALSE(t.seek("Z"));
}

TEST_F(TableTest, KeyWriteMovesTheRecord) {
    add_codes({"C", "D", "E"});
    t.create_index("k", code);
    ASSERT_TRUE(t.seek("D"));
    t.set(code, "A");
    EXPECT_EQ(t.recno(), 2);  // still on the written record
    t.skip();
    EXPECT_EQ(t.recno(), 1);  // now after it in index order
    EXPECT_EQ(walk(), (std::vector<long>{2, 1, 3}));
    EXPECT_FALSE(t.seek("D"));
    ASSERT_TRUE(t.seek("E"));
    t.set(code, "C");  // equal keys stay in record order
    EXPECT_EQ(walk(), (std::vector<long>{2, 1, 3}));
    t.go_to(1);
    t.set(code, "F");
    EXPECT_EQ(walk(), (std::vector<long>{2, 3, 1}));
}

TEST_F(TableTest, DateAndNumberKeys) {
    const Date d1 = Date::from_ymd(2019, 3, 1), d2 = Date::from_ymd(2019, 1, 31);
    const Date days[] = {d1, Date(), d2, d1};
    const double amounts[] = {10, -5, 2.5, 100};
    for (int i = 0; i < 4; ++i) {
        t.append();
        t.set(day, days[i]);
        t.set(amount, amounts[i]);
    }
    t.create_index("k", day);
    EXPECT_EQ(walk(), (std::vector<long>{2, 3, 1, 4}));
    EXPECT_TRUE(t.seek(d1));
    EXPECT_EQ(t.recno(), 1);
    EXPECT_FALSE(t.seek(Date::from_ymd(2019, 2, 1)));
    EXPECT_TRUE(t.eof());
    EXPECT_THROW(t.seek("2019"), RuntimeFailure);
    t.create_index("k", amount);
    EXPECT_EQ(walk(), (std::vector<long>{2, 3, 1, 4}));
    EXPECT_TRUE(t.seek(100.0));
    EXPECT_EQ(t.recno(), 4);
}

TEST_F(TableTest, DeleteMarksStayVisibleUntilPack) {
    add_codes({"A", "B", "C", "D"});
    t.create_index("k", code);
    t.go_to(2);
    t.mark_deleted();
    t.go_to(4);
    t.mark_deleted();
    EXPECT_EQ(walk(), (std::vector<long>{1, 2, 3, 4}));
    ASSERT_TRUE(t.seek("B"));
    EXPECT_TRUE(t.deleted());
    EXPECT_TRUE(t.locate([&] { return t.text(code) == "D"; }));
    EXPECT_EQ(t.recno(), 4);
    t.pack();
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.recno(), 1);
    EXPECT_EQ(walk(), (std::vector<long>{1, 2}));
    t.go_to(2);
    EXPECT_EQ(t.text(code), "C");
    EXPECT_FALSE(t.deleted());
    EXPECT_FALSE(t.seek("B"));
    EXPECT_TRUE(t.seek("C"));
    EXPECT_EQ(t.recno(), 2);
}

// Records appended after the last mark, and those of a packed table, are
// not deleted; a mark on the last record reaches no record appended later.
TEST_F(TableTest, MarksReachOnlyTheRecordsMarked) {
    add_codes({"A", "B", "C"});
    t.create_index("k", code);
    t.go_to(1);
    t.mark_deleted();
    add_codes({"D"});
    auto marks = [&] {
        std::vector<bool> out;
        for (long r = 1; r <= t.count(); ++r) {
            t.go_to(r);
            out.push_back(t.deleted());
        }
        return out;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    t.pack();
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    t.go_to(3);
    t.mark_deleted();
    add_codes({"E"});
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, false}));
    t.pack();
    std::vector<std::string> left;
    for (t.go_top(); !t.eof(); t.skip()) left.emplace_back(trim(t.text(code)));
    EXPECT_EQ(left, (std::vector<std::string>{"B", "C", "E"}));
    EXPECT_TRUE(t.seek("E"));
    EXPECT_EQ(t.recno(), 3);
}

TEST_F(TableTest, ZapEmptiesTableAndIndex) {
    add_codes({"A", "B"});
    t.create_index("k", code);
    t.zap();
    EXPECT_EQ(t.count(), 0);
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.seek(""));
    add_codes({"Z"});
    EXPECT_TRUE(t.seek("Z"));
    EXPECT_EQ(t.recno(), 1);
}

TEST_F(TableTest, LocateAndEvaluateStartFromTheFirstRecordInOrder) {
    add_codes({"C", "A", "B", "A"});
    t.create_index("k", code);
    t.go_bottom();
    EXPECT_TRUE(t.locate([&] { return t.text(code) == "A"; }));
    EXPECT_EQ(t.recno(), 2);
    EXPECT_TRUE(t.found());
    EXPECT_FALSE(t.locate([&] { return t.text(code) == "Q"; }));
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.found());
    std::string seen;
    t.evaluate([&] { seen += t.text(code); t.set(amount, 1.0); },
               [&] { return t.text(code) != "B"; });
    EXPECT_EQ(seen, "AAC");
    EXPECT_TRUE(t.eof());
    double total = 0;
    t.evaluate([&] { total += t.number(amount); });
    EXPECT_EQ(total, 3.0);
}

TEST_F(TableTest, CollationFollowsTheCodePage) {
    // Under the Portuguese page an accented capital sorts right after its base letter.
    const CodePage& pt = CodePage::for_language("pt-BR");
    Table p{kDef, pt};
    Field k = p.field("code");
    for (const char* s : {"B", "\xB5", "A", "a"}) {  // 0xB5: A acute in code page 850
        p.append();
        p.set(k, s);
    }
    p.create_index("k", k);
    std::vector<long> order;
    for (p.go_top(); !p.eof(); p.skip()) order.push_back(p.recno());
    EXPECT_EQ(order, (std::vector<long>{3, 2, 1, 4}));
    EXPECT_TRUE(p.seek("\xB5"));
    EXPECT_EQ(p.recno(), 2);
}

}  // namespace
}  // namespace sped::table

namespace sped::table {
namespace {

// Many appends, key rewrites and seeks against a plain model of the rules:
// index order is a stable sort of the keys, seek finds the first key with
// the prefix. Enough rewrites of earlier records to make the store compact.
TEST(TableModel, IndexAndRowsFollowTheModelThroughBulkAppendsAndRewrites) {
    test::TempDir dir;
    Table t{kDef, CodePage::byte_order_page()};
    const Field code = t.field("code"), note = t.field("note");
    t.create_index("m", code);
    std::vector<std::string> keys, notes;
    unsigned seed = 12345;
    auto rnd = [&](unsigned n) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % n; };
    auto key_text = [&] { return std::to_string(rnd(50)) + (rnd(3) ? "" : ".1"); };
    for (int round = 0; round < 40; ++round) {
        const unsigned appends = round % 5 == 0 ? 300 : rnd(4);
        for (unsigned i = 0; i < appends; ++i) {
            t.append();
            keys.push_back(key_text());
            notes.push_back(std::string(rnd(200), 'a' + static_cast<char>(rnd(26))));
            t.set(code, keys.back());
            t.set(note, notes.back());
        }
        for (int i = 0; i < 1000; ++i) {  // rewrites of earlier records, keys included
            const long r = static_cast<long>(rnd(static_cast<unsigned>(keys.size()))) + 1;
            t.go_to(r);
            if (rnd(2)) {
                keys[r - 1] = key_text();
                t.set(code, keys[r - 1]);
            }
            notes[r - 1] = std::string(rnd(200), 'A' + static_cast<char>(rnd(26)));
            t.set(note, notes[r - 1]);
        }
        std::vector<long> model(keys.size());
        for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<long>(i + 1);
        std::stable_sort(model.begin(), model.end(), [&](long a, long b) {
            return pad(keys[a - 1], 20) < pad(keys[b - 1], 20);
        });
        std::vector<long> got;
        for (t.go_top(); !t.eof(); t.skip()) {
            got.push_back(t.recno());
            ASSERT_EQ(t.text(note), notes[t.recno() - 1]);
        }
        ASSERT_EQ(got, model) << "round " << round;
        for (int i = 0; i < 20; ++i) {
            const std::string k = key_text();
            auto it = std::find_if(model.begin(), model.end(), [&](long r) {
                return pad(keys[r - 1], 20).compare(0, k.size(), k) == 0;
            });
            ASSERT_EQ(t.seek(k), it != model.end()) << k;
            if (it != model.end()) {
                ASSERT_EQ(t.recno(), *it) << k;
            }
        }
    }
}

}  // namespace
}  // namespace sped::table
