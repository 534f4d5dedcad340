#pragma once
// The record rules of the export, as data: the field counts each block
// letter accepts and how each export field becomes the value of its block
// table field.
#include <string_view>

namespace sped::input {

// How an export field turns into the value of its block table field.
enum class Conversion : unsigned char {
    Text,         // the field unchanged, cut or padded to the width
    Date,         // TC_D of the field
    CloseDate,    // D field 11: TC_D of it, or the period end plus 20 days when it is blank
    EntryNumber,  // read as a number, no comma replacement, stored whole
    Amount,       // TC_V of the field, stored with two decimals
    LineNumber,   // not an export field: the record's line number (`linha`)
};

struct RecordRule {
    char letter;
    int min_fields;  // accepted field counts, the block letter counting as field 1
    int max_fields;
    int expected;    // the count named in the "002" text
};

// At most this many fields are taken from a record (the letter included).
inline constexpr int kMaxFields = 13;

// The rule of a block letter "A" to "I"; nullptr for any other byte.
const RecordRule* record_rule(char letter);

// The conversion of export field `field` (2 to 13) of a record of that letter.
Conversion conversion(char letter, int field);

// The block letters in the order their missing blocks are reported.
inline constexpr std::string_view kBlockLetters = "ABCDEFGHI";

}  // namespace sped::input
