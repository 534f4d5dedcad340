#include "records/record.h"

#include <cstdint>
#include <cstring>

#include "common/failure.h"

namespace sped::records {

std::string_view separator(const Run& run) {
    if (!run.st.VBARRA) throw RuntimeFailure("Variable does not exist: VBARRA");
    return *run.st.VBARRA;
}

namespace {
// The record's length, so the pieces are copied into place without a check
// of room per piece.
std::size_t record_size(std::string_view sep, std::string_view id, std::initializer_list<std::string_view> fields) {
    std::size_t n = 2 + id.size() + fields.size() * sep.size();
    for (std::string_view f : fields) n += f.size();
    return n;
}

// Copies n bytes (sizeof(Word) <= n <= 2 * sizeof(Word)) from s to p as
// the first and the last word, which overlap in the middle.
template <class Word>
void copy_ends(char* p, const char* s, std::size_t n) {
    Word head, tail;
    std::memcpy(&head, s, sizeof(Word));
    std::memcpy(&tail, s + n - sizeof(Word), sizeof(Word));
    std::memcpy(p, &head, sizeof(Word));
    std::memcpy(p + n - sizeof(Word), &tail, sizeof(Word));
}

// Copies n bytes from s to p. Most pieces of a record are short: those of
// up to 16 bytes are copied as two words (or halves, or single bytes)
// without a call.
inline void copy_piece(char* p, const char* s, std::size_t n) {
    if (n > 16) {
        std::memcpy(p, s, n);
    } else if (n >= 8) {
        copy_ends<std::uint64_t>(p, s, n);
    } else if (n >= 4) {
        copy_ends<std::uint32_t>(p, s, n);
    } else if (n > 0) {
        p[0] = s[0];
        p[n / 2] = s[n / 2];
        p[n - 1] = s[n - 1];
    }
}

// Writes the record from p on; the end of what it wrote.
char* write_record(char* p, std::string_view sep, std::string_view id,
                   std::initializer_list<std::string_view> fields) {
    auto put = [&p](std::string_view piece) {
        copy_piece(p, piece.data(), piece.size());
        p += piece.size();
    };
    *p++ = '|';
    put(id);
    *p++ = '|';
    // The separator is one character in every run ("|"): then it is one store.
    if (sep.size() == 1) {
        const char c = sep.front();
        for (std::string_view f : fields) {
            put(f);
            *p++ = c;
        }
        return p;
    }
    for (std::string_view f : fields) {
        put(f);
        put(sep);
    }
    return p;
}

void build_text(std::string& out, std::string_view sep, std::string_view id,
                std::initializer_list<std::string_view> fields) {
    out.resize(record_size(sep, id, fields));
    write_record(out.data(), sep, id, fields);
}
}  // namespace

std::string_view RecordBuilder::build(std::string_view id,
                                      std::initializer_list<std::string_view> fields) {
    build_text(buf_, sep_, id, fields);
    return buf_;
}

void RecordBuilder::build_into(LineBlock& block, std::string_view id,
                               std::initializer_list<std::string_view> fields) const {
    char* const end = write_record(block.start_line(record_size(sep_, id, fields)), sep_, id, fields);
    // A record of a four-character id begins "|", id, "|": its id is known.
    if (id.size() == 4)
        block.end_line(end, id);
    else
        block.end_line(end);
}

std::string record_line(std::string_view separator, std::string_view id,
                        std::initializer_list<std::string_view> fields) {
    std::string out;
    build_text(out, separator, id, fields);
    return out;
}

}  // namespace sped::records
