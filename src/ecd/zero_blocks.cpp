/*
 * Decides which rows of a code-ordered trial balance the zero-account pruning drops, from codes
 * and zero flags alone: a zero row goes with the block of rows that begin with its trimmed code,
 * unless that block holds amounts.
 */
#include "ecd/zero_blocks.h"

#include "common/text.h"

namespace sped {

namespace {
bool begins_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}
}  // namespace

std::vector<char> zero_block_marks(std::span<const std::string_view> codes, std::span<const char> zero) {
    const std::size_t n = codes.size();
    std::vector<char> marked(n, 0);
    std::string_view prefix;
    auto in_block = [&](std::size_t i) { return i < n && begins_with(codes[i], prefix); };

    std::size_t i = 0;
    while (i < n) {
        if (!zero[i]) {
            ++i;
            continue;
        }
        const std::size_t kept = i;
        prefix = trim(codes[i]);
        // A code with leading blanks fails its own prefix test, so it is marked as a block of one.
        if (prefix.empty() || !in_block(i)) {
            marked[i++] = 1;
            continue;
        }
        bool with_amounts = false;
        for (; in_block(i); ++i) {
            if (!zero[i]) {
                with_amounts = true;
                break;
            }
        }
        // Back to the block's first row: when the block holds amounts, only that row is kept and
        // the rows below are judged one by one. For codes 1, 1.1, 1.2 with only 1.2 moved, 1 is
        // kept and 1.1 is marked.
        i = kept;
        if (with_amounts) {
            ++i;
            continue;
        }
        while (in_block(i) && zero[i]) marked[i++] = 1;
    }
    return marked;
}

}  // namespace sped
