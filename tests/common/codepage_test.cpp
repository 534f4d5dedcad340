/*
 * Checks the language-dependent code pages. Each page's sort weights must be a permutation of the
 * 256 bytes that leaves blanks, the point and digits in place and keeps the capitals in order.
 * Lower-case ASCII upper-cases by subtracting 32, and the Portuguese page also upper-cases exactly
 * a listed set of high bytes. The page is picked from a language tag, which is itself read from
 * the locale environment variables.
 */
#include "common/codepage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "common/text.h"

namespace sped {
namespace {

// The empty tag plus one tag per page family, so the general rules are checked on every page.
const char* const kTags[] = {"", "es-ES", "pt-BR", "de-DE", "el-GR", "ru-RU", "uk-UA", "pl-PL",
                             "sl-SI", "sr-RS", "bg-BG", "hu-HU", "cs-CZ", "sk-SK", "nl-NL",
                             "fi-FI", "sv-SE"};

TEST(CodePage, WeightsArePermutationsKeepingDigitsBlanksAndPoint) {
    for (const char* tag : kTags) {
        const CodePage& cp = CodePage::for_language(tag);
        std::set<int> seen;
        // The set reaches 256 members only if no two bytes share a weight, which proves that
        // weight is a one-to-one map.
        for (int b = 0; b < 256; ++b) seen.insert(cp.weight(static_cast<unsigned char>(b)));
        EXPECT_EQ(seen.size(), 256u) << tag;
        for (unsigned char b : std::string(" .0123456789")) EXPECT_EQ(cp.weight(b), b) << tag;
        // Runs from 'A' to 'Y' and compares each capital with the next, so all 26 capitals are
        // covered as 25 adjacent pairs.
        for (char c = 'A'; c < 'Z'; ++c)
            EXPECT_LT(cp.weight(static_cast<unsigned char>(c)), cp.weight(static_cast<unsigned char>(c + 1))) << tag;
        for (char c = 'a'; c <= 'z'; ++c)
            EXPECT_EQ(cp.upper(static_cast<unsigned char>(c)), c - 32) << tag;
    }
}

TEST(CodePage, PortugueseUpperCasingIsExactlyTheList) {
    const std::map<int, int> pairs = {
        {0xA0, 0xB5}, {0x85, 0xB7}, {0x83, 0xB6}, {0xC6, 0xC7}, {0x84, 0x8E}, {0x87, 0x80},
        {0x82, 0x90}, {0x8A, 0xD4}, {0x88, 0xD2}, {0xA1, 0xD6}, {0x8D, 0xDE}, {0x8C, 0xD7},
        {0x8B, 0xD8}, {0xA4, 0xA5}, {0xA2, 0xE0}, {0x95, 0xE3}, {0x93, 0xE2}, {0xE4, 0xE5},
        {0x94, 0x99}, {0xA3, 0xE9}, {0x97, 0xEB}, {0x96, 0xEA}, {0x81, 0x9A}};
    const CodePage& pt = CodePage::for_language("pt-BR");
    for (int b = 0; b < 256; ++b) {
        // By default 'a' (97) becomes 'A' (65) and every non-letter byte stays as it is; the list
        // then overrides, so any extra or missing high-byte mapping fails.
        int expected = b >= 'a' && b <= 'z' ? b - 32 : b;
        if (auto it = pairs.find(b); it != pairs.end()) expected = it->second;
        EXPECT_EQ(pt.upper(static_cast<unsigned char>(b)), expected) << std::hex << b;
    }
    // upper applies the page's byte mapping to each byte: 0xE3 is already a listed capital and
    // stays, while the byte-order page changes only ASCII letters.
    EXPECT_EQ(upper("a\xA0\xE3z", pt), "A\xB5\xE3Z");
    EXPECT_EQ(upper("a\xA0\xE3z", CodePage::byte_order_page()), "A\xA0\xE3Z");
}

TEST(CodePage, PortugueseAlphabetOrder) {
    const CodePage& pt = CodePage::for_language("pt-BR");
    // Each base letter is followed by its listed variants, and the weights must strictly increase
    // along the whole string.
    const std::string capitals =
        "A\xB5\xB7\xB6\xC7\x8E" "BC\x80" "DE\x90\xD4\xD2" "FGHI\xD6\xDE\xD7\xD8" "JKLMN\xA5"
        "O\xE0\xE3\xE2\xE5\x99" "PQRSTU\xE9\xEB\xEA\x9A" "VWXYZ";
    const std::string smalls =
        "a\xA0\x85\x83\xC6\x84" "bc\x87" "de\x82\x8A\x88" "fghi\xA1\x8D\x8C\x8B" "jklmn\xA4"
        "o\xA2\x95\x93\xE4\x94" "pqrstu\xA3\x97\x96\x81" "vwxyz";
    for (const std::string* seq : {&capitals, &smalls})
        for (std::size_t i = 0; i + 1 < seq->size(); ++i)
            EXPECT_LT(pt.weight(static_cast<unsigned char>((*seq)[i])),
                      pt.weight(static_cast<unsigned char>((*seq)[i + 1])))
                << std::hex << int(static_cast<unsigned char>((*seq)[i]));
    // Bytes that are no Portuguese letter keep their byte order.
    EXPECT_LT(pt.weight(0xD3), pt.weight(0xD5));
    EXPECT_LT(pt.weight('@'), pt.weight('A'));
}

TEST(CodePage, ByteOrderPageIsTheIdentityOrder) {
    const CodePage& cp = CodePage::byte_order_page();
    EXPECT_TRUE(cp.byte_order());
    for (int b = 0; b < 256; ++b) EXPECT_EQ(cp.weight(static_cast<unsigned char>(b)), b);
}

TEST(CodePage, ChosenFromTheLanguageTag) {
    // Any tag whose language has no page, including the empty tag and "C", falls back to the
    // byte-order page.
    const std::pair<const char*, const char*> cases[] = {
        {"pt-BR", "pt-850"}, {"pt-PT", "pt-850"}, {"es-ES", "es-1252"}, {"de-AT", "de-1252"},
        {"el-GR", "el-1253"}, {"ru-RU", "1251"},  {"uk-UA", "1251"},    {"pl-PL", "1250"},
        {"cs-CZ", "1250"},   {"nl-BE", "nl-850"}, {"fi-FI", "fi-850"},  {"sv-SE", "sv-1252"},
        {"en-US", "byte-order"}, {"fr-FR", "byte-order"}, {"", "byte-order"}, {"C", "byte-order"},
        {"es-PT", "es-1252"},  // tested in order: "es" comes before "pt"
    };
    for (const auto& [tag, name] : cases) EXPECT_EQ(CodePage::for_language(tag).name(), name) << tag;
}

TEST(LanguageTag, FromTheEnvironmentCutAtThePoint) {
    struct Env {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* tag;
    };
    // Precedence is LC_ALL, then LC_MESSAGES, then LANG, with an empty value treated as unset. "_"
    // becomes "-" and the text from the point on is dropped, so "C.UTF-8" gives "C".
    const Env cases[] = {
        {"pt_BR.UTF-8", "en_US", "de_DE", "pt-BR"},
        {nullptr, "es_ES.ISO-8859-1", "de_DE", "es-ES"},
        {"", nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, nullptr, "C.UTF-8", "C"},
    };
    for (const auto& c : cases) {
        // The static pointer lets the fake getter reach the current case while staying a lambda
        // without captures.
        static const Env* current;
        current = &c;
        auto fake = [](const char* name) -> const char* {
            const std::string n = name;
            if (n == "LC_ALL") return current->lc_all;
            if (n == "LC_MESSAGES") return current->lc_messages;
            if (n == "LANG") return current->lang;
            return nullptr;
        };
        EXPECT_EQ(language_tag(fake), c.tag);
    }
}

}  // namespace
}  // namespace sped
