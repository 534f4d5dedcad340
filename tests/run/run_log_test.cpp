#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/error_table.h"
#include "run/run_log.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = "Linha" + std::string(13, ' ') + "Detalhe do Erro\r\n";

struct LineCase {
    double line;
    std::string text;
    std::string written;  // without CR LF
};

TEST(RunLog, WritesTheHeaderAndOneLinePerEntryAsBuilt) {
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
    r.run.st.VARQ_ERRO = "log-&VDESTINO..txt";
    create_error_table(r.run);
    ANEXAERRO(r.run, "021", 1, "a");
    ANEXAERRO(r.run, "003", 2, "b");
    ANEXAERRO(r.run, "021", 3, "c");
    ANEXAERRO(r.run, "001", 4, "d");
    write_run_log(r.run);
    EXPECT_EQ(test::read_file("log-VT.txt"), kHeader +
                                                 "     4  d\r\n"
                                                 "     2  b\r\n"
                                                 "     1  a\r\n"
                                                 "     3  c\r\n");
}

// A run log that cannot be written leaves no file under its name and no
// temporary file beside it.
TEST(RunLog, LeavesNoFileWhenItCannotBeWritten) {
    test::TempDir dir;
    fs::create_directory("taken");
    fs::create_directory("locked");
    const bool root = ::geteuid() == 0;
    ::chmod("locked", 0555);
    for (std::string name : {"taken", "missing/kalpo.log", "locked/kalpo.log", ""}) {
        if (root && name.rfind("locked", 0) == 0) continue;  // root writes anyway
        SCOPED_TRACE(name);
        test::TestRun r;
        r.run.st.VARQ_ERRO = name;
        create_error_table(r.run);
        ANEXAERRO(r.run, "003", 0, "Falta o Bloco A");
        write_run_log(r.run);
        EXPECT_TRUE(fs::is_directory("taken"));
        EXPECT_TRUE(fs::is_empty("taken"));
        EXPECT_TRUE(fs::is_empty("locked"));
        EXPECT_FALSE(test::exists("missing"));
        for (const std::string& entry : test::list_dir(dir.path()))
            EXPECT_TRUE(entry.find("kalpo") == std::string::npos &&
                        entry.find("spedtmp") == std::string::npos)
                << entry;
    }
    ::chmod("locked", 0755);
}

}  // namespace
}  // namespace sped
