#pragma once
// Records a table does not hold but makes on demand from what they were
// made from (the text line a record was parsed from): each is known to the
// table by a key of the deriver's own, and a read of one of its fields asks
// the deriver. What a read gives must be what the field rules would have
// stored had the record been written, so that no reader can tell.
#include <cstdint>
#include <string_view>

namespace sped::table {

class RowDeriver {
public:
    virtual ~RowDeriver() = default;
    // Field i (its position in the table's layout) of the record `key`. A
    // text is cut to its width without trailing blanks and stays valid as
    // long as the deriver lives; an empty text still points somewhere.
    virtual std::string_view text(std::uint64_t key, int i) const = 0;
    // The same text, read without changing any state of the deriver, so
    // that threads may read at once while no one changes it.
    virtual std::string_view text_apart(std::uint64_t key, int i) const = 0;
    virtual double number(std::uint64_t key, int i) const = 0;
    virtual std::int32_t date(std::uint64_t key, int i) const = 0;  // a day serial
};

}  // namespace sped::table
