#pragma once
// The reading of a text file as lines for the fixed-width import.
//
// A CR or an LF ends a line; CR LF and LF CR are one line end; two CRs (or
// two LFs) in a row are two, the second closing an empty line. The byte 0x1A
// is dropped wherever it stands. A last line with bytes but no line end is a
// line; after the last line end nothing more is.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

}  // namespace sped::table
