/*
 * Checks the end-of-run cleanup: FECHAFINAL must close every open table, leave area 1 current,
 * delete each work file, keep the other files and release the folder lock.
 */
#include <gtest/gtest.h>

#include <string>

#include "run/cleanup.h"
#include "run/error_table.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

TEST(Cleanup, ClosesEveryTableDeletesTheWorkFilesOnlyAndReleasesTheLock) {
    test::TempDir dir;
    test::TestRun r;
    r.run.lock.emplace();
    create_error_table(r.run);
    // Only missing work files are written, so any file already present stays as it is.
    for (std::string_view name : kWorkFiles)
        if (!test::exists(std::string(name))) test::write_file(std::string(name), "x");
    // None of these names is a work file, so each must outlast the cleanup.
    const char* kept[] = {"spi_150.dad", "spi_300.dad", "kalpo.log", "ecd.txt", "ErrorLog.htm"};
    for (const char* name : kept) test::write_file(name, "x");

    FECHAFINAL(r.run);

    EXPECT_TRUE(r.run.ws.open_areas().empty());
    EXPECT_EQ(r.run.ws.current_area(), 1);
    for (std::string_view name : kWorkFiles) EXPECT_FALSE(test::exists(std::string(name))) << name;
    for (const char* name : kept) EXPECT_TRUE(test::exists(name)) << name;
    EXPECT_FALSE(r.run.lock.has_value());
    EXPECT_NO_THROW(table::DirectoryLock again);  // the folder is free for the next run
}

}  // namespace
}  // namespace sped
