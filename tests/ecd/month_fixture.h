#pragma once
// A run with the block tables, the referential chart and the line store
// created empty in a fresh working directory, as the checks leave them for
// the writer: rows added field by field, the history-code lists of the
// opening ("900") and closing ("901") entries, the separator, the period.
// The line store and the window events are read back.
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "run/run.h"
#include "support/test_support.h"
#include "ui/recording/recording_window.h"

namespace sped::test {

inline Date ymd(int year, int month, int day) { return Date::from_ymd(year, month, day); }

class MonthRun {
public:
    MonthRun();

    // A chart row: code, type "S" or "A", parent, level.
    void account(std::string_view code, std::string_view type, std::string_view parent = "",
                 std::string_view level = "1");
    // A standard history: code and text.
    void history(std::string_view code, std::string_view text);
    // A journal entry line; an empty account leaves that side blank.
    void line(double entry, Date date, std::string_view debit, std::string_view credit,
              double amount, std::string_view code = "", std::string_view text = "");
    void period(Date from, Date to);

    // MAXREG_G from the journal, then the month loop of the book.
    void run_g();
    void run_b();

    // The lines of the line store, in order; those whose id begins with
    // one of the prefixes ("I15", "I2", ...).
    std::vector<std::string> store() const;
    std::vector<std::string> store(std::initializer_list<std::string_view> prefixes) const;
    std::vector<std::string> statuses() const;

    TempDir dir;
    ui::RecordingWindow win;
    Run run;
};

}  // namespace sped::test
