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
    reader_ = std::make_unique<JournalLineReader>(g, run_.st.settings.epoch);
}

JournalCodeIds LineParser::code_ids(std::string_view debit, std::string_view credit, std::string_view history) {
    JournalColumns& j = *journal_;
    JournalCodeIds ids;
    ids.debit = j.accounts.id_of(debit);
    ids.credit = j.accounts.id_of(credit);
    ids.history = j.histories.id_of(history);
    return ids;
}

void LineParser::add_journal_row(std::int32_t date, double amount, const JournalCodeIds& ids) {
    JournalColumns& j = *journal_;
    j.date.push_back(date);
    j.add_amount(amount);
    j.debit.push_back(ids.debit);
    j.credit.push_back(ids.credit);
    j.history.push_back(ids.history);
}

void LineParser::add_journal_row(const JournalValues& values, const JournalCodeIds& ids) {
    JournalColumns& j = *journal_;
    j.date.push_back(values.date);
    j.add_amount(values.amount, values.whole_cents, values.cents);
    j.debit.push_back(ids.debit);
    j.credit.push_back(ids.credit);
    j.history.push_back(ids.history);
}

void LineParser::parse(std::string_view line, long line_number, std::uint64_t place) {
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

    // A journal line kept as a derived row is split and read by the
    // journal reader, as the threads ahead of the parse read it.
    if (letter == 'G' && journal_rows_ &&
        (place != kNowhere ? journal_rows_->holds_at(place, line.size(), line_number)
                           : journal_rows_->holds(line, line_number))) {
        if (place == kNowhere) place = journal_rows_->place_of(line);
        reader_->read(line, line_number, fields_, scratch_, journal_line_);
        flags_[letter - 'A'] = true;
        const JournalLine& v = journal_line_;
        store_derived(place, line.size(), line_number, v, code_ids(v.debit, v.credit, v.history));
        report(letter, *rule, journal_line_.count, journal_line_.too_wide, line_number);
        return;
    }

    const int count = split_fields(line, fields_);

    flags_[letter - 'A'] = true;
    // The kind of file follows every book record, whatever its count: its
    // fourth field as it stands, a non-empty part of "GBT", makes an ECD run.
    if (letter == 'D') run_.st.VTRATA = part_of(fields_[4], "GBT") ? "S" : "F";

    bool too_wide = false;
    store(blocks_[letter - 'A'], line_number, too_wide);
    report(letter, *rule, count, too_wide, line_number);
}

void LineParser::parse_journal(std::string_view line, std::uint64_t place, long line_number,
                               const JournalValues& values, const JournalCodeIds& ids) {
    SPED_PROC(run_, "FCONTACAMPOS");
    flags_['G' - 'A'] = true;
    store_derived(place, line.size(), line_number, values, ids);
    report('G', *record_rule('G'), values.count, values.too_wide, line_number);
}

void LineParser::parse_encoded(std::string_view line, long line_number, std::string_view row, int count,
                               bool too_wide) {
    SPED_PROC(run_, "FCONTACAMPOS");
    const char letter = line[1];
    flags_[letter - 'A'] = true;
    blocks_[letter - 'A'].table->append_encoded(row);
    report(letter, *record_rule(letter), count, too_wide, line_number);
}

LineLookahead::Blocks LineParser::blocks_ahead() const {
    LineLookahead::Blocks b;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        b.tables[i] = blocks_[i].table;
        b.slots[i] = &blocks_[i].slots;
    }
    b.epoch = run_.st.settings.epoch;
    return b;
}

void LineParser::parse_journal_run(std::span<const LineLookahead::Line> lines, long first_line_number,
                                   LineLookahead& ahead) {
    SPED_PROC(run_, "FCONTACAMPOS");
    flags_['G' - 'A'] = true;
    // None of the lines has an entry to report. Each line's row goes into
    // the columns and the rows as store_derived puts it; the table then
    // takes the run's records, whose keys follow one another, at once.
    if (lines.empty()) return;
    long line_number = first_line_number;
    std::uint64_t first_key = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineLookahead::Line& line = lines[k];
        add_journal_row(line.values, ahead.run_ids(line));
        const std::uint64_t key =
            journal_rows_->add_at(line.place, line.text.size(), line_number++, line.values.entry_number);
        if (k == 0) first_key = key;
    }
    blocks_['G' - 'A'].table->append_derived(first_key, lines.size());
}

void LineParser::report(char letter, const RecordRule& rule, int count, bool too_wide, long line_number) {
    // One parser entry per line at most: a wrong count wins over a value
    // too wide for its field.
    if (count < rule.min_fields || count > rule.max_fields) {
        std::string text = "Bloco ";
        text += letter;
        text += " - tamanho esperado =  ";
        text += std::to_string(rule.expected);
        ANEXAERRO(run_, "002", static_cast<double>(line_number), text);
    } else if (too_wide) {
        ANEXAERRO(run_, "004", static_cast<double>(line_number), kTooWide);
    }
}

void LineParser::store(Block& block, long line_number, bool& too_wide) {
    table::Table& t = *block.table;
    // The row is encoded once. The entry date of block G is the conversion
    // of field 3 twice over, so a date is converted once per source field.
    t.begin_row();
    FieldDates dates(fields_, run_.st.settings.epoch);
    put_slots(t, block.slots, fields_, line_number, dates, too_wide);
    t.end_row();
    // The entry date "data" is the conversion of field 3; the texts as the
    // table stores them.
    if (journal_ != nullptr && &block == &blocks_['G' - 'A']) {
        auto stored = [&](table::Field f, int source) {
            return table::stored_text(fields_[source], t.field_def(f));
        };
        add_journal_row(dates(3).serial(), t.number(g_amount_),
                        code_ids(stored(g_debit_, 4), stored(g_credit_, 5), stored(g_history_, 6)));
        if (journal_rows_) journal_rows_->skip();
    }
}

void LineParser::store_derived(std::uint64_t place, std::size_t size, long line_number, const JournalValues& values,
                               const JournalCodeIds& ids) {
    // The numbers and the date as store() would put them: the date and the
    // amount into the columns, the entry number into the row; the texts are
    // read again from the line.
    add_journal_row(values, ids);
    table::Table& t = *blocks_['G' - 'A'].table;
    t.append_derived(journal_rows_->add_at(place, size, line_number, values.entry_number));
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
