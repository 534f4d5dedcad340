#pragma once
// The numbered work areas (1 to 98) with their open tables, the current area
// and the work files of the run in the working directory.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "common/table_def.h"
#include "table/table.h"

namespace sped::table {

class Workspace {
public:
    explicit Workspace(const CodePage& cp);
    ~Workspace();

    static constexpr int kAreas = 98;

    // Creates the table empty in its area (closing what was there), on its
    // first record, in record order, and removes any file of its name, which
    // the table's rows replace when written. With_index also creates its
    // index, which then controls the order. The area becomes current.
    Table& create(const TableDef& def, bool with_index = true);

    // The import of all rows of a closed table: appends the rows that the
    // table of that file held when it was closed (kept from the close, else
    // read back from its file; ".dbf" is added to a name without extension),
    // in record order, fields matched by name. A table of that file still
    // open is read directly.
    void import_closed(Table& into, std::string_view file_name);

    void select(int area);
    int current_area() const { return current_; }
    Table& current();                    // RuntimeFailure when the area holds no table
    Table* in_area(int area);            // nullptr when it holds none
    Table& area(int area);               // RuntimeFailure when it holds none
    Table& alias(std::string_view name); // any case; RuntimeFailure when none is open

    // Closing takes the table out of its area. Its rows (and index) are due
    // to their files: a closed table is kept unwritten until flush_all, the
    // orderly end (discard_all) or a new table of its file, since a run that
    // ends well deletes its work files; a large one is written at once.
    void close_area();                   // the current area
    void close_all();                    // every area; area 1 becomes current
    // Closes without writing the files, for tables whose files are deleted
    // right after (the orderly end, a buffer copied and dropped).
    void discard_area();                 // the current area
    void discard_all();                  // every area and every closed table; area 1 becomes current

    // Writes every closed table still due (in the order they were closed),
    // then every open one, each once; used after a runtime failure so the
    // files of the run hold what the tables held. A file that cannot be
    // written keeps its last whole version (or stays absent) and the others
    // are still written; the result describes each failure (the file and the
    // reason).
    std::vector<std::string> flush_all() noexcept;

    // The bytes of closed tables kept unwritten at most; a table that would
    // go beyond is written when it closes.
    static constexpr std::size_t kUnwrittenBytes = 16u << 20;

    // Open areas and their aliases, for the runtime-error report.
    std::vector<std::pair<int, std::string>> open_areas() const;

    const CodePage& code_page() const { return cp_; }

private:
    void close(std::unique_ptr<Table>& table);
    Table* closed_of(std::string_view file) const;

    const CodePage& cp_;
    // The memory of dropped tables, for the tables made after them.
    std::shared_ptr<ChunkPool> pool_;
    std::array<std::unique_ptr<Table>, kAreas + 1> areas_{};
    int current_ = 1;
    // Closed tables whose files are not written yet, in the order of closing.
    std::vector<std::unique_ptr<Table>> unwritten_;
    std::size_t unwritten_bytes_ = 0;
};

// Keeps other runs out of this working directory while this run works,
// without any file that could clash with the host's: an exclusive flock on
// the directory itself on POSIX, a named mutex whose name is derived from the
// directory's full path on Windows. The system releases it when the process
// ends, however it ends.
class DirectoryLock {
public:
    // RuntimeFailure("The working directory is in use by another run") when
    // another run holds the working directory.
    DirectoryLock();
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    std::intptr_t handle_ = -1;
};

}  // namespace sped::table
