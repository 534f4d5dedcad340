#include "run/cleanup.h"

#include <string>

#include "run/files.h"

namespace sped {

const std::array<std::string_view, 28> kWorkFiles = {
    "arq_000.dad",  "arq_001.dad",  "arq_001.dat", "bloco_a.dad", "bloco_b.dad",
    "bloco_c.dad",  "bloco_d.dad",  "bloco_e.dad", "bloco_f.dad", "bloco_g.dad",
    "bloco_g.dat",  "bloco_h.dad",  "bloco_i.dad", "bloco_pr.dad", "spedf.dad",
    "balan.dbf",    "baldia.dbf",   "dbj150.dbf",  "dbj150d.dbf", "bloco_e.dat",
    "bloco_f.dat",  "bloco_pr.dat", "contadia.ntx", "contare.ntx", "dbj150.ntx",
    "dbj150d.ntx",  "spi_200.dad",  "sped350.dad"};

void FECHAFINAL(Run& run) {
    SPED_PROC(run, "FECHAFINAL");
    // 1. Close every table; their files are deleted next, so nothing of
    //    them needs to be written.
    run.ws.discard_all();
    // 2. Delete the work files in the order of the list.
    for (std::string_view name : kWorkFiles) delete_file(std::string(name));
    run.lock.reset();
}

}  // namespace sped
