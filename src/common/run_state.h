#pragma once
// The run-wide values of one run, as one typed structure, and the lookup of
// run-wide text values by name that text substitution needs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/codepage.h"
#include "common/date.h"
#include "common/failure.h"
#include "common/proc_chain.h"

namespace sped {

// A whole-run value: declared once (then false), it lives to the end of the
// run whoever assigns it later; declaring it again keeps its value.
template <class T>
class WholeRun {
public:
    void declare() { declared_ = true; }
    bool declared() const { return declared_; }
    bool is_set() const { return value_.has_value(); }
    void set(T v) { declared_ = true; value_ = std::move(v); }
    const T& get(const char* name) const {
        if (!value_) throw RuntimeFailure(std::string("Variable does not exist or is not set: ") + name);
        return *value_;
    }

private:
    bool declared_ = false;
    std::optional<T> value_;
};

// Settings fixed at start for the whole run.
struct Settings {
    int epoch = 1950;                                      // current year at start minus 50
    const CodePage* code_page = &CodePage::byte_order_page();
    // Helper threads work ahead of the import of an export of this many
    // bytes, and sum stretches of the walks that post this many journal
    // lines, where they pay for their memory and start-up.
    std::size_t helpers_from_bytes = std::size_t{4} << 20;
    std::size_t helpers_from_lines = 262144;
    // Helper threads that read or write ahead of a walk pay from fewer
    // lines: the parse's look-ahead, the journal check's stretches and the
    // writers' lines ahead, from this many raw or journal lines.
    std::size_t ahead_from_lines = 65536;
};

struct RunState {
    Settings settings;

    std::string VARQ_I;     // input path
    std::string VARQ_E;     // output path
    std::string VARQ_ERRO;  // run-log path
    std::string VDESTINO;   // display flags, upper case
    std::string VTRATA = "F";  // kind of file: "S" ECD, "F" FCONT
    bool VTEMERRO = false;  // true once an error entry exists
    std::optional<std::string> VBARRA;  // the field separator, set just before the writer

    WholeRun<Date> DAP1;
    WholeRun<Date> DAP2;
    WholeRun<double> MAXREG_G;
    WholeRun<std::string> HPIMPLANTA;
    WholeRun<std::string> HPENCERRA;

    ProcChain chain;

    // The value of a run-wide text of that name (any case), when it exists
    // and holds a text now: the fixed ones above and those of running
    // procedures (see ScopedText).
    std::optional<std::string> text_value(std::string_view name) const;
    // Text substitution over these values.
    std::string substitute(std::string_view text) const;

    const CodePage& code_page() const { return *settings.code_page; }

    // Text values that a running procedure created for its own lifetime.
    std::vector<std::pair<std::string, const std::string*>> scoped_texts;
};

// Makes a procedure's own text value visible by name (to text substitution)
// while the procedure runs; a later one of the same name hides earlier ones.
class ScopedText {
public:
    ScopedText(RunState& st, std::string name, const std::string& value) : st_(st) {
        st_.scoped_texts.emplace_back(std::move(name), &value);
    }
    ~ScopedText() { st_.scoped_texts.pop_back(); }
    ScopedText(const ScopedText&) = delete;
    ScopedText& operator=(const ScopedText&) = delete;

private:
    RunState& st_;
};

}  // namespace sped
