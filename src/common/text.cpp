/*
 * Byte-string helpers for the record writers: blank tests, prefix equality, code-page collation
 * order, 1-based search and substring rules, padding and repetition. Only ordering and
 * upper-casing go through the CodePage; everything else works on raw bytes. Returned positions are
 * 1-based, with 0 for none.
 */
#include "common/text.h"

#include "common/codepage.h"

namespace sped {

bool is_empty(std::string_view s) {
    for (char c : s)
        if (!leading_space(c)) return false;
    return true;
}

bool equals(std::string_view a, std::string_view b) {
    // Only b's length bounds the compare, so "ABC" equals "AB" but "AB" does not equal "ABC"; an
    // empty b equals anything.
    return a.size() >= b.size() && a.compare(0, b.size(), b) == 0;
}

int compare_order(std::string_view a, std::string_view b, const CodePage& cp) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int wa = cp.weight(static_cast<unsigned char>(a[i]));
        const int wb = cp.weight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    // Example: "AB" against "ABC" gives -1, but "ABC" against "AB" gives 0, so a longer left text
    // is never greater.
    return b.size() > a.size() ? -1 : 0;
}

bool less(std::string_view a, std::string_view b, const CodePage& cp) {
    return compare_order(a, b, cp) < 0;
}
bool greater(std::string_view a, std::string_view b, const CodePage& cp) {
    return compare_order(a, b, cp) > 0;
}
bool less_equal(std::string_view a, std::string_view b, const CodePage& cp) {
    return compare_order(a, b, cp) <= 0;
}
bool greater_equal(std::string_view a, std::string_view b, const CodePage& cp) {
    return compare_order(a, b, cp) >= 0;
}

bool part_of(std::string_view a, std::string_view b) {
    return !a.empty() && b.find(a) != std::string_view::npos;
}

std::size_t position(std::string_view find, std::string_view in) {
    if (find.empty()) return 0;
    const std::size_t p = in.find(find);
    // Shifted to 1-based so that 0 can mean absent: "b" in "abc" gives 2.
    return p == std::string_view::npos ? 0 : p + 1;
}

std::string replace_all(std::string_view s, std::string_view find, std::string_view repl) {
    if (find.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    // The search resumes after each match, so repl is never rescanned and matches do not overlap:
    // "aaa" with "aa" replaced by "X" gives "Xa".
    for (std::size_t p = s.find(find); p != std::string_view::npos; p = s.find(find, from)) {
        out.append(s, from, p - from);
        out.append(repl);
        from = p + find.size();
    }
    out.append(s, from);
    return out;
}

std::string pad(std::string_view s, long n) {
    if (n <= 0) return {};
    const auto width = static_cast<std::size_t>(n);
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view substr_from(std::string_view s, long start) {
    const long len = static_cast<long>(s.size());
    // With length 5, a start of -2 becomes 4, so "abcde" gives "de"; a start before the front
    // clamps to 1.
    if (start == 0) start = 1;
    if (start < 0) {
        start = len + start + 1;
        if (start < 1) start = 1;
    }
    // A start past the end gives the empty view instead of an out-of-range substr.
    if (start > len) return {};
    return s.substr(static_cast<std::size_t>(start - 1));
}

std::string_view substr(std::string_view s, long start, long count) {
    if (count <= 0) return {};
    const std::string_view rest = substr_from(s, start);
    return rest.substr(0, static_cast<std::size_t>(count));
}

std::string_view right(std::string_view s, long n) {
    if (n <= 0) return {};
    const auto k = static_cast<std::size_t>(n);
    return k >= s.size() ? s : s.substr(s.size() - k);
}

std::string replicate(std::string_view s, long n) {
    std::string out;
    if (n <= 0 || s.empty()) return out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) out.append(s);
    return out;
}

std::string blanks(long n) { return n <= 0 ? std::string() : std::string(static_cast<std::size_t>(n), ' '); }

std::string upper(std::string_view s, const CodePage& cp) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(cp.upper(static_cast<unsigned char>(c)));
    return out;
}

std::size_t list_search(const std::vector<std::string>& list, std::string_view s) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (equals(list[i], s)) return i + 1;
    return 0;
}

}  // namespace sped
