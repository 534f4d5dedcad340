#pragma once
// Text rules. Texts are byte strings: nothing here converts code pages,
// except upper-casing through the code page chosen at start.
#include <string>
#include <string_view>
#include <vector>

namespace sped {

class CodePage;

// Removes blanks, tabs, CR and LF from the start; only blanks from the end.
std::string_view trim(std::string_view s);
std::string_view trim_right(std::string_view s);  // trailing blanks only
std::string_view trim_left(std::string_view s);   // leading blanks, tabs, CR, LF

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
