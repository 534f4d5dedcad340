#include "input/line_parser.h"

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
constexpr std::string_view kTooWide = "Valor excede o tamanho do campo";
}  // namespace

LineParser::LineParser(Run& run) : run_(run) {
    for (char letter : kBlockLetters) {
        const TableDef& def = tables::block_table(letter);
        Block& block = blocks_[letter - 'A'];
        block.table = &run.ws.area(def.area);
        block.rule = record_rule(letter);
        block.slots = block_slots(*block.table, letter);
    }
    const table::Table& g = *blocks_['G' - 'A'].table;
    g_amount_ = g.field("campo07");
    g_debit_ = g.field("campo04");
    g_credit_ = g.field("campo05");
    g_history_ = g.field("campo06");
}

void LineParser::derive_journal(std::shared_ptr<const table::FileBytes> file,
                                std::shared_ptr<const JournalColumns> columns, std::size_t rows) {
    if (!columns || columns.get() != journal_) throw RuntimeFailure("Journal rows without the columns being filled");
    table::Table& g = *blocks_['G' - 'A'].table;
    journal_rows_ = std::make_shared<JournalRows>(g, std::move(file), std::move(columns));
    journal_rows_->reserve(rows);
    g.set_row_deriver(journal_rows_);
}

void LineParser::add_journal_row(const table::Table& g, Date date, double amount) {
    // The texts as the table stores them: cut to their width, without
    // trailing blanks; the amount as its field rule left it.
    auto stored = [&](table::Field f, int source) {
        return table::stored_text(fields_[source], g.field_def(f));
    };
    JournalColumns& j = *journal_;
    j.date.push_back(date.serial());
    j.add_amount(amount);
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

    const int count = split_fields(line, fields_);

    flags_[letter - 'A'] = true;
    // The kind of file follows every book record, whatever its count: its
    // fourth field as it stands, a non-empty part of "GBT", makes an ECD run.
    if (letter == 'D') run_.st.VTRATA = part_of(fields_[4], "GBT") ? "S" : "F";
    const bool wrong_count = count < rule->min_fields || count > rule->max_fields;

    Block& block = blocks_[letter - 'A'];
    bool too_wide = false;
    if (journal_rows_ && letter == 'G' && journal_rows_->holds(line, line_number))
        store_derived(block, line, line_number, too_wide);
    else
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
            case Conversion::Date:
            case Conversion::CloseDate: {
                const Date d = slot_date(s, v, date_of);
                if (!d.empty()) t.put(s.field, d);
                break;
            }
            case Conversion::EntryNumber:
            case Conversion::Amount:
            case Conversion::LineNumber: {
                const double x = slot_number(s, v, line_number, too_wide);
                if (x != 0 || s.conversion == Conversion::LineNumber) t.put(s.field, x);
                break;
            }
        }
    }
    t.end_row();
    // The entry date "data" is the conversion of field 3.
    if (journal_ != nullptr && &block == &blocks_['G' - 'A']) {
        add_journal_row(t, date_of(3), t.number(g_amount_));
        if (journal_rows_) journal_rows_->skip();
    }
}

void LineParser::store_derived(Block& block, std::string_view line, long line_number, bool& too_wide) {
    table::Table& t = *block.table;
    // The numbers and the date are converted now, as store() would put
    // them: the date and the amount into the columns, the entry number into
    // the row; the texts are read again from the line.
    double entry_number = 0;
    double amount = 0;
    for (const Slot& s : block.slots) {
        if (s.conversion != Conversion::EntryNumber && s.conversion != Conversion::Amount) continue;
        const double x = slot_number(s, fields_[s.source], line_number, too_wide);
        // A zero is left unwritten, so the field keeps the blank record's zero.
        const double stored = x == 0 ? 0.0 : table::stored_number(x, t.field_def(s.field), scratch_);
        (s.conversion == Conversion::Amount ? amount : entry_number) = stored;
    }
    add_journal_row(t, TC_D(run_, fields_[3]), amount);
    t.append_derived(journal_rows_->add(line, line_number, entry_number));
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
