#include "table/text_import.h"

#include <algorithm>
#include <cstring>

#include "table/file_name.h"

namespace sped::table {

std::string import_file_name(std::string_view name) { return with_default_extension(name, ".txt"); }

namespace {

// The next byte of interest (CR, LF or 0x1A) at or after p, else end. The
// last place found for each byte is kept, so a file that uses only one of
// them is not searched again for the others on every line.
class LineEndFinder {
public:
    void reset() { cr_ = lf_ = sub_ = nullptr; }
    const char* next(const char* p, const char* end) {
        return std::min({find(cr_, '\r', p, end), find(lf_, '\n', p, end),
                         find(sub_, '\x1A', p, end)});
    }

private:
    static const char* find(const char*& cached, char c, const char* p, const char* end) {
        if (cached == nullptr || cached < p) {
            const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
            cached = hit ? static_cast<const char*>(hit) : end;
        }
        return cached;
    }
    const char* cr_ = nullptr;
    const char* lf_ = nullptr;
    const char* sub_ = nullptr;
};

}  // namespace

void split_lines(std::string_view bytes, std::size_t max_bytes,
                 const std::function<void(std::string_view, bool)>& each_line) {
    // A line is handed over as a view into the bytes; one that holds a 0x1A
    // is gathered here without it.
    std::string pending;
    bool gathering = false;      // the current line has bytes in `pending` (or dropped)
    char pair_end = 0;           // the line end that a following LF / CR would complete
    LineEndFinder finder;
    auto gather = [&](const char* from, const char* to) {
        if (pending.capacity() < max_bytes) pending.reserve(max_bytes);
        const std::size_t room = max_bytes - std::min(max_bytes, pending.size());
        pending.append(from, std::min(room, static_cast<std::size_t>(to - from)));
        gathering = true;
    };
    auto cut = [&](const char* from, const char* to) {
        return std::string_view(from, std::min(max_bytes, static_cast<std::size_t>(to - from)));
    };
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* q = finder.next(p, end);
        if (q > p) pair_end = 0;  // bytes of a line (0x1A leaves a pair open)
        if (q == end) {
            // A last line without a line end.
            if (gathering) {
                gather(p, end);
            } else {
                each_line(cut(p, end), true);
            }
            break;
        }
        const char c = *q;
        if (c == '\x1A') {
            if (q > p) gather(p, q);
        } else if (q == p && pair_end == c) {
            pair_end = 0;  // CR LF or LF CR: the second half of one line end
        } else {
            if (gathering) {
                gather(p, q);
                each_line(pending, false);
                pending.clear();
                gathering = false;
            } else {
                each_line(cut(p, q), true);
            }
            pair_end = c == '\r' ? '\n' : '\r';
        }
        p = q + 1;
    }
    if (gathering) each_line(pending, false);
}

}  // namespace sped::table
