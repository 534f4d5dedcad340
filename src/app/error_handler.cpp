#include "app/error_handler.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "common/date.h"
#include "common/number.h"
#include "common/text.h"
#include "run/files.h"

#ifdef _WIN32
#include <io.h>
#else
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace sped {

namespace {

constexpr const char* kErrorLog = "ErrorLog.htm";
constexpr const char* kHeading =
    "<html>\n<head><meta charset=\"windows-1252\"><title>spedconv: runtime failures</title></head>\n"
    "<body>\n<h1>spedconv: runtime failures</h1>\n";

std::string machine() {
#ifdef _WIN32
    const char* host = std::getenv("COMPUTERNAME");
    return std::string(host ? host : "?") + ", Windows";
#else
    std::string out;
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) out = host;
    utsname u{};
    if (uname(&u) == 0) out += std::string(", ") + u.sysname + " " + u.release + " " + u.machine;
    return out;
#endif
}

// Cuts an open file back to size bytes.
void cut_to(std::FILE* f, long size) {
#ifdef _WIN32
    _chsize_s(_fileno(f), size);
#else
    if (::ftruncate(fileno(f), size) != 0) {
        // Nothing more can be done; the message says the report failed.
    }
#endif
}

std::string now_text() {
    std::time_t t = std::time(nullptr);
    char buf[32] = {};
    if (const std::tm* tm = std::localtime(&t))
        std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", tm);
    return buf;
}

// The chain of active procedures, innermost first.
std::string chain_text(const Run& run, std::string_view separator) {
    std::string out;
    const auto& names = run.st.chain.names();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += separator;
        out += "Called from ";
        out += *it;
    }
    return out;
}

template <class T>
std::string whole_run_text(const WholeRun<T>& v, std::string (*show)(const T&)) {
    if (!v.declared()) return "(not declared)";
    if (!v.is_set()) return "(not set)";
    return show(v.get(""));
}

std::string show_date(const Date& d) { return date_text(d); }
std::string show_number(const double& x) { return std::string(trim(num_text(x, 20, 0))); }

// What the report and the message box say of the work files.
std::string unwritten_text(const std::vector<std::string>& unwritten) {
    if (unwritten.empty()) return "Every open table was written to its file.";
    std::string out =
        "The work files could not be written whole; each of these keeps its last whole version:";
    for (const std::string& failure : unwritten) out += "\n" + failure;
    return out;
}

std::string error_log_path(const std::string& folder) {
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    if (folder.empty()) return kErrorLog;
    const char last = folder.back();
    if (last == '/' || last == separator) return folder + kErrorLog;
    return folder + separator + kErrorLog;
}

// Appends the report to the file, with the heading first when the file is
// new or empty, every write checked. When a write fails the file is cut back
// to its old length (removed when this call created it), so it never holds
// half a report. Returns the failure's description, or "" when all stands.
std::string append_whole(const std::string& path, std::string_view heading, std::string_view report) {
    const bool existed = file_exists(path);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    int err = errno;
    long old_size = -1;
    bool ok = false;
    if (f) {
        std::setvbuf(f, nullptr, _IONBF, 0);  // no byte is left in a buffer for later
        if (std::fseek(f, 0, SEEK_END) == 0) old_size = std::ftell(f);
        err = errno;
        if (old_size >= 0) {
            std::string text = old_size == 0 ? std::string(heading) : std::string();
            text += report;
            errno = 0;
            ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
            err = errno;
            if (!ok) cut_to(f, old_size);
        }
        if (std::fclose(f) != 0 && ok) {
            ok = false;
            err = errno;
            if (std::FILE* again = std::fopen(path.c_str(), "r+b")) {
                cut_to(again, old_size);
                std::fclose(again);
            }
        }
    }
    if (ok) return {};
    if (f && !existed) std::remove(path.c_str());
    return "The report could not be appended to \"" + path + "\": " + std::strerror(err ? err : EIO);
}

void row(std::string& out, std::string_view name, std::string_view value) {
    out += "<tr><th align=\"left\">";
    out += html_escape(name);
    out += "</th><td><pre>";
    out += html_escape(value);
    out += "</pre></td></tr>\n";
}

}  // namespace

std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string failure_report(const Run& run, std::string_view description, std::string_view when,
                           const std::vector<std::string>& unwritten) {
    const RunState& st = run.st;
    std::string areas;
    for (const auto& [area, alias] : run.ws.open_areas()) {
        areas += std::to_string(area) + " " + alias;
        if (area == run.ws.current_area()) areas += " (current)";
        areas += "\n";
    }
    if (areas.empty()) areas = "(none)";

    std::string out = "<hr>\n<h2>Runtime failure</h2>\n<table border=\"1\" cellpadding=\"3\">\n";
    row(out, "Program", "spedconv");
    row(out, "Date and time", when);
    row(out, "Description", description);
    row(out, "Procedures", chain_text(run, "\n"));
    row(out, "Machine", machine());
    row(out, "Settings", "code page " + std::string(st.code_page().name()) + ", epoch " +
                             std::to_string(st.settings.epoch) + ", date dd/mm/yyyy");
    row(out, "Work areas", areas);
    row(out, "Work files", unwritten_text(unwritten));
    const std::vector<std::pair<const char*, std::string>> values = {
        {"VARQ_I", st.VARQ_I},
        {"VARQ_E", st.VARQ_E},
        {"VARQ_ERRO", st.VARQ_ERRO},
        {"VDESTINO", st.VDESTINO},
        {"VTRATA", st.VTRATA},
        {"VTEMERRO", st.VTEMERRO ? "true" : "false"},
        {"VBARRA", st.VBARRA ? *st.VBARRA : "(not set)"},
        {"DAP1", whole_run_text(st.DAP1, show_date)},
        {"DAP2", whole_run_text(st.DAP2, show_date)},
        {"MAXREG_G", whole_run_text(st.MAXREG_G, show_number)},
        {"HPIMPLANTA", whole_run_text(st.HPIMPLANTA, +[](const std::string& s) { return s; })},
        {"HPENCERRA", whole_run_text(st.HPENCERRA, +[](const std::string& s) { return s; })},
    };
    for (const auto& [name, value] : values) row(out, name, value);
    out += "</table>\n";
    return out;
}

void handle_runtime_failure(Run& run, std::string_view description) {
    // The files of the run hold what the tables held at the failure; each
    // table is written once, here, and not again when it is closed. Lines
    // that a writer held as bytes go into their tables first.
    try {
        run.line_buffers.into_tables(run.ws);
    } catch (...) {
    }
    const std::vector<std::string> unwritten = run.ws.flush_all();

    std::string log_problem;
    try {
        const std::string path = error_log_path(run.program_dir);
        const std::string report = failure_report(run, description, now_text(), unwritten);
        log_problem = append_whole(path, kHeading, report);
    } catch (const std::exception& e) {
        log_problem = std::string("The report could not be built: ") + e.what();
    } catch (...) {
        log_problem = "The report could not be built";
    }

    try {
        std::string text = std::string(description) + "\n\n" + chain_text(run, "\n");
        if (!unwritten.empty()) text += "\n\n" + unwritten_text(unwritten);
        if (!log_problem.empty()) text += "\n\n" + log_problem;
        run.win.message_box(ui::MessageKind::ProgramError, "Program Error", text);
    } catch (...) {
    }

    // Every table is closed; their files were written above.
    run.ws.discard_all();
}

}  // namespace sped
