// Broken exports through the whole program: the run log must match the
// expected one byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace sped::test {
namespace {

namespace fs = std::filesystem;

TEST(EndToEnd, BrokenExportsGiveTheirRunLog) {
    // Without a backslash in the output path the run log takes the output
    // path itself.
    for (const char* name : {"broken-ecd", "broken-fcont"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const fs::path fixtures = fs::path(SPED_FIXTURES_DIR) / "validation";
        const std::string export_name = std::string(name) + ".txt";
        fs::copy_file(fixtures / export_name, dir.path() / export_name);
        const std::string argument =
            std::string(SPED_TEST_ACCESS_CODE) + ";" + export_name + ",out.txt";
        ASSERT_EQ(run_command(shell_quote(SPED_PROGRAM) + " " + shell_quote(argument) +
                              " >/dev/null 2>&1"),
                  0);
        ASSERT_TRUE(test::exists(dir.path() / "out.txt"));
        EXPECT_EQ(read_file(dir.path() / "out.txt"),
                  read_file(fixtures / (std::string(name) + ".log")));
        // The orderly end removes the work files.
        EXPECT_FALSE(test::exists(dir.path() / "bloco_g.dad"));
    }
}

}  // namespace
}  // namespace sped::test
