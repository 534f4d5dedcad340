#pragma once
// The whole program: MAIN with its access gate and command line, the main
// window, the run order and the runtime-error handler.
#include <string>
#include <string_view>
#include <vector>

#include "app/writers.h"
#include "run/run.h"
#include "ui/window.h"

namespace sped {

struct ProgramOptions {
    std::string argument;         // the first command-line argument ("" without one)
    std::string access_digest;    // SHA-256 of the code agreed with the host, in hex
    std::string program_dir;      // where ErrorLog.htm goes
    int current_year = 0;         // 0: the machine's date
    std::string language_tag;     // chooses the code page
    Writers writers = default_writers();  // the writers the run order calls
    // The process ends as soon as a run has ended in order, without the
    // run being taken apart (the program top's choice; tests keep it false).
    bool end_process = false;
};

// Runs the program and returns its exit code (always 0).
int run_program(ui::Window& window, const ProgramOptions& options);

// The digest of the access code this program was built with (of the build
// setting SPED_ACCESS_CODE, computed when the build is configured).
std::string_view build_access_digest();

}  // namespace sped
