#include "run/report_window.h"

#include "common/number.h"
#include "common/text.h"
#include "run/release.h"

namespace sped {

void show_mostra(Run& run, const MostraLayout& layout) {
    // 1. The error table on its first row in code order.
    run.ws.select(2);
    table::Table& t = run.ws.current();
    t.go_top();

    // 2 to 5. The window lists every row from there on.
    ui::Report report;
    report.title = layout.title;
    report.tooltip = layout.tooltip;
    report.columns = layout.columns;
    const table::Field linha = t.field("linha");
    const table::Field descri = t.field("descri");
    for (; !t.eof(); t.skip()) {
        std::vector<std::string> row;
        if (layout.show_linha) row.emplace_back(trim(num_text(t.number(linha), 20, 0)));
        row.emplace_back(trim_right(t.text(descri)));
        report.rows.push_back(std::move(row));
    }
    t.go_top();
    if (run.win.show_report(report) == ui::ReportEnd::MainWindowClosed) release_all_windows(run);
    // 6.
}

}  // namespace sped
