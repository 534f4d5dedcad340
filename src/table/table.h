#pragma once
// An open work table: typed fixed-width fields, record order and at most one
// index, a current record and the blank record at the end of table.
//
// Field rules: a text is cut or padded with blanks to its width; a number is
// stored as the number text of its width and decimals gives it (rounded half
// away from zero) and a value that gives asterisks is a RuntimeFailure; a
// date is stored unchanged. A write while at the end of table is ignored. A
// write of the key field moves the record to its new place in index order.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/codepage.h"
#include "common/date.h"
#include "common/table_def.h"

namespace sped {
class HelperCrew;  // common/helper_crew.h
}

namespace sped::table {

// A field of a table, resolved once by name; hot loops keep handles.
struct Field {
    int index = -1;
};

class TableStore;  // rows, delete marks and index of one table (table.cpp)
class RowDeriver;  // row_deriver.h
class FileBytes;   // file_bytes.h
class PageWarmer;  // page_warmer.h
class ChunkPool;   // row_store.h

class Table {
public:
    // With a pool, the rows' memory comes from it when it can, and goes back to it.
    Table(const TableDef& def, const CodePage& cp, std::shared_ptr<ChunkPool> pool = nullptr);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDef& def() const;
    const std::string& alias() const;  // upper-cased file stem
    Field field(std::string_view name) const;  // any case; RuntimeFailure when absent
    bool has_field(std::string_view name) const;
    const FieldDef& field_def(Field f) const;

    // Navigation in the controlling order.
    void go_top();
    void go_bottom();
    void go_to(long recno);  // whatever the order; beyond the last: end of table
    void skip(long n = 1);   // n < 0 moves back; before the first: beginning of table
    bool eof() const;
    bool bof() const;
    long recno() const;      // count() + 1 at the end of table
    long count() const;      // records, marked ones included
    std::size_t file_bytes() const;  // the size of its records in its file, delete marks included

    // The current record's fields; the blank record at the end of table.
    // A read of another kind than the field's type is a RuntimeFailure,
    // except padded, which gives any field as its file form.
    std::string_view text(Field f) const;  // stored bytes, trailing blanks dropped;
                                           // valid until the table next changes
    std::string padded(Field f) const;     // the full width, trailing blanks included
    void append_padded(Field f, std::string& out) const;
    double number(Field f) const;
    Date date(Field f) const;

    // Record recno's fields (recno from 1 to count()), read without moving
    // the current record or keeping anything, so threads may read at once
    // while no one changes the table. The text is valid as text() gives it.
    std::string_view text_at(long recno, Field f) const;
    double number_at(long recno, Field f) const;

    void set(Field f, std::string_view v);
    // Several text fields of the current record at once: as set() of each
    // in turn, with the record written once.
    void set_texts(std::initializer_list<std::pair<Field, std::string_view>> values);
    // Every text field of the current record takes its text in record
    // `recno` of `from`, a table of the same fields; numbers and dates stay.
    // As set() of each text in turn, with the record written once.
    void set_texts_of(const Table& from, long recno);
    void set(Field f, double v);
    // A number that already is what the number rule stores for it in the
    // field (whole cents that a field of two decimals holds): written as it is.
    void set_stored(Field f, double stored);
    void set(Field f, Date v);
    void set(Field f, const char* v) { set(f, std::string_view(v)); }

    void append();                 // a blank record after the last, made current
    void reserve(std::size_t records);  // room for a bulk append, which then moves nothing
    // The room reserve() set aside, to be warmed ahead of the bulk append.
    void warm_reserved(PageWarmer& warmer) const;

    // Appends one record encoded once, as append() and then set() of some
    // fields would: begin_row, then put of each field at most once (the
    // others stay blank), then end_row, which appends it and makes it
    // current. The field rules of set() apply; a text is kept as a view
    // until end_row, so it must stay valid until then.
    void begin_row();
    void put(Field f, std::string_view v);
    void put(Field f, double v);
    void put(Field f, Date v);
    void put(Field f, const char* v) { put(f, std::string_view(v)); }
    void end_row();
    // Appends a record a RowEncoder of this table built, as end_row appends
    // the record begun: appended and made current.
    void append_encoded(std::string_view bytes);

    // Records made on demand from the keys of a deriver (row_deriver.h):
    // set the deriver once, then append one record per key, made current as
    // end_row makes it. A write to such a record stores it like any other.
    void set_row_deriver(std::shared_ptr<const RowDeriver> deriver);
    void append_derived(std::uint64_t key) { append_derived(key, 1); }
    // n records of the keys from first_key on, as n appends of one.
    void append_derived(std::uint64_t first_key, std::size_t n);
    // The text file last imported into this table of texts, whose bytes
    // its records view; null when there is none.
    std::shared_ptr<const FileBytes> imported_file() const;

    // The current record's text fields, each padded to its width, joined,
    // the trailing blanks of the whole dropped (empty at the end of table).
    // Only for a table whose fields are all texts (RuntimeFailure
    // otherwise). A view into the table when no padding falls between the
    // fields, else built in buf; valid until the table or buf next changes.
    std::string_view joined_text(std::string& buf) const;
    // What joined_text gives for record `recno` when it is a view of an
    // imported file; false for other records. It moves nothing and lets no
    // page go, so threads may call it while no one changes the table.
    bool view_line(long recno, std::string_view& line) const;
    // Where record `recno`'s line lies in imported_file() when the record
    // is a view of it: the offset of its bytes there and their length
    // (before view_line drops its trailing blanks). False for other records.
    bool view_place(long recno, std::size_t& offset, std::size_t& length) const;
    void mark_deleted();
    bool deleted() const;
    void pack();                   // drops marked records, renumbers, rebuilds the index, goes top
    void zap();                    // removes every record

    // The index: one per table, on one field; ascending by collating weight
    // (dates in calendar order, numbers numerically), equal keys in record order.
    // Becomes the controlling order and goes top. Its file is written with
    // the table's (flush); a file of that name from before is removed.
    void create_index(std::string_view file, Field key);
    void clear_index();            // record order controls
    bool has_index() const;
    void set_order(int order);     // 0 record order, 1 the index (RuntimeFailure without
                                   // one); the current record stays
    int order() const;

    // In index order, the first record whose key begins with the text
    // (compared by collating weight); on a miss the end of table.
    bool seek(std::string_view key);
    bool seek(Date key);           // for a date index: the first record of that date
    bool seek(double key);         // for a number index: the first record of that number
    bool found() const;            // of the last seek or locate

    // From the first record in the controlling order.
    bool locate(const std::function<bool()>& condition);
    void evaluate(const std::function<void()>& action,
                  const std::function<bool()>& condition = nullptr);

    // Appends one record per line of a text file, its bytes filling the
    // fields by their widths. ".txt" is added to a name without extension.
    // A file held open by another program is not read. A file of views of
    // `split_ahead_from` bytes or more is split by helper threads: those of
    // `crew` when one is given, else threads of their own.
    void import_text(std::string_view file_name, std::size_t split_ahead_from = static_cast<std::size_t>(-1),
                     HelperCrew* crew = nullptr);
    // Appends the rows of another table, matching fields by name.
    void import_rows(const Table& source);
    // Appends a copy of record `recno` of another table of the same fields.
    void append_copy_of(const Table& source, long recno);
    // Appends one record whose fields take the bytes one after the other by
    // their widths (an import line, a record of a table file); missing bytes
    // leave the rest blank. Numbers are read by the number-reading rule and
    // stored by the field rule; dates are read as yyyymmdd.
    void append_fixed(std::string_view bytes);

    // Grows with every change of the rows (append, write, delete mark, pack,
    // zap), so a reader can tell that what it derived from them is stale.
    std::uint64_t changes() const;

    // Writes the rows to the table's file (and the index to its file), in
    // the working directory: a dBASE III file a person can open.
    void flush();
    const std::string& index_file() const;  // empty without an index

private:
    friend class RowEncoder;
    std::unique_ptr<TableStore> store_;
};

// A record of a table encoded apart from it, as begin_row, put and end_row
// would encode it, by the same field rules: a thread may build records
// while another changes the table, which then appends them
// (append_encoded). It reads only the table's fields and layout, which
// never change, and must not outlive the table.
class RowEncoder {
public:
    explicit RowEncoder(const Table& t);
    ~RowEncoder();
    RowEncoder(const RowEncoder&) = delete;
    RowEncoder& operator=(const RowEncoder&) = delete;

    void begin();
    void put(Field f, std::string_view v);  // kept as a view until bytes()
    void put(Field f, double v);
    void put(Field f, Date v);
    // The record's bytes, valid until the next begin().
    std::string_view bytes();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// What a reader that keeps something worked out from a table checks it
// against before using it again: the same table, its rows unchanged, the
// same index and controlling order.
struct TableStamp {
    const Table* table = nullptr;
    std::uint64_t changes = 0;
    bool indexed = false;
    int order = 0;
    bool operator==(const TableStamp&) const = default;
};
inline TableStamp stamp_of(const Table& t) { return {&t, t.changes(), t.has_index(), t.order()}; }

}  // namespace sped::table
