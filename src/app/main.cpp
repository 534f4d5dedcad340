// spedconv: the host starts it with one argument and learns the outcome
// from which files exist when it has ended; the exit code is always 0.
#include "app/platform.h"
#include "app/program.h"
#include "ui/window.h"

int main(int argc, char** argv) {
    sped::platform::tune_allocator();
    sped::ProgramOptions options;
    options.argument = sped::platform::first_argument(argc, argv);
    options.access_digest = std::string(sped::build_access_digest());
    options.program_dir = sped::platform::program_dir(argc > 0 ? argv[0] : "");
    options.language_tag = sped::platform::language_tag();
    options.end_process = true;
    auto window = sped::ui::make_platform_window();
    return sped::run_program(*window, options);
}
