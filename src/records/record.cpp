#include "records/record.h"

#include "common/failure.h"

namespace sped::records {

std::string_view separator(const Run& run) {
    if (!run.st.VBARRA) throw RuntimeFailure("Variable does not exist: VBARRA");
    return *run.st.VBARRA;
}

namespace {
void build_into(std::string& out, std::string_view sep, std::string_view id,
                std::initializer_list<std::string_view> fields) {
    out.clear();
    out += '|';
    out += id;
    out += '|';
    for (std::string_view f : fields) {
        out += f;
        out += sep;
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
