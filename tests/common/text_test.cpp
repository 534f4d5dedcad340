/*
 * Checks the text helpers from trimming and ordering to substrings, list search and picture masks.
 * Most tests run a table of inputs and expected outputs through one call and print the input on
 * failure.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "common/picture.h"

namespace sped {
namespace {

// Leading tabs and line ends are removed, but only blanks are cut at the end. So "\tA B \t" keeps
// its trailing tab, and "x\n" keeps its line end.
TEST(Trim, LeadingWhitespaceButOnlyTrailingBlanks) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\tA B \t", "A B \t"},
        {std::string_view("\r\n  x  "), "x"},
        {"x\n", "x\n"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(trim(in), out);
    EXPECT_EQ(trim(std::string(600, ' ')), "");
    EXPECT_EQ(trim_left(" \tA "), "A ");
    EXPECT_EQ(trim_right("\tA  "), "\tA");
}

TEST(IsEmpty, BlanksTabsAndLineEndsOnly) {
    EXPECT_TRUE(is_empty(""));
    EXPECT_TRUE(is_empty(" \t\r\n "));
    EXPECT_FALSE(is_empty(" . "));
    EXPECT_FALSE(is_empty(std::string_view("\0", 1)));
}

TEST(Equals, IsAPrefixTest) {
    struct Case {
        std::string_view a, b;
        bool eq;
    };
    // equals(a, b) holds when a begins with b, byte for byte and case-sensitive. An empty b
    // matches anything, and a trailing blank in b counts, so "90" does not equal "90 ".
    const Case cases[] = {
        {"TV", "T", true},  {"T", "TV", false}, {"VT", "V", true}, {"VT", "T", false},
        {"T", "", true},    {"", "", true},     {"", "T", false},  {"t", "T", false},
        {"900", "900", true}, {"90 ", "90 ", true}, {"90", "90 ", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equals(c.a, c.b), c.eq) << '"' << c.a << "\" = \"" << c.b << '"';
    }
}

// A longer left text ranks equal to a right text it begins with: "TV" against "T" is neither
// greater nor less. A shorter left text still ranks below, as "T" before "TV" and "" before "A".
TEST(TextOrder, ComparesOverTheShorterLength) {
    const CodePage& cp = CodePage::byte_order_page();
    EXPECT_FALSE(greater("TV", "T", cp));
    EXPECT_TRUE(greater_equal("TV", "T", cp));
    EXPECT_TRUE(less("T", "TV", cp));
    EXPECT_TRUE(less_equal("TV", "T", cp));  // equal for the order
    EXPECT_TRUE(less("A", "B", cp));
    EXPECT_TRUE(greater("b", "B", cp));
    EXPECT_TRUE(less("", "A", cp));
    EXPECT_EQ(compare_order("", "", cp), 0);
    EXPECT_TRUE(greater("\xB5", "B", cp));  // byte order: an accented capital after Z
}

TEST(TextOrder, PortugueseAccentsFollowTheirBaseLetter) {
    const CodePage& pt = CodePage::for_language("pt-BR");
    EXPECT_TRUE(less("A", "\xB5", pt));      // A < Á
    EXPECT_TRUE(less("\xB5", "B", pt));      // Á < B
    EXPECT_TRUE(less("\x80", "D", pt));      // Ç < D
    EXPECT_TRUE(less("ANA", "\xB5NA", pt));
    EXPECT_TRUE(less("Z", "a", pt));         // capitals before small letters
    EXPECT_TRUE(less("1.2", "1.3", pt));
}

// part_of(a, b) asks whether a occurs as a contiguous run inside b. An empty a is never part, and
// case counts.
TEST(PartOf, NonEmptyRunOfBytes) {
    struct Case {
        std::string_view a, b;
        bool part;
    };
    const Case cases[] = {
        {"V", "VT", true},   {"T", "VT", true},      {"VT", "VT", true},  {"TV", "VT", false},
        {"", "VT", false},   {"1", "11**", true},    {"90 ", "900", false}, {"v", "VT", false},
    };
    for (const auto& c : cases) EXPECT_EQ(part_of(c.a, c.b), c.part) << '"' << c.a << "\" in \"" << c.b << '"';
}

// Positions count from 1, and 0 means not found. An empty needle also gives 0.
TEST(Position, FirstOccurrenceFromOne) {
    EXPECT_EQ(position("B", "ABCB"), 2u);
    EXPECT_EQ(position("X", "ABC"), 0u);
    EXPECT_EQ(position("", "ABC"), 0u);
    EXPECT_EQ(position("ABC", "ABC"), 1u);
}

TEST(ReplaceAll, LeftToRightWithoutOverlaps) {
    // Matches are taken left to right and not reused: in "aaa" the first two bytes become "b",
    // leaving "ba". An empty pattern changes nothing.
    EXPECT_EQ(replace_all("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replace_all("1,5;2,5", ",", "."), "1.5;2.5");
    EXPECT_EQ(replace_all("abc", "", "x"), "abc");
    EXPECT_EQ(replace_all("abab", "ab", ""), "");
}

TEST(Pad, CutOrFillToWidth) {
    EXPECT_EQ(pad("AB", 4), "AB  ");
    EXPECT_EQ(pad("ABCDE", 3), "ABC");
    EXPECT_EQ(pad("AB", 0), "");
    EXPECT_EQ(pad("AB", -2), "");
}

TEST(Substr, StartsAndCounts) {
    struct Case {
        long start;
        long count;  // -99: without a count
        std::string_view out;
    };
    // Start 0 and start 1 both mean the first byte. A negative start counts back from the end (-2
    // gives "BC") and is clamped at the first byte, so -5 with count 2 gives "AB". A negative
    // count or a start past the end gives empty.
    const Case cases[] = {
        {0, -99, "ABC"}, {1, -99, "ABC"}, {2, 10, "BC"}, {-2, -99, "BC"}, {-1, -99, "C"},
        {-5, 2, "AB"},   {1, -1, ""},     {4, -99, ""},  {3, 0, ""},      {0, 2, "AB"},
        {3, 1, "C"},
    };
    for (const auto& c : cases) {
        const std::string_view got = c.count == -99 ? substr_from("ABC", c.start) : substr("ABC", c.start, c.count);
        EXPECT_EQ(got, c.out) << c.start << "," << c.count;
    }
}

TEST(Right, LastBytes) {
    EXPECT_EQ(right("ABC", 2), "BC");
    EXPECT_EQ(right("ABC", 5), "ABC");
    EXPECT_EQ(right("ABC", 0), "");
    EXPECT_EQ(right("ABC", -1), "");
}

TEST(Replicate, CountsAndBlanks) {
    EXPECT_EQ(replicate("ab", 3), "ababab");
    EXPECT_EQ(replicate("ab", 0), "");
    EXPECT_EQ(replicate("ab", -1), "");
    EXPECT_EQ(blanks(3), "   ");
    EXPECT_EQ(blanks(-3), "");
}

TEST(ListSearch, FirstElementBeginningWithTheText) {
    const std::vector<std::string> list = {"I150", "I200", "I250"};
    // Gives the 1-based index of the first element that begins with the text. An empty text
    // matches the first element; no match or an empty list gives 0.
    EXPECT_EQ(list_search(list, "I2"), 2u);
    EXPECT_EQ(list_search(list, "I250"), 3u);
    EXPECT_EQ(list_search(list, "J"), 0u);
    EXPECT_EQ(list_search(list, ""), 1u);
    EXPECT_EQ(list_search({}, "I"), 0u);
}

TEST(Picture, LaysTheTextIntoTheMask) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1234", "1.2.34"}, {"12", "1.2.  "}, {"12345", "1.2.34"}, {"", " . .  "}, {"a b", "a. .b "},
    };
    // Each 9 takes the next text byte and other mask bytes are copied. A short text leaves blanks
    // and extra bytes are dropped, so "a b" gives "a. .b ".
    for (const auto& [text, out] : cases) EXPECT_EQ(picture(text, "9.9.99"), out) << text;
    EXPECT_EQ(picture("1234", ""), "1234");
    EXPECT_EQ(picture("12", "99-9"), "12- ");
}

}  // namespace
}  // namespace sped
