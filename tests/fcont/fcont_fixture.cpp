/*
 * Builds FCONT export text from record lists and converts it in one of two ways: by launching a
 * copy of the built program, or by calling the run order's loading, checks, writer and output
 * steps directly. The in-process path collects the checks' error codes and still writes output
 * when rules are broken. It also collects the status texts and progress positions that FCONT_1
 * alone emits. crlf_lines and lines_of then split the output and filter it by record id.
 */
#include "fcont/fcont_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "app/run_order.h"
#include "common/tables.h"
#include "fcont/fcont_writer.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/line_store.h"
#include "run/output_file.h"
#include "ui/recording/recording_window.h"
#include "validation/checks.h"

namespace sped::test {

std::string FcontExport::text() const {
    std::string t =
        "|A|Empresa Modelo Ltda|11222333000181|CAMPINAS|SP|110042490114|ABC||35212345678|1|15032010||3509502|\r\n"
        "|B|JOSE DIRETOR|12345678909|203|\r\n"
        "|C|ANA CONTADORA|98765432100|900|SP123456|ana@exemplo.com.br|1133334444|SP|SP/2010/001|01012010|\r\n";
    // With start 01012019, end 31122019 and assessment T this gives "|D|01012019|31122019||1|LIVRO
    // FCONT|T|0|0||".
    t += "|D|" + start + "|" + end + "||1|LIVRO FCONT|" + assessment + "|0|0||\r\n";
    // Records go out in the fixed order E to I, each wrapped in its letter and bars and ended with
    // CR LF, which crlf_lines requires.
    for (const std::string& r : chart) t += "|E|" + r + "|\r\n";
    for (const std::string& r : histories) t += "|F|" + r + "|\r\n";
    for (const std::string& r : journal) t += "|G|" + r + "|\r\n";
    for (const std::string& r : opening) t += "|H|" + r + "|\r\n";
    for (const std::string& r : closing) t += "|I|" + r + "|\r\n";
    return t;
}

std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        // A trailing piece without CR LF is still returned but fails the test: "ab\r\ncd" gives
        // "ab" and "cd". Empty input gives no lines.
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF at the end: " << bytes.substr(from);
            out.push_back(bytes.substr(from));
            break;
        }
        out.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    return out;
}

std::string convert(const std::string& export_text) {
    // The relative names below are taken to lie in dir, as the program path built from dir.path()
    // shows.
    TempDir dir;
    write_file("export.txt", export_text);
    // A copy of the program, so that a runtime failure's ErrorLog.htm lands here.
    std::filesystem::copy_file(SPED_PROGRAM, "spedconv");
    // One argument: the access code, a semicolon, then the input and output names separated by a
    // comma.
    run_spedconv(std::string(SPED_TEST_ACCESS_CODE) + ";export.txt,out.txt",
                 (dir.path() / "spedconv").string());
    // A runtime failure fails the test, but the output file is still looked for.
    if (exists("ErrorLog.htm")) ADD_FAILURE() << "runtime failure:\n" << read_file("ErrorLog.htm");
    if (!exists("out.txt")) {
        ADD_FAILURE() << "no output file";
        // An empty result makes the caller's comparisons fail rather than read a missing file.
        return {};
    }
    const std::string out = read_file("out.txt");
    // rfind at position 0 is a prefix test on the first record.
    if (out.rfind("|0000|", 0) != 0) ADD_FAILURE() << "not an FCONT file:\n" << out;
    return out;
}

InProcess convert_in_process(const std::string& export_text, const Settings& settings) {
    InProcess result;
    TempDir dir;
    write_file("export.txt", export_text);
    ui::RecordingWindow window;
    Run run(window, settings);
    run.st.VARQ_I = "export.txt";
    run.st.VARQ_E = "out.txt";
    raw_import(run);
    ABREBLOCO(run);
    create_error_table(run);
    VERIST000(run);
    // Every check runs and none stops the run; their entries are read from ARQ_001 in table order.
    for (auto check : {VERIFICA_A, VERIFICA_B, VERIFICA_C, VERIFICA_D, VERIFICA_E, VERIFICA_F,
                       VERIFICA_G, VERIFICA_H, VERIFICA_I})
        check(run);
    table::Table& errors = run.ws.area(tables::ARQ_001.area);
    for (errors.go_top(); !errors.eof(); errors.skip())
        result.codes.emplace_back(errors.text(errors.field("coderro")));

    // What the run order does from here when no rule is broken.
    run.ws.area(tables::BLOCO_A.area).go_top();
    run.ws.area(tables::BLOCO_D.area).go_top();
    run.st.HPIMPLANTA.set(history_code_list(run, tables::BLOCO_H.area));
    run.st.HPENCERRA.set(history_code_list(run, tables::BLOCO_I.area));
    // The line stores must exist before FCONT_1 writes into them.
    create_line_stores(run);
    run.st.VBARRA = "|";
    // Events from the loading and the checks are skipped, so status and progress hold only what
    // FCONT_1 added.
    const std::size_t before = window.events.size();
    FCONT_1(run);
    for (std::size_t i = before; i < window.events.size(); ++i) {
        const ui::WindowEvent& ev = window.events[i];
        if (ev.kind == ui::WindowEvent::Kind::Status) result.status.push_back(ev.text);
        if (ev.kind == ui::WindowEvent::Kind::Progress) result.progress.push_back(ev.position);
    }
    write_output_file(run);
    result.output = read_file("out.txt");
    return result;
}

std::vector<std::string> lines_of(const std::string& output, std::initializer_list<const char*> ids) {
    std::vector<std::string> out;
    for (const std::string& line : crlf_lines(output))
        for (std::string_view id : ids)
            if (line.size() >= 5 && std::string_view(line).substr(1, 4) == id) out.push_back(line);
    return out;
}

}  // namespace sped::test
