#pragma once
// The counts that close an output file: the block-end line of a block and
// the block-9 trailer, both over the lines stored in the line store SPEDF.
#include <span>
#include <string>
#include <string_view>

#include "run/run.h"

namespace sped {

// A count as written in a record: the decimal number without leading
// blanks or zeros. The width bounds the count in the layout; a count with
// more digits than its width is still written with all its digits, so a
// very large file never carries asterisks in place of a count.
std::string count_text(long count, int width);

// Appends "|L990|" + the number of stored lines whose record id begins with
// the letter, plus one, written in the width.
void block_end_line(Run& run, char letter, int width);

// Appends block 9 for the writer's record-id count list: 9001, one 9900
// per listed id with lines, the 9900 lines of 9900, 9990 and 9999, then
// 9990 and 9999. Returns the number of lines of the file (the 9999 count).
long block9_trailer(Run& run, std::span<const std::string_view> ids);

}  // namespace sped
