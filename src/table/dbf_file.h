#pragma once
// The work files of a table: a dBASE III table file and our index file.
//
// Table file: a 32-byte header (version 3, date of the last update, record
// count, header size, record size), one 32-byte descriptor per field (name,
// type letter, width, decimals), 0x0D, the records (a delete flag, "*" or
// blank, then every field at its full width: texts padded, numbers as their
// number text, dates as yyyymmdd) and 0x1A.
//
// Index file: the lines "SPEDCONV INDEX 1", "TABLE <file>", "KEY <field>",
// "RECORDS <n>", each ended by CR LF, a 0x1A, then the n record numbers in
// index order, 4 bytes each, least significant byte first.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/table_def.h"
#include "table/row_store.h"

namespace sped::table {

// Writes the table file, replacing any file of that name once the new one
// is whole; RuntimeFailure (naming the file and the system's reason) when it
// cannot be written, and the file of that name then stays as it was.
// `deleted` holds the deletion marks by record as far as the last marked
// one; the records after it are not deleted.
void write_table_file(const std::string& path, const std::vector<FieldDef>& fields,
                      const RowStore& rows, const std::vector<std::uint8_t>& deleted);

// The same for the index file.
void write_index_file(const std::string& path, std::string_view table_file,
                      std::string_view key, const std::vector<std::uint32_t>& order);

// A table file read back: its fields and, for every record in record order,
// the bytes of its fields one after the other (the delete flag left out).
struct TableFile {
    std::vector<std::string> names;
    std::vector<FieldDef> fields;  // names view into `names`
    std::string bytes;             // the whole file
    std::size_t first_record = 0;
    std::size_t record_size = 0;   // delete flag included
    std::size_t count = 0;
    std::string_view record(std::size_t r) const {
        return std::string_view(bytes).substr(first_record + r * record_size + 1, record_size - 1);
    }
};

// RuntimeFailure when the file cannot be read or is not a table file.
TableFile read_table_file(const std::string& path);

}  // namespace sped::table
