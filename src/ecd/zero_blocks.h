#pragma once
// The zero-account pruning of a trial balance, apart from where its rows
// are kept: the table itself (ACERTAZERO) or rows worked out in memory
// (month_balance.cpp), so both drop the same rows.
#include <span>
#include <string_view>
#include <vector>

namespace sped {

// By place in code order, the rows to mark for deletion: each row with zero
// amounts (zero[i]) that, with every row after it whose code (codes[i], as
// stored) begins with its trimmed code, has zero amounts. An empty code, or
// one that begins with a blank, tab, CR or LF, is not below itself by that
// test: it is a block of its own.
std::vector<char> zero_block_marks(std::span<const std::string_view> codes, std::span<const char> zero);

}  // namespace sped
