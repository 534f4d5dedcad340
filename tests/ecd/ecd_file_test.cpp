// Valid exports through the whole program: the ECD file written must be the
// expected one byte for byte, and any ECD file must agree with its own counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../bench/export_generator.h"
#include "support/test_support.h"

namespace sped::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(SPED_FIXTURES_DIR) / "ecd";

// Runs the program in the current directory on the export; returns the
// output file (empty when none was written). Flags "T" add the closing
// summary, which closes at once without a terminal.
std::string convert(const std::string& export_name, const std::string& flags = "") {
    const std::string argument = std::string(SPED_TEST_ACCESS_CODE) + ";" + export_name + ",out.ecd" +
                                 (flags.empty() ? "" : "," + flags);
    EXPECT_EQ(run_command(shell_quote(SPED_PROGRAM) + " " + shell_quote(argument) + " >/dev/null 2>&1"), 0);
    return exists("out.ecd") ? read_file("out.ecd") : std::string();
}

// Nothing of the run is left but the export and the output file.
void expect_only_output_left(const TempDir& dir, const std::string& export_name) {
    std::vector<std::string> expected = {export_name, "out.ecd"};
    std::vector<std::string> left;
    for (const std::string& name : list_dir(dir.path()))
        if (name != "pr_sped.ref") left.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST(EcdFile, ValidExportsGiveTheirExpectedFile) {
    // A fixture with a .ref file runs with it as the referential chart.
    const struct Case {
        const char* name;
        const char* flags;
    } cases[] = {{"one-month", "T"},
                 {"year-opening-closing", ""},
                 {"two-accounts-july-to-june", "V"},
                 {"period-from-15-march", ""},
                 {"period-to-15-august", ""},
                 {"period-of-one-day", ""},
                 {"with-referential-chart", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string export_name = std::string(c.name) + ".txt";
        fs::copy_file(kFixtures / export_name, export_name);
        const fs::path ref = kFixtures / (std::string(c.name) + ".ref");
        if (test::exists(ref)) fs::copy_file(ref, "pr_sped.ref");
        EXPECT_EQ(convert(export_name, c.flags), read_file(kFixtures / (std::string(c.name) + ".ecd")));
        expect_only_output_left(dir, export_name);
    }
}

TEST(EcdFile, BookTGivesExactlyTheFileOfBookB) {
    const std::string book_b = read_file(kFixtures / "one-month-book-b.txt");
    const std::string b_record = "|D|01032019|31032019|B|";
    ASSERT_NE(book_b.find(b_record), std::string::npos);
    for (const char* type : {"B", "T"}) {
        SCOPED_TRACE(type);
        TempDir dir;
        std::string text = book_b;
        text.replace(text.find(b_record), b_record.size(), "|D|01032019|31032019|" + std::string(type) + "|");
        write_file("export.txt", text);
        EXPECT_EQ(convert("export.txt"), read_file(kFixtures / "one-month-book-b.ecd"));
        expect_only_output_left(dir, "export.txt");
    }
}

// The lines of a file ended by CR LF.
std::vector<std::string> split_lines(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t end = file.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a last line without CR LF";
        if (end == std::string::npos) break;
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Field n of a record line, the record id being field 1.
std::string field(const std::string& line, int n) {
    std::size_t start = 1;
    for (int i = 1; i < n; ++i) start = line.find('|', start) + 1;
    return line.substr(start, line.find('|', start) - start);
}

// The counts that every ECD file carries about itself.
void expect_counts_agree(const std::vector<std::string>& lines) {
    std::map<std::string, long> per_id, per_block;
    for (const std::string& l : lines) {
        ++per_id[l.substr(1, 4)];
        ++per_block[l.substr(1, 1)];
    }
    const std::string total = std::to_string(lines.size());
    std::map<std::string, long> listed;
    for (const std::string& l : lines) {
        const std::string id = l.substr(1, 4);
        if (id == "9900") {
            listed[field(l, 2)] = std::stol(field(l, 3));
        } else if (id == "0990" || id == "I990" || id == "J990" || id == "9990") {
            EXPECT_EQ(std::stol(field(l, 2)), per_block[id.substr(0, 1)]) << l;
        } else if (id == "9999") {
            EXPECT_EQ(field(l, 2), total);
        } else if (id == "I030") {
            EXPECT_EQ(field(l, 5), total);
        } else if (id == "J900") {
            EXPECT_EQ(field(l, 6), total);
        }
    }
    EXPECT_EQ(listed, per_id);
    EXPECT_EQ(lines.front().substr(0, 11), "|0000|LECD|");
    EXPECT_EQ(lines.back().substr(0, 6), "|9999|");
}

TEST(EcdFile, GeneratedExportsAgreeWithTheirOwnCounts) {
    for (const char* book : {"G", "B"}) {
        SCOPED_TRACE(book);
        TempDir dir;
        bench::ExportOptions options;
        options.journal_lines = 20000;
        options.subgroups = 3;
        options.analytic_per_subgroup = 8;
        options.book_type = book;
        bench::ExportGenerator gen(options);
        gen.write_file("export.txt");
        gen.write_referential_file("pr_sped.ref");
        const std::vector<std::string> lines = split_lines(convert("export.txt"));
        ASSERT_GE(lines.size(), 10u);
        expect_counts_agree(lines);
        EXPECT_EQ(lines[5], std::string("|I010|") + book + "|8.00|");
        expect_only_output_left(dir, "export.txt");
    }
}

}  // namespace
}  // namespace sped::test
