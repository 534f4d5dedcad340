#pragma once
// A run set up as the run order hands it to an ECD writer: the block tables,
// the (empty) referential chart, the line store, VBARRA and the period, with
// rows added field by field; the trial-balance table BALAN can be filled by
// hand.
#include <initializer_list>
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

using Value = std::variant<std::string_view, double, Date>;
using Row = std::initializer_list<std::pair<std::string_view, Value>>;

inline Date ymd(int year, int month, int day) { return Date::from_ymd(year, month, day); }

class WriterRun {
public:
    WriterRun(Date from, Date to);

    // Appends a row to the block table of the letter ("A" to "I").
    void add(char letter, Row values);
    // Creates BALAN empty (its index on conta in control) and appends rows.
    void balan(std::initializer_list<Row> rows);
    // The lines of the line store, in order.
    std::vector<std::string> lines();
    // The lines whose record id is id.
    std::vector<std::string> lines_of(std::string_view id);

    TempDir dir;
    ui::RecordingWindow win;
    Run run;
};

}  // namespace sped::test
