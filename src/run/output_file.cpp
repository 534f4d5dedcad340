#include "run/output_file.h"

#include "common/text.h"
#include "table/atomic_file.h"

namespace sped {

void write_output_file(Run& run) {
    SPED_PROC(run, "GRAVASPED");
    run.ws.select(35);
    table::Table& t = run.ws.current();
    t.go_top();
    // The rename of the whole file replaces an old one; deleting it first
    // would lose it when the new one cannot be written.
    table::AtomicFile file(run.st.substitute("&VARQ_E"), table::Durability::Durable);
    auto write = [&](std::string_view stored) {
        file.write(trim(stored));
        file.write("\r\n");
    };
    if (const LineBuffer* lines = run.line_buffers.of(35)) {
        lines->each(write);
    } else {
        std::string buf;
        for (; !t.eof(); t.skip()) write(t.joined_text(buf));
    }
    file.commit();
}

}  // namespace sped
