#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "common/date.h"
#include "common/sha256.h"
#include "support/test_support.h"
#include "ui/recording/recording_window.h"

namespace sped {
namespace {

using Kind = ui::WindowEvent::Kind;

constexpr const char* kCode = "Q4w!zt";

std::string value_row(std::string label, std::string_view value) {
    label.resize(40, ' ');
    label.append(16 - value.size(), ' ');
    return label.append(value);
}

// The summary of test::valid_export(): the H code 001 makes the two-sided
// line of 1500.00 an opening entry, the I code 002 the day of one-sided lines
// of 200.00 closing entries.
const std::vector<std::string> kValidExportSummary = {
    "SALDO INICIAL",
    "",
    value_row("Ativo", "1500.00"),
    value_row("Passivo", "-1500.00"),
    "",
    "SALDO FINAL ANTES DO ENCERRAMENTO",
    "",
    value_row("Ativo", "1500.00"),
    value_row("Passivo", "-1500.00"),
    "",
    "SALDO FINAL APOS O ENCERRAMENTO",
    "",
    value_row("Ativo", "1700.00"),
    value_row("Passivo", "-1700.00"),
};

struct FlagsCase {
    const char* flags;
    bool summary;
};

// A whole successful run; the writer stands in for the ECD writer and leaves
// the tables as a writer may: another area current, the journal in date
// order, the period changed on the way and restored.
TEST(SummaryRun, SuccessfulRunShowsTheSummaryWhenTheFlagsBeginWithT) {
    const FlagsCase cases[] = {{"T", true}, {"TV", true}, {"VT", false}, {"V", false}, {"", false}};
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.flags);
        test::TempDir dir;
        test::write_file("export.txt", test::valid_export());
        ui::RecordingWindow window;
        bool output_written = false;
        window.on_report = [&](const ui::Report&) { output_written = test::exists("ecd.txt"); };
        ProgramOptions o;
        o.argument = std::string(kCode) + ";export.txt,ecd.txt," + c.flags;
        o.access_digest = sha256_hex(kCode);
        o.program_dir = dir.path().string();
        o.current_year = 2024;
        auto writer = [](sped::Run& run) {
            const Date start = run.st.DAP1.get("DAP1");
            run.st.DAP1.set(Date::from_ymd(2019, 12, 1));
            run.ws.area(17).set_order(1);
            table::Table& t = run.ws.area(35);
            t.append();
            t.set(t.field("campo1"), "|0000|");
            run.st.DAP1.set(start);
            run.ws.select(8);
        };
        o.writers = {writer, writer, writer};
        EXPECT_EQ(run_program(window, o), 0);

        auto reports = window.of_kind(Kind::Report);
        ASSERT_EQ(reports.size(), c.summary ? 1u : 0u);
        EXPECT_EQ(test::read_file("ecd.txt"), "|0000|\r\n");
        if (!c.summary) continue;
        EXPECT_TRUE(output_written);
        EXPECT_EQ(reports[0].report.title, "Resumo");
        std::vector<std::string> rows;
        for (const auto& row : reports[0].report.rows) rows.push_back(row.at(0));
        EXPECT_EQ(rows, kValidExportSummary);
        // Behind the summary the main window shows the period and a full bar.
        EXPECT_EQ(window.of_kind(Kind::Status).back().text, "Periodo de 01/01 a 31/12/2019");
        EXPECT_EQ(window.of_kind(Kind::Progress).back().position, 100);
    }
}

// The summary of the bundled FCONT sample, worked out line by line: opening
// 10000.00 on 1.1 and 2.2; regular 2900.00 on group 1, 350.00 on group 2 and
// -3250.00 on group 3; closing -3700.00 on group 2 and 3700.00 on group 3.
const std::vector<std::string> kFcontSampleSummary = {
    "SALDO INICIAL",
    "",
    value_row("Ativo", "10000.00"),
    value_row("Passivo", "-10000.00"),
    "",
    "SALDO FINAL ANTES DO ENCERRAMENTO",
    "",
    value_row("Ativo", "12900.00"),
    value_row("Passivo", "-9650.00"),
    value_row("Grupo 3", "-3250.00"),
    "",
    "SALDO FINAL APOS O ENCERRAMENTO",
    "",
    value_row("Ativo", "12900.00"),
    value_row("Passivo", "-13350.00"),
    value_row("?????????", "450.00"),
};

struct ProgramCase {
    const char* name;
    std::string export_text;
    const char* flags;
    const std::vector<std::string>* summary;  // nullptr: none shown
};
std::string fcont_export() {
    std::string text = test::valid_export();
    const std::string book = "|D|01012019|31122019|G|";
    return text.replace(text.find(book), book.size(), "|D|01012019|31122019||");
}

// The built program with its own writers: the console lists the summary on
// stdout (no terminal) after the output file has been written.
TEST(SummaryRun, TheProgramListsTheSummaryOfASuccessfulRun) {
    const std::string sample = test::read_file(SPED_FIXTURES_DIR "/../../examples/fcont-export.txt");
    const ProgramCase cases[] = {
        {"FCONT run", fcont_export(), "T", &kValidExportSummary},
        {"FCONT run", fcont_export(), "TV", &kValidExportSummary},
        {"FCONT run", fcont_export(), "VT", nullptr},
        {"FCONT sample", sample, "T", &kFcontSampleSummary},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", flags " + c.flags);
        test::TempDir dir;
        test::write_file("export.txt", c.export_text);
        test::ProgramResult result =
            test::run_spedconv(std::string(SPED_TEST_ACCESS_CODE) + ";export.txt,out.txt," + c.flags);
        EXPECT_EQ(result.exit_code, 0);
        std::string listed;
        if (c.summary) {
            listed = "Resumo\n\n";
            for (const std::string& row : *c.summary) listed += row + "\n";
        }
        EXPECT_EQ(result.output, listed);
        EXPECT_EQ(test::list_dir(dir.path()), (std::vector<std::string>{"export.txt", "out.txt"}));
    }
}

}  // namespace
}  // namespace sped
