#pragma once
// The output record: "|", the four-character record id, "|", then every
// field followed by the separator. Each record type lists its fields once,
// in the order of the public layout, in one call of build.
#include <initializer_list>
#include <string>
#include <string_view>

#include "run/line_buffer.h"
#include "run/run.h"

namespace sped::records {

// The separator the writers put behind every field: VBARRA, which run
// control sets just before it calls a writer (RuntimeFailure when unset).
std::string_view separator(const Run& run);

class RecordBuilder {
public:
    explicit RecordBuilder(std::string_view separator) : sep_(separator) {}
    explicit RecordBuilder(const Run& run) : sep_(separator(run)) {}

    // The record's text; valid until the next build. The buffer is reused,
    // so a writer that builds a line per journal row allocates nothing.
    std::string_view build(std::string_view id, std::initializer_list<std::string_view> fields);
    // The record appended to the block, as build gives it, written there at once.
    void build_into(LineBlock& block, std::string_view id, std::initializer_list<std::string_view> fields) const;

private:
    std::string sep_;
    std::string buf_;
};

// The record as a text of its own.
std::string record_line(std::string_view separator, std::string_view id,
                        std::initializer_list<std::string_view> fields);

}  // namespace sped::records
