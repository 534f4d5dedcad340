// A runtime failure inside the ECD writer: the work files left behind must
// hold what the line tables held at the failure, although the writer keeps
// those lines as bytes while it runs.
//
// The fixture credits 150,000,000,000.00 to account 211 in January, so
// February's opening balance of 211 (-150,000,001,000.00) is too wide for
// its field (eleven digits at most before the point of a negative value):
// the run fails in February's trial balance, after January's month lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace sped::test {
namespace {

namespace fs = std::filesystem;

struct BookCase {
    const char* type;
    std::vector<std::string> store_tail;  // the last lines of spedf.dad
    std::size_t store_lines;
    const char* day_buffer;              // spi_200.dad or spi_300.dad
    std::vector<std::string> days;
};

TEST(EcdFailure, WorkFilesHoldTheLinesWrittenBeforeTheFailure) {
    const std::vector<std::string> january_head = {
        "|I150|01012019|31012019|",
        "|I155|111||1000,00|D|150000000400,00|0,00|150000001400,00|D|",
        "|I155|211||1000,00|C|0,00|150000000000,00|150000001000,00|C|",
        "|I155|311||0,00|D|0,00|400,00|400,00|C|",
        "|I150|01022019|28022019|",  // February's head begins before its trial balance
    };
    const BookCase cases[] = {
        {"G",
         {"|I052||3.1.1|", "|I075|5|TEXTO CINCO|", "|I075|900|SALDO INICIAL|", "|I075|901|ENCERRAMENTO|"},
         28,
         "spi_200.dad",
         {"|I200|2|15012019|400,00|N||", "|I250|111||400,00|D||5|TEXTO CINCO VENDA||",
          "|I250|311||400,00|C||5|TEXTO CINCO VENDA||", "|I200|6|15012019|150000000000,00|N||",
          "|I250|111||150000000000,00|D||5|TEXTO CINCO BIG||",
          "|I250|211||150000000000,00|C||5|TEXTO CINCO BIG||"}},
        {"B",
         {"|I050|01012019|04|A|3|311|31|VENDAS|", "|I051||3.01.01|", "|I052||3.1.1|"},
         25,
         "spi_300.dad",
         {"|I300|15012019|", "|I310|111||150000000400,00|0,00|", "|I310|211||0,00|150000000000,00|",
          "|I310|311||0,00|400,00|"}},
    };
    for (const BookCase& c : cases) {
        SCOPED_TRACE(c.type);
        TempDir dir;
        std::string text = read_file(fs::path(SPED_FIXTURES_DIR) / "ecd" / "too-wide-in-february.txt");
        const std::string book = "|D|01012019|31122019|G|";
        text.replace(text.find(book), book.size(), std::string("|D|01012019|31122019|") + c.type + "|");
        write_file("export.txt", text);
        fs::copy_file(SPED_PROGRAM, "spedconv");  // ErrorLog.htm goes beside the program
        run_spedconv(std::string(SPED_TEST_ACCESS_CODE) + ";export.txt,out.ecd", (dir.path() / "spedconv").string());

        ASSERT_TRUE(exists("ErrorLog.htm"));
        EXPECT_NE(read_file("ErrorLog.htm").find(std::string("Called from ") + c.type + "_FAZBAL78"), std::string::npos);
        EXPECT_FALSE(exists("out.ecd"));

        const std::vector<std::string> store = work_file_lines("spedf.dad");
        ASSERT_EQ(store.size(), c.store_lines);
        EXPECT_EQ(store.front().substr(0, 20), "|0000|LECD|01012019|");
        EXPECT_EQ(store[6], "|I030|TERMO DE ABERTURA|3|DIARIO GERAL|");
        EXPECT_EQ(std::vector<std::string>(store.end() - static_cast<long>(c.store_tail.size()), store.end()),
                  c.store_tail);

        std::vector<std::string> head = january_head;
        if (std::string(c.type) == "B") {
            head.insert(head.begin() + 1, "|I151|assinatura digital|");
            head.push_back("|I151|assinatura digital|");
        }
        EXPECT_EQ(work_file_lines("spi_150.dad"), head);
        EXPECT_EQ(work_file_lines(c.day_buffer), c.days);
    }
}

}  // namespace
}  // namespace sped::test
