// The writer called as the run order calls it, on block tables filled by
// hand: what it shows and what it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tables.h"
#include "ecd/ecd_writer.h"
#include "ecd/writer_fixture.h"

namespace sped {
namespace {

using test::ymd;

// Adds one row per block letter, two for 'E'. The 'D' row carries book_type in campo04, which
// comes back as the book type of the I010 line. The 'G' row posts 10.00 on 2019-04-02, debiting
// and crediting account 11 under history 010.
void small_book(test::WriterRun& w, std::string_view book_type) {
    w.add('A', {{"campo02", "EMPRESA"}, {"campo03", "12345678000195"}, {"campo05", "SP"},
                {"campo11", ymd(2010, 3, 15)}});
    w.add('B', {{"campo02", "ANA"}, {"campo03", "111"}, {"campo04", "203"}});
    w.add('C', {{"campo02", "MARIA"}, {"campo03", "222"}, {"campo04", "900"}});
    w.add('D', {{"campo04", book_type}, {"campo05", "1"}, {"campo06", "DIARIO"}});
    w.add('E', {{"campo02", "1"}, {"campo03", "ATIVO"}, {"campo04", "S"}, {"campo06", "1"}, {"campo08", "01"}});
    w.add('E', {{"campo02", "11"}, {"campo03", "CAIXA"}, {"campo04", "A"}, {"campo05", "1"},
                {"campo06", "2"}, {"campo08", "01"}});
    w.add('F', {{"campo02", "010"}, {"campo03", "MOVIMENTO"}});
    w.add('G', {{"campo02", 1.0}, {"data", ymd(2019, 4, 2)}, {"campo04", "11"}, {"campo05", "11"},
                {"campo06", "010"}, {"campo07", 10.0}});
    // Set to 1, beside the single 'G' row added above.
    w.run.st.MAXREG_G.set(1);
}

TEST(EcdWriter, ShowsThePeriodFirstAndLeavesThePeriodAndTheFileInOrder) {
    // Both book types run the same book; the ternary picks G_FFAZSPED or B_FFAZSPED for the same
    // Run.
    for (const char* type : {"G", "B"}) {
        SCOPED_TRACE(type);
        // With a period from 15 March to 31 December 2019, the first status line shows the start
        // as day and month only and the end with its year.
        test::WriterRun w(ymd(2019, 3, 15), ymd(2019, 12, 31));
        small_book(w, type);
        (std::string_view(type) == "G" ? G_FFAZSPED : B_FFAZSPED)(w.run);

        const auto statuses = w.win.of_kind(ui::WindowEvent::Kind::Status);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.front().text, "Periodo de 15/03 a 31/12/2019");
        const auto progress = w.win.of_kind(ui::WindowEvent::Kind::Progress);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front().position, 0);
        // DAP1 and DAP2 still hold the period after the writer returns.
        EXPECT_EQ(w.run.st.DAP1.get("DAP1"), ymd(2019, 3, 15));
        EXPECT_EQ(w.run.st.DAP2.get("DAP2"), ymd(2019, 12, 31));

        const std::vector<std::string> lines = w.lines();
        // Ten lines at least, so lines[5] and the first and last lines exist.
        ASSERT_GE(lines.size(), 10u);
        EXPECT_EQ(lines.front().substr(0, 11), "|0000|LECD|");
        EXPECT_EQ(lines[5], std::string("|I010|") + type + "|8.00|");
        // The 9999 line counts every line of the file, itself included.
        EXPECT_EQ(lines.back(), "|9999|" + std::to_string(lines.size()) + "|");
        // The month buffers are gone.
        EXPECT_FALSE(test::exists("spi_150.dad"));
        // Besides the file being deleted, its work area no longer holds a table.
        EXPECT_EQ(w.run.ws.in_area(tables::SPI_150.area), nullptr);
    }
}

}  // namespace
}  // namespace sped
