/*
 * Turns one-field rules into checks on an open table and reports each failure through ANEXAERRO.
 * bind looks up the rule's field and type once and decides from VTRATA whether the rule is active.
 * broken then tests the current row by field type, and apply ties that test to report. seek_padded
 * reuses the caller's buffer for the key, so a walk allocates no new strings per row.
 */
#include "validation/check_support.h"

#include "common/number.h"
#include "common/text.h"
#include "run/error_table.h"

namespace sped::validation {

bool is_ecd_run(const RunState& st) { return equals(st.VTRATA, "S"); }
bool is_fcont_run(const RunState& st) { return equals(st.VTRATA, "F"); }

BoundRule bind(const Run& run, const table::Table& t, const FieldRule& rule) {
    const table::Field f = t.field(rule.field);
    bool active = true;
    // A rule for every run stays active. An ECD-only rule is active only when VTRATA is "S", and
    // an FCONT-only rule only when it is "F".
    if (rule.applies == Applies::EcdRun) active = is_ecd_run(run.st);
    if (rule.applies == Applies::FcontRun) active = is_fcont_run(run.st);
    return BoundRule{&rule, f, t.field_def(f).type, active};
}

bool broken(const table::Table& t, const BoundRule& r, std::string& buf) {
    if (!r.active) return false;
    switch (r.type) {
        // Date and number fields fail on empty or zero whatever the rule's test says. Only text
        // fields read the test and the list.
        case FieldType::Date: return t.date(r.field).empty();
        case FieldType::Number: return t.number(r.field) == 0;
        case FieldType::Text: break;
    }
    if (r.rule->test == Test::Empty) return is_empty(t.text(r.field));
    // The whole padded field must occur in the list: a short code stored
    // with trailing blanks is not part of a list without blanks.
    buf.clear();
    t.append_padded(r.field, buf);
    return is_empty(buf) || !part_of(buf, r.rule->list);
}

void apply(Run& run, const table::Table& t, const BoundRule& r, double line, std::string& buf) {
    report(run, r, line, broken(t, r, buf));
}

void report(Run& run, const BoundRule& r, double line, bool broken) {
    if (broken) ANEXAERRO(run, r.rule->code, line, r.rule->text);
}

bool seek_padded(table::Table& in, const table::Table& from, table::Field f, std::string& buf) {
    buf.clear();
    from.append_padded(f, buf);
    return in.seek(buf);
}

}  // namespace sped::validation
