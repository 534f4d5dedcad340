// A second run started in a working directory while a first one works
// there stops at once through the runtime-error handler and touches none of
// the first run's files, so the first ends as if alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

TEST(ConcurrentRun, ASecondRunInTheSameFolderDoesNotDisturbTheFirst) {
    test::TempDir dir;
    fs::create_directory("bin");
    fs::create_directory("work");
    fs::copy_file(SPED_PROGRAM, "bin/spedconv");
    // 300000 unknown lines: the first run is still parsing when the second starts.
    const int lines = 300000;
    {
        std::string text;
        text.reserve(lines * 4);
        for (int i = 0; i < lines; ++i) text += "|Z|\n";
        test::write_file("work/export.txt", text);
    }
    const std::string program = test::shell_quote((dir.path() / "bin" / "spedconv").string());
    const std::string code = SPED_TEST_ACCESS_CODE;
    const std::string first = program + " " + test::shell_quote(code + ";export.txt,first.log");
    // The second run names an output of its own: it must write nothing at all.
    const std::string second = program + " " + test::shell_quote(code + ";export.txt,second.log,VT");
    // The first run has taken the folder once the system lists a lock on the
    // folder's inode (looking does not take the lock itself).
    const std::string script = "cd work && { " + first + " </dev/null >../first.out 2>&1 & } && "
                               "inode=$(stat -c %i .); n=0; "
                               "while ! grep -q \":$inode \" /proc/locks && [ $n -lt 2000 ]; do sleep 0.005; n=$((n + 1)); done; " +
                               second + " </dev/null >../second.out 2>&1; wait";
    ASSERT_EQ(test::run_command(script), 0);

    EXPECT_EQ(test::read_file("first.out"), "");
    const std::string shown = test::read_file("second.out");
    EXPECT_NE(shown.find("Program Error ***\nThe working directory is in use by another run\n"), std::string::npos)
        << shown;
    EXPECT_NE(test::read_file("bin/ErrorLog.htm").find("The working directory is in use by another run"),
              std::string::npos);

    std::string log = "Linha             Detalhe do Erro\r\n";
    char number[16];
    for (int i = 1; i <= lines; ++i) {
        std::snprintf(number, sizeof number, "%6d", i);
        log += std::string(number) + "  Registro nao esperado\r\n";
    }
    for (char letter : std::string("ABCDEFGHI")) log += "     0  Falta o Bloco " + std::string(1, letter) + "\r\n";
    EXPECT_EQ(test::read_file("work/first.log"), log);
    EXPECT_EQ(test::list_dir("work"), (std::vector<std::string>{"export.txt", "first.log"}));
}

}  // namespace
}  // namespace sped
