// A whole run in this process on a fuzzed export, with or without a fuzzed
// referential chart: the input up to the separator "\n##REF##\n" is the
// export, what follows it (when it is there) is "pr_sped.ref". Each input
// runs in the same working folder, emptied first.
//
// A run may end in three ways, and exactly one of its files must be left:
// the run log (the export breaks a rule), the output file (it breaks none)
// or ErrorLog.htm (a runtime failure). A runtime failure is a finding unless
// its text is one of the expected ones below.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/program.h"
#include "common/tables.h"
#include "common/text.h"
#include "input/block_fields.h"
#include "input/loading.h"
#include "run/run.h"
#include "table/text_import.h"
#include "fuzz_support.h"
#include "fuzz_window.h"

namespace {

using namespace sped;

constexpr std::string_view kSeparator = "\n##REF##\n";

// Runtime failures that are the program's defined answer to an input, not a fault.
constexpr std::string_view kExpectedFailures[] = {
    // A sum of the writers that does not fit its amount field ends the run
    // through the runtime-error handler, as it must.
    "Number too wide for field",
};

bool expected_failure(std::string_view text) {
    for (std::string_view e : kExpectedFailures)
        if (text.find(e) != std::string_view::npos) return true;
    return false;
}

bool present(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

// What every input shares: the folder, the names of its files and the
// program's options, made once.
struct Setup {
    std::string error_log = (fuzz::process_folder() / "bin" / "ErrorLog.htm").string();
    ProgramOptions options;
    fuzz::FuzzWindow no_window;
    Run dates{no_window, Settings{2024 - 50}};  // the epoch of options.current_year
    Setup() {
        // "T": the error report on a failed run, the summary on a successful
        // one. The output goes under a name with a backslash, so the run log
        // has a name of its own ("out\kalpo.log", one file name on this system).
        options.access_digest = std::string(build_access_digest());
        options.argument = std::string(SPED_FUZZ_ACCESS_CODE) + ";export.txt,out\\sped.txt,T";
        options.program_dir = (fuzz::process_folder() / "bin").string();
        options.current_year = 2024;
        options.writers = default_writers();
    }
};

// The writers make a trial balance for every month of the book period and
// book B one for every day, so a run costs time in proportion to the period:
// a period of centuries (a start year read as 201, say) is a valid export
// that takes seconds, not a hang. Inputs whose book records span more than
// this are left out, the period read as the loader reads it: the lines as
// the raw import splits them (a 0x1A dropped, cut to the raw row's width),
// trimmed, the letter in column 2 and the fields as the parser splits them.
constexpr long kLongestPeriodDays = 3 * 366;

bool period_too_long(std::string_view exported, const Run& dates) {
    std::size_t raw_width = 0;
    for (const FieldDef& f : tables::ARQ_000.fields) raw_width += static_cast<std::size_t>(f.width);
    bool too_long = false;
    input::LineFields fields;
    table::split_lines(exported, raw_width, [&](std::string_view raw, bool) {
        const std::string_view line = trim(raw);
        if (too_long || line.size() < 2 || line[1] != 'D') return;
        input::split_fields(line, fields);
        const Date start = TC_D(dates, fields[2]), stop = TC_D(dates, fields[3]);
        if (!start.empty() && !stop.empty() && stop.serial() - start.serial() > kLongestPeriodDays) too_long = true;
    });
    return too_long;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Setup setup;
    const fuzz::InWorkingFolder in_work;
    ::unlink(setup.error_log.c_str());

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find(kSeparator);
    if (period_too_long(input.substr(0, cut), setup.dates)) return -1;  // not kept in the corpus
    fuzz::write_file("export.txt", input.substr(0, cut));
    if (cut != std::string_view::npos) fuzz::write_file("pr_sped.ref", input.substr(cut + kSeparator.size()));

    fuzz::FuzzWindow window;
    if (run_program(window, setup.options) != 0) fuzz::broken("a run did not end with exit code 0");

    const std::string& failure = window.failure;
    const bool log = present("out\\kalpo.log");
    const bool output = present("out\\sped.txt");
    const bool crashed = present(setup.error_log.c_str());
    if (int(log) + int(output) + int(crashed) != 1)
        fuzz::broken("a run left " + std::string(log ? "the run log " : "") +
                     (output ? "the output file " : "") + (crashed ? "ErrorLog.htm " : "") +
                     "(exactly one expected); failure: " + failure);
    if (crashed && !expected_failure(failure)) fuzz::broken("runtime failure: " + failure);
    if (!crashed && window.program_errors != 0) fuzz::broken("a Program Error box without ErrorLog.htm");
    if (window.program_errors > 1) fuzz::broken("more than one Program Error box");
    // Every end but a runtime failure goes through the release of all windows, once.
    if (!crashed && window.releases != 1)
        fuzz::broken("a run ended with " + std::to_string(window.releases) + " releases of all windows");
    return 0;
}
