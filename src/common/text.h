#pragma once
// Text rules. Texts are byte strings: nothing here converts code pages,
// except upper-casing through the code page chosen at start.
#include <string>
#include <string_view>
#include <vector>

namespace sped {

class CodePage;

// Whether a byte is one of those trim_left and is_empty take for blank:
// blanks, tabs, CR and LF.
inline bool leading_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Removes blanks, tabs, CR and LF from the start; only blanks from the end.
// Inline: every line of the export and every field the writers read is
// trimmed, and the call would cost as much as the trim.
inline std::string_view trim_right(std::string_view s) {  // trailing blanks only
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string_view(s.data(), n);
}
inline std::string_view trim_left(std::string_view s) {  // leading blanks, tabs, CR, LF
    std::size_t i = 0;
    while (i < s.size() && leading_space(s[i])) ++i;
    return std::string_view(s.data() + i, s.size() - i);
}
inline std::string_view trim(std::string_view s) { return trim_right(trim_left(s)); }

// True when the text has no bytes or only blanks, tabs, CR and LF.
bool is_empty(std::string_view s);

// Prefix equality: a equals b when b is empty or a begins with b.
bool equals(std::string_view a, std::string_view b);

// Text order by collating weight over the shorter length; a longer right
// text makes the left one less, otherwise the two are equal for the order.
// Returns <0, 0 or >0.
int compare_order(std::string_view a, std::string_view b, const CodePage& cp);
bool less(std::string_view a, std::string_view b, const CodePage& cp);
bool greater(std::string_view a, std::string_view b, const CodePage& cp);
bool less_equal(std::string_view a, std::string_view b, const CodePage& cp);
bool greater_equal(std::string_view a, std::string_view b, const CodePage& cp);

// a is part of b: a is not empty and occurs in b. The empty text is part of nothing.
bool part_of(std::string_view a, std::string_view b);

// 1-based position of the first occurrence, 0 when absent or when find is empty.
std::size_t position(std::string_view find, std::string_view in);

std::string replace_all(std::string_view s, std::string_view find, std::string_view repl);

// Cut to n bytes, or padded with blanks to n; empty for n <= 0.
std::string pad(std::string_view s, long n);

// Substring from start (0 counts as 1; negative counts from the end), with an
// optional count (<= 0 gives the empty text). substr_from has no count.
std::string_view substr(std::string_view s, long start, long count);
std::string_view substr_from(std::string_view s, long start);

// Last n bytes; empty for n <= 0; the whole text when n >= length.
std::string_view right(std::string_view s, long n);

std::string replicate(std::string_view s, long n);
std::string blanks(long n);

// Upper-casing through the code page's letter table.
std::string upper(std::string_view s, const CodePage& cp);

// Position of the first element that equals the text by prefix equality, 0 when none.
std::size_t list_search(const std::vector<std::string>& list, std::string_view s);

}  // namespace sped
