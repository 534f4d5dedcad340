// What a run shows and leaves never holds the access code, and ErrorLog.htm
// shows every text of the run as text, never as markup.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/error_handler.h"
#include "app/program_run.h"
#include "common/failure.h"
#include "table/workspace.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Every text a person could see in the windows of a run.
std::vector<std::string> window_texts(const ui::RecordingWindow& w) {
    std::vector<std::string> out;
    for (const ui::WindowEvent& e : w.events) {
        out.push_back(e.text);
        out.push_back(e.title);
        out.push_back(e.report.title);
        out.push_back(e.report.tooltip);
        for (const ui::ReportColumn& c : e.report.columns) out.push_back(c.header);
        for (const auto& row : e.report.rows) out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Hostile names: the export, the output and a history code hold every
// character that means something in HTML.
const std::string kHostile = "<&>\"'";
const std::string kExport = "a&b<i>\"c\"'d'.txt";
const std::string kOutput = "o&<b>'.txt";

std::string hostile_export() {
    std::string text = replaced(test::valid_export(), "|F|001|", "|F|" + kHostile + "|");
    text = replaced(text, "|001|1500,00|", "|" + kHostile + "|1500,00|");
    return replaced(text, "|H|001|", "|H|" + kHostile + "|");
}

struct SecretCase {
    const char* name;
    std::string export_text;  // "" for no export
    std::string rest;
    std::function<void()> fail;  // makes the writer fail, or nothing
    bool lock_first;             // another run holds the folder
};

using AccessCode = test::ProgramRun;

TEST_F(AccessCode, NoWindowFileOrReportOfAnyRunHoldsIt) {
    const std::string code = test::kTestCode;
    const std::vector<SecretCase> cases = {
        {"missing export", "", "nada.txt," + kOutput + ",VT", nullptr, false},
        {"failed run with its report", test::valid_export() + "|Z|\n", kExport + "," + kOutput + ",VT", nullptr,
         false},
        {"successful run with its summary", hostile_export(), kExport + "," + kOutput + ",T", nullptr, false},
        {"runtime failure in the writer", hostile_export(), kExport + "," + kOutput + ",VT",
         [] { throw RuntimeFailure("writer failed"); }, false},
        {"a folder in use", test::valid_export(), kExport + "," + kOutput + ",VT", nullptr, true},
        {"an output that cannot be created", test::valid_export(), kExport + ",missing/x.txt,T", nullptr, false},
    };
    for (const SecretCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : test::list_dir(dir.path())) fs::remove_all(dir.path() / name);
        fs::create_directory(dir.path() / "prog");
        window.events.clear();
        failure = c.fail;
        if (!c.export_text.empty()) test::write_file(kExport, c.export_text);
        {
            std::optional<table::DirectoryLock> other;
            if (c.lock_first) other.emplace();
            EXPECT_EQ(run(c.rest), 0);
        }
        ASSERT_FALSE(window.events.empty());
        for (const std::string& text : window_texts(window)) EXPECT_EQ(text.find(code), std::string::npos) << text;
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            if (!entry.is_regular_file()) continue;
            ++files;
            EXPECT_EQ(test::read_file(entry.path()).find(code), std::string::npos) << entry.path();
        }
        if (!c.export_text.empty()) {
            EXPECT_GT(files, 1u);  // the export and what the run left
        }
    }
}

// The markup the report writes of its own; everything else must be text.
const char* const kOwnMarkup[] = {
    "<html>", "</html>", "<head>", "</head>", "<meta charset=\"windows-1252\">", "<title>", "</title>",
    "<body>", "</body>", "<h1>", "</h1>", "<hr>", "<h2>", "</h2>", "<table border=\"1\" cellpadding=\"3\">",
    "</table>", "<tr>", "</tr>", "<th align=\"left\">", "</th>", "<td>", "</td>", "<pre>", "</pre>",
};

TEST_F(AccessCode, ErrorLogEscapesEveryTextItShows) {
    // A description, paths, flags and history codes full of markup characters.
    failure = [] { throw RuntimeFailure("failed at <" + kHostile + "> & more"); };
    test::write_file(kExport, hostile_export());
    EXPECT_EQ(run(kExport + "," + kOutput + ",t<&>'\""), 0);
    std::string log = error_log();
    for (const std::string& text : std::vector<std::string>{kExport, kOutput, kHostile + "**", "T<&>'\"", "failed at <"})
        EXPECT_NE(log.find(html_escape(text)), std::string::npos) << text;
    for (const char* markup : kOwnMarkup)
        for (std::size_t at = log.find(markup); at != std::string::npos; at = log.find(markup, at))
            log.erase(at, std::string(markup).size());
    for (char c : std::string("<>\"'")) EXPECT_EQ(log.find(c), std::string::npos) << c;
    for (std::size_t at = log.find('&'); at != std::string::npos; at = log.find('&', at + 1)) {
        const std::string rest = log.substr(at, 6);
        EXPECT_TRUE(rest.rfind("&amp;", 0) == 0 || rest.rfind("&lt;", 0) == 0 || rest.rfind("&gt;", 0) == 0 ||
                    rest.rfind("&quot;", 0) == 0 || rest.rfind("&#39;", 0) == 0)
            << rest;
    }
}

}  // namespace
}  // namespace sped
