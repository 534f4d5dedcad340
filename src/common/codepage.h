#pragma once
// The code page chosen at start from the user's language: upper-casing and
// collating weights as 256-entry tables. The weights of a code page are a
// permutation of 0..255, so a key mapped byte by byte through them compares
// with memcmp.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sped {

class CodePage {
public:
    std::string_view name() const { return name_; }
    bool byte_order() const { return byte_order_; }  // weights are the byte values
    unsigned char upper(unsigned char c) const { return upper_[c]; }
    unsigned char weight(unsigned char c) const { return weight_[c]; }

    // The byte-order code page.
    static const CodePage& byte_order_page();
    // The code page for a language tag ("pt-BR", "en-US"); the byte-order
    // page when the tag matches no language.
    static const CodePage& for_language(std::string_view tag);

    CodePage(std::string name, bool byte_order, std::array<unsigned char, 256> upper,
             std::array<unsigned char, 256> weight)
        : name_(std::move(name)), byte_order_(byte_order), upper_(upper), weight_(weight) {}

private:
    std::string name_;
    bool byte_order_;
    std::array<unsigned char, 256> upper_;
    std::array<unsigned char, 256> weight_;
};

// The language tag: LC_ALL, else LC_MESSAGES, else LANG, cut at the first
// "." with "_" read as "-" (a variable set to the empty text counts as not
// set); on Windows without any of them the user default locale name.
// getenv is passed in so tests can give their own environment.
std::string language_tag(const char* (*getenv_fn)(const char*));

}  // namespace sped
