#include "records/record.h"

#include <cstring>

#include "common/failure.h"

namespace sped::records {

std::string_view separator(const Run& run) {
    if (!run.st.VBARRA) throw RuntimeFailure("Variable does not exist: VBARRA");
    return *run.st.VBARRA;
}

namespace {
void build_into(std::string& out, std::string_view sep, std::string_view id,
                std::initializer_list<std::string_view> fields) {
    // The length first, so the pieces are copied into place without a
    // check of room per piece.
    std::size_t n = 2 + id.size() + fields.size() * sep.size();
    for (std::string_view f : fields) n += f.size();
    out.resize(n);
    char* p = out.data();
    auto put = [&p](std::string_view piece) {
        if (!piece.empty()) std::memcpy(p, piece.data(), piece.size());
        p += piece.size();
    };
    *p++ = '|';
    put(id);
    *p++ = '|';
    for (std::string_view f : fields) {
        put(f);
        put(sep);
    }
}
}  // namespace

std::string_view RecordBuilder::build(std::string_view id,
                                      std::initializer_list<std::string_view> fields) {
    build_into(buf_, sep_, id, fields);
    return buf_;
}

std::string record_line(std::string_view separator, std::string_view id,
                        std::initializer_list<std::string_view> fields) {
    std::string out;
    build_into(out, separator, id, fields);
    return out;
}

}  // namespace sped::records
