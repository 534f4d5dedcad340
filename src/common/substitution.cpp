#include "common/substitution.h"

#include <vector>

namespace sped {

namespace {

bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// A text inserted by the expansion of a name, while the scan is inside it.
struct Expansion {
    std::string name;
    std::size_t end;  // position just past the inserted text
};

}  // namespace

// The inserted text is scanned again, so one value may name another. A value
// that names itself, directly or through others, would expand without end;
// so while the scan is inside the text that a name's expansion inserted,
// that name is not expanded again and stays as "&NAME". Every chain of
// expansions thus ends after at most as many steps as there are names.
std::string substitute(std::string_view text, const TextLookup& lookup) {
    if (text.find('&') == std::string_view::npos) return std::string(text);

    std::string buf(text);
    std::vector<Expansion> active;
    std::size_t i = 0;
    while (i < buf.size()) {
        while (!active.empty() && active.back().end <= i) active.pop_back();
        if (buf[i] != '&') {
            ++i;
            continue;
        }
        std::size_t n = i + 1;
        while (n < buf.size() && name_char(buf[n])) ++n;
        const std::size_t name_len = n - i - 1;
        const bool is_name = name_len > 0 && name_start(buf[i + 1]) &&
                             !(name_len == 1 && buf[i + 1] == '_');
        if (!is_name) {
            ++i;
            continue;
        }
        const std::string name = buf.substr(i + 1, name_len);
        bool blocked = false;
        for (const Expansion& e : active) blocked = blocked || same_name(e.name, name);
        std::optional<std::string> value;
        if (!blocked) value = lookup(name);
        if (!value) {
            i = n;
            continue;
        }
        const std::size_t replaced = n - i + (n < buf.size() && buf[n] == '.' ? 1 : 0);
        buf.replace(i, replaced, *value);
        // The enclosing insertions grow or shrink with this one; a name that
        // ran past the end of an enclosing insertion ends it with its own.
        for (Expansion& e : active)
            e.end = e.end >= i + replaced ? e.end - replaced + value->size() : i + value->size();
        active.push_back({name, i + value->size()});
    }
    return buf;
}

}  // namespace sped
