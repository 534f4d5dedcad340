// The fixed-width import of a text file and the import of another table.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/tables.h"
#include "support/test_support.h"
#include "table/dbf_file.h"
#include "table/table.h"
#include "table/text_import.h"
#include "table/workspace.h"

namespace sped::table {
namespace {

// Short names for the field types, used in the table definitions below.
constexpr FieldType C = FieldType::Text;
constexpr FieldType N = FieldType::Number;
constexpr FieldType D = FieldType::Date;

// Two text fields of 4 and 3 bytes make a row of 7: a line fills campo1 with its first 4 bytes and
// campo2 with the next 3, and any byte past the seventh is dropped, so "123456789" becomes
// "1234567".
const TableDef kLines{"lines.dad", 1, {{"campo1", C, 4}, {"campo2", C, 3}}, "", ""};

// Each record from 1 to the end in record order, as its two fields padded to their widths, so
// every row is 7 bytes and a blank row shows as 7 spaces.
std::vector<std::string> rows_of(Table& t) {
    std::vector<std::string> out;
    Field a = t.field("campo1"), b = t.field("campo2");
    for (t.go_to(1); !t.eof(); t.skip()) out.push_back(t.padded(a) + t.padded(b));
    return out;
}

// Traced: in "A\r\nB\n\r\rC" the CR LF and the LF CR each end one line, the lone CR then ends an
// empty one, and C, with no line end, still makes a row; 0x1A is dropped wherever it stands, even
// between the CR and LF of a pair.
TEST(FixedWidthImport, LineEndsAndDroppedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"mixed line ends", "A\r\nB\n\r\rC", {"A      ", "B      ", "       ", "C      "}},
        {"two line feeds", "A\n\nB\n", {"A      ", "       ", "B      "}},
        {"trailing 0x1A", "A\r\n\x1A", {"A      "}},
        {"0x1A inside", "A\x1A" "B\r\x1A\nC", {"AB     ", "C      "}},
        {"last line without end", "AAAABBB", {"AAAABBB"}},
        {"long line cut", "123456789\r\n", {"1234567"}},
        {"empty file", "", {}},
        {"line end only", "\n", {"       "}},
        {"other bytes pass", "\t\xE3 x\x01", {"\t\xE3 x\x01  "}},
    };
    for (const Case& c : cases) {
        // A fresh directory per case, so each import reads only that case's in.txt.
        test::TempDir dir;
        test::write_file("in.txt", c.bytes);
        Table t{kLines, CodePage::byte_order_page()};
        t.import_text("in");  // ".txt" added to a name without extension
        EXPECT_EQ(rows_of(t), c.rows) << c.name;
    }
}

// The lines of a byte stream by the line rules, byte by byte: the model
// that the block reads of the import must agree with.
std::vector<std::string> model_lines(const std::string& bytes, std::size_t max_bytes) {
    std::vector<std::string> out;
    std::string line;
    bool has_bytes = false;
    // The byte that, coming next, would pair with the last line end and so end no further line: LF
    // after a CR, CR after an LF, 0 when no pair is pending.
    char pair_end = 0;
    for (char c : bytes) {
        // Dropped without touching pair_end, so CR, 0x1A, LF still counts as one line end.
        if (c == '\x1A') continue;
        if (c == '\r' || c == '\n') {
            // The second byte of a pair ends nothing and clears pair_end, so a third line-end byte
            // starts a new, empty line.
            if (pair_end == c) {
                pair_end = 0;
                continue;
            }
            // The line is cut at max_bytes, as the table's row width cuts it.
            out.push_back(line.substr(0, max_bytes));
            line.clear();
            has_bytes = false;
            pair_end = c == '\r' ? '\n' : '\r';
            continue;
        }
        // Any other byte breaks a pending pair.
        pair_end = 0;
        line += c;
        has_bytes = true;
    }
    // A last line with no line end is kept only if it has bytes, so a stream ending in a line end
    // gets no empty row after it.
    if (has_bytes) out.push_back(line.substr(0, max_bytes));
    return out;
}

TEST(FixedWidthImport, LinesAcrossReadBlocksFollowTheLineRules) {
    // Several megabytes of short and long lines, line ends of every kind and
    // 0x1A bytes, so that line ends, pairs and dropped bytes fall on the
    // boundaries of the blocks the file is read in.
    struct Case {
        const char* name;
        const char* alphabet;  // the bytes the stream is drawn from
        unsigned long_line_every;
    } cases[] = {
        {"mixed ends", "ab|\r\n\x1A", 0},
        {"CR only, long lines", "abcdefgh\r", 50},
        {"LF only", "abcdefgh\n", 0},
        {"CR LF pairs and 0x1A", "abc\x1A\r\n\r\n", 7},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        std::string bytes;
        unsigned seed = 4242;
        const std::string alphabet = c.alphabet;
        while (bytes.size() < (std::size_t{3} << 20) + 777) {
            // A fixed linear congruential sequence, so each case's stream is the same on every
            // run; r drops the low bits, whose cycles are short.
            seed = seed * 1103515245u + 12345u;
            const unsigned r = seed >> 8;
            // Now and then, in a case that asks for it, a run of 700 to 999 'L' bytes: longer than
            // the 600-byte row, so the cut is exercised as well.
            if (c.long_line_every && r % c.long_line_every == 0)
                bytes.append(700 + r % 300, 'L');
            else
                bytes += alphabet[r % alphabet.size()];
        }
        test::write_file("big.txt", bytes);
        // ARQ_000 holds a raw line in three 200-byte text fields, 600 bytes in all, which is why
        // the model cuts at 600.
        Table t{tables::ARQ_000, CodePage::byte_order_page()};
        t.import_text("big.txt");
        const std::vector<std::string> want = model_lines(bytes, 600);
        ASSERT_EQ(t.count(), static_cast<long>(want.size())) << c.name;
        std::string buf;
        for (long r = 1; r <= t.count(); ++r) {
            t.go_to(r);
            std::string padded;
            for (const char* f : {"campo1", "campo2", "campo3"}) padded += t.padded(t.field(f));
            // A row read back through its three fields must be the model's line padded with blanks
            // to 600.
            ASSERT_EQ(padded, want[r - 1] + std::string(600 - want[r - 1].size(), ' '))
                << c.name << " line " << r;
        }
    }
}

// A piece may start only where its first line cannot be the tail of another: the cases show the
// first position from `from` on that follows a line-end byte and holds a byte other than CR, LF or
// 0x1A, and npos when there is none. In "ab\r\n\r\ncd\r\nef" position 4 follows an LF but holds a
// CR that, seen alone, may be the second half of a pair, so 6 is found.
TEST(FixedWidthImport, PieceStartsAreWhereALineSurelyStarts) {
    struct Case {
        const char* bytes;
        std::size_t from, want;
    } cases[] = {
        {"ab\r\ncd", 0, 4},
        {"ab\n\rcd", 0, 4},
        {"ab\ncd", 0, 3},
        {"ab\rcd", 0, 3},
        {"ab\r\n\r\ncd\r\nef", 0, 6},
        {"ab\n\ncd\nef", 0, 4},
        {"ab\x1A\r\ncd\r\nef", 0, 5},
        {"ab\r\n\x1A" "cd\r\nef", 0, 9},  // not at a 0x1A
        {"ab\r\ncd\r\nef", 5, 8},
        {"abcdef", 0, std::string_view::npos},
        {"ab\r\n", 0, std::string_view::npos},  // nothing follows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(piece_start(c.bytes, c.from, 1000), c.want) << c.bytes;
    }
}

TEST(FixedWidthImport, PiecesSplitAheadGiveTheLinesInOrder) {
    // Streams of line ends of every kind, 0x1A bytes and long lines, split
    // in pieces of a few bytes up to several kilobytes on up to three
    // threads, searched in the bytes or in copies of them (some of which
    // cannot be made): the lines must be those of the line rules, in
    // order, and those handed over as views must lie in the bytes.
    const char* alphabets[] = {"ab|\r\n\x1A", "abcdefgh\r", "abcdefgh\n", "abc\x1A\r\n\r\n", "abcdefgh\r\n"};
    for (const char* a : alphabets) {
        const std::string alphabet = a;
        std::string bytes;
        unsigned seed = 99;
        while (bytes.size() < 200'000) {
            seed = seed * 1103515245u + 12345u;
            const unsigned r = seed >> 8;
            // About one draw in 97 adds a run of 30 to 79 'L' bytes, so some lines pass the
            // 40-byte cut.
            if (r % 97 == 0)
                bytes.append(30 + r % 50, 'L');
            else
                bytes += alphabet[r % alphabet.size()];
        }
        const std::vector<std::string> want = model_lines(bytes, 40);
        // Atomic because the reader may be called from up to three threads at once.
        std::atomic<unsigned> reads{0};
        const ReadBytes copy = [&](std::size_t at, std::size_t n, char* out) {
            // Written as n > size - at rather than at + n > size so a huge n cannot wrap the sum;
            // a stretch past the end is refused.
            if (at > bytes.size() || n > bytes.size() - at) return false;
            std::memcpy(out, bytes.data() + at, n);
            return true;
        };
        const ReadBytes now_and_then = [&](std::size_t at, std::size_t n, char* out) {
            // Every third call fails, so some copies cannot be made; the lines must still come out
            // whole and in order.
            return ++reads % 3 != 0 && copy(at, n, out);
        };
        // No reader at all, a reader that always copies, and one that fails now and then.
        const std::pair<const char*, const ReadBytes*> ways[] = {
            {"viewed", nullptr}, {"copied", &copy}, {"copied now and then", &now_and_then}};
        for (const std::size_t piece : {std::size_t{7}, std::size_t{100}, std::size_t{4096}}) {
            for (const unsigned threads : {1u, 3u}) {
                for (const auto& [way, read] : ways) {
                    SCOPED_TRACE(std::string("alphabet ") + a + ", piece " + std::to_string(piece) + ", threads " +
                                 std::to_string(threads) + ", " + way);
                    std::vector<std::string> got;
                    bool views_inside = true;
                    split_lines_ahead(
                        bytes, 40, threads, piece,
                        [&](std::span<const LinePlace> lines, std::string_view copies) {
                            for (const LinePlace& l : lines) {
                                // A line marked in_bytes indexes the file's bytes; any other
                                // indexes the copies handed over with it in the same call.
                                if (l.in_bytes && l.at + l.size > bytes.size()) views_inside = false;
                                got.emplace_back((l.in_bytes ? std::string_view(bytes) : copies).substr(l.at, l.size));
                            }
                        },
                        nullptr, read ? *read : ReadBytes{});
                    ASSERT_EQ(got, want);
                    EXPECT_TRUE(views_inside);
                }
            }
        }
    }
}

// Traced: the 605-byte line gives 200 'a' to campo1, 200 'b' to campo2 and the first 200 'c' to
// campo3, and its last 5 bytes are cut; "short" fills only campo1, and text() returns a field
// without its trailing blanks.
TEST(FixedWidthImport, RawLineTableCutsAt600) {
    test::TempDir dir;
    const std::string line = std::string(200, 'a') + std::string(200, 'b') + std::string(205, 'c');
    test::write_file("export.txt", line + "\r\nshort\r\n");
    Table t{tables::ARQ_000, CodePage::byte_order_page()};
    t.import_text("export.txt");
    ASSERT_EQ(t.count(), 2);
    t.go_to(1);
    EXPECT_EQ(t.text(t.field("campo1")), std::string(200, 'a'));
    EXPECT_EQ(t.text(t.field("campo2")), std::string(200, 'b'));
    EXPECT_EQ(t.text(t.field("campo3")), std::string(200, 'c'));
    t.go_to(2);
    EXPECT_EQ(t.text(t.field("campo1")), "short");
    EXPECT_EQ(t.text(t.field("campo3")), "");
}

// The line "B  1.005 19901203" splits as "B  ", "1.005 " and "19901203"; 1.005 has more decimals
// than N 6,2 and is stored as 1.01. "A   12.5" ends before the date, which stays empty.
TEST(FixedWidthImport, TypedFieldsAndKeptIndex) {
    test::TempDir dir;
    const TableDef def{"typed.dad", 3, {{"code", C, 3}, {"num", N, 6, 2}, {"day", D, 8}}, "", ""};
    test::write_file("typed.ref", "B  1.005 19901203\nA   12.5\n");
    Table t{def, CodePage::byte_order_page()};
    // The index is made before the import, so each imported row enters it and seek finds both
    // codes.
    t.create_index("typed", t.field("code"));
    t.import_text("typed.ref");
    ASSERT_EQ(t.count(), 2);
    ASSERT_TRUE(t.seek("B"));
    EXPECT_EQ(t.number(t.field("num")), 1.01);
    EXPECT_EQ(t.date(t.field("day")), Date::from_ymd(1990, 12, 3));
    ASSERT_TRUE(t.seek("A"));
    EXPECT_EQ(t.number(t.field("num")), 12.5);
    EXPECT_TRUE(t.date(t.field("day")).empty());
}

TEST(FixedWidthImport, MissingFileFailsAndHeldFileIsNotRead) {
    test::TempDir dir;
    Table t{kLines, CodePage::byte_order_page()};
    // A file that is not there is a failure, not an empty import.
    EXPECT_THROW(t.import_text("absent.txt"), RuntimeFailure);
    test::write_file("held.txt", "A\nB\n");
    int fd = ::open("held.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    // Another program holding the file without sharing: a child process.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child takes an exclusive flock, writes one byte to the pipe and waits; reading that byte
    // here means the lock is held before the import runs.
    pid_t child = ::fork();
    if (child == 0) {
        int cfd = ::open("held.txt", O_RDONLY);
        ::flock(cfd, LOCK_EX);
        char b = 1;
        (void)!::write(ready[1], &b, 1);
        ::pause();
        ::_exit(0);
    }
    char b;
    ASSERT_EQ(::read(ready[0], &b, 1), 1);
    // A file locked by another process is not read and raises no failure: the table stays empty.
    EXPECT_NO_THROW(t.import_text("held.txt"));
    EXPECT_EQ(t.count(), 0);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(fd);
    // Once the child is killed its lock goes with it, and the same file imports both lines.
    t.import_text("held.txt");
    EXPECT_EQ(t.count(), 2);
}

// Fields are matched by name regardless of case (CAMPO1 takes campo1); a text is cut to the
// destination's width, so "three" becomes "thr" and "two  x", already cut to "two  " in C 5,
// becomes "two"; extra is dropped and only stays blank.
TEST(TableImport, ClosedTableRowsAppendAfterExistingInSourceOrder) {
    test::TempDir dir;
    Workspace ws{CodePage::byte_order_page()};
    const TableDef src_def{"src.dad", 36,
                           {{"campo1", C, 5}, {"extra", C, 2}, {"num", N, 15, 2}, {"day", D, 8}},
                           "", ""};
    const TableDef dst_def{"dst.dad", 35,
                           {{"CAMPO1", C, 3}, {"num", N, 15, 2}, {"day", D, 8}, {"only", C, 4}},
                           "", ""};
    Table& src = ws.create(src_def);
    const char* codes[] = {"one", "two  x", "three"};
    for (int i = 0; i < 3; ++i) {
        src.append();
        src.set(src.field("campo1"), codes[i]);
        src.set(src.field("num"), -1234.5 * i);
        src.set(src.field("day"), Date::from_ymd(2020, 1, i + 1));
        src.set(src.field("extra"), "zz");
    }
    src.go_to(2);
    src.mark_deleted();  // a mark is not carried over; the record is
    // Area 36 holds src; closing it leaves the table only in its file, which import_closed reads
    // by name.
    ws.select(36);
    ws.close_area();
    Table& dst = ws.create(dst_def);
    dst.append();
    dst.set(dst.field("campo1"), "old");
    // The rows are appended after the existing "old" row, so source record i lands at destination
    // record i + 1.
    ws.import_closed(dst, "src.dad");
    ASSERT_EQ(dst.count(), 4);
    const char* expect[] = {"old", "one", "two", "thr"};
    for (long r = 1; r <= 4; ++r) {
        dst.go_to(r);
        EXPECT_EQ(dst.text(dst.field("campo1")), expect[r - 1]);
        EXPECT_EQ(dst.text(dst.field("only")), "");
        EXPECT_FALSE(dst.deleted());
        if (r > 1) {
            // Row r holds source record r - 1, whose number was -1234.5 times r - 2 and whose day
            // is r - 1.
            EXPECT_EQ(dst.number(dst.field("num")), -1234.5 * (r - 2));
            EXPECT_EQ(dst.date(dst.field("day")), Date::from_ymd(2020, 1, static_cast<int>(r - 1)));
        }
    }
    EXPECT_THROW(ws.import_closed(dst, "nothing.dad"), RuntimeFailure);
}

}  // namespace
}  // namespace sped::table

namespace sped::table {
namespace {

TEST(FixedWidthImport, ImportedLinesBehaveAsRowsOfTheTable) {
    // The rows of a table of texts refer to the file's bytes; writes, marks,
    // a pack, a second import and the table file must see them as rows.
    test::TempDir dir;
    // The four lines: "AB  XY " splits into "AB  " and "XY ", "  C" leaves campo2 blank,
    // "DDDDEEEtail" is cut to 7 bytes, and the 0x1A in "Q\x1AR" is dropped.
    test::write_file("in.txt", "AB  XY \r\n  C\r\nDDDDEEEtail\r\nQ\x1AR\r\n");
    Table t{kLines, CodePage::byte_order_page()};
    t.import_text("in.txt");
    ASSERT_EQ(t.count(), 4);
    std::string buf;
    // joined_text gives the row's fields run together, with trailing blanks trimmed.
    const char* joined[] = {"AB  XY", "  C", "DDDDEEE", "QR"};
    for (long r = 1; r <= 4; ++r) {
        t.go_to(r);
        EXPECT_EQ(t.joined_text(buf), joined[r - 1]) << r;
    }
    t.go_to(1);
    EXPECT_EQ(t.text(t.field("campo1")), "AB");
    EXPECT_EQ(t.text(t.field("campo2")), "XY");
    t.set(t.field("campo2"), "Z");  // the first line written: its first field stays
    EXPECT_EQ(t.text(t.field("campo1")), "AB");
    EXPECT_EQ(t.joined_text(buf), "AB  Z");
    t.go_to(2);
    t.mark_deleted();

    // The file may change under its name once read: the rows stay.
    test::write_file("in2.txt", "new\n");
    // The replaced file holds one line; the second import appends it while the rows of the first
    // keep their own bytes.
    std::filesystem::rename("in2.txt", "in.txt");
    t.import_text("in.txt");
    // pack removes row 2, which was marked deleted, leaving three rows of the first import and the
    // new one.
    t.pack();
    EXPECT_EQ(rows_of(t), (std::vector<std::string>{"AB  Z  ", "DDDDEEE", "QR     ", "new    "}));

    // flush writes the rows to lines.dad, where each record is in file form: 7 bytes padded with
    // blanks.
    t.flush();
    const TableFile file = read_table_file("lines.dad");
    ASSERT_EQ(file.count, 4u);
    EXPECT_EQ(file.record(0), "AB  Z  ");
    EXPECT_EQ(file.record(1), "DDDDEEE");
    t.zap();
    EXPECT_EQ(t.count(), 0);
}

}  // namespace
}  // namespace sped::table
