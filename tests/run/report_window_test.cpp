/*
 * Builds the error report from entries added with ANEXAERRO, shows it through SPMOSTRA and reads
 * back what the recording window received. The first test checks the report's title, column layout
 * and row order. The second has the window report that the main window was closed, and checks that
 * the program ends only after everything has been released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/cleanup.h"
#include "run/error_table.h"
#include "support/test_run.h"
#include "support/test_support.h"
#include "validation/error_report.h"

namespace sped {
namespace {

using Kind = ui::WindowEvent::Kind;
using Rows = std::vector<std::vector<std::string>>;

TEST(ErrorReport, ListsEntriesInCodeOrderWithLineAndText) {
    test::TempDir dir;
    test::TestRun r;
    create_error_table(r.run);
    ANEXAERRO(r.run, "031", 12, "trinta e um   ");
    ANEXAERRO(r.run, "002", 0, "  dois");
    ANEXAERRO(r.run, "025", 1234567, "vinte e cinco \xE3 \x87\x84");
    ANEXAERRO(r.run, "002", 7, "dois, segundo");

    SPMOSTRA(r.run);

    auto reports = r.window.of_kind(Kind::Report);
    ASSERT_EQ(reports.size(), 1u);
    const ui::Report& report = reports[0].report;
    EXPECT_EQ(report.title, "Relat\xA2rio de Erros");
    EXPECT_EQ(report.tooltip, report.title);
    ASSERT_EQ(report.columns.size(), 2u);
    EXPECT_EQ(report.columns[0].header, "  Linha");
    EXPECT_EQ(report.columns[0].width, 100);
    EXPECT_EQ(report.columns[1].header, std::string(15, ' ') + "Detalhe");
    EXPECT_EQ(report.columns[1].width, 1200);
    // Rows follow the code, and entries of one code keep the order they were added in. The detail
    // loses trailing blanks but keeps leading ones, and its bytes pass unchanged.
    EXPECT_EQ(report.rows, (Rows{{"0", "  dois"},
                                 {"7", "dois, segundo"},
                                 {"1234567", "vinte e cinco \xE3 \x87\x84"},
                                 {"12", "trinta e um"}}));
    EXPECT_EQ(r.run.ws.current_area(), 2);
}

TEST(ErrorReport, ClosingTheMainWindowEndsTheProgramThroughTheReleaseHandler) {
    test::TempDir dir;
    test::TestRun r;
    r.run.main_window_shown = true;
    r.window.report_end = ui::ReportEnd::MainWindowClosed;
    create_error_table(r.run);
    ANEXAERRO(r.run, "003", 0, "Falta o Bloco A");
    EXPECT_THROW(SPMOSTRA(r.run), ProgramEnd);
    EXPECT_EQ(r.window.events.back().kind, Kind::ReleaseAll);
    // The release handler leaves neither the file arq_001.dad nor any open area behind.
    EXPECT_FALSE(test::exists("arq_001.dad"));
    EXPECT_TRUE(r.run.ws.open_areas().empty());
}

}  // namespace
}  // namespace sped
