/*
 * Checks the run log that write_run_log builds from the error table: a fixed header, then one CR
 * LF ended line per entry, sorted by code, under a file name whose &-names are substituted. When
 * the file cannot be created or written, the test expects a RuntimeFailure naming the file and the
 * system's reason, and no file left in the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "run/error_table.h"
#include "run/run_log.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

// "Linha" and thirteen blanks put the detail heading at column 19, and the header ends with CR LF
// like every entry line.
const std::string kHeader = "Linha" + std::string(13, ' ') + "Detalhe do Erro\r\n";

struct LineCase {
    double line;
    std::string text;
    std::string written;  // without CR LF
};

TEST(RunLog, WritesTheHeaderAndOneLinePerEntryAsBuilt) {
    // The line number is right-aligned in six columns and grows past them rather than being cut,
    // two blanks follow, and the text loses blanks and tabs at both ends. &-names in the text stay
    // as written even though VARQ_E and VDESTINO are set.
    const std::vector<LineCase> cases = {
        {0, "Falta o Bloco A", "     0  Falta o Bloco A"},
        {123456, "six digits", "123456  six digits"},
        {1234567, "seven digits keep their number", "1234567  seven digits keep their number"},
        {12, "  \tleading and trailing blanks  ", "    12  leading and trailing blanks"},
        {3, "&VARQ_E and &VDESTINO. stay", "     3  &VARQ_E and &VDESTINO. stay"},
        {4, "bytes \xE3 and \x87\x84 as stored", "     4  bytes \xE3 and \x87\x84 as stored"},
    };
    test::TempDir dir;
    test::TestRun r;
    r.run.st.VARQ_E = "out.txt";
    r.run.st.VDESTINO = "V";
    r.run.st.VARQ_ERRO = "kalpo.log";
    create_error_table(r.run);
    std::string expected = kHeader;
    for (const LineCase& c : cases) {
        ANEXAERRO(r.run, "010", c.line, c.text);
        expected += c.written + "\r\n";
    }
    write_run_log(r.run);
    EXPECT_EQ(test::read_file("kalpo.log"), expected);
}

TEST(RunLog, ListsEntriesInCodeOrderUnderTheSubstitutedName) {
    test::TempDir dir;
    test::TestRun r;
    r.run.st.VDESTINO = "VT";
    // With VDESTINO set to VT this name becomes log-VT.txt: the dot after &VDESTINO ends the name
    // and is dropped.
    r.run.st.VARQ_ERRO = "log-&VDESTINO..txt";
    create_error_table(r.run);
    ANEXAERRO(r.run, "021", 1, "a");
    ANEXAERRO(r.run, "003", 2, "b");
    ANEXAERRO(r.run, "021", 3, "c");
    ANEXAERRO(r.run, "001", 4, "d");
    write_run_log(r.run);
    // Code 001 comes first, then 003, then the two 021 entries in the order added.
    EXPECT_EQ(test::read_file("log-VT.txt"), kHeader +
                                                 "     4  d\r\n"
                                                 "     2  b\r\n"
                                                 "     1  a\r\n"
                                                 "     3  c\r\n");
}

struct FailureCase {
    std::string name;
    std::string description;
};

// A run log that cannot be written is a runtime failure that names the file
// and the reason; nothing of it stands anywhere.
TEST(RunLog, FailsAloudAndLeavesNothingWhenItCannotBeWritten) {
    test::TempDir dir;
    fs::create_directory("taken");
    fs::create_directory("locked");
    ::chmod("locked", 0555);
    const std::string too_long(300, 'k');
    std::vector<FailureCase> cases = {
        {"taken", "Cannot write the file \"taken\": Is a directory"},
        {"missing/kalpo.log", "Cannot create the file \"missing/kalpo.log\": No such file or directory"},
        {too_long, "Cannot write the file \"" + too_long + "\": File name too long"},
        {"", "Cannot create the file \"\": the name is empty"},
    };
    if (::geteuid() != 0)  // root writes anyway
        cases.push_back({"locked/kalpo.log", "Cannot create the file \"locked/kalpo.log\": Permission denied"});
    for (const FailureCase& c : cases) {
        // Only the first 20 characters, so the 300-character name does not fill the trace.
        SCOPED_TRACE(c.name.substr(0, 20));
        test::TestRun r;
        r.run.st.VARQ_ERRO = c.name;
        create_error_table(r.run);
        ANEXAERRO(r.run, "003", 0, "Falta o Bloco A");
        try {
            write_run_log(r.run);
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeFailure& e) {
            EXPECT_EQ(e.what(), c.description);
        }
        EXPECT_TRUE(fs::is_empty("taken"));
        EXPECT_TRUE(fs::is_empty("locked"));
        EXPECT_EQ(test::list_dir(dir.path()),
                  (std::vector<std::string>{"locked", "taken"}));
    }
    ::chmod("locked", 0755);
}

}  // namespace
}  // namespace sped
