#pragma once
// What the checks of every block share: the kind of run, one-field rules
// bound to an open table, the progress of a walk and the seek of a whole
// padded field in another table's index.
#include <string>
#include <string_view>

#include "common/date.h"
#include "common/table_def.h"

#include "run/run.h"
#include "run/walk_bar.h"
#include "table/table.h"
#include "validation/rules.h"

namespace sped::validation {

// The kind of file fixed while parsing: "S" ECD, "F" FCONT.
bool is_ecd_run(const RunState& st);
bool is_fcont_run(const RunState& st);

// A one-field rule with its field resolved once against an open table and
// the kind of run already decided.
struct BoundRule {
    const FieldRule* rule;
    table::Field field;
    FieldType type;
    bool active;
};

BoundRule bind(const Run& run, const table::Table& t, const FieldRule& rule);

// True when the rule fails on the current row of t; buf is scratch space.
bool broken(const table::Table& t, const BoundRule& r, std::string& buf);
// The same for the value of a number or date field already read (a
// journal column holds it for every row).
inline bool broken(const BoundRule& r, double value) { return r.active && value == 0; }
inline bool broken(const BoundRule& r, Date value) { return r.active && value.empty(); }

// Tests the current row and appends the rule's entry with that line when
// the rule fails.
void apply(Run& run, const table::Table& t, const BoundRule& r, double line, std::string& buf);
// Appends the rule's entry with that line when `broken` says it fails.
void report(Run& run, const BoundRule& r, double line, bool broken);

// The bar of a walk over n rows (the rule every walk of the run shares).
using WalkBar = sped::WalkBar;

// The frame of a check that walks its block in record order (B, C, D, H,
// I): status text, bar at 0, the block's area selected on its first row;
// then for every row the row's rules, the next row and the bar at 100. The
// area stays selected at its end of table.
template <class PerRow>
void walk_record_order(Run& run, const TableDef& def, std::string_view status, PerRow per_row) {
    ESTEXTO(run, status);
    ESBARRA(run, 0);
    run.ws.select(def.area);
    table::Table& t = run.ws.current();
    t.go_top();
    while (!t.eof()) {
        per_row(t);
        t.skip();
        ESBARRA(run, 100);
    }
}

// The frame of a check that walks its block in index order (E, F): status
// text, the block's area selected and ordered by its index, bar at 0; then
// for every row the bar at k / N and the row's rules, N the number of rows.
template <class PerRow>
void walk_index_order(Run& run, const TableDef& def, std::string_view status, PerRow per_row) {
    ESTEXTO(run, status);
    run.ws.select(def.area);
    table::Table& t = run.ws.current();
    t.set_order(1);
    const double n = static_cast<double>(t.count());
    t.go_top();
    ESBARRA(run, 0);
    WalkBar bar(run, n);
    long k = 0;
    while (!t.eof()) {
        bar.before_row(++k);
        per_row(t);
        t.skip();
    }
}

// Seeks the whole value of field f of the current row of `from`, trailing
// blanks included, in the index of `in`; buf is reused for the key.
bool seek_padded(table::Table& in, const table::Table& from, table::Field f, std::string& buf);

}  // namespace sped::validation
