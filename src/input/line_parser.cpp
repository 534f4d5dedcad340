#include "input/line_parser.h"

#include <cmath>
#include <string>

#include "common/failure.h"
#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "table/field_rules.h"

namespace sped::input {

namespace {

// Which export field fills a block table field: "campoNN" takes field NN,
// "data" (block G) the entry date of field 3 once more, "linha" the line
// number (source 0). -1 for a name of no such kind.
int source_of(std::string_view name) {
    if (name == "linha") return 0;
    if (name == "data") return 3;
    if (name.size() == 7 && name.substr(0, 5) == "campo") {
        const char a = name[5], b = name[6];
        if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return (a - '0') * 10 + (b - '0');
    }
    return -1;
}

FieldType type_of(Conversion c) {
    switch (c) {
        case Conversion::Text: return FieldType::Text;
        case Conversion::Date:
        case Conversion::CloseDate: return FieldType::Date;
        case Conversion::EntryNumber:
        case Conversion::Amount:
        case Conversion::LineNumber: return FieldType::Number;
    }
    return FieldType::Text;
}

// A magnitude below which every value fits a number field: with one byte
// kept for a sign, 10^(integer digits - 1) - 1.
double safe_below(int width, int decimals) {
    const int digits = decimals > 0 ? width - decimals - 1 : width;
    return std::pow(10.0, digits - 1) - 1;
}

constexpr std::string_view kTooWide = "Valor excede o tamanho do campo";

}  // namespace

bool LineParser::Slot::fits(double x) const {
    if (!std::isfinite(x)) return false;
    if (std::fabs(x) < safe_below) return true;
    return num_text(x, width, decimals).front() != '*';
}

LineParser::LineParser(Run& run) : run_(run) {
    for (char letter : kBlockLetters) {
        const TableDef& def = tables::block_table(letter);
        Block& block = blocks_[letter - 'A'];
        block.table = &run.ws.area(def.area);
        block.rule = record_rule(letter);
        // The table's own fields, by position: field i is the i-th of its layout.
        const std::vector<FieldDef>& fields = block.table->def().fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const FieldDef& fd = fields[i];
            const int source = source_of(fd.name);
            if (source < 0 || source > kMaxFields)
                throw RuntimeFailure("Block table field without an export field: " + std::string(fd.name));
            const Conversion c = source == 0 ? Conversion::LineNumber
                                 : fd.name == "data" ? Conversion::Date
                                                     : conversion(letter, source);
            if (type_of(c) != fd.type)
                throw RuntimeFailure("Block table field of an unexpected type: " + std::string(fd.name));
            block.slots.push_back({table::Field{static_cast<int>(i)}, source, c, fd.width, fd.decimals,
                                   safe_below(fd.width, fd.decimals)});
        }
    }
    const table::Table& g = *blocks_['G' - 'A'].table;
    g_amount_ = g.field("campo07");
    g_debit_ = g.field("campo04");
    g_credit_ = g.field("campo05");
    g_history_ = g.field("campo06");
}

void LineParser::add_journal_row(const table::Table& g, Date date) {
    // The texts as the table stores them: cut to their width, without
    // trailing blanks; the amount as its field rule left it.
    auto stored = [&](table::Field f, int source) {
        return table::stored_text(fields_[source], g.field_def(f));
    };
    JournalColumns& j = *journal_;
    j.date.push_back(date.serial());
    j.add_amount(g.number(g_amount_));
    j.debit.push_back(j.accounts.id_of(stored(g_debit_, 4)));
    j.credit.push_back(j.accounts.id_of(stored(g_credit_, 5)));
    j.history.push_back(j.histories.id_of(stored(g_history_, 6)));
}

void LineParser::parse(std::string_view line, long line_number) {
    SPED_PROC(run_, "FCONTACAMPOS");

    // A blank line gives no row and no error; its number is used by no one.
    if (is_empty(line)) return;

    // Only column 2 of the first three is examined.
    const char letter = line.size() >= 2 ? line[1] : '\0';
    const RecordRule* rule = record_rule(letter);
    if (rule == nullptr) {
        ANEXAERRO(run_, "001", static_cast<double>(line_number), "Registro nao esperado");
        return;
    }

    // Split from column 4: every "|" closes a field and counts, the first 13
    // fields are kept; text after the last "|" is no field. (Splitting stops
    // once the rest holds no "|", so the count is one plus the "|" there.)
    fields_.fill(std::string_view());
    fields_[1] = line.substr(1, 1);
    int count = 1;
    int next = 2;
    // One pass over the bytes: fields are short, so a plain loop beats a
    // search call per field.
    std::size_t start = line.size() >= 3 ? 3 : line.size();
    for (std::size_t i = start; i < line.size(); ++i) {
        if (line[i] != '|') continue;
        if (next <= kMaxFields) fields_[next++] = line.substr(start, i - start);
        ++count;
        start = i + 1;
    }

    flags_[letter - 'A'] = true;
    // The kind of file follows every book record, whatever its count: its
    // fourth field as it stands, a non-empty part of "GBT", makes an ECD run.
    if (letter == 'D') run_.st.VTRATA = part_of(fields_[4], "GBT") ? "S" : "F";
    const bool wrong_count = count < rule->min_fields || count > rule->max_fields;

    Block& block = blocks_[letter - 'A'];
    bool too_wide = false;
    store(block, line_number, too_wide);

    // One parser entry per line at most: a wrong count wins over a value
    // too wide for its field.
    if (wrong_count) {
        std::string text = "Bloco ";
        text += letter;
        text += " - tamanho esperado =  ";
        text += std::to_string(rule->expected);
        ANEXAERRO(run_, "002", static_cast<double>(line_number), text);
    } else if (too_wide) {
        ANEXAERRO(run_, "004", static_cast<double>(line_number), kTooWide);
    }
}

void LineParser::store(Block& block, long line_number, bool& too_wide) {
    table::Table& t = *block.table;
    // The row is encoded once; fields left out stay blank, so empty texts,
    // empty dates and zeros need no put. The entry date of block G is the
    // conversion of field 3 twice over, so a date is converted once per
    // source field.
    t.begin_row();
    int date_source = -1;
    Date date_value;
    auto date_of = [&](int source) {
        if (source != date_source) {
            date_value = TC_D(run_, fields_[source]);
            date_source = source;
        }
        return date_value;
    };
    for (const Slot& s : block.slots) {
        const std::string_view v = fields_[s.source];
        switch (s.conversion) {
            case Conversion::Text:
                if (!v.empty()) t.put(s.field, v);
                break;
            case Conversion::Date: {
                const Date d = date_of(s.source);
                if (!d.empty()) t.put(s.field, d);
                break;
            }
            case Conversion::CloseDate: {
                // Blank: the period end plus 20 days. When the period end is
                // no valid date either, this program leaves the empty date
                // (rule 012 refuses such a record anyway).
                const Date d = is_empty(v) ? date_of(3) + 20 : date_of(s.source);
                if (!d.empty()) t.put(s.field, d);
                break;
            }
            case Conversion::EntryNumber:
            case Conversion::Amount: {
                // A value too wide for its field is no runtime failure in this
                // program: the field keeps 0 and the line gets entry "004",
                // so the run log names the line.
                double x = s.conversion == Conversion::Amount ? TC_V(v) : read_number(v);
                if (!s.fits(x)) {
                    too_wide = true;
                    x = 0;
                }
                if (x != 0) t.put(s.field, x);
                break;
            }
            case Conversion::LineNumber:
                t.put(s.field, static_cast<double>(line_number));
                break;
        }
    }
    t.end_row();
    // The entry date "data" is the conversion of field 3.
    if (journal_ != nullptr && &block == &blocks_['G' - 'A']) add_journal_row(t, date_of(3));
}

}  // namespace sped::input

namespace sped {

void FCONTACAMPOS(Run& run, std::string_view line) {
    // Outside VERIST000's loop: a parser of its own, the line number from the
    // current row of ARQ_000.
    input::LineParser parser(run);
    parser.parse(line, run.ws.area(1).recno());
}

}  // namespace sped
