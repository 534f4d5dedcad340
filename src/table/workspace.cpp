#include "table/workspace.h"

#include "common/failure.h"
#include "table/dbf_file.h"
#include "table/file_name.h"

namespace sped::table {

namespace {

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

Workspace::Workspace(const CodePage& cp) : cp_(cp) {}

// Whatever is still open is dropped: the run writes its files through
// close_all or flush_all, never implicitly while unwinding.
Workspace::~Workspace() = default;

Table& Workspace::create(const TableDef& def, bool with_index) {
    check_area(def.area);
    if (areas_[def.area]) {
        areas_[def.area]->flush();
        areas_[def.area].reset();
    }
    current_ = def.area;
    auto table = std::make_unique<Table>(def, cp_);
    table->flush();  // the file exists, empty, from the table's creation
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
    const TableFile file = read_table_file(name);
    TableDef def{name, 0, file.fields, "", ""};
    Table source(def, cp_);
    for (std::size_t r = 0; r < file.count; ++r) source.append_fixed(file.record(r));
    into.import_rows(source);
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
    if (auto& t = areas_[current_]) {
        t->flush();
        t.reset();
    }
}

void Workspace::close_all() {
    for (auto& t : areas_) {
        if (!t) continue;
        t->flush();
        t.reset();
    }
    current_ = 1;
}

void Workspace::discard_area() { areas_[current_].reset(); }

void Workspace::discard_all() {
    for (auto& t : areas_) t.reset();
    current_ = 1;
}

std::vector<std::string> Workspace::flush_all() noexcept {
    std::vector<std::string> failed;
    for (auto& t : areas_) {
        if (!t) continue;
        try {
            t->flush();
        } catch (const std::exception& e) {
            try {
                failed.emplace_back(e.what());
            } catch (...) {
            }
        } catch (...) {
            try {
                failed.emplace_back(std::string(t->def().file) + ": not written");
            } catch (...) {
            }
        }
    }
    return failed;
}

std::vector<std::pair<int, std::string>> Workspace::open_areas() const {
    std::vector<std::pair<int, std::string>> out;
    for (int a = 1; a <= kAreas; ++a)
        if (areas_[a]) out.emplace_back(a, areas_[a]->alias());
    return out;
}

}  // namespace sped::table
