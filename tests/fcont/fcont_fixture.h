#pragma once
// FCONT exports for the tests and the two ways of converting them: through
// the built program, and in-process through the run order's steps from the
// loading to the output file without its stop on broken rules.
#include <string>
#include <vector>

#include "common/run_state.h"
#include "support/test_support.h"

namespace sped::test {

// A small FCONT export: one company, signatory and accountant, a book of
// the given period and assessment type, and the given chart, histories,
// journal lines and opening (H) and closing (I) history codes. Records are
// given without their leading "|E|" ... and trailing "|".
struct FcontExport {
    std::string start = "01012019";
    std::string end = "31122019";
    std::string assessment = "A";
    std::vector<std::string> chart;     // "code|desc|type|parent|level|ref|nature|date"
    std::vector<std::string> histories{"001|SALDO DE ABERTURA", "002|ENCERRAMENTO"};
    std::vector<std::string> journal;   // "entry|date|debit|credit|history|amount|text"
    std::vector<std::string> opening{"001"};
    std::vector<std::string> closing{"002"};

    std::string text() const;
};

// The lines of a file that ends every line with CR LF, without their ends.
std::vector<std::string> crlf_lines(const std::string& bytes);

// Converts an export with the built program in a fresh working directory
// and returns the output file's bytes; the test fails when there is none.
std::string convert(const std::string& export_text);

// An export converted in-process: the loading, the checks, then, whatever
// they found, the writer's preparation, FCONT_1 and the output file. For
// exports that must break a rule to show what the writer does with them.
struct InProcess {
    std::string output;               // the output file's bytes
    std::vector<std::string> codes;   // the codes of the checks' error entries
    std::vector<std::string> status;  // the status texts the writer showed
    std::vector<int> progress;        // the progress positions the writer drew
};
InProcess convert_in_process(const std::string& export_text, const Settings& settings = Settings{});

// The lines of the output whose record id is one of the given ones.
std::vector<std::string> lines_of(const std::string& output, std::initializer_list<const char*> ids);

}  // namespace sped::test
