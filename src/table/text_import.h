#pragma once
// The reading of a text file as lines for the fixed-width import.
//
// A CR or an LF ends a line; CR LF and LF CR are one line end; two CRs (or
// two LFs) in a row are two, the second closing an empty line. The byte 0x1A
// is dropped wherever it stands. A last line with bytes but no line end is a
// line; after the last line end nothing more is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace sped {
class HelperCrew;
}

namespace sped::table {

// The file name with ".txt" added when it has no extension (by the rule of
// file_name.h: the last path component holds no ".").
std::string import_file_name(std::string_view name);

// Calls each_line with every line of the bytes, cut to its first max_bytes
// bytes. in_bytes tells whether the line is a view into `bytes` (it then
// stays valid as long as they do); a line that holds a 0x1A is handed over
// as a copy without it, valid only during the call.
void split_lines(std::string_view bytes, std::size_t max_bytes,
                 const std::function<void(std::string_view line, bool in_bytes)>& each_line);

// Where a piece of the bytes may start, searched from `from` up to `limit`
// (npos: nowhere): just after a CR or an LF, at a byte of a line that is no
// 0x1A. A split begun there meets the lines that a split of the whole meets
// from there on.
std::size_t piece_start(std::string_view bytes, std::size_t from, std::size_t limit);

// Where a line of a split piece is: in the bytes split (in_bytes), else in
// the piece's copies of the lines that are not.
struct LinePlace {
    std::size_t at;
    std::uint32_t size;  // lines are cut to max_bytes, far below 4 GiB
    bool in_bytes;
};

// Copies n bytes from `offset` of the bytes split into `out`; false when
// it cannot.
using ReadBytes = std::function<bool(std::size_t offset, std::size_t n, char* out)>;

// split_lines over bytes cut into pieces of about `piece` bytes at such
// starts (each looked for in the sixteenth of a piece after its nominal
// place; a piece without one runs on), the pieces split by `threads`
// threads ahead of the caller (threads of `crew` when one is given, else
// threads of their own): each_piece is called on the calling thread with
// each piece's lines in order, so the same lines come in the same order.
// With `read`, the starts and the pieces are searched in copies that it
// makes, not in `bytes` (a piece it cannot copy is searched in `bytes`);
// a line's place is in `bytes` all the same. max_bytes must be below 4 GiB.
void split_lines_ahead(std::string_view bytes, std::size_t max_bytes, unsigned threads, std::size_t piece,
                       const std::function<void(std::span<const LinePlace> lines, std::string_view copies)>& each_piece,
                       HelperCrew* crew = nullptr, const ReadBytes& read = {});

}  // namespace sped::table
