#include "app/program.h"

#include "common/date.h"
#include "run/command_line.h"
#include "app/error_handler.h"
#include "run/files.h"
#include "app/run_order.h"

#ifndef SPED_ACCESS_CODE
#error "SPED_ACCESS_CODE must be set by the build"
#endif

namespace sped {

namespace {

// MAIN after the access gate: the paths and flags, the deletion of an old
// run log and output file, the start value of the kind of file, then the
// main window Win_0, whose start-up handler performs the run.
[[noreturn]] void MAIN(Run& run, std::string_view argument) {
    SPED_PROC(run, "MAIN");
    // 4 to 7. Paths, flags and the run log's name.
    Paths paths = cut_argument(argument, run.st.code_page());
    run.st.VARQ_I = std::move(paths.VARQ_I);
    run.st.VARQ_E = std::move(paths.VARQ_E);
    run.st.VDESTINO = std::move(paths.VDESTINO);
    run.st.VARQ_ERRO = std::move(paths.VARQ_ERRO);

    // 8. No stale run log or output file beside the new one.
    const std::string run_log = run.st.substitute("&VARQ_ERRO");
    if (file_exists(run_log)) delete_file(run_log);
    const std::string output = run.st.substitute("&VARQ_E");
    if (file_exists(output)) delete_file(output);

    // 9.
    run.st.VTRATA = std::string(1, 'F');  // (a literal assignment trips a false -Wrestrict of g++ 12)

    // 10. Build, centre and activate the main window.
    ui::Window& w = run.win;
    w.show_main(w.oem_to_ansi("Sped Contabil/Fcont"), w.oem_to_ansi("Sped Contab\xA1l/Fcont"),
                w.oem_to_ansi("Atendente"));
    run.main_window_shown = true;
    FINICIA(run);
}

}  // namespace

std::string_view build_access_code() { return SPED_ACCESS_CODE; }

int run_program(ui::Window& window, const ProgramOptions& options) {
    // 1. Settings: the epoch of two-digit years and the code page.
    Settings settings;
    settings.epoch = (options.current_year ? options.current_year : today().year()) - 50;
    settings.code_page = &CodePage::for_language(options.language_tag);

    // 2, 3. The access gate: nothing is created, shown or deleted before it.
    if (!access_granted(options.argument, options.access_code)) return 0;

    Run run(window, settings);
    run.writers = options.writers;
    run.program_dir = options.program_dir;
    try {
        MAIN(run, options.argument);
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const std::exception& e) {
        handle_runtime_failure(run, e.what());
    } catch (...) {
        handle_runtime_failure(run, "Unknown failure");
    }
    return 0;
}

}  // namespace sped
