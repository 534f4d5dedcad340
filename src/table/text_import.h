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

// Calls each_line with every line of the file, cut to its first max_bytes
// bytes. Returns false, reading nothing, when another program holds the file
// without sharing it; RuntimeFailure when it does not exist or cannot be read.
bool read_lines(const std::string& path, std::size_t max_bytes,
                const std::function<void(std::string_view)>& each_line);

}  // namespace sped::table
