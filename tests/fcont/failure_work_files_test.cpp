// A runtime failure inside the FCONT writer: the work files left behind
// hold what the line tables held at the failure, although the writer keeps
// the file's lines as bytes while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fcont/fcont_fixture.h"

namespace sped::test {
namespace {

// Quarterly periods. Account 2 gets two credits of 60 billion and then a
// debit of as much, all in January: the first quarter sums them as credits
// and debits within the fields, but for the second they are opening legs,
// and the second credit takes the opening balance past the widest negative
// sum of its field (-99,999,999,999.99).
TEST(FcontFailure, WorkFilesHoldTheLinesWrittenBeforeTheFailure) {
    FcontExport e;
    e.assessment = "T";
    e.chart = {"1|CAIXA|A||1||01|01012019", "2|FORNECEDORES|A||1||02|01012019", "3|CAPITAL|A||1||03|01012019"};
    e.journal = {"1|10012019|3|2||60000000000,00|", "2|10012019|3|2||60000000000,00|",
                 "3|10012019|2|3||60000000000,00|"};
    TempDir dir;
    write_file("export.txt", e.text());
    std::filesystem::copy_file(SPED_PROGRAM, "spedconv");  // ErrorLog.htm goes beside the program
    run_spedconv(std::string(SPED_TEST_ACCESS_CODE) + ";export.txt,out.txt", (dir.path() / "spedconv").string());

    ASSERT_TRUE(exists("ErrorLog.htm"));
    EXPECT_NE(read_file("ErrorLog.htm").find("Called from FGERA_I150"), std::string::npos);
    EXPECT_FALSE(exists("out.txt"));

    // The head, the chart, the histories and the first quarter's trial balance.
    const std::vector<std::string> store = work_file_lines("spedf.dad");
    ASSERT_EQ(store.size(), 10u);
    EXPECT_EQ(store[0].substr(0, 29), "|0000|LALU|01012019|31122019|");
    EXPECT_EQ(std::vector<std::string>(store.begin() + 1, store.end()),
              (std::vector<std::string>{
                  "|I001|0|",
                  "|I050|01012019|01|A|1|1||CAIXA|",
                  "|I050|01012019|02|A|1|2||FORNECEDORES|",
                  "|I050|01012019|03|A|1|3||CAPITAL|",
                  "|I075|001|SALDO DE ABERTURA|",
                  "|I075|002|ENCERRAMENTO|",
                  "|I150|01012019|31032019|",
                  "|I155|2||0,00||60000000000,00|120000000000,00|60000000000,00|C|",
                  "|I155|3||0,00||120000000000,00|60000000000,00|60000000000,00|D|",
              }));
    EXPECT_EQ(work_file_lines("sped350.dad"), std::vector<std::string>{"|I350|31032019|"});
}

}  // namespace
}  // namespace sped::test
