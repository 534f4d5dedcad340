#pragma once
// The declaration of a work table: its file, area, fields, index file and
// key. Every table of the system is declared once, in tables.h.
#include <string_view>
#include <vector>

namespace sped {

enum class FieldType : char { Text = 'C', Number = 'N', Date = 'D' };

struct FieldDef {
    std::string_view name;  // at most 10 characters, compared without case
    FieldType type;
    int width;              // dates: 8
    int decimals = 0;
};

struct TableDef {
    std::string_view file;        // "bloco_g.dad"
    int area;                     // 1 to 98
    std::vector<FieldDef> fields;
    std::string_view index_file;  // "bloco_g.dat"; empty when the table has no index
    std::string_view index_key;   // the key field of the index
};

}  // namespace sped
