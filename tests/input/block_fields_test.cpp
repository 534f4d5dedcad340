// The split of a record line into its fields.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/block_fields.h"

namespace sped::input {
namespace {

// The split a field at a time: the reference the whole split must match.
int split_by_field(std::string_view line, LineFields& fields) {
    std::size_t start = start_split(line, fields);
    int count = 1;
    std::string_view field;
    while (next_field(line, start, field)) {
        if (count < kMaxFields) fields[count + 1] = field;
        ++count;
    }
    return count;
}

void expect_same_split(const std::string& line) {
    LineFields whole, by_field;
    // Stale views from an earlier line must not survive either split.
    whole.fill("stale");
    const int count = split_fields(line, whole);
    EXPECT_EQ(count, split_by_field(line, by_field)) << line;
    for (int f = 0; f <= kMaxFields; ++f) {
        EXPECT_EQ(whole[f], by_field[f]) << line << " field " << f;
        // One field found alone is the same view.
        if (f >= 1) {
            EXPECT_EQ(field_of(line, f), by_field[f]) << line << " field " << f << " alone";
            EXPECT_EQ(field_of(line, f).data(), by_field[f].data()) << line << " field " << f << " alone";
        }
        // A field is a view into the line itself, or empty.
        if (!whole[f].empty()) {
            EXPECT_GE(whole[f].data(), line.data());
            EXPECT_LE(whole[f].data() + whole[f].size(), line.data() + line.size());
        }
    }
}

TEST(SplitFields, WholeAndFieldAloneMatchTheSplitFieldByField) {
    const std::vector<std::string> lines = {
        "|G|1|01012019|1.1|2.2|H1|100,00|",
        "|G|",
        "|G",
        "|",
        "x",
        "|E|1|ATIVO|S||1||01|01012019|",
        "|G|a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|",  // more fields than are kept
        "|G|no closing bar",
        "||||||||||||||||||||||||||||||||",
        "|G|12345678|12345678|1234567|123456789|",  // bars on and beside word edges
        "   |G|1|",
    };
    for (const std::string& line : lines) expect_same_split(line);

    // Lines of every length up to a few words, bars anywhere.
    std::mt19937 gen(7);
    const std::string alphabet = "||||ab9 ,.\x7C\xFC\x7D\x7B";
    for (int i = 0; i < 3000; ++i) {
        std::string line(static_cast<std::size_t>(gen() % 70), ' ');
        for (char& c : line) c = alphabet[gen() % alphabet.size()];
        if (line.empty()) line = "|";
        expect_same_split(line);
    }
}

}  // namespace
}  // namespace sped::input
