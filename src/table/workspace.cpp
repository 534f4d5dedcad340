#include "table/workspace.h"

#include "common/failure.h"
#include "table/atomic_file.h"
#include "table/dbf_file.h"
#include "table/file_name.h"
#include "table/row_store.h"

namespace sped::table {

namespace {

// Chunks of each kind kept from dropped tables: a month's tables hold a few.
constexpr std::size_t kPooledChunks = 4;

void check_area(int area) {
    if (area < 1 || area > Workspace::kAreas)
        throw RuntimeFailure("Work area " + std::to_string(area) + " does not exist");
}

std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

Workspace::Workspace(const CodePage& cp) : cp_(cp), pool_(std::make_shared<ChunkPool>(kPooledChunks)) {}

// Whatever is still open is dropped: the run writes its files through
// close_all or flush_all, never implicitly while unwinding.
Workspace::~Workspace() = default;

Table& Workspace::create(const TableDef& def, bool with_index) {
    check_area(def.area);
    if (areas_[def.area]) close(areas_[def.area]);
    // A closed table of this file is replaced before it was ever written.
    const std::string wanted = upper_ascii(def.file);
    for (auto it = unwritten_.begin(); it != unwritten_.end(); ++it) {
        if (upper_ascii((*it)->def().file) != wanted) continue;
        unwritten_bytes_ -= (*it)->file_bytes();
        unwritten_.erase(it);
        break;
    }
    current_ = def.area;
    auto table = std::make_unique<Table>(def, cp_, pool_);
    // A file of this name from before goes now; what cannot be removed is
    // written over at once, failing as such a write fails.
    if (!remove_if_present(std::string(def.file))) table->flush();
    if (with_index && !def.index_file.empty())
        table->create_index(def.index_file, table->field(def.index_key));
    table->go_top();
    areas_[def.area] = std::move(table);
    return *areas_[def.area];
}

void Workspace::import_closed(Table& into, std::string_view file_name) {
    const std::string name = with_default_extension(file_name, ".dbf");
    for (const auto& t : areas_) {
        if (t && upper_ascii(t->def().file) == upper_ascii(name)) {
            into.import_rows(*t);
            return;
        }
    }
    if (const Table* closed = closed_of(name)) {
        into.import_rows(*closed);
        return;
    }
    const TableFile file = read_table_file(name);
    TableDef def{name, 0, file.fields, "", ""};
    Table source(def, cp_);
    for (std::size_t r = 0; r < file.count; ++r) source.append_fixed(file.record(r));
    into.import_rows(source);
}

Table* Workspace::closed_of(std::string_view file) const {
    const std::string wanted = upper_ascii(file);
    for (const auto& t : unwritten_)
        if (upper_ascii(t->def().file) == wanted) return t.get();
    return nullptr;
}

// Keeps the closed table unwritten while the closed tables fit their
// budget; beyond it, every closed table is written in the order of closing
// (so a later table's file always wins, as if each had been written when it
// closed) and they are all freed.
void Workspace::close(std::unique_ptr<Table>& table) {
    const std::size_t bytes = table->file_bytes();
    if (unwritten_bytes_ + bytes <= kUnwrittenBytes) {
        unwritten_bytes_ += bytes;
        unwritten_.push_back(std::move(table));
        return;
    }
    for (auto& t : unwritten_) t->flush();
    unwritten_.clear();
    unwritten_bytes_ = 0;
    table->flush();
    table.reset();
}

void Workspace::select(int area) {
    check_area(area);
    current_ = area;
}

Table* Workspace::in_area(int area) {
    check_area(area);
    return areas_[area].get();
}

Table& Workspace::area(int area) {
    Table* t = in_area(area);
    if (!t) throw RuntimeFailure("Work area " + std::to_string(area) + " is not in use");
    return *t;
}

Table& Workspace::current() { return area(current_); }

Table& Workspace::alias(std::string_view name) {
    const std::string wanted = upper_ascii(name);
    for (const auto& t : areas_)
        if (t && t->alias() == wanted) return *t;
    throw RuntimeFailure("Alias does not exist: " + wanted);
}

void Workspace::close_area() {
    if (areas_[current_]) close(areas_[current_]);
}

void Workspace::close_all() {
    for (auto& t : areas_)
        if (t) close(t);
    current_ = 1;
}

void Workspace::discard_area() { areas_[current_].reset(); }

void Workspace::discard_all() {
    for (auto& t : areas_) t.reset();
    unwritten_.clear();
    unwritten_bytes_ = 0;
    current_ = 1;
}

std::vector<std::string> Workspace::flush_all() noexcept {
    std::vector<std::string> failed;
    auto write = [&failed](Table& t) {
        try {
            t.flush();
        } catch (const std::exception& e) {
            try {
                failed.emplace_back(e.what());
            } catch (...) {
            }
        } catch (...) {
            try {
                failed.emplace_back(std::string(t.def().file) + ": not written");
            } catch (...) {
            }
        }
    };
    for (auto& t : unwritten_) write(*t);
    unwritten_.clear();
    unwritten_bytes_ = 0;
    for (auto& t : areas_)
        if (t) write(*t);
    return failed;
}

std::vector<std::pair<int, std::string>> Workspace::open_areas() const {
    std::vector<std::pair<int, std::string>> out;
    for (int a = 1; a <= kAreas; ++a)
        if (areas_[a]) out.emplace_back(a, areas_[a]->alias());
    return out;
}

}  // namespace sped::table
