/*
 * Checks how the raw command line becomes arguments and how the first real argument is read: its
 * leading six-byte code is checked against a SHA-256 hex digest, and the rest is cut into input
 * path, output path, upper-cased flags and run-log path.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/sha256.h"

namespace sped {
namespace {

TEST(SplitCommandLine, BlanksOutsideQuotesSplit) {
    struct Case {
        const char* raw;
        std::vector<std::string> args;
    };
    // Blanks, tabs and line ends split only outside quotes. Quotes only group, so quoted pieces
    // join their neighbours, and an empty pair still gives an argument. Arguments starting with //
    // are dropped.
    const Case cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"prog\t a\r\nb ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\spedconv.exe\" \"123456;C:\\exp\\d.txt , C:\\out\\e.txt , vt\"",
         {"C:\\Program Files\\spedconv.exe", "123456;C:\\exp\\d.txt , C:\\out\\e.txt , vt"}},
        {"prog ab\"c d\"e", {"prog", "abc de"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog //nologo a", {"prog", "a"}},
        {"prog \"C:\\out\\\" x", {"prog", "C:\\out\\", "x"}},  // a backslash before a quote is a plain byte
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_command_line(c.raw), c.args) << c.raw;
}

TEST(FirstArgument, SkipsTheProgramAndSlashArguments) {
    EXPECT_EQ(first_argument({"prog", "//x", "a", "b"}), "a");
    EXPECT_EQ(first_argument({"prog"}), "");
    EXPECT_EQ(first_argument({}), "");
}

TEST(AccessGranted, TheDigestOfTheFirstSixBytesMustMatch) {
    const std::string digest = sha256_hex("123456");
    // Only the first six bytes are hashed, so a seventh byte changes nothing, while five bytes can
    // never match.
    const std::pair<const char*, bool> cases[] = {
        {"123456;a,b", true}, {"123456", true}, {"12345", false}, {"", false},
        {"023456;a,b", false}, {"123450;a,b", false}, {"1234567", true},
    };
    for (const auto& [arg, granted] : cases) EXPECT_EQ(access_granted(arg, digest), granted) << arg;
    EXPECT_FALSE(access_granted("123456", "123456"));  // the code itself is no digest
    // A digest one hex digit short, or an empty one, never grants access.
    EXPECT_FALSE(access_granted("123456", digest.substr(0, 63)));
    EXPECT_FALSE(access_granted("123456", ""));
}

TEST(CutArgument, PathsFlagsAndRunLog) {
    struct Case {
        const char* arg;
        Paths p;  // VARQ_I, VARQ_E, VDESTINO, VARQ_ERRO
    };
    // After the six-byte code and one skipped byte, commas split the input path, the output path
    // and the flags, and later commas stay in the flags. Blanks around each part are trimmed, but
    // a tab right before the first comma is kept. The run log is kalpo.log beside an output path
    // ending in a backslash, otherwise the output path itself. With no comma every part is empty.
    const Case cases[] = {
        {"123456;C:\\exp\\dados.txt , C:\\out\\ecd.txt , vt",
         {"C:\\exp\\dados.txt", "C:\\out\\ecd.txt", "VT", "C:\\out\\kalpo.log"}},
        {"123456;in.txt,ecd.txt", {"in.txt", "ecd.txt", "", "ecd.txt"}},
        {"123456;in.txt,C:/out/ecd.txt,v", {"in.txt", "C:/out/ecd.txt", "V", "C:/out/ecd.txt"}},
        {"123456;in.txt,out.txt,t,x", {"in.txt", "out.txt", "T,X", "out.txt"}},
        {"123456,in.txt,out.txt", {"in.txt", "out.txt", "", "out.txt"}},  // the 7th byte is skipped
        {"123456,,out.txt", {"", "out.txt", "", "out.txt"}},
        {"123456;in.txt,", {"in.txt", "", "", ""}},
        {"123456;in.txt\t,out.txt", {"in.txt\t", "out.txt", "", "out.txt"}},
        {"123456;\tin.txt ,\n D:\\x\\ ", {"in.txt", "D:\\x\\", "", "D:\\x\\kalpo.log"}},
        {"123456;no-comma-here", {"", "", "", ""}},
        {"123456;", {"", "", "", ""}},
        {"123456", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        const Paths p = cut_argument(c.arg, CodePage::byte_order_page());
        EXPECT_EQ(p.VARQ_I, c.p.VARQ_I) << c.arg;
        EXPECT_EQ(p.VARQ_E, c.p.VARQ_E) << c.arg;
        EXPECT_EQ(p.VDESTINO, c.p.VDESTINO) << c.arg;
        EXPECT_EQ(p.VARQ_ERRO, c.p.VARQ_ERRO) << c.arg;
    }
}

// Flag bytes are upper-cased through the given code page, so the pt-BR page changes the high byte
// while the byte-order page keeps it.
TEST(CutArgument, FlagsAreUpperCasedThroughTheCodePage) {
    const char* arg = "123456;a,b,v\xA0";
    EXPECT_EQ(cut_argument(arg, CodePage::for_language("pt-BR")).VDESTINO, "V\xB5");
    EXPECT_EQ(cut_argument(arg, CodePage::byte_order_page()).VDESTINO, "V\xA0");
}

}  // namespace
}  // namespace sped
