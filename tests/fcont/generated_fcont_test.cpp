// Generated FCONT exports of both assessment types through the program: the
// counts of blocks I, J, M and 9 agree with the lines of the file.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "../../bench/export_generator.h"
#include "fcont/fcont_fixture.h"

namespace sped::test {
namespace {

constexpr std::array<std::string_view, 33> kIds{
    "0000", "0001", "0007", "0990", "I001", "I010", "I030", "I050", "I051", "I052", "I075",
    "I150", "I155", "I200", "I250", "I300", "I310", "I350", "I355", "I990", "J001", "J005",
    "J100", "J150", "J900", "J930", "J990", "M001", "M020", "M025", "M030", "M990", "9001"};

std::string id_of(const std::string& line) { return line.substr(1, 4); }
std::string field(const std::string& line, int n) {  // field n, the record id being field 1
    std::size_t from = 1;
    for (int i = 1; i < n; ++i) from = line.find('|', from) + 1;
    return line.substr(from, line.find('|', from) - from);
}

void expect_counts_agree(const std::string& assessment, const std::vector<std::string>& results) {
    bench::ExportOptions options;
    options.journal_lines = 3000;
    options.subgroups = 3;
    options.analytic_per_subgroup = 5;
    options.book_type = "";
    options.assessment = assessment;
    std::string bytes;
    bench::ExportGenerator(options).write([&](std::string_view piece) { bytes.append(piece); });

    const std::vector<std::string> lines = crlf_lines(convert(bytes));
    ASSERT_GT(lines.size(), 100u);

    // Lines up to 9001 by record id, and by block letter.
    std::map<std::string, long> counted;
    std::map<char, long> block;
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        ++counted[id_of(lines[i])];
        ++block[lines[i][1]];
        if (id_of(lines[i]) == "9001") break;
    }
    EXPECT_EQ(field(lines[0], 2), "LALU");
    for (const char* id : {"I990", "J990", "M990"}) {
        ASSERT_EQ(counted[id], 1) << id;
        for (const std::string& l : lines) {
            if (id_of(l) == id) {
                EXPECT_EQ(field(l, 2), std::to_string(block[id[0]])) << l;
            }
        }
    }
    EXPECT_GT(counted["I155"], 0);
    EXPECT_GT(counted["I355"], 0);

    // One 9900 line per id with lines, in list order, with its count.
    std::size_t next = 0;
    long n = 0;
    for (++i; i < lines.size() && id_of(lines[i]) == "9900" && field(lines[i], 2) != "9900"; ++i) {
        const std::string id = field(lines[i], 2);
        std::size_t at = next;
        while (at < kIds.size() && kIds[at] != id) ++at;
        ASSERT_LT(at, kIds.size()) << "not in list order: " << lines[i];
        for (std::size_t skipped = next; skipped < at; ++skipped)
            EXPECT_EQ(counted[std::string(kIds[skipped])], 0) << kIds[skipped];
        EXPECT_EQ(field(lines[i], 3), std::to_string(counted[id])) << lines[i];
        next = at + 1;
        ++n;
    }
    long listed = 0;
    for (std::string_view id : kIds) listed += counted[std::string(id)];
    long all = 0, ids_with_lines = 0;
    for (const auto& [id, count] : counted) {
        all += count;
        if (count > 0) ++ids_with_lines;
    }
    EXPECT_EQ(listed, all) << "a record id outside the list";
    EXPECT_EQ(n, ids_with_lines);

    const std::vector<std::string> tail(lines.begin() + static_cast<long>(i), lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "|9900|9900|" + std::to_string(n + 3) + "|", "|9900|9990|1|",
                        "|9900|9999|1|", "|9990|" + std::to_string(n + 6) + "|",
                        "|9999|" + std::to_string(lines.size()) + "|"}));

    std::vector<std::string> periods;
    for (const std::string& l : lines)
        if (id_of(l) == "M030") periods.push_back(field(l, 2));
    EXPECT_EQ(periods, results);
}

// The closing entries of 31/12 give the year's result, and in the quarterly
// file the last quarter's alone; the other quarters' results come to zero.
TEST(GeneratedFcont, AnnualFileCountsAgree) { expect_counts_agree("A", {"A00"}); }
TEST(GeneratedFcont, QuarterlyFileCountsAgree) { expect_counts_agree("T", {"T04"}); }

}  // namespace
}  // namespace sped::test
