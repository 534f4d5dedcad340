// Deleting a file, and deleting an old file without waiting for its bytes to go.
#include "run/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/helper_crew.h"
#include "support/test_support.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

TEST(DeleteFile, RemovesAFileOnlyAndLeavesAFolderOrANameOfNothing) {
    test::TempDir dir;
    fs::create_directory("sub");
    test::write_file("sub/work.dad", "rows");
    test::write_file("sub/kept.txt", "kept");
    for (const char* name : {"sub/work.dad", "sub/none.dad", "sub", ""}) delete_file(name);
    EXPECT_EQ(test::list_dir("sub"), (std::vector<std::string>{"kept.txt"}));
}

TEST(DeleteFileBehind, TheNameIsFreeAtOnceAndNothingStaysOnceTheCrewHasEnded) {
    test::TempDir dir;
    fs::create_directory("sub");
    test::write_file("sub/out.txt", std::string(3 << 20, 'x'));
    test::write_file("sub/kept.txt", "kept");
    {
        HelperCrew crew;
        delete_file_behind("sub/out.txt", crew);
        EXPECT_FALSE(file_exists("sub/out.txt"));
        // A new file of the name can be made while the old bytes go.
        test::write_file("sub/out.txt", "new");
        // No such file, or a directory: nothing happens.
        delete_file_behind("sub/none.txt", crew);
        delete_file_behind("sub", crew);
    }
    EXPECT_EQ(test::list_dir("sub"), (std::vector<std::string>{"kept.txt", "out.txt"}));
    EXPECT_EQ(test::read_file("sub/out.txt"), "new");
}

}  // namespace
}  // namespace sped
