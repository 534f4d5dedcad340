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
    const table::Field c1 = t.field("campo1");
    const table::Field c2 = t.field("campo2");
    const table::Field c3 = t.field("campo3");
    std::string line;
    line.reserve(602);
    while (!t.eof()) {
        line.clear();
        t.append_padded(c1, line);
        t.append_padded(c2, line);
        line += t.text(c3);
        std::string_view built = trim(line);
        t.skip();
        file.write(built);
        file.write("\r\n");
    }
    file.commit();
}

}  // namespace sped
