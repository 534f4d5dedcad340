#pragma once
// A run of an ECD export as the checks leave it, for the tests of the ECD
// procedures: the block tables, the referential chart, the error table and
// the line stores created in a fresh working directory, rows added field by
// field, then checked(): BLOCO_E and BLOCO_F ordered by their indexes,
// BLOCO_G in record order, MAXREG_G and the history-code lists set, the
// separator set. The book period is 2019 unless period() says otherwise.
// Its own namespace keeps its helper types apart from other fixtures of the
// same test program.
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/date.h"
#include "run/run.h"
#include "support/test_support.h"
#include "ui/recording/recording_window.h"

namespace sped::test::balan {

inline Date dmy(int day, int month, int year) { return Date::from_ymd(year, month, day); }

// A chart account (a row of BLOCO_E).
struct Account {
    std::string_view code;
    std::string_view parent = "";
    std::string_view type = "A";   // "A" analytic, "S" synthetic
    std::string_view level = "";
    std::string_view referential = "";  // without dots
    std::string_view nature = "";
    std::string_view description = "";
};

// A journal entry line (a row of BLOCO_G); date goes into campo03 and data.
struct JournalLine {
    Date date;
    std::string_view debit = "";
    std::string_view credit = "";
    double amount = 0;
    std::string_view history = "";
    double entry = 1;
    std::string_view text = "";
};

// A row of the referential chart.
struct Referential {
    std::string_view code;  // dotted, as prconta holds it
    std::string_view description = "";
    std::string_view parent = "";
    std::string_view nature = "";
    std::string_view statement_item = "";  // fdemos
    std::string_view start = "";
    std::string_view end = "";
};

// A row of BALAN as a test compares it.
struct BalanRow {
    std::string conta;
    double saldo = 0, debito_b = 0, credito_b = 0;
    std::string prnatu;
    bool deleted = false;
    friend bool operator==(const BalanRow&, const BalanRow&) = default;
};
std::ostream& operator<<(std::ostream& os, const BalanRow& r);

using FieldValue = std::variant<std::string_view, double, Date>;
using RowValues = std::initializer_list<std::pair<std::string_view, FieldValue>>;

class BalanRun {
public:
    BalanRun();

    // Appends a row to the block table of the letter (campo01 the letter,
    // linha the next export line), then the given fields.
    void add(char letter, RowValues values = {});
    void account(const Account& a);
    void line(const JournalLine& g);
    void referential(const Referential& r);
    void opening_history(std::string_view code);  // a row of BLOCO_H
    void closing_history(std::string_view code);  // a row of BLOCO_I
    void period(Date start, Date end);            // the book period DAP1 to DAP2

    // Leaves the tables and the run-wide values as the checks and the run
    // order leave them before a writer.
    void checked();

    // Instead of rows added one by one: writes the export text to a file,
    // loads it and runs the checks as the run order does, then checked().
    // Returns false when the checks appended error entries.
    bool load(std::string_view export_text);

    // The rows of the table in area 8 in its controlling order (its current
    // record is kept).
    std::vector<BalanRow> balan();
    // One row of BALAN by code (the first of that code); conta empty when
    // there is none.
    BalanRow balan_row(std::string_view code);
    // A text field of the first BALAN row of that code.
    std::string balan_text(std::string_view code, std::string_view field);
    // The lines of the line store, in order.
    std::vector<std::string> stored_lines();
    // The progress positions drawn, in order.
    std::vector<int> progress() const;

    TempDir dir;
    ui::RecordingWindow win;
    Run run;

private:
    double next_line_ = 0;
};

}  // namespace sped::test::balan
