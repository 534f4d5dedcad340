// Whole FCONT files, byte for byte, against files worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fcont/fcont_fixture.h"

namespace sped::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(SPED_FIXTURES_DIR) / "fcont";

// Three chart rows (two with a referential code, one without an account
// date), one history, one period with two I155 lines and one I355 line,
// one signatory, one accountant and one result. With a single history the
// opening and closing lists can only differ when block H names a code that
// block F lacks, so that rule is the one the export breaks.
TEST(FcontFile, WorkedExampleOfFortySixLines) {
    const InProcess run = convert_in_process(read_file(kFixtures / "worked-example.txt"));
    EXPECT_EQ(run.codes, std::vector<std::string>{"026"});
    EXPECT_EQ(run.output, read_file(kFixtures / "worked-example.out"));
    // The writer shows its period once and keeps the bar at 0.
    EXPECT_EQ(run.status, std::vector<std::string>{"Periodo de 01/01 a 31/12/2019"});
    for (int position : run.progress) EXPECT_EQ(position, 0);
}

// The README's sample: quarterly, with closing entries in two quarters, a
// quarter without any result account left, two signatories (a CPF and a
// CNPJ) and two accountants.
TEST(FcontFile, SampleExportThroughTheProgram) {
    const fs::path sample = fs::path(SPED_FIXTURES_DIR) / ".." / ".." / "examples" / "fcont-export.txt";
    EXPECT_EQ(convert(read_file(sample)), read_file(kFixtures / "fcont-export.out"));
}

}  // namespace
}  // namespace sped::test
