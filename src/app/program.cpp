#include "app/program.h"

#include <cstdio>
#include <cstdlib>

#include "app/error_handler.h"
#include "app/run_order.h"
#include "common/date.h"
#include "run/command_line.h"
#include "run/files.h"
#include "table/text_import.h"

#ifndef SPED_ACCESS_DIGEST
#error "SPED_ACCESS_DIGEST must be set by the build"
#endif

namespace sped {

namespace {

// True when the path leads to the export, as named or as read: the run has
// yet to read it, so the deletions of the start pass over it.
bool names_the_export(const Run& run, const std::string& path) {
    return same_file(path, run.st.substitute("&VARQ_I")) ||
           same_file(path, table::import_file_name(run.st.VARQ_I));
}

// Deletes an old run log or output file, never the export. Its name is
// free at once; its bytes go while the run goes on.
void delete_old_file(Run& run, const std::string& path) {
    if (file_exists(path) && !names_the_export(run, path)) delete_file_behind(path, run.helpers);
}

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

    // No other run may use this working directory while this one works; a
    // second run must fail before it deletes anything of the first.
    run.lock.emplace();

    // 8. No stale run log or output file beside the new one.
    delete_old_file(run, run.st.substitute("&VARQ_ERRO"));
    delete_old_file(run, run.st.substitute("&VARQ_E"));

    // 9.
    run.st.VTRATA = std::string(1, 'F');  // (a literal assignment trips a false -Wrestrict of g++ 12)

    // 10. Build, centre and activate the main window.
    ui::Window& w = run.win;
    w.show_main(w.oem_to_ansi("Sped Contabil/Fcont"), w.oem_to_ansi("Sped Contab\xA1l/Fcont"),
                w.oem_to_ansi("Atendente"));
    run.main_window_shown = true;
    FINICIA(run);
}

// A run that ended in order has written and closed its files, deleted its
// work files and let its lock go: when the program top asks, the process
// ends then, once the helpers' jobs are done, instead of giving back every
// table's memory first, which the system takes back at once anyway.
void end_process_if_asked(Run& run, const ProgramOptions& options) {
    if (!options.end_process || run.lock) return;
    run.helpers.finish();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

std::string_view build_access_digest() { return SPED_ACCESS_DIGEST; }

int run_program(ui::Window& window, const ProgramOptions& options) {
    // 1. Settings: the epoch of two-digit years and the code page.
    Settings settings;
    settings.epoch = (options.current_year ? options.current_year : today().year()) - 50;
    settings.code_page = &CodePage::for_language(options.language_tag);

    // 2, 3. The access gate: nothing is created, shown or deleted before it.
    if (!access_granted(options.argument, options.access_digest)) return 0;

    Run run(window, settings);
    run.writers = options.writers;
    run.program_dir = options.program_dir;
    try {
        MAIN(run, options.argument);
    } catch (const ProgramEnd&) {
        end_process_if_asked(run, options);
        return 0;
    } catch (const std::exception& e) {
        handle_runtime_failure(run, e.what());
    } catch (...) {
        handle_runtime_failure(run, "Unknown failure");
    }
    return 0;
}

}  // namespace sped
