#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "run/line_store.h"
#include "run/output_file.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

// Stores a line in SPEDF as the writers do: bytes 1-200, 201-400, 401-600.
void store_line(Run& run, const std::string& line) {
    table::Table& t = run.ws.area(35);
    t.append();
    t.set(t.field("campo1"), line.substr(0, 200));
    if (line.size() > 200) t.set(t.field("campo2"), line.substr(200, 200));
    if (line.size() > 400) t.set(t.field("campo3"), line.substr(400));
}

TEST(OutputFile, WritesEveryStoredLineJoinedTrimmedAndEndedByCrLf) {
    test::TempDir dir;
    test::TestRun r;
    r.run.st.VARQ_E = "ecd.txt";
    create_line_stores(r.run);
    EXPECT_EQ(r.run.ws.current_area(), 36);

    std::string long_line = "|I250|";
    while (long_line.size() < 450) long_line += "0123456789";
    long_line.resize(449);
    long_line += "|";
    // A blank at byte 200 and a field border on it must survive the join.
    std::string across = std::string(199, 'x') + " " + std::string(10, 'y');
    store_line(r.run, long_line);
    store_line(r.run, across);
    store_line(r.run, "|0000|LECD|&VARQ_E|");
    store_line(r.run, "  |9999|5|   ");
    test::write_file("ecd.txt", std::string(5000, 'z'));  // replaced, never appended to

    write_output_file(r.run);
    EXPECT_EQ(test::read_file("ecd.txt"),
              long_line + "\r\n" + across + "\r\n|0000|LECD|&VARQ_E|\r\n|9999|5|\r\n");
}

struct FailureCase {
    std::string name;
    std::string description;
};

// An output file that cannot be written is a runtime failure that names the
// file and the reason; nothing of it stands anywhere.
TEST(OutputFile, FailsAloudAndLeavesNothingWhenItCannotBeWritten) {
    test::TempDir dir;
    fs::create_directory("ecd.txt");  // the output path names a directory
    fs::create_directory("locked");
    ::chmod("locked", 0555);
    std::vector<FailureCase> cases = {
        {"ecd.txt", "Cannot write the file \"ecd.txt\": Is a directory"},
        {"missing/ecd.txt", "Cannot create the file \"missing/ecd.txt\": No such file or directory"},
        {"", "Cannot create the file \"\": the name is empty"},
    };
    if (::geteuid() != 0)  // root writes anyway
        cases.push_back({"locked/ecd.txt", "Cannot create the file \"locked/ecd.txt\": Permission denied"});
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRun r;
        r.run.st.VARQ_E = c.name;
        create_line_stores(r.run);
        store_line(r.run, "|0000|LECD|");
        try {
            write_output_file(r.run);
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeFailure& e) {
            EXPECT_EQ(e.what(), c.description);
        }
        EXPECT_TRUE(fs::is_empty("ecd.txt"));
        EXPECT_TRUE(fs::is_empty("locked"));
        EXPECT_EQ(test::list_dir(dir.path()),
                  (std::vector<std::string>{"ecd.txt", "locked"}));
    }
    ::chmod("locked", 0755);
}

}  // namespace
}  // namespace sped
