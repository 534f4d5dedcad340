// The bulk paths of the engine: a record encoded once (begin_row, put,
// end_row) must equal append and set; the joined texts of a raw line; the
// number field rule's fast path must store what the number text reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/failure.h"
#include "common/number.h"
#include "common/text.h"
#include "support/test_support.h"
#include "table/table.h"

namespace sped::table {
namespace {

// Short names for the field types in the definitions below.
constexpr FieldType C = FieldType::Text;
constexpr FieldType N = FieldType::Number;
constexpr FieldType D = FieldType::Date;

// Six fields of every kind; amount is N 15,2, so 999999999999.99 (15 characters) fits and 1e12
// does not.
const TableDef kJournal{"journal.dad", 17,
                        {{"kind", C, 1}, {"entry", N, 10}, {"account", C, 20}, {"amount", N, 15, 2},
                         {"memo", C, 30}, {"day", D, 8}},
                        "", ""};

// Every field of every record in its file form, in index order.
std::vector<std::string> dump(Table& t) {
    std::vector<std::string> out;
    const long n = static_cast<long>(t.def().fields.size());
    for (t.go_top(); !t.eof(); t.skip()) {
        std::string row = std::to_string(t.recno()) + ":";
        // Field{i} takes fields by position; each is padded to its width and ended by '|', so rows
        // compare field by field.
        for (int i = 0; i < n; ++i) row += t.padded(Field{i}) + "|";
        out.push_back(row);
    }
    return out;
}

TEST(RowBuilder, RecordEqualsAppendAndSetAndEntersTheIndex) {
    // A record built once (begin_row, put, end_row), and one encoded apart
    // on another thread and appended (RowEncoder, append_encoded), equal a
    // blank record appended and set field by field.
    test::TempDir dir;
    Table built{kJournal, CodePage::byte_order_page()};
    Table plain{kJournal, CodePage::byte_order_page()};
    Table encoded{kJournal, CodePage::byte_order_page()};
    for (Table* t : {&built, &plain, &encoded}) t->create_index("j", t->field("account"));
    const Date day = Date::from_ymd(2019, 3, 15);
    // The rows cover these cases: 10.005 and -0.004 are rounded by the N 15,2 rule, the memo is
    // cut at 30 bytes and the account at 20, and the fourth row leaves its text and number fields
    // empty.
    struct Row {
        const char* account;
        double amount;
        const char* memo;  // nullptr: left blank
        bool dated;
    } rows[] = {
        {"2.1", 10.005, "cut after thirty bytes: 123456789", true},
        {"1.1", -0.004, nullptr, false},
        {"2.1", 1234.56, "trailing blanks   ", true},
        {"", 0, "", false},
        {"1.1.01.001.000000000099", 999999999999.99, "x", true},  // account cut to 20
    };
    // entry numbers the rows from 1 and is also each new record's number in built and plain.
    long entry = 0;
    for (const Row& r : rows) {
        ++entry;
        built.begin_row();
        built.put(built.field("kind"), "G");
        built.put(built.field("entry"), static_cast<double>(entry));
        built.put(built.field("account"), r.account);
        built.put(built.field("amount"), r.amount);
        if (r.memo) built.put(built.field("memo"), r.memo);
        if (r.dated) built.put(built.field("day"), day);
        built.end_row();
        // end_row leaves the new record current.
        EXPECT_EQ(built.recno(), entry);

        plain.append();
        plain.set(plain.field("kind"), "G");
        plain.set(plain.field("entry"), static_cast<double>(entry));
        plain.set(plain.field("account"), r.account);
        plain.set(plain.field("amount"), r.amount);
        if (r.memo) plain.set(plain.field("memo"), r.memo);
        if (r.dated) plain.set(plain.field("day"), day);
    }
    std::vector<std::string> rows_encoded;
    // The encoder works on another thread, and only its bytes, copied to strings, come back;
    // append_encoded then adds them in order on this thread.
    std::thread([&] {
        RowEncoder e(encoded);
        long number = 0;
        for (const Row& r : rows) {
            e.begin();
            e.put(encoded.field("kind"), "G");
            e.put(encoded.field("entry"), static_cast<double>(++number));
            e.put(encoded.field("account"), r.account);
            e.put(encoded.field("amount"), r.amount);
            if (r.memo) e.put(encoded.field("memo"), r.memo);
            if (r.dated) e.put(encoded.field("day"), day);
            rows_encoded.emplace_back(e.bytes());
        }
    }).join();
    for (const std::string& row : rows_encoded) {
        encoded.append_encoded(row);
        // Each appended record becomes current and is the last one.
        EXPECT_EQ(encoded.recno(), encoded.count());
    }
    // dump walks the index on account, so equal dumps mean equal records in equal index order.
    EXPECT_EQ(dump(built), dump(plain));
    EXPECT_EQ(dump(encoded), dump(plain));
    for (Table* t : {&built, &encoded}) {
        // Records 1 and 3 both have account 2.1; seek lands on record 1 in both tables.
        EXPECT_TRUE(t->seek("2.1"));
        EXPECT_EQ(t->recno(), 1);
    }

    // The field rules hold: too wide a number and a value of another kind fail.
    built.begin_row();
    // 1e12 needs 16 characters with 2 decimals, one more than the width.
    EXPECT_THROW(built.put(built.field("amount"), 1e12), RuntimeFailure);
    // A number into a text field fails, and so does a text into a date field.
    EXPECT_THROW(built.put(built.field("account"), 1.0), RuntimeFailure);
    EXPECT_THROW(built.put(built.field("day"), "20190315"), RuntimeFailure);
    RowEncoder e(encoded);
    e.begin();
    EXPECT_THROW(e.put(encoded.field("amount"), 1e12), RuntimeFailure);
    EXPECT_THROW(e.put(encoded.field("account"), 1.0), RuntimeFailure);
    EXPECT_THROW(e.put(encoded.field("day"), "20190315"), RuntimeFailure);
    // count 6 below shows that the unfinished row of failed puts added no record; the new row
    // holds only memo, with its number 0 and its date empty.
    built.begin_row();  // a fresh start after the failures
    built.put(built.field("memo"), "after");
    built.end_row();
    EXPECT_EQ(built.count(), 6);
    EXPECT_EQ(built.text(built.field("memo")), "after");
    EXPECT_EQ(built.number(built.field("amount")), 0.0);
    EXPECT_TRUE(built.date(built.field("day")).empty());
}

TEST(JoinedText, FieldsPaddedBetweenAndTrimmedAtTheEnd) {
    test::TempDir dir;
    const TableDef raw{"raw.dad", 1, {{"a", C, 4}, {"b", C, 3}, {"c", C, 2}}, "", ""};
    Table t{raw, CodePage::byte_order_page()};
    // Traced: a is padded to 4 and b to 3 before the next field, so "ab","c" joins as "ab  c",
    // "abc " and " d " trim to "abc  d", and an all-blank row joins as empty.
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        std::string joined;
    } cases[] = {
        {"ab", "", "", "ab"},
        {"abcd", "efg", "h", "abcdefgh"},
        {"ab", "c", "", "ab  c"},
        {"", "", "x", "       x"},
        {"abc ", " d", "", "abc  d"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        t.append();
        t.set(t.field("a"), c.a);
        t.set(t.field("b"), c.b);
        t.set(t.field("c"), c.c);
    }
    std::string buf;
    long r = 0;
    for (const Case& c : cases) {
        t.go_to(++r);
        EXPECT_EQ(t.joined_text(buf), c.joined) << r;
        // The same rule spelled out: the padded fields joined, then trimmed at the right.
        EXPECT_EQ(t.joined_text(buf),
                  trim_right(t.padded(t.field("a")) + t.padded(t.field("b")) + t.padded(t.field("c"))));
    }
    // One past the last record gives an empty text.
    t.go_to(r + 1);
    EXPECT_EQ(t.joined_text(buf), "");

    Table typed{kJournal, CodePage::byte_order_page()};
    typed.append();
    // A table with number and date fields has no joined text, so the call is a failure.
    EXPECT_THROW(typed.joined_text(buf), RuntimeFailure);
}

// What the field rule stores for v: the number text of the field, read
// back, or a failure when the text is asterisks.
bool by_text(double v, int width, int decimals, double& stored) {
    // The field's number text at its width; asterisks mean the value does not fit, and the field
    // must then refuse it.
    const std::string s = num_text(v, width, decimals);
    if (s.find('*') != std::string::npos) return false;
    stored = read_number(s);
    return true;
}

TEST(NumberFieldRule, StoresWhatTheNumberTextReadsBack) {
    test::TempDir dir;
    const TableDef def{"n.dad", 3,
                       {{"n15_2", N, 15, 2}, {"n10", N, 10}, {"n6", N, 6}, {"n8_3", N, 8, 3},
                        {"n3_2", N, 3, 2}, {"n19_4", N, 19, 4}},
                       "", ""};
    Table t{def, CodePage::byte_order_page()};
    t.append();
    // Halves of the last decimal, values at the edge of each width and past it, neighbours of
    // 1234.56, huge values, NaN and infinity.
    std::vector<double> values = {
        0.005, 1.005, 8.995, -1.005, 2.675, 0.125, -0.0049, -0.005, 0.1 + 0.2,
        999999999999.99, 999999999999.994, 999999999999.995, -99999999999.99, -99999999999.995,
        899999999999.99, 900000000000.0, 9999.9995, 99999.9995, -9999.9995, 9.995, 9.9949999,
        1234.56, 1.234, 12.5, 0.9, -0.9, 99.5, -9.5, 1e13 + 0.5, 123456789012345.6,
        std::nextafter(1234.56, 0.0), std::nextafter(1234.56, 1e9), 4503599627370495.5,
        1e300, -1e300, std::nan(""), INFINITY};
    // And a spread of magnitudes and fractions.
    std::uint64_t s = 88172645463325252ull;
    // A xorshift sequence: mantissas below 100000 with 3 decimals, scaled by a power of ten from
    // 1e-5 to 1e10, with the sign taken from the top bit.
    for (int i = 0; i < 20000; ++i) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        const double mantissa = static_cast<double>(s % 100000000) / 1000.0;
        const double scale = std::pow(10.0, static_cast<int>((s >> 40) % 16) - 5);
        values.push_back((s >> 63 ? -1 : 1) * mantissa * scale);
    }
    for (std::size_t fi = 0; fi < def.fields.size(); ++fi) {
        const Field f{static_cast<int>(fi)};
        const FieldDef& d = def.fields[fi];
        for (double v : values) {
            double want = 0;
            const bool fits = by_text(v, d.width, d.decimals, want);
            // Where the text is asterisks, set must fail; elsewhere it must succeed.
            if (!fits) {
                EXPECT_THROW(t.set(f, v), RuntimeFailure) << d.name << " " << v;
                continue;
            }
            ASSERT_NO_THROW(t.set(f, v)) << d.name << " " << v;
            const double got = t.number(f);
            // memcmp compares the bits, so the sign of a zero must match too.
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << d.name << " " << v << ": " << got << " instead of " << want;
        }
    }
}

}  // namespace
}  // namespace sped::table
