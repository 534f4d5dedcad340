/*
 * Checks substitute(), which replaces an ampersand and a name with the text a lookup gives. It
 * also checks RunState::substitute, which looks names up among the run's own fields and among
 * texts scoped with ScopedText.
 */
#include "common/substitution.h"

#include <gtest/gtest.h>

#include <map>

#include "common/run_state.h"

namespace sped {
namespace {

// Run-wide texts by upper-case name.
TextLookup lookup_in(std::map<std::string, std::string> values) {
    // Keys are stored upper-case, so each ASCII small letter of the name is raised by subtracting
    // 32 before the search: "varq_e" finds VARQ_E. An unknown name gives nullopt.
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        std::string key(name);
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Substitute, ReplacesNamesOfRunWideTexts) {
    const auto lookup = lookup_in({{"VARQ_E", "C:\\out\\ecd.txt"}, {"DIR", "C:\\out"}, {"EMPTY", ""},
                                   {"A", "&DIR\\x"}, {"_X", "u"}});
    const std::pair<const char*, const char*> cases[] = {
        {"&varq_e", "C:\\out\\ecd.txt"},
        {"&VARQ_E", "C:\\out\\ecd.txt"},
        {"&Fechar", "&Fechar"},
        {"&DIR.\\a.txt", "C:\\out\\a.txt"},      // one point after the name is dropped
        {"&DIR..txt", "C:\\out.txt"},
        {"&DIRX", "&DIRX"},                      // the name runs to its last name byte
        {"x&EMPTY.y", "xy"},
        {"&A", "C:\\out\\x"},                    // the inserted text is scanned again
        {"&_", "&_"},
        {"&_x", "u"},
        {"&1DIR", "&1DIR"},
        {"a&&DIR", "a&C:\\out"},
        {"C:\\dados\\plain.txt", "C:\\dados\\plain.txt"},
        {"&NOPE.txt", "&NOPE.txt"},
        {"&", "&"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(substitute(in, lookup), out) << in;
}

// A name is blocked inside its own insertion. B gives "&C", C gives "&B.", and that inner &B stays
// as written, point included.
TEST(Substitute, SelfReferenceEnds) {
    const auto lookup = lookup_in({{"A", "x&A"}, {"B", "&C"}, {"C", "&B."}, {"D", "&A&A"}});
    EXPECT_EQ(substitute("&A", lookup), "x&A");
    EXPECT_EQ(substitute("&B", lookup), "&B.");
    EXPECT_EQ(substitute("&D|&A", lookup), "x&Ax&A|x&A");
}

TEST(Substitute, NameAfterAnExpansionIsExpandedAgain) {
    // The block on a name lasts only while the scan is inside its own insertion.
    const auto lookup = lookup_in({{"A", "a"}, {"B", "&A&A"}});
    // The first B gives "aa", the middle &A gives "a", and the last B gives "aa" again: five
    // letters.
    EXPECT_EQ(substitute("&B&A&B", lookup), "aaaaa");
}

TEST(Substitute, RunStateOffersItsTextsAndScopedOnes) {
    RunState st;
    st.VARQ_E = "saida.txt";
    EXPECT_EQ(st.substitute("&varq_e"), "saida.txt");
    EXPECT_EQ(st.substitute("&VMASCRED"), "&VMASCRED");
    {
        const std::string mask = "9.9.99";
        // The scope adds VMASCRED only until it ends. Afterwards the name is left as written
        // again.
        ScopedText scope(st, "VMASCRED", mask);
        EXPECT_EQ(st.substitute("&VMASCRED"), "9.9.99");
    }
    EXPECT_EQ(st.substitute("&VMASCRED"), "&VMASCRED");
}

}  // namespace
}  // namespace sped
