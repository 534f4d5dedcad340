// Hostile exports, reference files and paths through the built program: each
// gives its run log (or its defined failure), never a crash or a half file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

// The program's single argument starts with this code, and run() joins it to the paths with a
// semicolon.
const std::string kCode = SPED_TEST_ACCESS_CODE;
// Every run log starts with this line, and each of its lines ends in CR LF.
const std::string kHeader = "Linha             Detalhe do Erro\r\n";

// Replaces only the first occurrence. It throws when the text is absent, so a fixture that no
// longer matches the export fails at once instead of running the unchanged export.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("fixture text not found: " + from);
    text.replace(at, from.size(), to);
    return text;
}

// The search resumes after the inserted text, so text brought in by a replacement is not scanned
// again. For "\n" to "\r", each line end is replaced once.
std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The valid export with one unknown line after it (line 18): a failed run
// whose run log names that line alone.
std::string failing_export() { return test::valid_export() + "|Z|\n"; }
const std::string kFailingLog = kHeader + "    18  Registro nao esperado\r\n";

// Bytes of a seeded noise: every byte value, line ends, 0x1A and "|" among them.
std::string noise(std::size_t size, std::uint64_t seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        // Each byte is the top eight bits of a 64-bit linear congruential state, so one seed
        // always gives the same bytes and a failing case can be rerun.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        c = static_cast<char>(seed >> 56);
    }
    return out;
}

// True for names ending in .dad, .dat, .dbf or .ntx (longer than the suffix alone) or starting
// with ~spedconv-. The tests use it to show that no such file outlives a run.
bool is_work_or_temp_file(const std::string& name) {
    static const char* const suffixes[] = {".dad", ".dat", ".dbf", ".ntx"};
    for (const char* s : suffixes)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, s) == 0) return true;
    return name.rfind("~spedconv-", 0) == 0;
}

// One hostile case: setup runs in an emptied folder, the program runs with paths, and the file
// run_log must then hold exactly log.
struct BadInput {
    const char* name;
    std::function<void()> setup;  // writes export.txt and whatever else the case needs
    std::string paths;            // the argument after the access code and its separator
    std::string run_log;          // where the run log must stand
    std::string log;              // its bytes
};

// Copies the built program into bin once per test. The tests name files relative to the folder
// that run() and clear() reach through dir.path().
class BadInputRun : public ::testing::Test {
protected:
    BadInputRun() {
        fs::create_directory("bin");
        fs::copy_file(SPED_PROGRAM, "bin/spedconv");
    }
    test::ProgramResult run(const std::string& paths) {
        return test::run_spedconv(kCode + ";" + paths, (dir.path() / "bin" / "spedconv").string());
    }
    // Removes everything but bin, so each case starts from an empty folder and the program copy is
    // kept.
    void clear() {
        for (const std::string& name : test::list_dir(dir.path()))
            if (name != "bin") fs::remove_all(dir.path() / name);
    }
    test::TempDir dir;
};

TEST_F(BadInputRun, EachHostileExportGivesItsRunLog) {
    // 4 folders of 59 characters, 4 slashes and a name of 60: 300 characters.
    const std::string long_path = std::string(59, 'd') + "/" + std::string(59, 'd') + "/" + std::string(59, 'd') +
                                  "/" + std::string(59, 'd') + "/" + std::string(56, 'o') + ".txt";
    // Four folders of 59 make 236, four slashes make 240, and 56 letters plus ".txt" make 300. The
    // assert catches an edited length.
    ASSERT_EQ(long_path.size(), 300u);
    const std::string valid = test::valid_export();
    const std::vector<BadInput> cases = {
        {"NUL as the block letter, a line of NULs, a NUL inside a history code",
         [&] {
             // The literal is split after \0 so the following digits are not read into an octal
             // escape. The explicit lengths 8 and 10 keep the embedded NULs that a plain C string
             // would stop at.
             test::write_file("export.txt", replaced(valid, "|H|001|", std::string("|H|0\0" "01|", 8)) +
                                                std::string("|\0|x|\n\0\0\0\n", 10));
         },
         "export.txt,out.txt", "out.txt",
         kHeader + "    18  Registro nao esperado\r\n    19  Registro nao esperado\r\n"
                   "    16  Historico Padrao Nao Cadastrado\r\n"},
        {"0x1A inside lines and at the end is dropped",
         [&] {
             // The literal is split after \x1A because a hex escape would swallow the following
             // 01. With every 0x1A dropped, the text reads as failing_export, hence kFailingLog.
             std::string text = replaced(failing_export(), "|F|001|", "|F|0\x1A" "01|");
             text = replaced(text, "|Z|", "|\x1AZ|");
             test::write_file("export.txt", replaced(text, "CAIXA", "CA\x1A\x1AIXA") + "\x1A");
         },
         "export.txt,out.txt", "out.txt", kFailingLog},
        {"every line ended by a lone CR",
         [&] { test::write_file("export.txt", replaced_all(failing_export(), "\n", "\r")); },
         "export.txt,out.txt", "out.txt", kFailingLog},
        {"a lone CR inside a journal line ends that line",
         [&] { test::write_file("export.txt", replaced(failing_export(), "|NF 123|", "|NF\r123|")); },
         "export.txt,out.txt", "out.txt",
         kHeader + "    14  Registro nao esperado\r\n    19  Registro nao esperado\r\n"
                   "    13  Bloco G - tamanho esperado =  8\r\n"},
        {"a line of 100 KB is read up to its 600th byte",
         [&] { test::write_file("export.txt", valid + "|H|" + std::string(100 * 1024, 'x') + "|\n"); },
         "export.txt,out.txt", "out.txt",
         kHeader + "    18  Bloco H - tamanho esperado =  2\r\n    18  Historico Padrao Nao Cadastrado\r\n"},
        {"a line of 10 MB is read up to its 600th byte",
         [&] { test::write_file("export.txt", valid + "|G|" + std::string(10 * 1024 * 1024, '9') + "|\n"); },
         "export.txt,out.txt", "out.txt",
         kHeader + "    18  Bloco G - tamanho esperado =  8\r\n    18  Informe a sequencia de lancamento\r\n"
                   "    18  Informe uma Data Valida\r\n    18  Valor deve ser informado\r\n"},
        {"a line of 10 MB of bars",
         [&] { test::write_file("export.txt", valid + std::string(10 * 1024 * 1024, '|') + "\n"); },
         "export.txt,out.txt", "out.txt", kHeader + "    18  Registro nao esperado\r\n"},
        {"an amount and an entry number of 20 digits",
         [&] {
             std::string text = replaced(valid, "|001|1500,00|", "|001|12345678901234567890|");
             test::write_file("export.txt", replaced(text, "|G|2|03012019|1.1.01|",
                                                     "|G|98765432109876543210|03012019|1.1.01|"));
         },
         "export.txt,out.txt", "out.txt",
         kHeader + "    13  Valor excede o tamanho do campo\r\n    14  Valor excede o tamanho do campo\r\n"
                   "    14  Informe a sequencia de lancamento\r\n    13  Valor deve ser informado\r\n"},
        {"dates 99999999",
         [&] {
             std::string text = replaced(valid, "|D|01012019|31122019|", "|D|99999999|99999999|");
             test::write_file("export.txt", replaced(text, "|02012019|", "|99999999|"));
         },
         "export.txt,out.txt", "out.txt",
         kHeader + "     4  Data inicial invalida\r\n    13  Informe uma Data Valida\r\n"},
        {"a pr_sped.ref of binary noise",
         [&] {
             test::write_file("export.txt", failing_export());
             // 256 KiB of noise from seed 18 stands beside a failing export, and the log must
             // still equal the log of the export alone.
             test::write_file("pr_sped.ref", noise(256 * 1024, 18));
         },
         "export.txt,out.txt", "out.txt", kFailingLog},
        {"an output path of 300 characters",
         [&] {
             test::write_file("export.txt", failing_export());
             // The folders are made first, so only the 300-character length of the output path is
             // under test.
             fs::create_directories(fs::path(long_path).parent_path());
         },
         "export.txt," + long_path, long_path, kFailingLog},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before setup keeps an earlier case's files out of this one.
        clear();
        c.setup();
        const test::ProgramResult result = run(c.paths);
        // A failed run still exits with 0, and its result is the run log.
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.output, "");  // no flags: no window beyond the main one
        ASSERT_TRUE(test::exists(c.run_log));
        EXPECT_EQ(test::read_file(c.run_log), c.log);
        // The orderly end leaves no work file and no temporary file.
        for (const std::string& name : test::list_dir(dir.path())) EXPECT_FALSE(is_work_or_temp_file(name)) << name;
        // No case may reach the runtime-error handler, which the Unwritable cases show writes this
        // file.
        EXPECT_FALSE(test::exists("bin/ErrorLog.htm"));
    }
}

// An export whose every record has all its fields empty: each record line
// is named in the run log, whose every line is whole.
TEST_F(BadInputRun, EveryFieldEmpty) {
    test::write_file("export.txt",
                     "|A|||||||||||||\n|B||||\n|C||||||||||\n|D||||||||||\n|E|||||||||\n|F|||\n|G||||||||\n"
                     "|H||\n|I||\n");
    EXPECT_EQ(run("export.txt,out.txt").exit_code, 0);
    const std::string log = test::read_file("out.txt");
    ASSERT_EQ(log.rfind(kHeader, 0), 0u);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    std::vector<bool> named(10, false);
    std::size_t at = kHeader.size();
    while (at < log.size()) {
        const std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = log.substr(at, end - at);
        // Each log line is a six-character line number, two spaces and a text, so it is longer
        // than 8 characters.
        ASSERT_GT(line.size(), 8u) << line;
        EXPECT_EQ(line.substr(6, 2), "  ") << line;
        const int number = std::stoi(line.substr(0, 6));
        ASSERT_TRUE(number >= 1 && number <= 9) << line;
        named[number] = true;
        at = end + 2;
    }
    for (int line = 2; line <= 7; ++line) EXPECT_TRUE(named[line]) << "line " << line;  // B to G
    for (const std::string& name : test::list_dir(dir.path())) EXPECT_FALSE(is_work_or_temp_file(name)) << name;
}

// 2,000,000 lines: the run log names the first line and one beyond 999999,
// with all its digits.
TEST_F(BadInputRun, TwoMillionLines) {
    {
        std::ofstream out("export.txt", std::ios::binary);
        out << "|Z|\n" << test::valid_export();
        const std::string block = [] {
            std::string s;
            for (int i = 0; i < 10000; ++i) s += "|H|001|\n";
            return s;
        }();
        for (int i = 0; i < 200; ++i) out << block;
        out << "|Z|\n";
    }
    EXPECT_EQ(run("export.txt,out.txt").exit_code, 0);
    EXPECT_EQ(test::read_file("out.txt"),
              kHeader + "     1  Registro nao esperado\r\n2000019  Registro nao esperado\r\n");
    for (const std::string& name : test::list_dir(dir.path())) EXPECT_FALSE(is_work_or_temp_file(name)) << name;
}

TEST_F(BadInputRun, AnExportThatIsADirectoryIsMissing) {
    fs::create_directory("export.txt");
    // With the VT flag, a missing export is reported in a box, and a folder named export.txt
    // counts as missing.
    const test::ProgramResult result = run("export.txt,out.txt,VT");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "Information\nArquivo export.txt N\xC3\xA4o Disponivel\n");
    EXPECT_EQ(test::list_dir(dir.path()), (std::vector<std::string>{"bin", "export.txt"}));
    EXPECT_TRUE(fs::is_empty("export.txt"));
}

// A run log or output that cannot be created ends through the runtime-error
// handler, which names the file and the system's reason; nothing stands
// under the final name.
struct UnwritableCase {
    const char* name;
    bool valid;  // a successful FCONT run writes the output, a failed one the run log
    std::string target;
    const char* verb;  // "create" when the folder takes no new file, "write" when the name is refused
    std::string reason;
};

// Runs each case beside a read-only folder ro and checks that the run ends through the
// runtime-error handler with nothing left at the target.
class Unwritable : public BadInputRun {
protected:
    void expect_handled(const std::vector<UnwritableCase>& cases) {
        // Emptying the field after the two period dates gives the export of a successful FCONT
        // run, whose result is the output. failing_export gives a run log instead.
        const std::string fcont =
            replaced(test::valid_export(), "|D|01012019|31122019|G|", "|D|01012019|31122019||");
        for (const UnwritableCase& c : cases) {
            SCOPED_TRACE(c.name);
            clear();
            // Removed first, so the later existence check shows that this case wrote it.
            fs::remove("bin/ErrorLog.htm");
            test::write_file("export.txt", c.valid ? fcont : failing_export());
            fs::create_directory("ro");
            fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
            const test::ProgramResult result = run("export.txt," + c.target);
            // Write permission returns right after the run so that clear() can delete ro in the
            // next case.
            fs::permissions("ro", fs::perms::owner_all);
            EXPECT_EQ(result.exit_code, 0);
            const std::string description =
                "Cannot " + std::string(c.verb) + " the file \"" + c.target + "\": " + c.reason;
            EXPECT_NE(result.output.find("Program Error"), std::string::npos) << result.output;
            EXPECT_NE(result.output.find(description), std::string::npos) << result.output;
            EXPECT_TRUE(test::exists("bin/ErrorLog.htm"));
            // No target, no folder named missing and no file in ro may be created along the way.
            EXPECT_FALSE(test::exists(c.target));
            EXPECT_FALSE(test::exists("missing"));
            EXPECT_TRUE(fs::is_empty("ro"));
            for (const std::string& name : test::list_dir(dir.path()))
                EXPECT_NE(name.rfind("~spedconv-", 0), 0u) << name;
        }
    }
};

TEST_F(Unwritable, AMissingFolderOrANameTooLongEndsThroughTheErrorHandler) {
    // 296 letters plus .txt make a single name of 300 characters, which the system refuses as too
    // long.
    const std::string long_name = std::string(296, 'n') + ".txt";
    expect_handled({
        {"run log in a missing folder", false, "missing/out.txt", "create", "No such file or directory"},
        {"output in a missing folder", true, "missing/out.txt", "create", "No such file or directory"},
        {"a run-log name of 300 characters", false, long_name, "write", "File name too long"},
        {"an output name of 300 characters", true, long_name, "write", "File name too long"},
    });
}

TEST_F(Unwritable, AReadOnlyFolderEndsThroughTheErrorHandler) {
    // Root ignores the permission bits, so the read-only folder would not refuse the file.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, where a read-only folder is writable";
    expect_handled({
        {"run log in a read-only folder", false, "ro/out.txt", "create", "Permission denied"},
        {"output in a read-only folder", true, "ro/out.txt", "create", "Permission denied"},
    });
}

}  // namespace
}  // namespace sped
