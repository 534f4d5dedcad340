#pragma once
// A run loaded from an export written into a fresh working directory: the
// loading steps in run order (raw import, block tables, error table, parse)
// and readers for the rows and error entries they leave.
#include <string>
#include <string_view>
#include <vector>

#include "common/tables.h"
#include "run/run.h"
#include "support/test_support.h"
#include "ui/recording/recording_window.h"

namespace sped::test {

struct Entry {
    std::string code;
    long line;
    std::string text;
    bool operator==(const Entry&) const = default;
};

class LoadFixture {
public:
    LoadFixture();

    // Writes the export bytes to `name` and runs the loading steps on it.
    void load(std::string_view bytes, const std::string& name = "export.txt");

    // The error entries in the error table's order (code, then appending).
    std::vector<Entry> entries() const;
    // The same without the "003" entries of missing blocks.
    std::vector<Entry> entries_but_missing() const;

    // The block table of a letter, or BLOCO_PR for 'P'.
    table::Table& block(char letter);
    long rows(char letter) { return block(letter).count(); }
    // A field of a row (record number) as text: text fields without their
    // trailing blanks, dates as dd/mm/yyyy ("" for the empty date), numbers
    // as number text of the field's width and decimals, trimmed.
    std::string cell(char letter, long recno, std::string_view field);
    // The values of a field over the rows in the table's controlling order.
    std::vector<std::string> column(char letter, std::string_view field);

    TempDir dir;
    ui::RecordingWindow window;
    Run run;
};

}  // namespace sped::test
