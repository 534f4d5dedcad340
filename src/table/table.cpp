#include "table/table.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/number.h"
#include "common/ordered_work.h"
#include "table/atomic_file.h"
#include "table/dbf_file.h"
#include "table/file_bytes.h"
#include "table/field_rules.h"
#include "table/key_index.h"
#include "table/page_warmer.h"
#include "table/row_store.h"
#include "table/text_import.h"

namespace sped::table {

namespace {

// The pieces of a file split ahead of the import: each is copied out of
// the file into room that the next piece of its slot uses again.
constexpr std::size_t kSplitPiece = std::size_t{1} << 16;

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

// The fields by name (without case), type, width and decimals, in order,
// as one text: two layouts are the same when their texts are equal.
std::string layout_text(const std::vector<FieldDef>& fields) {
    std::string t;
    auto put = [&t](std::uint32_t n) { t.append(reinterpret_cast<const char*>(&n), sizeof n); };
    for (const FieldDef& f : fields) {
        put(static_cast<std::uint32_t>(f.name.size()));
        for (char c : f.name) t += ascii_upper(c);
        put(static_cast<std::uint32_t>(f.type));
        put(static_cast<std::uint32_t>(f.width));
        put(static_cast<std::uint32_t>(f.decimals));
    }
    return t;
}

std::string alias_of(std::string_view file) {
    std::string stem = std::filesystem::path(std::string(file)).stem().string();
    for (char& c : stem) c = ascii_upper(c);
    return stem;
}

std::string with_extension(std::string_view name, const char* ext) {
    std::string s(name);
    if (!std::filesystem::path(s).has_extension()) s += ext;
    return s;
}

constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

}  // namespace

// The state of one open table. The layout is copied so that the table does
// not depend on the lifetime of the declaration it was made from.
class TableStore {
public:
    TableStore(const TableDef& def, const CodePage& cp, std::shared_ptr<ChunkPool> pool)
        : file_(def.file), index_file_(def.index_file), index_key_(def.index_key),
          alias_(alias_of(def.file)), cp_(cp), rows_(def.fields, std::move(pool)) {
        names_.reserve(def.fields.size());
        for (const FieldDef& f : def.fields) names_.emplace_back(f.name);
        def_.file = file_;
        def_.area = def.area;
        def_.index_file = index_file_;
        def_.index_key = index_key_;
        def_.fields = def.fields;
        for (std::size_t i = 0; i < names_.size(); ++i) def_.fields[i].name = names_[i];
        for (const FieldDef& f : def_.fields) {
            record_width_ += static_cast<std::size_t>(f.width);
            if (f.type != FieldType::Text) all_text_ = false;
        }
        layout_ = std::make_shared<const std::string>(layout_text(def_.fields));
    }

    // The same fields, by name, type, width and decimals, in the same order.
    // The last other layout found the same is held, so that it outlives its
    // table and its address names it alone: the records copied one by one
    // from a table of that layout cost one comparison each, not one of the
    // whole layout text.
    bool same_layout(const TableStore& other) const {
        if (other.layout_ == layout_ || other.layout_ == matched_layout_) return true;
        if (*other.layout_ != *layout_) return false;
        matched_layout_ = other.layout_;
        return true;
    }

    std::vector<std::string> names_;
    std::string file_, index_file_, index_key_;
    TableDef def_;
    std::string alias_;
    const CodePage& cp_;
    RowStore rows_;
    // The deletion marks, by record number - 1, as far as the last record
    // ever marked: the records after it are not deleted. Most tables never
    // have a record marked, so an append stores nothing here.
    std::vector<std::uint8_t> deleted_;
    std::unique_ptr<KeyIndex> index_;
    std::shared_ptr<const std::string> layout_;  // layout_text of the fields
    mutable std::shared_ptr<const std::string> matched_layout_;  // see same_layout
    std::size_t record_width_ = 0;
    bool all_text_ = true;
    bool use_index_ = false;
    std::uint32_t cur_ = 0;        // record number; 0 at the end of table
    std::size_t place_ = kNoPlace; // the current record's place in index order, when known
    std::size_t left_place_ = kNoPlace;  // the place a seek that found its key moved from
    bool bof_ = false;
    bool found_ = false;
    std::uint64_t changes_ = 0;    // rows appended, rewritten, marked, packed or zapped
    std::string scratch_;

    std::size_t count() const { return rows_.size(); }
    bool ordered() const { return use_index_ && index_; }

    const FieldDef& def(Field f) const {
        if (f.index < 0 || static_cast<std::size_t>(f.index) >= def_.fields.size())
            throw RuntimeFailure("Invalid field of table " + alias_);
        return def_.fields[static_cast<std::size_t>(f.index)];
    }

    // A read of this kind of value: RuntimeFailure when the field holds another.
    void check_read(Field f, FieldType type, const char* kind) const {
        if (def(f).type != type) throw RuntimeFailure("Field " + std::string(def(f).name) + " is not " + kind);
    }

    // The current record's place in the controlling order (count() at the end of table).
    std::size_t place() {
        if (cur_ == 0) return count();
        if (!ordered()) return cur_ - 1;
        if (place_ >= index_->size() || index_->recno_at(place_) != cur_) {
            // A walk that sought another row and went back to its own finds
            // its place where the seek took it from, without a search.
            if (left_place_ < index_->size() && index_->recno_at(left_place_) == cur_)
                place_ = left_place_;
            else
                place_ = index_->position(cur_);
        }
        return place_;
    }

    void go_place(std::size_t p) {
        if (p >= count()) {
            cur_ = 0;
            return;
        }
        if (ordered()) {
            cur_ = index_->recno_at(p);
            place_ = p;
        } else {
            cur_ = static_cast<std::uint32_t>(p + 1);
        }
    }

    bool is_key(Field f) const { return index_ && index_->field() == f.index; }

    // The last n records are new: the index queues them, in order, and the
    // last one is current.
    void appended(std::size_t n = 1) {
        if (n == 0) return;
        changes_ += n;
        const auto last = static_cast<std::uint32_t>(count());
        if (index_) index_->added(last - static_cast<std::uint32_t>(n) + 1, last);
        cur_ = last;
        bof_ = false;
    }

    void write_files() {
        write_table_file(file_, def_.fields, rows_, deleted_);
        if (index_)
            write_index_file(index_->file(), file_, def_.fields[static_cast<std::size_t>(index_->field())].name,
                             index_->order());
    }
};

Table::Table(const TableDef& def, const CodePage& cp, std::shared_ptr<ChunkPool> pool)
    : store_(std::make_unique<TableStore>(def, cp, std::move(pool))) {}

Table::~Table() = default;

const TableDef& Table::def() const { return store_->def_; }

std::size_t Table::file_bytes() const {
    return (store_->record_width_ + 1) * static_cast<std::size_t>(count());
}
const std::string& Table::alias() const { return store_->alias_; }

Field Table::field(std::string_view name) const {
    const auto& fields = store_->def_.fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (same_name(fields[i].name, name)) return Field{static_cast<int>(i)};
    throw RuntimeFailure("Field " + std::string(name) + " does not exist in " + store_->alias_);
}

bool Table::has_field(std::string_view name) const {
    for (const FieldDef& f : store_->def_.fields)
        if (same_name(f.name, name)) return true;
    return false;
}

const FieldDef& Table::field_def(Field f) const { return store_->def(f); }

// Navigation.

void Table::go_top() {
    TableStore& s = *store_;
    s.bof_ = s.count() == 0;
    s.go_place(0);
}

void Table::go_bottom() {
    TableStore& s = *store_;
    s.bof_ = s.count() == 0;
    s.go_place(s.count() == 0 ? 0 : s.count() - 1);
}

void Table::go_to(long recno) {
    TableStore& s = *store_;
    s.bof_ = false;
    s.cur_ = (recno >= 1 && static_cast<std::size_t>(recno) <= s.count())
                 ? static_cast<std::uint32_t>(recno)
                 : 0;
}

void Table::skip(long n) {
    TableStore& s = *store_;
    if (n == 0) return;
    if (s.count() == 0) {
        s.cur_ = 0;
        s.bof_ = n < 0;
        return;
    }
    const auto from = static_cast<long>(s.place());
    long to = from + n;
    s.bof_ = false;
    if (to < 0) {
        s.bof_ = true;
        to = 0;
    }
    s.go_place(static_cast<std::size_t>(to));
}

bool Table::eof() const { return store_->cur_ == 0; }
bool Table::bof() const { return store_->bof_; }
long Table::recno() const {
    return store_->cur_ == 0 ? static_cast<long>(store_->count()) + 1 : static_cast<long>(store_->cur_);
}
long Table::count() const { return static_cast<long>(store_->count()); }

// Field reads.

std::string_view Table::text(Field f) const {
    const TableStore& s = *store_;
    s.check_read(f, FieldType::Text, "a text");
    if (s.cur_ == 0) return {};
    return s.rows_.text(s.cur_ - 1, f.index);
}

std::string_view Table::text_at(long recno, Field f) const {
    const TableStore& s = *store_;
    s.check_read(f, FieldType::Text, "a text");
    if (recno < 1 || recno > count()) return {};
    return s.rows_.text_apart(static_cast<std::size_t>(recno - 1), f.index);
}

double Table::number_at(long recno, Field f) const {
    const TableStore& s = *store_;
    s.check_read(f, FieldType::Number, "a number");
    if (recno < 1 || recno > count()) return 0.0;
    return s.rows_.number(static_cast<std::size_t>(recno - 1), f.index);
}

void Table::append_padded(Field f, std::string& out) const {
    const TableStore& s = *store_;
    const FieldDef& d = s.def(f);
    switch (d.type) {
        case FieldType::Text: {
            std::string_view t = text(f);
            out.append(t);
            out.append(static_cast<std::size_t>(d.width) - t.size(), ' ');
            break;
        }
        case FieldType::Number:
            append_num_text(out, number(f), d.width, d.decimals);
            break;
        case FieldType::Date:
            out += date_storage(date(f));
            break;
    }
}

std::string Table::padded(Field f) const {
    std::string out;
    append_padded(f, out);
    return out;
}

double Table::number(Field f) const {
    const TableStore& s = *store_;
    s.check_read(f, FieldType::Number, "a number");
    return s.cur_ == 0 ? 0.0 : s.rows_.number(s.cur_ - 1, f.index);
}

Date Table::date(Field f) const {
    const TableStore& s = *store_;
    s.check_read(f, FieldType::Date, "a date");
    return s.cur_ == 0 ? Date() : Date::from_serial(s.rows_.date(s.cur_ - 1, f.index));
}

// Field writes: ignored at the end of table; a changed key leaves the index
// order and enters it again under the new key.

void Table::set(Field f, std::string_view v) {
    TableStore& s = *store_;
    const FieldDef& d = s.def(f);
    if (d.type != FieldType::Text) wrong_kind(d, "a text");
    if (s.cur_ == 0) return;
    v = stored_text(v, d);
    const std::size_t r = s.cur_ - 1;
    if (s.is_key(f)) {
        if (s.rows_.text(r, f.index) == v) return;
        s.index_->key_changing(s.cur_);
    }
    ++s.changes_;
    s.rows_.set_text(r, f.index, v);
}

void Table::set_texts(std::initializer_list<std::pair<Field, std::string_view>> values) {
    TableStore& s = *store_;
    constexpr std::size_t kMost = 16;
    bool one_by_one = values.size() > kMost;
    for (const auto& [f, v] : values) {
        if (s.def(f).type != FieldType::Text) wrong_kind(s.def(f), "a text");
        one_by_one = one_by_one || s.is_key(f);
    }
    if (s.cur_ == 0) return;
    // A key field moves the record in its index: such a write goes field by field.
    if (one_by_one) {
        for (const auto& [f, v] : values) set(f, v);
        return;
    }
    RowStore::TextValue stored[kMost];
    std::size_t n = 0;
    for (const auto& [f, v] : values) stored[n++] = {f.index, stored_text(v, s.def(f))};
    s.changes_ += n;
    s.rows_.set_texts(s.cur_ - 1, std::span<const RowStore::TextValue>(stored, n));
}

namespace {
// A record of `from` that a table of store `s` takes whole: the same
// fields, and a record it has; RuntimeFailure otherwise.
void check_record_of(const TableStore& s, const TableStore& from, long recno) {
    if (!s.same_layout(from))
        throw RuntimeFailure("The records of " + from.alias_ + " do not fit the fields of " + s.alias_);
    if (recno < 1 || static_cast<std::size_t>(recno) > from.count())
        throw RuntimeFailure("Record " + std::to_string(recno) + " is out of range in " + from.alias_);
}
}  // namespace

void Table::set_texts_of(const Table& from, long recno) {
    TableStore& s = *store_;
    const TableStore& o = *from.store_;
    check_record_of(s, o, recno);
    if (s.cur_ == 0) return;
    const std::size_t r = s.cur_ - 1, fr = static_cast<std::size_t>(recno - 1);
    // A key text that changes moves the record in its index: such a write
    // goes field by field.
    if (s.index_) {
        const int key = s.index_->field();
        if (s.def_.fields[static_cast<std::size_t>(key)].type == FieldType::Text &&
            s.rows_.text(r, key) != o.rows_.text(fr, key)) {
            for (std::size_t k = 0; k < s.def_.fields.size(); ++k)
                if (s.def_.fields[k].type == FieldType::Text)
                    set(Field{static_cast<int>(k)}, std::string(o.rows_.text(fr, static_cast<int>(k))));
            return;
        }
    }
    ++s.changes_;
    s.rows_.set_texts_of(r, o.rows_, fr);
}

void Table::set(Field f, double v) {
    TableStore& s = *store_;
    const FieldDef& d = s.def(f);
    if (d.type != FieldType::Number) wrong_kind(d, "a number");
    if (s.cur_ == 0) return;
    set_stored(f, stored_number(v, d, s.scratch_));
}

void Table::set_stored(Field f, double stored) {
    TableStore& s = *store_;
    const FieldDef& d = s.def(f);
    if (d.type != FieldType::Number) wrong_kind(d, "a number");
    if (s.cur_ == 0) return;
    const std::size_t r = s.cur_ - 1;
    if (s.is_key(f)) {
        if (s.rows_.number(r, f.index) == stored) return;
        s.index_->key_changing(s.cur_);
    }
    ++s.changes_;
    s.rows_.set_number(r, f.index, stored);
}

void Table::set(Field f, Date v) {
    TableStore& s = *store_;
    const FieldDef& d = s.def(f);
    if (d.type != FieldType::Date) wrong_kind(d, "a date");
    if (s.cur_ == 0) return;
    const std::size_t r = s.cur_ - 1;
    if (s.is_key(f)) {
        if (s.rows_.date(r, f.index) == v.serial()) return;
        s.index_->key_changing(s.cur_);
    }
    ++s.changes_;
    s.rows_.set_date(r, f.index, v.serial());
}

// Records.

void Table::append() {
    store_->rows_.append_blank();
    store_->appended();
}

void Table::reserve(std::size_t records) {
    store_->rows_.reserve(records);
}

void Table::warm_reserved(PageWarmer& warmer) const {
    store_->rows_.warm_reserved(warmer);
}

void Table::begin_row() { store_->rows_.begin_record(); }

namespace {
// The field rules of put: the value as a field of that kind stores it; a
// value of another kind is a RuntimeFailure.
std::string_view put_value(const FieldDef& d, std::string_view v) {
    if (d.type != FieldType::Text) wrong_kind(d, "a text");
    return stored_text(v, d);
}
double put_value(const FieldDef& d, double v, std::string& scratch) {
    if (d.type != FieldType::Number) wrong_kind(d, "a number");
    return stored_number(v, d, scratch);
}
std::int32_t put_value(const FieldDef& d, Date v) {
    if (d.type != FieldType::Date) wrong_kind(d, "a date");
    return v.serial();
}
}  // namespace

void Table::put(Field f, std::string_view v) { store_->rows_.put_text(f.index, put_value(store_->def(f), v)); }

void Table::put(Field f, double v) {
    TableStore& s = *store_;
    s.rows_.put_number(f.index, put_value(s.def(f), v, s.scratch_));
}

void Table::put(Field f, Date v) { store_->rows_.put_date(f.index, put_value(store_->def(f), v)); }

void Table::end_row() {
    store_->rows_.commit_record();
    store_->appended();
}

void Table::append_encoded(std::string_view bytes) {
    store_->rows_.append_encoded(bytes);
    store_->appended();
}

struct RowEncoder::Parts {
    const TableStore& store;
    RowStore::Encoder record;
    std::string scratch;  // the number rule's
};

RowEncoder::RowEncoder(const Table& t) : parts_(new Parts{*t.store_, RowStore::Encoder(t.store_->rows_), {}}) {}

RowEncoder::~RowEncoder() = default;

void RowEncoder::begin() { parts_->record.begin(); }

void RowEncoder::put(Field f, std::string_view v) {
    parts_->record.put_text(f.index, put_value(parts_->store.def(f), v));
}

void RowEncoder::put(Field f, double v) {
    parts_->record.put_number(f.index, put_value(parts_->store.def(f), v, parts_->scratch));
}

void RowEncoder::put(Field f, Date v) { parts_->record.put_date(f.index, put_value(parts_->store.def(f), v)); }

std::string_view RowEncoder::bytes() { return parts_->record.bytes(); }

void Table::set_row_deriver(std::shared_ptr<const RowDeriver> deriver) {
    ++store_->changes_;
    store_->rows_.set_deriver(std::move(deriver));
}

void Table::append_derived(std::uint64_t first_key, std::size_t n) {
    store_->rows_.append_derived(first_key, n);
    store_->appended(n);
}

std::shared_ptr<const FileBytes> Table::imported_file() const { return store_->rows_.last_source(); }

bool Table::view_line(long recno, std::string_view& line) const {
    const TableStore& s = *store_;
    if (recno < 1 || static_cast<std::size_t>(recno) > s.rows_.size()) return false;
    return s.rows_.view_line(static_cast<std::size_t>(recno - 1), line);
}

bool Table::view_place(long recno, std::size_t& offset, std::size_t& length) const {
    const TableStore& s = *store_;
    if (recno < 1 || static_cast<std::size_t>(recno) > s.rows_.size()) return false;
    return s.rows_.view_place(static_cast<std::size_t>(recno - 1), offset, length);
}

std::string_view Table::joined_text(std::string& buf) const {
    const TableStore& s = *store_;
    if (!s.all_text_)
        throw RuntimeFailure("Data type error: the fields of " + s.alias_ + " are not all texts");
    if (s.cur_ == 0) return {};
    return s.rows_.joined_text(s.cur_ - 1, buf);
}

void Table::mark_deleted() {
    TableStore& s = *store_;
    if (s.cur_ == 0) return;
    ++s.changes_;
    if (s.deleted_.size() < s.cur_) s.deleted_.resize(s.cur_, 0);
    s.deleted_[s.cur_ - 1] = 1;
}

bool Table::deleted() const {
    const TableStore& s = *store_;
    return s.cur_ != 0 && s.cur_ <= s.deleted_.size() && s.deleted_[s.cur_ - 1] != 0;
}

void Table::pack() {
    TableStore& s = *store_;
    std::vector<std::uint8_t> keep(s.rows_.size(), 1);
    for (std::size_t i = 0; i < s.deleted_.size(); ++i) keep[i] = s.deleted_[i] ? 0 : 1;
    ++s.changes_;
    s.rows_.keep_only(keep);
    s.deleted_.clear();
    if (s.index_) s.index_->rebuild();
    go_top();
}

void Table::zap() {
    TableStore& s = *store_;
    ++s.changes_;
    s.rows_.clear();
    s.deleted_.clear();
    s.deleted_.shrink_to_fit();
    if (s.index_) s.index_->clear();
    go_top();
}

// The index.

void Table::create_index(std::string_view file, Field key) {
    TableStore& s = *store_;
    s.index_ = std::make_unique<KeyIndex>(s.rows_, key.index, s.def(key), s.cp_,
                                          with_extension(file, ".ntx"));
    s.use_index_ = true;
    // The index file is written with the table; a stale one of an earlier
    // run goes now. What cannot be removed is written over, failing as such.
    if (!remove_if_present(s.index_->file()))
        write_index_file(s.index_->file(), s.file_, s.def(key).name, s.index_->order());
    go_top();
}

void Table::clear_index() {
    store_->index_.reset();
    store_->use_index_ = false;
}

bool Table::has_index() const { return store_->index_ != nullptr; }

void Table::set_order(int order) {
    TableStore& s = *store_;
    if (order != 0 && !s.index_) throw RuntimeFailure("No index is open for " + s.alias_);
    s.use_index_ = order != 0;
}

int Table::order() const { return store_->ordered() ? 1 : 0; }

const std::string& Table::index_file() const {
    static const std::string none;
    return store_->index_ ? store_->index_->file() : none;
}

// Seek: the first record in index order whose key begins with the value.

namespace {
KeyIndex& seek_index(TableStore& s, FieldType type) {
    if (!s.index_) throw RuntimeFailure("No index is open for " + s.alias_);
    if (s.def_.fields[static_cast<std::size_t>(s.index_->field())].type != type)
        throw RuntimeFailure("Data type error: seek in the index of " + s.alias_);
    return *s.index_;
}

bool settle_seek(TableStore& s, std::size_t p, bool hit) {
    s.bof_ = false;
    s.found_ = hit;
    if (hit) {
        s.cur_ = s.index_->recno_at(p);
        s.left_place_ = s.place_;
        s.place_ = p;
    } else {
        s.cur_ = 0;
    }
    return hit;
}
}  // namespace

bool Table::seek(std::string_view key) {
    TableStore& s = *store_;
    bool hit = false;
    const std::size_t p = seek_index(s, FieldType::Text).seek_text(key, hit);
    return settle_seek(s, p, hit);
}

bool Table::seek(Date key) {
    TableStore& s = *store_;
    bool hit = false;
    const std::size_t p = seek_index(s, FieldType::Date).seek_date(key.serial(), hit);
    return settle_seek(s, p, hit);
}

bool Table::seek(double key) {
    TableStore& s = *store_;
    bool hit = false;
    const std::size_t p = seek_index(s, FieldType::Number).seek_number(key, hit);
    return settle_seek(s, p, hit);
}

bool Table::found() const { return store_->found_; }

bool Table::locate(const std::function<bool()>& condition) {
    for (go_top(); !eof(); skip(1)) {
        if (condition()) return store_->found_ = true;
    }
    return store_->found_ = false;
}

void Table::evaluate(const std::function<void()>& action, const std::function<bool()>& condition) {
    for (go_top(); !eof(); skip(1)) {
        if (!condition || condition()) action();
    }
}

// Imports.

void Table::append_fixed(std::string_view bytes) {
    TableStore& s = *store_;
    RowStore& rows = s.rows_;
    rows.begin_record();
    std::size_t at = 0;
    for (std::size_t i = 0; i < s.def_.fields.size(); ++i) {
        const FieldDef& d = s.def_.fields[i];
        std::string_view part;
        if (at < bytes.size()) part = bytes.substr(at, static_cast<std::size_t>(d.width));
        at += static_cast<std::size_t>(d.width);
        const int fi = static_cast<int>(i);
        switch (d.type) {
            case FieldType::Text:
                rows.put_text(fi, stored_text(part, d));
                break;
            case FieldType::Number:
                rows.put_number(fi, stored_number(read_number(part), d, s.scratch_));
                break;
            case FieldType::Date:
                rows.put_date(fi, date_from_storage(part).serial());
                break;
        }
    }
    rows.commit_record();
    s.appended();
}

void Table::import_text(std::string_view file_name, std::size_t split_ahead_from, HelperCrew* crew) {
    TableStore& s = *store_;
    // A table of texts keeps its lines as views into the file's bytes;
    // other tables (and lines that lose a 0x1A) are encoded row by row.
    const bool texts = s.all_text_ && s.record_width_ < (std::size_t{1} << 22);
    const unsigned threads = OrderedWork::threads_for(kMostHelpers);
    // A large file of views is split in pieces by threads ahead of the
    // rows' appending, each piece copied out of the file, so its pages are
    // mapped only when a reader of the rows views them.
    const bool ahead = texts && threads > 0;
    std::shared_ptr<const FileBytes> file =
        FileBytes::open(import_file_name(file_name), ahead ? split_ahead_from : static_cast<std::size_t>(-1));
    if (!file) return;  // held by another program: nothing is read
    const std::string_view bytes = file->bytes();
    const bool views = texts && !bytes.empty();
    if (views) s.rows_.add_source(file);
    auto each_line = [&](std::string_view line, bool in_bytes) {
        if (views && in_bytes) {
            s.rows_.append_view(line);
            s.appended();
        } else {
            append_fixed(line);
        }
    };
    if (views && ahead && bytes.size() >= split_ahead_from) {
        // Room for the addresses of lines of 32 bytes on average, in huge
        // pages when it is large: only the pages the lines fill are ever touched.
        s.rows_.reserve(s.rows_.size() + bytes.size() / 32 + 1);
        split_lines_ahead(bytes, s.record_width_, threads, kSplitPiece,
                          [&](std::span<const LinePlace> lines, std::string_view copies) {
                              // The views among the lines are appended a run at a time.
                              while (!lines.empty()) {
                                  const std::size_t n = s.rows_.append_views(lines);
                                  s.appended(n);
                                  if (n < lines.size()) each_line(copies.substr(lines[n].at, lines[n].size), false);
                                  lines = lines.subspan(std::min(lines.size(), n + 1));
                              }
                          },
                          crew,
                          file->mapped() ? ReadBytes([&file](std::size_t at, std::size_t n, char* out) {
                              return file->read(at, n, out);
                          })
                                         : ReadBytes{});
    } else {
        split_lines(bytes, s.record_width_, each_line);
    }
}

void Table::append_copy_of(const Table& source, long recno) {
    TableStore& s = *store_;
    const TableStore& src = *source.store_;
    check_record_of(s, src, recno);
    s.rows_.append_copy(src.rows_, static_cast<std::size_t>(recno - 1));
    s.appended();
}

void Table::import_rows(const Table& source) {
    TableStore& s = *store_;
    const TableStore& src = *source.store_;
    // For every field of this table, its namesake in the source (-1: none).
    std::vector<int> from(s.def_.fields.size(), -1);
    for (std::size_t i = 0; i < from.size(); ++i) {
        const FieldDef& d = s.def_.fields[i];
        for (std::size_t j = 0; j < src.def_.fields.size(); ++j) {
            if (!same_name(d.name, src.def_.fields[j].name)) continue;
            if (src.def_.fields[j].type != d.type) wrong_kind(d, "a value of another type");
            from[i] = static_cast<int>(j);
        }
    }
    const std::size_t n = src.count();  // the source may be this very table
    if (s.same_layout(src)) {
        // Every value already keeps the field rules: the records are copied whole.
        for (std::size_t r = 0; r < n; ++r) {
            s.rows_.append_copy(src.rows_, r);
            s.appended();
        }
        return;
    }
    for (std::size_t r = 0; r < n; ++r) {
        s.rows_.begin_record();
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (from[i] < 0) continue;
            const FieldDef& d = s.def_.fields[i];
            const int fi = static_cast<int>(i);
            switch (d.type) {
                case FieldType::Text:
                    s.rows_.put_text(fi, stored_text(src.rows_.text(r, from[i]), d));
                    break;
                case FieldType::Number:
                    s.rows_.put_number(fi, stored_number(src.rows_.number(r, from[i]), d, s.scratch_));
                    break;
                case FieldType::Date:
                    s.rows_.put_date(fi, src.rows_.date(r, from[i]));
                    break;
            }
        }
        s.rows_.commit_record();
        s.appended();
    }
}

std::uint64_t Table::changes() const { return store_->changes_; }

void Table::flush() { store_->write_files(); }

}  // namespace sped::table
