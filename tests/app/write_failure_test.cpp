// A run log, output file or report that cannot be written is never silent,
// and no file stands half-written under its final name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../bench/export_generator.h"
#include "app/error_handler.h"
#include "app/program_run.h"
#include "common/failure.h"
#include "table/atomic_file.h"
#include "table/dbf_file.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

bool temp_files_in(const fs::path& dir) {
    for (const std::string& name : test::list_dir(dir))
        if (name.rfind(table::kTempPrefix, 0) == 0) return true;
    return false;
}

// Every table file of the folder reads back whole: its header, as many
// records as the header counts and the end mark.
void expect_whole_tables(const fs::path& dir) {
    for (const std::string& name : test::list_dir(dir)) {
        if (name.size() < 4 || (name.substr(name.size() - 4) != ".dad" && name.substr(name.size() - 4) != ".dbf"))
            continue;
        const std::string path = (dir / name).string();
        try {
            const table::TableFile t = table::read_table_file(path);
            EXPECT_EQ(t.bytes.size(), t.first_record + t.count * t.record_size + 1) << name;
            EXPECT_EQ(t.bytes.back(), '\x1A') << name;
        } catch (const RuntimeFailure& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

struct FailureCase {
    const char* name;
    bool valid_export;    // a successful run writes the output, a failed one the run log
    const char* rest;
    const char* in_the_way;  // a directory created first, "" for none
    const char* description;
};

using WriteFailure = test::ProgramRun;

TEST_F(WriteFailure, ARunLogOrOutputThatCannotBeWrittenEndsThroughTheErrorHandler) {
    const FailureCase cases[] = {
        {"run log in a missing folder", false, "export.txt,missing/ecd.txt", "",
         "Cannot create the file \"missing/ecd.txt\": No such file or directory"},
        {"a directory in the way of the run log", false, "export.txt,ecd.txt", "ecd.txt",
         "Cannot write the file \"ecd.txt\": Is a directory"},
        {"a directory in the way of the output", true, "export.txt,sub\\ecd.txt", "sub\\ecd.txt",
         "Cannot write the file \"sub\\ecd.txt\": Is a directory"},
        {"output in a missing folder", true, "export.txt,missing/ecd.txt", "",
         "Cannot create the file \"missing/ecd.txt\": No such file or directory"},
        {"no output name", false, "export.txt,", "", "Cannot create the file \"\": the name is empty"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : test::list_dir(dir.path()))
            if (name != "prog") fs::remove_all(dir.path() / name);
        fs::remove(dir.path() / "prog" / "ErrorLog.htm");
        window.events.clear();
        test::write_file("export.txt", c.valid_export ? test::valid_export() : "");
        if (*c.in_the_way) fs::create_directory(c.in_the_way);

        EXPECT_EQ(run(c.rest), 0);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(std::string(c.description) + "\n\nCalled from ", 0), 0u) << shown[0];
        EXPECT_NE(error_log().find(html_escape(c.description)), std::string::npos);
        EXPECT_NE(error_log().find("Every open table was written to its file."), std::string::npos);
        EXPECT_TRUE(window.of_kind(ui::WindowEvent::Kind::ReleaseAll).empty());
        // Nothing under a final name: no run log, no output, the directory
        // still empty, no temporary file; the work files stay whole.
        EXPECT_FALSE(test::exists("missing"));
        EXPECT_FALSE(test::exists("sub\\kalpo.log"));
        if (*c.in_the_way) {
            EXPECT_TRUE(fs::is_empty(c.in_the_way));
        }
        EXPECT_FALSE(temp_files_in(dir.path()));
        EXPECT_TRUE(test::exists("arq_001.dad"));
        expect_whole_tables(dir.path());
    }
}

// The failure dump writes every table once: a file changed while the
// "Program Error" box is open is not written again when the tables close.
TEST_F(WriteFailure, TheFailureDumpWritesEveryTableOnce) {
    test::write_file("export.txt", test::valid_export());
    failure = [] { throw RuntimeFailure("writer failed"); };
    std::vector<std::string> marked;
    window.on_message_box = [&] {
        for (const std::string& name : test::list_dir(dir.path()))
            if (name.find(".da") != std::string::npos) {
                test::write_file(name, "marked");
                marked.push_back(name);
            }
    };
    EXPECT_EQ(run("export.txt,sub\\ecd.txt"), 0);
    ASSERT_FALSE(marked.empty());
    for (const std::string& name : marked) EXPECT_EQ(test::read_file(name), "marked") << name;
}

// The built program under a file-size limit, as on a full disk: writes past
// the limit fail (SIGXFSZ is ignored, so the write itself reports it).
test::ProgramResult run_limited(const std::string& program, const std::string& argument) {
    const std::string command = "trap '' XFSZ; ulimit -f 200; exec " + test::shell_quote(program) + " " +
                                test::shell_quote(argument) + " </dev/null 2>/dev/null";
    test::ProgramResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

class FullDisk : public ::testing::Test {
protected:
    FullDisk() {
        fs::create_directory("bin");
        fs::copy_file(SPED_PROGRAM, "bin/spedconv");
        // 20000 unknown lines: a run log of about 600 KB and large work tables,
        // beyond the limit; the report itself fits.
        std::string lines;
        for (int i = 0; i < 20000; ++i) lines += "|Z|\n";
        test::write_file("export.txt", lines);
    }
    test::ProgramResult run() {
        return run_limited((dir.path() / "bin" / "spedconv").string(),
                           std::string(SPED_TEST_ACCESS_CODE) + ";export.txt,kalpo.log");
    }
    test::TempDir dir;
};

TEST_F(FullDisk, TheRunLogAndTheWorkFilesThatDoNotFitAreReportedAndNothingStandsHalfWritten) {
    const test::ProgramResult result = run();
    EXPECT_EQ(result.exit_code, 0);
    const std::string description = "Cannot write the file \"kalpo.log\": File too large";
    EXPECT_NE(result.output.find("Program Error"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(description), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("The work files could not be written whole"), std::string::npos);
    const std::string log = test::read_file("bin/ErrorLog.htm");
    EXPECT_NE(log.find(html_escape(description)), std::string::npos);
    EXPECT_NE(log.find("could not be written whole"), std::string::npos);
    EXPECT_NE(log.find(html_escape("Cannot write the file \"arq_000.dad\": File too large")), std::string::npos);
    EXPECT_NE(log.find("</table>"), std::string::npos);  // the report stands whole
    EXPECT_FALSE(test::exists("kalpo.log"));
    EXPECT_FALSE(temp_files_in(dir.path()));
    EXPECT_FALSE(test::exists("arq_000.dad"));  // it never fitted whole
    expect_whole_tables(dir.path());
}

// A successful FCONT run on a full disk (a chart of 3,380 accounts: the
// writer's tables and the output do not fit): the old output is gone, no new
// one stands, the handler names the file that did not fit.
TEST_F(FullDisk, ASuccessfulRunThatDoesNotFitIsReportedAndLeavesNoOutput) {
    bench::ExportOptions options;
    options.journal_lines = 2000;
    options.book_type.clear();
    std::string bytes;
    bench::ExportGenerator(options).write([&](std::string_view piece) { bytes.append(piece); });
    test::write_file("export.txt", bytes);
    test::write_file("kalpo.log", "the output of an earlier run");
    const test::ProgramResult result = run();
    EXPECT_EQ(result.exit_code, 0);
    const std::size_t at = result.output.find("Program Error ***\nCannot write the file \"");
    ASSERT_NE(at, std::string::npos) << result.output;
    const std::string description = result.output.substr(at + 18, result.output.find('\n', at + 18) - at - 18);
    EXPECT_EQ(description.substr(description.size() - 16), ": File too large") << description;
    EXPECT_NE(result.output.find("Called from FINICIA"), std::string::npos);
    const std::string log = test::read_file("bin/ErrorLog.htm");
    EXPECT_NE(log.find(html_escape(description)), std::string::npos);
    EXPECT_NE(log.find("</table>"), std::string::npos);
    EXPECT_FALSE(test::exists("kalpo.log"));
    EXPECT_FALSE(temp_files_in(dir.path()));
    expect_whole_tables(dir.path());
}

TEST_F(FullDisk, AReportThatCannotBeAppendedLeavesErrorLogAsItWasAndSaysSo) {
    const std::string old_log = "<html>\n" + std::string(300 * 1024, 'x') + "\n";
    test::write_file("bin/ErrorLog.htm", old_log);
    const test::ProgramResult result = run();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("Cannot write the file \"kalpo.log\": File too large"), std::string::npos);
    EXPECT_NE(result.output.find("The report could not be appended to \"" +
                                 (dir.path() / "bin" / "ErrorLog.htm").string() + "\": File too large"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(test::read_file("bin/ErrorLog.htm"), old_log);
    EXPECT_EQ(test::list_dir("bin"), (std::vector<std::string>{"ErrorLog.htm", "spedconv"}));
}

}  // namespace
}  // namespace sped
