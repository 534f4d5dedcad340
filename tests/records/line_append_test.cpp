// The line appends and the output record shape.
#include "records/line_append.h"

#include <gtest/gtest.h>

#include "common/failure.h"
#include "common/tables.h"
#include "records/record.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped::test {
namespace {

// A line of n characters that shows where each one stands: the last digit
// of its 1-based position.
std::string numbered(std::size_t n) {
    std::string s;
    for (std::size_t i = 1; i <= n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

struct Parts {
    std::string campo1, campo2, campo3;
    friend bool operator==(const Parts&, const Parts&) = default;
};

Parts current_parts(const table::Table& t) {
    return {std::string(t.text(t.field("campo1"))), std::string(t.text(t.field("campo2"))),
            std::string(t.text(t.field("campo3")))};
}

TEST(LineAppend, CutsTheLineIntoThreeFieldsOf200) {
    const std::string l600 = numbered(600);
    const struct {
        std::size_t length;
        Parts parts;
    } cases[] = {
        {0, {"", "", ""}},
        {150, {l600.substr(0, 150), "", ""}},
        {200, {l600.substr(0, 200), "", ""}},
        {201, {l600.substr(0, 200), "1", ""}},
        {450, {l600.substr(0, 200), l600.substr(200, 200), l600.substr(400, 50)}},
        {600, {l600.substr(0, 200), l600.substr(200, 200), l600.substr(400, 200)}},
        {650, {l600.substr(0, 200), l600.substr(200, 200), l600.substr(400, 200)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        TempDir dir;
        TestRun t;
        table::Table& store = t.run.ws.create(tables::SPEDF);
        ANEXA78(t.run, numbered(c.length));
        ASSERT_EQ(store.count(), 1);
        EXPECT_EQ(current_parts(store), c.parts);
        std::string buf;
        EXPECT_EQ(stored_line(store, buf), numbered(std::min<std::size_t>(c.length, 600)));
    }
}

// Blanks inside the line survive the cut: only the whole line's trailing
// blanks go.
TEST(LineAppend, InnerBlanksAtAFieldEndAreKept) {
    TempDir dir;
    TestRun t;
    table::Table& store = t.run.ws.create(tables::SPEDF);
    const std::string line = "|A|" + std::string(300, ' ') + "B|";
    ANEXA78(t.run, line);
    std::string buf;
    EXPECT_EQ(stored_line(store, buf), line);
}

TEST(LineAppend, EachAppendWritesItsOwnTable) {
    using Append = void (*)(sped::Run&, std::string_view);
    const struct {
        Append append;
        const TableDef* target;
    } cases[] = {
        {ANEXA78, &tables::SPEDF},     {ANEXAI_150, &tables::SPI_150},
        {ANEXAI_200, &tables::SPI_200}, {ANEXAI_300, &tables::SPI_300},
        {ANEXA350, &tables::SPED350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target->file);
        TempDir dir;
        TestRun t;
        for (const auto& other : cases) t.run.ws.create(*other.target);
        c.append(t.run, "|I155|x|");
        for (const auto& other : cases)
            EXPECT_EQ(t.run.ws.area(other.target->area).count(), other.target == c.target ? 1 : 0);
    }
}

TEST(LineAppend, WithoutItsTableOpenIsARuntimeFailure) {
    TempDir dir;
    TestRun t;
    EXPECT_THROW(ANEXAI_150(t.run, "|I150|"), RuntimeFailure);
}

// A writer appends while it walks another table: the walk goes on with the
// next row of that table, the current area stays, and the appended row
// becomes the target's current record.
TEST(LineAppend, LeavesTheCallersAreaAndRecord) {
    TempDir dir;
    TestRun t;
    table::Table& store = t.run.ws.create(tables::SPEDF);
    ANEXA78(t.run, "|0000|");
    store.go_top();
    table::Table& chart = t.run.ws.create(tables::BLOCO_E);  // indexed on campo02
    const table::Field code = chart.field("campo02");
    for (const char* c : {"3", "1", "2"}) {
        chart.append();
        chart.set(code, c);
    }
    std::vector<std::string> walked;
    for (chart.go_top(); !chart.eof(); chart.skip()) {
        const long recno = chart.recno();
        walked.emplace_back(chart.text(code));
        ANEXA78(t.run, "|I050|" + walked.back() + "|");
        EXPECT_EQ(t.run.ws.current_area(), tables::BLOCO_E.area);
        EXPECT_EQ(chart.recno(), recno);
        EXPECT_EQ(store.recno(), store.count());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(store.count(), 4);
}

// A rewrite in place clears the parts that the new line does not reach.
TEST(LineAppend, ReplaceLineRewritesAllThreeFields) {
    TempDir dir;
    TestRun t;
    table::Table& store = t.run.ws.create(tables::SPEDF);
    ANEXA78(t.run, numbered(450));
    ANEXA78(t.run, "|9999|");
    store.go_top();
    replace_line(store, "|I030|150|");
    EXPECT_EQ(current_parts(store), (Parts{"|I030|150|", "", ""}));
    store.skip();
    replace_line(store, numbered(650));
    std::string buf;
    EXPECT_EQ(stored_line(store, buf), numbered(600));
    EXPECT_EQ(store.count(), 2);
}

TEST(OutputRecord, EveryFieldIsFollowedByTheSeparator) {
    const struct {
        std::string_view id;
        std::initializer_list<std::string_view> fields;
        const char* line;
    } cases[] = {
        {"I355", {"3.1.01", "", "1500,00", "C"}, "|I355|3.1.01||1500,00|C|"},
        {"9001", {"0"}, "|9001|0|"},
        {"I030", {}, "|I030|"},
        {"0000", {"", ""}, "|0000|||"},
    };
    TempDir dir;
    TestRun t;
    t.run.st.VBARRA = "|";
    records::RecordBuilder builder(t.run);
    for (const auto& c : cases) {
        EXPECT_EQ(records::record_line("|", c.id, c.fields), c.line);
        EXPECT_EQ(builder.build(c.id, c.fields), c.line);
    }
}

// Pieces of every length up to past the longest copied without a call,
// each of bytes of its own, so a byte taken from the wrong place shows;
// also with a separator of several bytes.
TEST(OutputRecord, PiecesOfEveryLengthAreCopiedWhole) {
    for (const std::string_view sep : {"|", "<>", "||||||||||"}) {
        records::RecordBuilder builder(sep);
        for (std::size_t n = 0; n <= 40; ++n) {
            std::string a, b;
            for (std::size_t i = 0; i < n; ++i) {
                a += static_cast<char>('A' + i % 26);
                b += static_cast<char>('a' + (i * 7) % 26);
            }
            const std::string expected = "|I250|" + a + std::string(sep) + std::string(sep) + b + std::string(sep);
            EXPECT_EQ(builder.build("I250", {a, "", b}), expected) << n;
            EXPECT_EQ(records::record_line(sep, "I250", {a, "", b}), expected) << n;
        }
    }
}

TEST(OutputRecord, WithoutTheSeparatorSetIsARuntimeFailure) {
    TempDir dir;
    TestRun t;
    EXPECT_THROW(records::RecordBuilder{t.run}, RuntimeFailure);
}

}  // namespace
}  // namespace sped::test
