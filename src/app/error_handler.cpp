#include "app/error_handler.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/date.h"
#include "common/number.h"
#include "common/text.h"
#include "run/files.h"

#ifndef _WIN32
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

std::string failure_report(const Run& run, std::string_view description, std::string_view when) {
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
    // The files of the run hold what the tables held at the failure.
    try {
        run.ws.flush_all();
    } catch (...) {
    }
    try {
        std::string path = (std::filesystem::path(run.program_dir) / kErrorLog).string();
        const bool fresh = !file_exists(path);
        if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
            std::string text = fresh ? kHeading : "";
            text += failure_report(run, description, now_text());
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    } catch (...) {
    }
    try {
        run.win.message_box(ui::MessageKind::ProgramError, "Program Error",
                            std::string(description) + "\n\n" + chain_text(run, "\n"));
    } catch (...) {
    }
    try {
        run.ws.close_all();
    } catch (...) {
    }
}

}  // namespace sped
