#include "table/text_import.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "common/ordered_work.h"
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

namespace {
bool line_byte(char c) { return c == '\r' || c == '\n' || c == '\x1A'; }
bool line_end_byte(char c) { return c == '\r' || c == '\n'; }
}  // namespace

std::size_t piece_start(std::string_view bytes, std::size_t from, std::size_t limit) {
    // A CR or LF either ends a line or completes a pair, so after it no line
    // is open; the byte of a line after it then closes any pair (a 0x1A
    // would not).
    limit = std::min(limit, bytes.size());
    for (std::size_t b = std::max<std::size_t>(from, 1); b < limit; ++b)
        if (line_end_byte(bytes[b - 1]) && !line_byte(bytes[b])) return b;
    return std::string_view::npos;
}

void split_lines_ahead(std::string_view bytes, std::size_t max_bytes, unsigned threads, std::size_t piece_bytes,
                       const std::function<void(std::span<const LinePlace>, std::string_view)>& each_piece,
                       HelperCrew* crew, const ReadBytes& read) {
    piece_bytes = std::max<std::size_t>(piece_bytes, 1);
    const std::size_t search = std::max<std::size_t>(piece_bytes / 16, 64);
    // A piece's start is looked for in a copy of the stretch searched, from
    // the byte before it, when there is one.
    std::string window;
    auto start_from = [&](std::size_t from, std::size_t limit) {
        from = std::max<std::size_t>(from, 1);
        limit = std::min(limit, bytes.size());
        if (read && limit > from) {
            window.resize(limit - from + 1);
            if (read(from - 1, window.size(), window.data())) {
                const std::size_t s = piece_start(window, 1, window.size());
                return s == std::string_view::npos ? s : s + from - 1;
            }
        }
        return piece_start(bytes, from, limit);
    };
    std::vector<std::size_t> starts{0};
    for (std::size_t at = piece_bytes; at < bytes.size(); at += piece_bytes) {
        const std::size_t s = start_from(std::max(at, starts.back() + 1), at + search);
        if (s != std::string_view::npos) starts.push_back(s);
    }
    starts.push_back(bytes.size());

    // Each piece on cache lines of its own: a thread fills one while the
    // caller reads another. `gathered` holds the lines handed over as copies.
    struct alignas(64) Piece {
        std::vector<LinePlace> lines;
        std::string gathered;
        std::exception_ptr failure;
        char* copy = nullptr;  // with `read`: room for the piece's bytes, used again by each piece of the slot
    };
    // Two pieces a thread: one it splits while the caller reads another.
    // Their room is taken here, for lines of 32 bytes on average, so that it
    // comes from this thread's memory and goes back with the ring instead
    // of staying with the threads' own.
    std::vector<Piece> ring(2 * static_cast<std::size_t>(std::max(threads, 1u)) + 2);
    // The rooms for the pieces' bytes in one block, which the system gives
    // back whole when the split is done; each page of it is first written
    // by the thread that copies a piece there.
    const std::size_t room = piece_bytes + search;
    std::unique_ptr<char[]> rooms(read ? new char[ring.size() * room] : nullptr);
    for (std::size_t slot = 0; slot < ring.size(); ++slot) {
        ring[slot].lines.reserve(piece_bytes / 32 + 16);
        if (rooms) ring[slot].copy = rooms.get() + slot * room;
    }
    OrderedWork work(crew, starts.size() - 1, ring.size(), threads, [&](std::size_t i, std::size_t slot) {
        Piece& piece = ring[slot];
        piece.lines.clear();
        piece.gathered.clear();
        piece.failure = nullptr;
        const std::size_t size = starts[i + 1] - starts[i];
        // A piece longer than the room (one with no start near its end) is
        // searched in the bytes themselves.
        std::string_view part = bytes.substr(starts[i], size);
        try {
            if (piece.copy != nullptr && size <= room && read(starts[i], size, piece.copy))
                part = std::string_view(piece.copy, size);
            split_lines(part, max_bytes, [&](std::string_view line, bool in_bytes) {
                if (in_bytes) {
                    piece.lines.push_back({starts[i] + static_cast<std::size_t>(line.data() - part.data()),
                                           static_cast<std::uint32_t>(line.size()), true});
                } else {
                    piece.lines.push_back({piece.gathered.size(), static_cast<std::uint32_t>(line.size()), false});
                    piece.gathered.append(line);
                }
            });
        } catch (...) {
            piece.failure = std::current_exception();
        }
    });
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const Piece& piece = ring[work.take(i)];
        if (piece.failure) std::rethrow_exception(piece.failure);
        each_piece(piece.lines, piece.gathered);
    }
}

}  // namespace sped::table
