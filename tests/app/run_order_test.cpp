/*
 * Runs the whole program in process through the ProgramRun fixture, with a recording window and
 * test writers, and checks what each run shows and leaves: the order of window events, which
 * writer is called, what it sees in the run state, and which files remain in the working folder
 * and in prog. The fixture's members (window events, called, seen_dap2, seen_hpimplanta, failure)
 * persist across the iterations of one test, so each looped case clears what it inspects before
 * running. Every run must return 0, whatever its outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "common/failure.h"

namespace sped {
namespace {

namespace fs = std::filesystem;
using Kind = ui::WindowEvent::Kind;

// Replaces only the first occurrence, and from must occur in text: find would return npos and
// replace would throw std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Used below to check that ErrorLog.htm never holds the access code.
constexpr const char* kCode = test::kTestCode;
// Backslash paths keep the run log and the output apart on any system.
const std::string kOutput = "sub\\ecd.txt";
const std::string kRunLog = "sub\\kalpo.log";

using RunOrder = test::ProgramRun;

// The main window is shown first even when the export is missing and the run ends at once.
TEST_F(RunOrder, ShowsTheMainWindowWithItsFirstTexts) {
    EXPECT_EQ(run("nada.txt," + kOutput), 0);
    ASSERT_FALSE(window.events.empty());
    EXPECT_EQ(window.events[0].kind, Kind::ShowMain);
    EXPECT_EQ(window.events[0].title, "Sped Contabil/Fcont");
    EXPECT_EQ(window.events[0].text, "Sped Contab\xA1l/Fcont\nAtendente");
}

struct MissingCase {
    const char* rest;
    const char* message;
};

// The message names the export as the argument gives it: "semvirgula" has no comma, so the named
// export is empty and the message holds two spaces.
TEST_F(RunOrder, MissingExportShowsItsMessageAndLeavesNothingOfTheRun) {
    const MissingCase cases[] = {
        {"nada.txt,sub\\ecd.txt,VT", "Arquivo nada.txt N\x84o Disponivel"},
        {"dados,sub\\ecd.txt", "Arquivo dados N\x84o Disponivel"},  // dados.txt is missing
        {"semvirgula", "Arquivo  N\x84o Disponivel"},
    };
    // Only "dados" exists, not "dados.txt", so the second case still counts as missing. Each case
    // writes bloco_a.dad first, so the run must delete work files left by an earlier run.
    test::write_file("dados", test::valid_export());
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.rest);
        window.events.clear();
        test::write_file("bloco_a.dad", "left by an earlier run");
        EXPECT_EQ(run(c.rest), 0);
        auto boxes = window.of_kind(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message_kind, ui::MessageKind::Information);
        EXPECT_EQ(boxes[0].title, "Information");
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(window.events.back().kind, Kind::ReleaseAll);
        EXPECT_FALSE(work_files_left());
        EXPECT_TRUE(test::exists("dados"));
        EXPECT_EQ(test::list_dir(dir.path()), (std::vector<std::string>{"dados", "prog"}));
    }
    // Checked once after the loop: no case reaches any writer.
    EXPECT_TRUE(called.empty());
}

// "dados" is empty and only "dados.txt" is valid, so writer G being called shows the run read the
// .txt twin. The output line ends in CRLF.
TEST_F(RunOrder, ExportWithoutExtensionIsReadFromItsTxtTwin) {
    test::write_file("dados", "");
    test::write_file("dados.txt", test::valid_export());
    run("dados," + kOutput);
    EXPECT_EQ(called, std::vector<std::string>{"G"});
    EXPECT_EQ(test::read_file(kOutput), "|0000|G|\r\n");
}

struct TreeCase {
    bool errors;
    const char* flags;
    bool report;
    bool summary;
};

// The table shows that letter case and order of the flags both matter. With errors, "V", "T" and
// "vt" show the error report, while "TV" and "" show none. On success, "T" and "tv" show the
// summary, while "VT", "V" and "" show nothing.
TEST_F(RunOrder, DecisionTreeByErrorsAndFlags) {
    const TreeCase cases[] = {
        {true, "V", true, false},    {true, "T", true, false},     {true, "vt", true, false},
        {true, "TV", false, false},  {true, "", false, false},     {false, "T", false, true},
        {false, "tv", false, true},  {false, "VT", false, false},  {false, "V", false, false},
        {false, "", false, false},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(std::string(c.errors ? "errors, flags " : "success, flags ") + c.flags);
        window.events.clear();
        called.clear();
        // An empty export misses every block: nine "003" entries.
        test::write_file("export.txt", c.errors ? "" : test::valid_export());
        EXPECT_EQ(run("export.txt," + kOutput + "," + c.flags), 0);

        auto reports = window.of_kind(Kind::Report);
        // At most one Report event per run, titled by whether it is the error report or the
        // summary.
        EXPECT_EQ(reports.size(), c.report || c.summary ? 1u : 0u);
        if (!reports.empty()) {
            EXPECT_EQ(reports[0].title, c.report ? "Relat\xA2rio de Erros" : "Resumo");
        }
        EXPECT_EQ(test::exists(kRunLog), c.errors);
        EXPECT_EQ(test::exists(kOutput), !c.errors);
        if (c.errors) {
            std::string log = test::read_file(kRunLog);
            // An empty export yields a run log of exactly ten newline characters, and no writer
            // runs when there are errors.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 10);
            EXPECT_TRUE(called.empty());
        } else {
            EXPECT_EQ(test::read_file(kOutput), "|0000|G|\r\n");
        }
        EXPECT_TRUE(window.of_kind(Kind::MessageBox).empty());
        EXPECT_EQ(window.events.back().kind, Kind::ReleaseAll);
        EXPECT_FALSE(work_files_left());
        // Nothing else stands in the folder: no lock file, no temporary file.
        EXPECT_EQ(test::list_dir(dir.path()),
                  (std::vector<std::string>{"export.txt", "prog", c.errors ? kRunLog : kOutput}));
    }
}

struct WriterCase {
    const char* name;
    std::string export_text;
    const char* writer;
    const char* mode_label;
    Date dap2;
};

// Book type T is routed to writer B, and an export with no book type goes to FCONT. In "G then B"
// the second D record is added before the E record: writer G is still called, but seen_dap2 is
// 2020-06-30, the end date of that added record, not 2019-12-31.
TEST_F(RunOrder, CallsTheWriterOfTheKindOfFileAndTheFirstBookType) {
    const std::string d = "|D|01012019|31122019|G|";
    const std::string b_after_g =
        replaced(test::valid_export(), "|E|1|", "|D|01012019|30062020|B|1|DIARIO GERAL|A|0|0||\n|E|1|");
    const WriterCase cases[] = {
        {"G", test::valid_export(), "G", "Sped Contab\xA1l", Date::from_ymd(2019, 12, 31)},
        {"B", replaced(test::valid_export(), d, "|D|01012019|31122019|B|"), "B", "Sped Contab\xA1l",
         Date::from_ymd(2019, 12, 31)},
        {"T", replaced(test::valid_export(), d, "|D|01012019|31122019|T|"), "B", "Sped Contab\xA1l",
         Date::from_ymd(2019, 12, 31)},
        {"G then B", b_after_g, "G", "Sped Contab\xA1l", Date::from_ymd(2020, 6, 30)},
        {"FCONT", replaced(test::valid_export(), d, "|D|01012019|31122019||"), "FCONT", "Fcont",
         Date::from_ymd(2019, 12, 31)},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.events.clear();
        called.clear();
        test::write_file("export.txt", c.export_text);
        run("export.txt," + kOutput);
        EXPECT_EQ(called, std::vector<std::string>{c.writer});
        EXPECT_EQ(seen_dap2, c.dap2);
        // Exactly one ModeLabel event per successful run, naming the mode.
        auto labels = window.of_kind(Kind::ModeLabel);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].text, c.mode_label);
    }
}

// An empty export fails, so no ModeLabel event is sent and the window keeps the label it was shown
// with.
TEST_F(RunOrder, FailedRunKeepsTheFirstModeLabel) {
    test::write_file("export.txt", "");
    run("export.txt," + kOutput);
    EXPECT_TRUE(window.of_kind(Kind::ModeLabel).empty());
}

// With H records 001, 11 and 2, each trimmed code is followed by "**", giving "001**11**2**" in
// record order. The matching F records are added as well.
TEST_F(RunOrder, HistoryCodeListsJoinTrimmedCodesInRecordOrder) {
    // Codes are stored padded to the field's width; the list holds them trimmed.
    std::string text = replaced(test::valid_export(), "|H|001|\n", "|H|001|\n|H|11|\n|H|2|\n");
    text = replaced(text, "|F|002|PAGAMENTO A FORNECEDOR|\n",
                    "|F|002|PAGAMENTO A FORNECEDOR|\n|F|11|ABERTURA|\n|F|2|OUTRA|\n");
    test::write_file("export.txt", text);
    run("export.txt," + kOutput);
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(seen_hpimplanta, "001**11**2**");
}

// Closing the main window while the error report is open still ends the run normally: the run
// returns 0, ReleaseAll is the last event, the run log stays and the work files are deleted.
TEST_F(RunOrder, ClosingTheMainWindowDuringTheReportEndsTheRunInOrder) {
    test::write_file("export.txt", "");
    window.report_end = ui::ReportEnd::MainWindowClosed;
    EXPECT_EQ(run("export.txt," + kOutput + ",V"), 0);
    EXPECT_EQ(window.of_kind(Kind::Report).size(), 1u);
    EXPECT_EQ(window.events.back().kind, Kind::ReleaseAll);
    EXPECT_TRUE(test::exists(kRunLog));
    EXPECT_FALSE(work_files_left());
}

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    const char* escaped;  // how the description stands in ErrorLog.htm
};

TEST_F(RunOrder, RuntimeFailureInAWriterLeavesTheWorkFilesAndAReport) {
    const FailureCase cases[] = {
        {"runtime failure", [] { throw RuntimeFailure("campo <valor> & \"x\" 'y'"); },
         "campo &lt;valor&gt; &amp; &quot;x&quot; &#39;y&#39;"},
        {"out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
    };
    // ErrorLog.htm goes to the program folder prog, not to the working folder.
    const std::string log_path = (dir.path() / "prog" / "ErrorLog.htm").string();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.events.clear();
        failure = c.fail;
        test::write_file("export.txt", test::valid_export());
        EXPECT_EQ(run("export.txt," + kOutput + ",T"), 0);

        auto boxes = window.of_kind(Kind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message_kind, ui::MessageKind::ProgramError);
        EXPECT_EQ(boxes[0].title, "Program Error");
        EXPECT_NE(boxes[0].text.find("Called from FINICIA"), std::string::npos);
        EXPECT_TRUE(window.of_kind(Kind::ReleaseAll).empty());  // no release handler
        EXPECT_TRUE(window.of_kind(Kind::Report).empty());

        EXPECT_FALSE(test::exists(kOutput));
        EXPECT_FALSE(test::exists(kRunLog));
        for (const char* name : {"arq_000.dad", "arq_001.dad", "bloco_g.dad", "spedf.dad"})
            EXPECT_TRUE(test::exists(name)) << name;
        const std::string log = test::read_file(log_path);
        EXPECT_NE(log.find(c.escaped), std::string::npos);
        EXPECT_NE(log.find("FINICIA"), std::string::npos);
        EXPECT_NE(log.find("export.txt"), std::string::npos);
        EXPECT_EQ(log.find(kCode), std::string::npos);
    }
    // Reports are appended under one heading.
    const std::string log = test::read_file(log_path);
    // Both cases append to the same ErrorLog.htm: a single "<h1>" shows the second report was
    // added under the first heading, and both descriptions are present.
    EXPECT_EQ(log.find("<h1>"), log.rfind("<h1>"));
    EXPECT_NE(log.find("std::bad_alloc"), std::string::npos);
    EXPECT_NE(log.find("campo &lt;valor&gt;"), std::string::npos);
}

}  // namespace
}  // namespace sped
