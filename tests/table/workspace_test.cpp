// Work areas, aliases, the work files and the directory lock.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/tables.h"
#include "support/test_support.h"
#include "table/workspace.h"

namespace sped::table {
namespace {

std::uint32_t le32(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8 |
           static_cast<unsigned char>(s[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

TEST(Workspace, AreasAndAliases) {
    test::TempDir dir;
    Workspace ws{CodePage::byte_order_page()};
    Table& e = ws.create(tables::BLOCO_E);
    EXPECT_EQ(ws.current_area(), 15);
    EXPECT_EQ(e.alias(), "BLOCO_E");
    EXPECT_TRUE(e.has_index());
    EXPECT_EQ(e.order(), 1);
    EXPECT_TRUE(e.eof());
    EXPECT_EQ(&ws.alias("bloco_e"), &e);
    EXPECT_EQ(&ws.current(), &e);
    ws.create(tables::ARQ_000);
    EXPECT_EQ(ws.current_area(), 1);
    ws.select(15);
    EXPECT_EQ(&ws.current(), &e);
    EXPECT_EQ(ws.open_areas(),
              (std::vector<std::pair<int, std::string>>{{1, "ARQ_000"}, {15, "BLOCO_E"}}));
    ws.select(3);
    EXPECT_THROW(ws.current(), RuntimeFailure);
    EXPECT_EQ(ws.in_area(3), nullptr);
    EXPECT_THROW(ws.alias("BLOCO_Z"), RuntimeFailure);
    EXPECT_THROW(ws.select(99), RuntimeFailure);
    ws.close_all();
    EXPECT_EQ(ws.current_area(), 1);
    EXPECT_TRUE(ws.open_areas().empty());
}

// An old file of the table's name goes when the table is created; the
// table's own files are written by the failure dump.
TEST(Workspace, OldFilesGoAtCreationAndTheDumpWritesTheRows) {
    test::TempDir dir;
    test::write_file("bloco_g.dad", "an old file of another run");
    test::write_file("bloco_g.dat", "an old index of another run");
    Workspace ws{CodePage::byte_order_page()};
    Table& g = ws.create(tables::BLOCO_G);
    EXPECT_FALSE(test::exists("bloco_g.dad"));
    EXPECT_FALSE(test::exists("bloco_g.dat"));
    std::string dbf;

    const Date days[] = {Date::from_ymd(2019, 5, 2), Date::from_ymd(2019, 5, 1)};
    for (int i = 0; i < 2; ++i) {
        g.append();
        g.set(g.field("campo01"), "G");
        g.set(g.field("campo07"), 1.005 + i);
        g.set(g.field("data"), days[i]);
    }
    g.go_to(1);
    g.mark_deleted();
    ws.flush_all();
    dbf = test::read_file("bloco_g.dad");
    const std::size_t header = dbf[8] | dbf[9] << 8, record = static_cast<unsigned char>(dbf[10]) | dbf[11] << 8;
    EXPECT_EQ(le32(dbf, 4), 2u);
    EXPECT_EQ(header, 32 + 32 * tables::BLOCO_G.fields.size() + 1);
    EXPECT_EQ(dbf.substr(32, 7), std::string("CAMPO01", 7));
    EXPECT_EQ(dbf[32 + 11], 'C');
    EXPECT_EQ(dbf[header - 1], '\x0D');
    EXPECT_EQ(dbf.size(), header + 2 * record + 1);
    const std::string first = dbf.substr(header, record);
    EXPECT_EQ(first[0], '*');
    EXPECT_EQ(first.substr(1, 1), "G");
    // campo02 N 10, campo03 D 8, campo04/05 C 20, campo06 C 6, then campo07 N 15,2.
    EXPECT_EQ(first.substr(1 + 1 + 10 + 8, 8), "        ");
    EXPECT_EQ(first.substr(1 + 1 + 10 + 8 + 20 + 20 + 6, 15), "           1.01");
    EXPECT_EQ(first.substr(record - 8), "20190502");
    EXPECT_EQ(dbf[header + record], ' ');
    const std::string ntx = test::read_file("bloco_g.dat");
    const std::size_t at = ntx.find('\x1A') + 1;
    ASSERT_EQ(ntx.size(), at + 8);
    EXPECT_EQ(le32(ntx, at), 2u);
    EXPECT_EQ(le32(ntx, at + 4), 1u);
}

// A closed table is due to its file but stays unwritten: a run that ends
// well deletes its work files. It is written by the failure dump with what
// it held when it closed, read by import_closed from memory, and forgotten
// when a new table of its file is created.
TEST(Workspace, ClosedTablesAreWrittenOnlyByTheDump) {
    test::TempDir dir;
    Workspace ws{CodePage::byte_order_page()};
    Table& spedf = ws.create(tables::SPEDF);
    spedf.append();
    spedf.set(spedf.field("campo1"), "|0000|");
    ws.create(tables::SPED350).append();
    ws.select(tables::SPEDF.area);
    ws.close_area();
    EXPECT_EQ(ws.in_area(tables::SPEDF.area), nullptr);
    EXPECT_TRUE(test::list_dir(dir.path()).empty());

    Table& copy = ws.create(tables::SPI_150, false);
    ws.import_closed(copy, tables::SPEDF.file);
    ASSERT_EQ(copy.count(), 1);
    copy.go_top();
    EXPECT_EQ(copy.text(copy.field("campo1")), "|0000|");

    ws.flush_all();
    EXPECT_EQ(le32(test::read_file("spedf.dad"), 4), 1u);
    EXPECT_EQ(le32(test::read_file("sped350.dad"), 4), 1u);
    EXPECT_EQ(le32(test::read_file("spi_150.dad"), 4), 1u);

    // Recreated: the closed table is forgotten, the file removed.
    ws.select(tables::SPEDF.area);
    ws.create(tables::SPEDF).append();
    ws.close_area();
    ws.create(tables::SPEDF);
    EXPECT_FALSE(test::exists("spedf.dad"));
    ws.close_area();
    ws.flush_all();
    EXPECT_EQ(le32(test::read_file("spedf.dad"), 4), 0u);

    // Discarded: nothing is written.
    ws.create(tables::SPEDF).append();
    ws.close_area();
    ws.discard_all();
    EXPECT_FALSE(test::exists("spedf.dad"));
}

// Closed tables beyond the memory budget are written when the one that goes
// beyond it closes, in the order they closed, and freed.
TEST(Workspace, ClosedTablesBeyondTheBudgetAreWrittenAtOnce) {
    test::TempDir dir;
    Workspace ws{CodePage::byte_order_page()};
    ws.create(tables::SPED350).append();
    ws.close_area();
    Table& big = ws.create(tables::SPEDF);
    std::size_t record = 1;
    for (const FieldDef& f : tables::SPEDF.fields) record += static_cast<std::size_t>(f.width);
    const long rows = static_cast<long>(Workspace::kUnwrittenBytes / record) + 1;
    for (long i = 0; i < rows; ++i) big.append();
    ws.close_area();
    EXPECT_EQ(le32(test::read_file("sped350.dad"), 4), 1u);
    EXPECT_EQ(le32(test::read_file("spedf.dad"), 4), static_cast<std::uint32_t>(rows));
}

// A table whose file cannot be written is reported and keeps its last whole
// version; the other tables are still written.
TEST(Workspace, FlushAllWritesTheOthersWhenOneFileCannotBeWritten) {
    test::TempDir dir;
    Workspace ws{CodePage::byte_order_page()};
    ws.create(tables::SPEDF).append();
    ws.create(tables::SPED350).append();
    std::filesystem::create_directory("spedf.dad");  // a directory in the way

    const std::vector<std::string> failed = ws.flush_all();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], "Cannot write the file \"spedf.dad\": Is a directory");
    EXPECT_TRUE(std::filesystem::is_empty("spedf.dad"));
    EXPECT_EQ(le32(test::read_file("sped350.dad"), 4), 1u);
    EXPECT_EQ(test::list_dir(dir.path()), (std::vector<std::string>{"sped350.dad", "spedf.dad"}));

    // What stands in the way of a new table fails its creation at once.
    ws.discard_all();
    try {
        ws.create(tables::SPEDF);
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeFailure& e) {
        EXPECT_STREQ(e.what(), "Cannot write the file \"spedf.dad\": Is a directory");
    }
}

// The exit status of a child process that tries to lock the working
// directory, entered through the given path: 0 locked, 7 in use, 1 other.
int child_lock_status(const std::string& enter = ".") {
    pid_t pid = ::fork();
    if (pid == 0) {
        try {
            if (::chdir(enter.c_str()) != 0) ::_exit(2);
            DirectoryLock other;
            ::_exit(0);
        } catch (const RuntimeFailure& e) {
            ::_exit(std::string(e.what()) == "The working directory is in use by another run" ? 7 : 1);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DirectoryLock, SecondRunInTheSameDirectoryFailsAndNoFileIsTouched) {
    test::TempDir dir;
    std::filesystem::create_directory("work");
    std::filesystem::create_directory_symlink(dir.path() / "work", "link");
    ASSERT_EQ(::chdir("work"), 0);
    test::write_file("spedconv.lck", "a host file");  // the name an older lock used
    {
        DirectoryLock lock;
        EXPECT_EQ(child_lock_status(), 7);
        EXPECT_EQ(child_lock_status((dir.path() / "link").string()), 7);  // another path, one folder
        EXPECT_EQ(child_lock_status(dir.path().string()), 0);             // another folder
        EXPECT_EQ(test::list_dir("."), std::vector<std::string>{"spedconv.lck"});
    }
    EXPECT_EQ(child_lock_status(), 0);
    EXPECT_EQ(test::read_file("spedconv.lck"), "a host file");
    // A run that dies leaves nothing that locks the folder.
    pid_t pid = ::fork();
    if (pid == 0) {
        DirectoryLock held;
        ::_exit(0);  // no destructor runs
    }
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(child_lock_status(), 0);
}

// A table made where others were dropped, packed and zapped, in memory they
// held before, reads only its own rows.
TEST(Workspace, TablesMadeAfterDroppedOnesHoldOnlyTheirOwnRows) {
    test::TempDir dir;
    Workspace ws(CodePage::byte_order_page());
    for (int round = 0; round < 12; ++round) {
        Table& t = ws.create(tables::BALAN, false);
        const Field conta = t.field("conta"), desc = t.field("desc"), saldo = t.field("saldo");
        const int rows = 500 + round * 997 % 3000;
        for (int r = 0; r < rows; ++r) {
            // A put keeps its text as a view until the row ends.
            const std::string code = std::to_string(round) + "." + std::to_string(r);
            const std::string text(static_cast<std::size_t>(r % 40), 'd');
            t.begin_row();
            t.put(conta, code);
            if (r % 3 == 0) t.put(desc, text);
            t.put(saldo, r * 0.5);
            t.end_row();
        }
        for (long r = 2; r <= t.count(); r += 2) {
            t.go_to(r);
            t.mark_deleted();
        }
        t.pack();
        ASSERT_EQ(t.count(), (rows + 1) / 2);
        long k = 0;
        for (t.go_top(); !t.eof(); t.skip(), k += 2) {
            ASSERT_EQ(t.text(conta), std::to_string(round) + "." + std::to_string(k));
            ASSERT_EQ(t.text(desc), k % 3 == 0 ? std::string(static_cast<std::size_t>(k % 40), 'd') : "");
            ASSERT_EQ(t.number(saldo), k * 0.5);
        }
        if (round % 4 == 3) t.zap();
        ws.select(tables::BALAN.area);
        ws.close_area();
    }
}

}  // namespace
}  // namespace sped::table
