// The benchmark generator's exports load completely and pass every check,
// ECD and FCONT alike, so benchmarks measure a run that reaches the writer.
#include <gtest/gtest.h>

#include <string>

#include "../../bench/export_generator.h"
#include "load_fixture.h"
#include "validation/checks.h"

namespace sped::test {
namespace {

// Builds an export of the given book type and loads it beside the generator's referential chart,
// then runs checks A to I. It expects no entry, the file kind in vtrata, and rows matching what
// the generator reports.
void expect_valid(const std::string& book_type, const std::string& vtrata) {
    bench::ExportOptions options;
    options.journal_lines = 3000;
    options.subgroups = 3;
    options.analytic_per_subgroup = 5;
    options.book_type = book_type;
    bench::ExportGenerator gen(options);
    std::string bytes;
    const bench::ExportStats stats = gen.write([&](std::string_view piece) { bytes.append(piece); });
    std::string ref;
    // The chart goes to pr_sped.ref, the file ABREBLOCO reads into block P, before the load
    // starts.
    gen.write_referential([&](std::string_view piece) { ref.append(piece); });

    LoadFixture f;
    write_file(f.dir.path() / "pr_sped.ref", ref);
    f.load(bytes);
    for (auto check : {VERIFICA_A, VERIFICA_B, VERIFICA_C, VERIFICA_D, VERIFICA_E, VERIFICA_F,
                       VERIFICA_G, VERIFICA_H, VERIFICA_I})
        check(f.run);

    // entries() keeps the 003 missing-block entries too, so every block must be present.
    EXPECT_EQ(f.entries(), std::vector<Entry>{});
    EXPECT_EQ(f.run.st.VTRATA, vtrata);
    EXPECT_EQ(f.rows('G'), stats.journal_lines);
    EXPECT_EQ(f.rows('E'), stats.accounts);
    // Block P holds exactly the product of the chart options, one row per referential line.
    EXPECT_EQ(f.rows('P'), options.groups_per_class * 4 * options.subgroups * options.analytic_per_subgroup);
    EXPECT_EQ(bytes.size(), stats.bytes);
}

TEST(GeneratedExport, EcdPassesEveryCheck) { expect_valid("G", "S"); }
// An empty book type makes an FCONT file, read as F, while G makes S.
TEST(GeneratedExport, FcontPassesEveryCheck) { expect_valid("", "F"); }

// Output depends only on the options: equal options give equal bytes, and a changed seed changes
// them.
TEST(GeneratedExport, SameSeedSameBytes) {
    bench::ExportOptions options;
    options.journal_lines = 500;
    auto bytes_of = [](const bench::ExportOptions& o) {
        std::string out;
        bench::ExportGenerator(o).write([&](std::string_view p) { out.append(p); });
        return out;
    };
    const std::string a = bytes_of(options);
    EXPECT_EQ(a, bytes_of(options));
    options.seed += 1;
    EXPECT_NE(a, bytes_of(options));
}

}  // namespace
}  // namespace sped::test
