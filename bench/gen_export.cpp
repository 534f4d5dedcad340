// Writes a generated export (and, on request, its referential chart).
//   gen_export <export path> [journal lines] [seed] [--fcont] [--quarterly] [--ref <pr_sped.ref path>]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export_generator.h"

int main(int argc, char** argv) {
    // argv[1] is the export path; without it, print the usage and exit with status 2.
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <export path> [journal lines] [seed] [--fcont] [--quarterly] [--book G|B] [--ref <path>]\n",
                     argv[0]);
        return 2;
    }
    sped::bench::ExportOptions options;
    std::string ref_path;
    // Counts the bare arguments taken so far: the first sets the journal lines, the second the
    // seed, and a third is refused.
    int positional = 0;
    // Starts at 2, past the path, so flags and bare numbers may mix; e.g. "out.txt 500 --quarterly
    // 7" gives 500 journal lines, seed 7 and assessment T.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // An empty book type asks the generator for an FCONT export.
        if (a == "--fcont") options.book_type.clear();
        else if (a == "--quarterly") options.assessment = "T";
        else if (a == "--book" && i + 1 < argc) options.book_type = argv[++i];
        else if (a == "--ref" && i + 1 < argc) ref_path = argv[++i];
        else if (positional == 0 && ++positional) options.journal_lines = std::atol(a.c_str());
        else if (positional == 1 && ++positional) options.seed = std::strtoull(a.c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "unexpected argument: %s\n", a.c_str());
            return 2;
        }
    }
    try {
        sped::bench::ExportGenerator gen(options);
        const sped::bench::ExportStats s = gen.write_file(argv[1]);
        // Bytes over 1 << 20 print as MiB, so 3,145,728 bytes shows as 3.0.
        std::printf("%s: %ld lines, %ld journal lines, %ld accounts (%ld analytic), %.1f MiB\n",
                    argv[1], s.lines, s.journal_lines, s.accounts, s.analytic,
                    static_cast<double>(s.bytes) / (1 << 20));
        // The referential chart is written only when --ref gave a path.
        if (!ref_path.empty())
            std::printf("%s: %ld referential accounts\n", ref_path.c_str(),
                        gen.write_referential_file(ref_path));
    } catch (const std::exception& e) {
        // Any exception from generating or writing ends with status 1.
        std::fprintf(stderr, "gen_export: %s\n", e.what());
        return 1;
    }
    return 0;
}
