#pragma once
// A run with the block tables and the error table created empty in a fresh
// working directory, rows added field by field, and the error entries read
// back in the order of the error table.
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/date.h"
#include "run/run.h"
#include "support/test_support.h"
#include "ui/recording/recording_window.h"

namespace sped::test {

using FieldValue = std::variant<std::string_view, double, Date>;
using RowValues = std::initializer_list<std::pair<std::string_view, FieldValue>>;

struct Entry {
    std::string code;
    double line;
    std::string text;
    friend bool operator==(const Entry&, const Entry&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Entry& e) {
        return os << "{" << e.code << ", " << e.line << ", \"" << e.text << "\"}";
    }
};

inline Date ymd(int year, int month, int day) { return Date::from_ymd(year, month, day); }

class CheckRun {
public:
    // vtrata: "S" an ECD run, "F" an FCONT run.
    explicit CheckRun(std::string_view vtrata = "S");

    // Appends a row to the block table of the letter: campo01 the letter,
    // linha the line, then the given fields.
    void add(char letter, double line, RowValues values = {});
    // The error entries in the error table's order.
    std::vector<Entry> entries();
    // The progress positions drawn and the status texts shown, in order.
    std::vector<int> progress() const;
    std::vector<std::string> statuses() const;

    TempDir dir;
    ui::RecordingWindow win;
    Run run;
};

}  // namespace sped::test
