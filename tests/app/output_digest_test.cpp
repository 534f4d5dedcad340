// Whole runs of the program on generated exports of 100,000 journal lines,
// one of each kind of output: the output file must keep the exact bytes it
// had when these digests were recorded, so that work on the engine's speed
// cannot change a single byte of what a company files.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "../../bench/export_generator.h"
#include "common/sha256.h"
#include "support/test_support.h"

namespace sped::test {
namespace {

struct DigestCase {
    const char* name;
    const char* book_type;   // "" for an FCONT export
    const char* assessment;  // FCONT only
    const char* digest;      // SHA-256 of the output file
};

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

class OutputDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(OutputDigest, OutputBytesAreUnchanged) {
    const DigestCase& c = GetParam();
    TempDir dir;
    bench::ExportOptions options;
    options.journal_lines = 100'000;
    options.book_type = c.book_type;
    options.assessment = c.assessment;
    bench::ExportGenerator gen(options);
    gen.write_file("export.txt");
    gen.write_referential_file("pr_sped.ref");
    // A copy of the program, so that a runtime failure's ErrorLog.htm lands here.
    std::filesystem::copy_file(SPED_PROGRAM, "spedconv");
    run_spedconv(std::string(SPED_TEST_ACCESS_CODE) + ";export.txt,out.txt",
                 (dir.path() / "spedconv").string());
    ASSERT_FALSE(exists("ErrorLog.htm")) << read_file("ErrorLog.htm");
    ASSERT_TRUE(exists("out.txt")) << "no output file";
    EXPECT_EQ(sha256_hex(read_file("out.txt")), c.digest);
}

INSTANTIATE_TEST_SUITE_P(
    GeneratedExports, OutputDigest,
    ::testing::Values(
        DigestCase{"BookG", "G", "A",
                   "10684da92af70ddac29d891c048c366b6d091636122a27704f73481e21764454"},
        DigestCase{"BookB", "B", "A",
                   "26e5487bba8cb2769e370e014d35105c7291d085bcc8a80f68f50206aade1226"},
        DigestCase{"BookT", "T", "A",
                   "26e5487bba8cb2769e370e014d35105c7291d085bcc8a80f68f50206aade1226"},
        DigestCase{"FcontAnnual", "", "A",
                   "4b9e19fcd4945f3a1ad0752d15abece79a689f3976fb8bcec6889ccb9c296787"},
        DigestCase{"FcontQuarterly", "", "T",
                   "e4de1d49eeca79340385b729259fccdf67fb17772994d3df99a6f9ee810347f5"}),
    [](const ::testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sped::test
