// Which files stand after a run, with which bytes, when the names of the
// export, the output and the run log meet each other or the host's files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "table/workspace.h"

namespace sped {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// What the test writers store: one line naming the G writer.
const std::string kOutputBytes = "|0000|G|\r\n";

// The run log of an empty export: the header and the nine missing blocks.
std::string empty_export_log() {
    std::string log = "Linha             Detalhe do Erro\r\n";
    for (char letter : std::string("ABCDEFGHI")) log += "     0  Falta o Bloco " + std::string(1, letter) + "\r\n";
    return log;
}

// Every file of the folder but the program folder, with its bytes.
Files files_in(const fs::path& dir) {
    Files out;
    for (const std::string& name : test::list_dir(dir))
        if (name != "prog") out[name] = fs::is_directory(dir / name) ? "<dir>" : test::read_file(dir / name);
    return out;
}

struct NameCase {
    const char* name;
    Files before;
    std::string rest;  // the argument after the access code and its separator
    Files after;
    const char* box;   // the text of the message box shown, "" for none
};

using FileNames = test::ProgramRun;

TEST_F(FileNames, TheFilesThatStandAfterwardsAndTheirBytes) {
    const std::string V = test::valid_export(), OUT = kOutputBytes, LOG = empty_export_log();
    const NameCase cases[] = {
        {"a dot-led export name has an extension and is read as named",
         {{".e", V}, {".e.txt", ""}}, ".e,out.txt", {{".e", V}, {".e.txt", ""}, {"out.txt", OUT}}, ""},
        {"a dot-led export alone", {{".e", V}}, ".e,out.txt", {{".e", V}, {"out.txt", OUT}}, ""},
        {"a backslash path without extension is read from its .txt twin",
         {{"d.x\\e", ""}, {"d.x\\e.txt", V}}, "d.x\\e,out.txt",
         {{"d.x\\e", ""}, {"d.x\\e.txt", V}, {"out.txt", OUT}}, ""},
        {"a backslash path whose .txt twin is missing is a missing export",
         {{"d.x\\e", V}}, "d.x\\e,out.txt", {{"d.x\\e", V}}, "Arquivo d.x\\e N\x84o Disponivel"},
        {"the export named as the output is replaced by the output",
         {{"ecd.txt", V}}, "ecd.txt,ecd.txt", {{"ecd.txt", OUT}}, ""},
        {"the export named as the output in another spelling",
         {{"ecd.txt", V}}, "./ecd.txt,ecd.txt", {{"ecd.txt", OUT}}, ""},
        {"the export named as the run log of a failed run is replaced by the run log",
         {{"sub\\kalpo.log", ""}}, "sub\\kalpo.log,sub\\ecd.txt", {{"sub\\kalpo.log", LOG}}, ""},
        {"the export named as the run log of a successful run stays",
         {{"sub\\kalpo.log", V}}, "sub\\kalpo.log,sub\\ecd.txt",
         {{"sub\\kalpo.log", V}, {"sub\\ecd.txt", OUT}}, ""},
        {"the output named as the export's .txt twin", {{"dados", ""}, {"dados.txt", V}},
         "dados,dados.txt", {{"dados", ""}, {"dados.txt", OUT}}, ""},
        {"the output named as an export without extension", {{"dados", ""}, {"dados.txt", V}},
         "dados,dados", {{"dados", OUT}, {"dados.txt", V}}, ""},
        {"an old run log and output are deleted at the start",
         {{"export.txt", V}, {"sub\\kalpo.log", "old log"}, {"sub\\ecd.txt", "old output"}},
         "export.txt,sub\\ecd.txt", {{"export.txt", V}, {"sub\\ecd.txt", OUT}}, ""},
        {"host files named like the lock and the temporary files stay",
         {{"export.txt", V}, {"spedconv.lck", "host lock"}, {"out.txt.spedtmp", "host tmp"},
          {"sub\\kalpo.log.spedtmp", "host tmp 2"}},
         "export.txt,out.txt",
         {{"export.txt", V}, {"spedconv.lck", "host lock"}, {"out.txt.spedtmp", "host tmp"},
          {"sub\\kalpo.log.spedtmp", "host tmp 2"}, {"out.txt", OUT}}, ""},
        {"an export named like the lock file is read whole",
         {{"spedconv.lck", V}}, "spedconv.lck,out.txt", {{"spedconv.lck", V}, {"out.txt", OUT}}, ""},
        {"a run log named like the lock file stands",
         {{"export.txt", ""}}, "export.txt,spedconv.lck", {{"export.txt", ""}, {"spedconv.lck", LOG}}, ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : test::list_dir(dir.path()))
            if (name != "prog") fs::remove_all(dir.path() / name);
        window.events.clear();
        for (const auto& [name, bytes] : c.before) test::write_file(name, bytes);
        EXPECT_EQ(run(c.rest), 0);
        EXPECT_EQ(files_in(dir.path()), c.after);
        const std::vector<std::string> shown = boxes();
        EXPECT_EQ(shown, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
    EXPECT_FALSE(test::exists(dir.path() / "prog" / "ErrorLog.htm"));
}

// A second run started while the first holds the folder deletes nothing of
// the first run's and says why it stopped.
TEST_F(FileNames, ASecondRunInALockedFolderDeletesNothing) {
    const Files before = {{"export.txt", test::valid_export()},
                          {"sub\\kalpo.log", "the first run's run log"},
                          {"sub\\ecd.txt", "the first run's output"},
                          {"arq_000.dad", "the first run's work file"}};
    for (const auto& [name, bytes] : before) test::write_file(name, bytes);
    {
        table::DirectoryLock first_run;
        EXPECT_EQ(run("export.txt,sub\\ecd.txt,T"), 0);
    }
    EXPECT_EQ(files_in(dir.path()), before);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("The working directory is in use by another run\n\nCalled from MAIN", 0), 0u)
        << boxes()[0];
    EXPECT_NE(error_log().find("The working directory is in use by another run"), std::string::npos);
    EXPECT_TRUE(called.empty());
}

// Two runs in two folders that write one run-log path at the same time:
// each writes its own temporary file, so one whole run log stands.
TEST(TwoRuns, IntoOneOutputFolderLeaveOneWholeRunLog) {
    test::TempDir dir;
    for (const char* name : {"bin", "one", "two", "out"}) fs::create_directory(name);
    fs::copy_file(SPED_PROGRAM, "bin/spedconv");
    // 20000 unknown lines each; the second export begins with an empty line,
    // so its line numbers are one higher.
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "|Z|\n";
    test::write_file("one/export.txt", lines);
    test::write_file("two/export.txt", "\n" + lines);
    auto log_of = [](int first_line) {
        std::string log = "Linha             Detalhe do Erro\r\n";
        char number[16];
        for (int i = 0; i < 20000; ++i) {
            std::snprintf(number, sizeof number, "%6d", first_line + i);
            log += std::string(number) + "  Registro nao esperado\r\n";
        }
        for (char letter : std::string("ABCDEFGHI"))
            log += "     0  Falta o Bloco " + std::string(1, letter) + "\r\n";
        return log;
    };
    const std::string one = log_of(1), two = log_of(2);
    const std::string target = (dir.path() / "out" / "kalpo.txt").string();
    const std::string argument = test::shell_quote(std::string(SPED_TEST_ACCESS_CODE) + ";export.txt," + target);
    const std::string program = test::shell_quote((dir.path() / "bin" / "spedconv").string());
    const std::string both = "(cd one && " + program + " " + argument + " </dev/null >/dev/null 2>&1) & " +
                             "(cd two && " + program + " " + argument + " </dev/null >/dev/null 2>&1) & wait";
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(test::run_command(both), 0);
        ASSERT_EQ(test::list_dir("out"), std::vector<std::string>{"kalpo.txt"});
        const std::string log = test::read_file(target);
        EXPECT_TRUE(log == one || log == two) << log.size() << " bytes";
    }
    EXPECT_FALSE(test::exists("bin/ErrorLog.htm"));
}

}  // namespace
}  // namespace sped
