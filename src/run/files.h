#pragma once
// File operations of run control: existence and deletion of a named file,
// and whether two names lead to one file. Files that must stand whole are
// written through table::AtomicFile.
#include <string>

namespace sped {

class HelperCrew;

// True when a file of that name exists; a directory does not count.
bool file_exists(const std::string& name);

// Removes the file of that name; no such file, a directory or no right to
// delete it: nothing happens.
void delete_file(const std::string& name);

// As delete_file, but the name is free at once and the file's bytes are
// deleted on a thread of the crew: deleting a large old output file takes
// milliseconds the run need not wait for. The crew's end waits for it.
void delete_file_behind(const std::string& name, HelperCrew& crew);

// True when both names lead to one existing file, however they are spelt
// (relative or absolute, through links, in another case on Windows).
bool same_file(const std::string& a, const std::string& b);

}  // namespace sped
