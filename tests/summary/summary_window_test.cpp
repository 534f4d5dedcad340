/*
 * Tests SPMOSTRA2, which lists the descri field of the error table (area 2) in the one-column
 * report window "Resumo". Rows added with append_row must come back in append order. The third
 * row's trailing blanks are dropped in the window, while the fourth row keeps its leading ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/error_table.h"
#include "summary/summary_window.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

using Kind = ui::WindowEvent::Kind;

// Appends one record with only descri set; the other fields keep whatever append gives them.
void append_row(Run& run, const std::string& descri) {
    table::Table& t = run.ws.area(2);
    t.append();
    t.set(t.field("descri"), descri);
}

TEST(SummaryWindow, ListsTheRowsInAppendOrderInOneColumn) {
    test::TempDir dir;
    test::TestRun r;
    create_error_table(r.run);
    const std::string value_row = std::string("Ativo").append(35, ' ') + "          100.00";
    append_row(r.run, "SALDO INICIAL");
    append_row(r.run, "");
    append_row(r.run, value_row + "   ");
    append_row(r.run, "  Passivo");

    SPMOSTRA2(r.run);

    auto reports = r.window.of_kind(Kind::Report);
    ASSERT_EQ(reports.size(), 1u);
    const ui::Report& report = reports[0].report;
    EXPECT_EQ(report.title, "Resumo");
    EXPECT_EQ(report.tooltip, "Resumo");
    ASSERT_EQ(report.columns.size(), 1u);
    EXPECT_EQ(report.columns[0].header, "");
    EXPECT_EQ(report.columns[0].width, 1200);
    EXPECT_EQ(report.rows, (std::vector<std::vector<std::string>>{
                               {"SALDO INICIAL"}, {""}, {value_row}, {"  Passivo"}}));
}

}  // namespace
}  // namespace sped
