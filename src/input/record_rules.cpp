#include "input/record_rules.h"

#include <climits>

namespace sped::input {

namespace {

// Field counts by letter. Block A takes any count; block D takes 10 or more
// (field 11, the close date, may be left out) while its "002" text names 11.
constexpr RecordRule kRules[] = {
    {'A', 0, INT_MAX, 0},  {'B', 4, 4, 4},   {'C', 10, 10, 10},
    {'D', 10, INT_MAX, 11}, {'E', 9, 9, 9},  {'F', 3, 3, 3},
    {'G', 8, 8, 8},         {'H', 2, 2, 2},  {'I', 2, 2, 2},
};

struct FieldConversion {
    char letter;
    int field;
    Conversion conversion;
};

// Every field not listed here is stored as text.
constexpr FieldConversion kConversions[] = {
    {'A', 11, Conversion::Date},        {'A', 12, Conversion::Date},
    {'D', 2, Conversion::Date},         {'D', 3, Conversion::Date},
    {'D', 11, Conversion::CloseDate},   {'E', 9, Conversion::Date},
    {'G', 2, Conversion::EntryNumber},  {'G', 3, Conversion::Date},
    {'G', 7, Conversion::Amount},
};

}  // namespace

const RecordRule* record_rule(char letter) {
    if (letter < 'A' || letter > 'I') return nullptr;
    return &kRules[letter - 'A'];
}

Conversion conversion(char letter, int field) {
    for (const FieldConversion& c : kConversions)
        if (c.letter == letter && c.field == field) return c.conversion;
    return Conversion::Text;
}

}  // namespace sped::input
