#include "common/codepage.h"

#include <cstdlib>
#include <initializer_list>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

// The code pages and what they do.
//
// Byte order: only a-z upper-case (to A-Z); every byte weighs its value.
//
// Portuguese (code page 850): upper-casing maps a-z and exactly the 23
// accented small letters of the Portuguese alphabet (a list fixed with the
// host); every accented capital and small letter sorts right after its base
// letter in the order A Á À Â Ã Ä B C Ç D E É È Ê F ... Z, small letters in
// their own sequence. Other 850 letters (å, ë, ø ...) neither change nor move.
//
// The other language code pages follow the same construction on their own
// code page's letters:
// - upper-casing maps every small letter of the code page that has a
//   capital in it (a-z plus the page's accented or national letters);
//   letters without a capital (ß, the Greek final sigma, ÿ in 850) stay;
// - each accented or national letter sorts right after the letter it
//   belongs to in that language's alphabet (Á after A, Ё after Е, Ł after L,
//   Ά after Α ...), except where the alphabet puts it at its end: Swedish
//   and Finnish sort Å Ä Ö after Z;
// - Dutch and Finnish use all letters of code page 850; Spanish, German and
//   Swedish Windows-1252; Polish, Slovenian, Hungarian, Czech and Slovak
//   Windows-1250; Russian, Ukrainian, Serbian and Bulgarian Windows-1251;
//   Greek Windows-1253.
//
// Every byte that is not moved keeps its byte order, so the weights are a
// permutation of 0..255 and blanks, the point and the digits (all below "A")
// even keep their byte values: codes of digits, points and blanks sort as
// bytes under every code page.

namespace sped {

namespace {

using Byte = unsigned char;

// One alphabet position: a base letter (capital and small), then the letters
// sorted right after it. A 0 stands for "no such letter" (a small letter
// without a capital, or the reverse).
struct Group {
    std::initializer_list<Byte> capitals;  // base first
    std::initializer_list<Byte> smalls;    // base first, same positions as capitals
};

// A run of small letters whose capitals lie `offset` bytes below them.
struct CaseRange {
    Byte first, last, offset;
    std::initializer_list<Byte> skip;
};

struct PageSpec {
    const char* name;
    std::initializer_list<CaseRange> ranges;
    std::initializer_list<Group> groups;
};

CodePage build(const PageSpec& spec) {
    std::array<Byte, 256> up{};
    for (int b = 0; b < 256; ++b) up[b] = static_cast<Byte>(b >= 'a' && b <= 'z' ? b - 32 : b);
    for (const CaseRange& r : spec.ranges)
        for (int b = r.first; b <= r.last; ++b) {
            bool skipped = false;
            for (Byte s : r.skip) skipped = skipped || s == b;
            if (!skipped) up[b] = static_cast<Byte>(b - r.offset);
        }

    // Followers of each base letter, and which bytes move.
    std::vector<Byte> followers[256];
    bool moved[256] = {};
    for (const Group& g : spec.groups) {
        const Byte* cap = g.capitals.begin();
        const Byte* small = g.smalls.begin();
        const std::size_t n = g.capitals.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) {
                if (cap[i]) followers[cap[0]].push_back(cap[i]), moved[cap[i]] = true;
                if (small[i]) followers[small[0]].push_back(small[i]), moved[small[i]] = true;
            }
            if (cap[i] && small[i]) up[small[i]] = cap[i];
        }
    }

    std::array<Byte, 256> weight{};
    int next = 0;
    auto place = [&](Byte b) { weight[b] = static_cast<Byte>(next++); };
    for (int b = 0; b < 256; ++b) {
        if (moved[b]) continue;
        place(static_cast<Byte>(b));
        for (Byte f : followers[b]) place(f);
    }
    return CodePage(spec.name, false, up, weight);
}

// ---- code page 850 ----
const PageSpec kPortuguese850 = {
    "pt-850",
    {},
    {
        {{'A', 0xB5, 0xB7, 0xB6, 0xC7, 0x8E}, {'a', 0xA0, 0x85, 0x83, 0xC6, 0x84}},
        {{'C', 0x80}, {'c', 0x87}},
        {{'E', 0x90, 0xD4, 0xD2}, {'e', 0x82, 0x8A, 0x88}},
        {{'I', 0xD6, 0xDE, 0xD7, 0xD8}, {'i', 0xA1, 0x8D, 0x8C, 0x8B}},
        {{'N', 0xA5}, {'n', 0xA4}},
        {{'O', 0xE0, 0xE3, 0xE2, 0xE5, 0x99}, {'o', 0xA2, 0x95, 0x93, 0xE4, 0x94}},
        {{'U', 0xE9, 0xEB, 0xEA, 0x9A}, {'u', 0xA3, 0x97, 0x96, 0x81}},
    },
};

const PageSpec kDutch850 = {
    "nl-850",
    {},
    {
        {{'A', 0xB5, 0xB7, 0xB6, 0xC7, 0x8E, 0x8F, 0x92}, {'a', 0xA0, 0x85, 0x83, 0xC6, 0x84, 0x86, 0x91}},
        {{'C', 0x80}, {'c', 0x87}},
        {{'D', 0xD1}, {'d', 0xD0}},
        {{'E', 0x90, 0xD4, 0xD2, 0xD3}, {'e', 0x82, 0x8A, 0x88, 0x89}},
        {{'I', 0xD6, 0xDE, 0xD7, 0xD8}, {'i', 0xA1, 0x8D, 0x8C, 0x8B}},
        {{'N', 0xA5}, {'n', 0xA4}},
        {{'O', 0xE0, 0xE3, 0xE2, 0xE5, 0x99, 0x9D}, {'o', 0xA2, 0x95, 0x93, 0xE4, 0x94, 0x9B}},
        {{'S', 0}, {'s', 0xE1}},
        {{'T', 0xE8}, {'t', 0xE7}},
        {{'U', 0xE9, 0xEB, 0xEA, 0x9A}, {'u', 0xA3, 0x97, 0x96, 0x81}},
        {{'Y', 0xED, 0}, {'y', 0xEC, 0x98}},
    },
};

const PageSpec kFinnish850 = {
    "fi-850",
    {},
    {
        {{'A', 0xB5, 0xB7, 0xB6, 0xC7, 0x92}, {'a', 0xA0, 0x85, 0x83, 0xC6, 0x91}},
        {{'C', 0x80}, {'c', 0x87}},
        {{'D', 0xD1}, {'d', 0xD0}},
        {{'E', 0x90, 0xD4, 0xD2, 0xD3}, {'e', 0x82, 0x8A, 0x88, 0x89}},
        {{'I', 0xD6, 0xDE, 0xD7, 0xD8}, {'i', 0xA1, 0x8D, 0x8C, 0x8B}},
        {{'N', 0xA5}, {'n', 0xA4}},
        {{'O', 0xE0, 0xE3, 0xE2, 0xE5, 0x9D}, {'o', 0xA2, 0x95, 0x93, 0xE4, 0x9B}},
        {{'S', 0}, {'s', 0xE1}},
        {{'T', 0xE8}, {'t', 0xE7}},
        {{'U', 0xE9, 0xEB, 0xEA, 0x9A}, {'u', 0xA3, 0x97, 0x96, 0x81}},
        {{'Y', 0xED, 0}, {'y', 0xEC, 0x98}},
        {{'Z', 0x8F, 0x8E, 0x99}, {'z', 0x86, 0x84, 0x94}},
    },
};

// ---- Windows-1252 ----
constexpr CaseRange kRange1252{0xE0, 0xFE, 0x20, {0xF7}};

const PageSpec kSpanish1252 = {
    "es-1252",
    {kRange1252},
    {
        {{'A', 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6}, {'a', 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6}},
        {{'C', 0xC7}, {'c', 0xE7}},
        {{'D', 0xD0}, {'d', 0xF0}},
        {{'E', 0xC8, 0xC9, 0xCA, 0xCB}, {'e', 0xE8, 0xE9, 0xEA, 0xEB}},
        {{'I', 0xCC, 0xCD, 0xCE, 0xCF}, {'i', 0xEC, 0xED, 0xEE, 0xEF}},
        {{'N', 0xD1}, {'n', 0xF1}},
        {{'O', 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0x8C}, {'o', 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0x9C}},
        {{'S', 0x8A, 0}, {'s', 0x9A, 0xDF}},
        {{'T', 0xDE}, {'t', 0xFE}},
        {{'U', 0xD9, 0xDA, 0xDB, 0xDC}, {'u', 0xF9, 0xFA, 0xFB, 0xFC}},
        {{'Y', 0xDD, 0x9F}, {'y', 0xFD, 0xFF}},
        {{'Z', 0x8E}, {'z', 0x9E}},
    },
};

const PageSpec kGerman1252 = {"de-1252", kSpanish1252.ranges, kSpanish1252.groups};

const PageSpec kSwedish1252 = {
    "sv-1252",
    {kRange1252},
    {
        {{'A', 0xC0, 0xC1, 0xC2, 0xC3, 0xC6}, {'a', 0xE0, 0xE1, 0xE2, 0xE3, 0xE6}},
        {{'C', 0xC7}, {'c', 0xE7}},
        {{'D', 0xD0}, {'d', 0xF0}},
        {{'E', 0xC8, 0xC9, 0xCA, 0xCB}, {'e', 0xE8, 0xE9, 0xEA, 0xEB}},
        {{'I', 0xCC, 0xCD, 0xCE, 0xCF}, {'i', 0xEC, 0xED, 0xEE, 0xEF}},
        {{'N', 0xD1}, {'n', 0xF1}},
        {{'O', 0xD2, 0xD3, 0xD4, 0xD5, 0xD8, 0x8C}, {'o', 0xF2, 0xF3, 0xF4, 0xF5, 0xF8, 0x9C}},
        {{'S', 0x8A, 0}, {'s', 0x9A, 0xDF}},
        {{'T', 0xDE}, {'t', 0xFE}},
        {{'U', 0xD9, 0xDA, 0xDB, 0xDC}, {'u', 0xF9, 0xFA, 0xFB, 0xFC}},
        {{'Y', 0xDD, 0x9F}, {'y', 0xFD, 0xFF}},
        {{'Z', 0x8E, 0xC5, 0xC4, 0xD6}, {'z', 0x9E, 0xE5, 0xE4, 0xF6}},
    },
};

// ---- Windows-1250 ----
const PageSpec kCentral1250 = {
    "1250",
    {{0xE0, 0xFE, 0x20, {0xF7}}},
    {
        {{'A', 0xC1, 0xC2, 0xC3, 0xC4, 0xA5}, {'a', 0xE1, 0xE2, 0xE3, 0xE4, 0xB9}},
        {{'C', 0xC6, 0xC7, 0xC8}, {'c', 0xE6, 0xE7, 0xE8}},
        {{'D', 0xCF, 0xD0}, {'d', 0xEF, 0xF0}},
        {{'E', 0xC9, 0xCA, 0xCB, 0xCC}, {'e', 0xE9, 0xEA, 0xEB, 0xEC}},
        {{'I', 0xCD, 0xCE}, {'i', 0xED, 0xEE}},
        {{'L', 0xC5, 0xBC, 0xA3}, {'l', 0xE5, 0xBE, 0xB3}},
        {{'N', 0xD1, 0xD2}, {'n', 0xF1, 0xF2}},
        {{'O', 0xD3, 0xD4, 0xD5, 0xD6}, {'o', 0xF3, 0xF4, 0xF5, 0xF6}},
        {{'R', 0xC0, 0xD8}, {'r', 0xE0, 0xF8}},
        {{'S', 0x8C, 0x8A, 0xAA, 0}, {'s', 0x9C, 0x9A, 0xBA, 0xDF}},
        {{'T', 0x8D, 0xDE}, {'t', 0x9D, 0xFE}},
        {{'U', 0xD9, 0xDA, 0xDB, 0xDC}, {'u', 0xF9, 0xFA, 0xFB, 0xFC}},
        {{'Y', 0xDD}, {'y', 0xFD}},
        {{'Z', 0x8F, 0x8E, 0xAF}, {'z', 0x9F, 0x9E, 0xBF}},
    },
};

// ---- Windows-1251 ----
const PageSpec kCyrillic1251 = {
    "1251",
    {{0xE0, 0xFF, 0x20, {}}},
    {
        {{0xC3, 0xA5, 0x81}, {0xE3, 0xB4, 0x83}},        // Г Ґ Ѓ
        {{0xC4, 0x80}, {0xE4, 0x90}},                    // Д Ђ
        {{0xC5, 0xA8, 0xAA}, {0xE5, 0xB8, 0xBA}},        // Е Ё Є
        {{0xC7, 0xBD}, {0xE7, 0xBE}},                    // З Ѕ
        {{0xC8, 0xB2, 0xAF, 0xA3}, {0xE8, 0xB3, 0xBF, 0xBC}},  // И І Ї Ј
        {{0xCA, 0x8D}, {0xEA, 0x9D}},                    // К Ќ
        {{0xCB, 0x8A}, {0xEB, 0x9A}},                    // Л Љ
        {{0xCD, 0x8C}, {0xED, 0x9C}},                    // Н Њ
        {{0xD2, 0x8E}, {0xF2, 0x9E}},                    // Т Ћ
        {{0xD3, 0xA1}, {0xF3, 0xA2}},                    // У Ў
        {{0xD7, 0x8F}, {0xF7, 0x9F}},                    // Ч Џ
    },
};

// ---- Windows-1253 ----
const PageSpec kGreek1253 = {
    "el-1253",
    {{0xE1, 0xF9, 0x20, {0xF2}}},
    {
        {{0xC1, 0xA2}, {0xE1, 0xDC}},                    // Α Ά
        {{0xC5, 0xB8}, {0xE5, 0xDD}},                    // Ε Έ
        {{0xC7, 0xB9}, {0xE7, 0xDE}},                    // Η Ή
        {{0xC9, 0xBA, 0xDA, 0}, {0xE9, 0xDF, 0xFA, 0xC0}},  // Ι Ί Ϊ ΐ
        {{0xCF, 0xBC}, {0xEF, 0xFC}},                    // Ο Ό
        {{0xD3, 0}, {0xF3, 0xF2}},                       // Σ ς
        {{0xD5, 0xBE, 0xDB, 0}, {0xF5, 0xFD, 0xFB, 0xE0}},  // Υ Ύ Ϋ ΰ
        {{0xD9, 0xBF}, {0xF9, 0xFE}},                    // Ω Ώ
    },
};

CodePage make_byte_order() {
    std::array<Byte, 256> up{}, weight{};
    for (int b = 0; b < 256; ++b) {
        up[b] = static_cast<Byte>(b >= 'a' && b <= 'z' ? b - 32 : b);
        weight[b] = static_cast<Byte>(b);
    }
    return CodePage("byte-order", true, up, weight);
}

}  // namespace

const CodePage& CodePage::byte_order_page() {
    static const CodePage page = make_byte_order();
    return page;
}

const CodePage& CodePage::for_language(std::string_view tag) {
    static const CodePage spanish = build(kSpanish1252);
    static const CodePage portuguese = build(kPortuguese850);
    static const CodePage german = build(kGerman1252);
    static const CodePage greek = build(kGreek1253);
    static const CodePage cyrillic = build(kCyrillic1251);
    static const CodePage central = build(kCentral1250);
    static const CodePage dutch = build(kDutch850);
    static const CodePage finnish = build(kFinnish850);
    static const CodePage swedish = build(kSwedish1252);

    // Tested in this order; the first language the tag contains chooses.
    const std::pair<const char*, const CodePage*> languages[] = {
        {"es", &spanish}, {"pt", &portuguese}, {"de", &german},   {"el", &greek},
        {"ru", &cyrillic}, {"uk", &cyrillic}, {"pl", &central},   {"sl", &central},
        {"sr", &cyrillic}, {"bg", &cyrillic}, {"hu", &central},   {"cs", &central},
        {"sk", &central},  {"nl", &dutch},    {"fi", &finnish},   {"sv", &swedish},
    };
    for (const auto& [code, page] : languages)
        if (tag.find(code) != std::string_view::npos) return *page;
    return byte_order_page();
}

std::string language_tag(const char* (*getenv_fn)(const char*)) {
    std::string tag;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv_fn(var);
        if (v && *v) {
            tag = v;
            break;
        }
    }
#ifdef _WIN32
    if (tag.empty()) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
        if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0)
            for (const wchar_t* p = name; *p; ++p)
                tag.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    }
#endif
    const std::size_t dot = tag.find('.');
    if (dot != std::string::npos) tag.resize(dot);
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}

}  // namespace sped
