// The built program as the host starts it: one argument, exit code 0, the
// outcome told only by the files left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "support/test_support.h"

namespace sped {
namespace {

namespace fs = std::filesystem;

const std::string kCode = SPED_TEST_ACCESS_CODE;

std::string wrong_code() {
    std::string code = kCode;
    code[5] = code[5] == 'x' ? 'y' : 'x';
    return code;
}

TEST(Program, AccessGateTouchesNoFile) {
    test::TempDir dir;
    test::write_file("in.txt", "|A|x|\n");
    test::write_file("out.txt", "old output");
    test::write_file("sub\\kalpo.log", "old log");
    const std::vector<std::string> before = test::list_dir(dir.path());
    const std::string arguments[] = {
        "",
        kCode.substr(0, 5),
        wrong_code() + ";in.txt,out.txt,VT",
        wrong_code() + ";in.txt,sub\\out.txt,VT",
    };
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        test::ProgramResult result = test::run_spedconv(argument);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(test::list_dir(dir.path()), before);
        EXPECT_EQ(test::read_file("out.txt"), "old output");
        EXPECT_EQ(test::read_file("sub\\kalpo.log"), "old log");
    }
}

TEST(Program, MissingExportDeletesTheOldRunLogAndOutputAndSaysSo) {
    test::TempDir dir;
    test::write_file("sub\\ecd.txt", "old output");
    test::write_file("sub\\kalpo.log", "old log");
    test::write_file("arq_000.dad", "left by an earlier run");
    test::ProgramResult result = test::run_spedconv(kCode + ";nada.txt,sub\\ecd.txt,VT");
    EXPECT_EQ(result.exit_code, 0);
    // The console prints on stdout when stderr is no terminal, as UTF-8 of
    // the machine's ANSI text (OEM 850: the byte 0x84 shows as "ä").
    EXPECT_EQ(result.output, "Information\nArquivo nada.txt N\xC3\xA4o Disponivel\n");
    EXPECT_TRUE(test::list_dir(dir.path()).empty());
}

TEST(Program, RuntimeFailureIsReportedBesideTheProgramAndKeepsTheWorkFiles) {
    test::TempDir dir;
    fs::create_directory("bin");
    fs::copy_file(SPED_PROGRAM, "bin/spedconv");
    // An FCONT run (no book type) whose debits of one account add up to more
    // than an amount field of the trial balance holds.
    std::string text = test::valid_export();
    const std::string book = "|D|01012019|31122019|G|";
    text.replace(text.find(book), book.size(), "|D|01012019|31122019||");
    const std::string large = "|G|3|05012019|1.1.01|2.1.01||600000000000,00|GRANDE|\n";
    text.insert(text.find("|H|"), large + large);
    test::write_file("export.txt", text);
    test::ProgramResult result =
        test::run_spedconv(kCode + ";export.txt,ecd.txt,T", (dir.path() / "bin" / "spedconv").string());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("Program Error"), std::string::npos);
    EXPECT_FALSE(test::exists("ecd.txt"));
    EXPECT_TRUE(test::exists("arq_001.dad"));
    EXPECT_TRUE(test::exists("bloco_g.dad"));
    const std::string log = test::read_file("bin/ErrorLog.htm");
    EXPECT_NE(log.find("Number too wide for field debito_b"), std::string::npos);
    EXPECT_NE(log.find("FGERA_I150"), std::string::npos);
    EXPECT_EQ(log.find(kCode + ";"), std::string::npos);
}

// The program holds the access code's digest only: the code stands nowhere
// in the executable as a text of its own (a digit run such as "0123456789"
// of a number table may hold it by chance), while its digest does.
TEST(Program, TheExecutableHoldsNoAccessCode) {
    const std::string program = test::read_file(SPED_PROGRAM);
    auto printable = [](char c) { return c >= 0x20 && c < 0x7F; };
    for (std::size_t at = program.find(kCode); at != std::string::npos; at = program.find(kCode, at + 1)) {
        const std::size_t end = at + kCode.size();
        const bool alone = (at == 0 || !printable(program[at - 1])) &&
                           (end == program.size() || !printable(program[end]));
        EXPECT_FALSE(alone) << "the access code stands at byte " << at;
    }
    EXPECT_NE(program.find(sha256_hex(kCode)), std::string::npos);
}

}  // namespace
}  // namespace sped
