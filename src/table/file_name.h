#pragma once
// The one rule for "a file name has an extension", shared by every place
// that adds a default extension, so the file a run tests is the file it reads.
#include <string>
#include <string_view>

namespace sped::table {

// True when the last component of the path, after its last "/" or "\",
// holds a "." (so ".e" has one, and "d.x\e" has none on any system).
bool has_extension(std::string_view path);

// The name with ext (".txt", ".dbf") added when it has no extension.
std::string with_default_extension(std::string_view name, std::string_view ext);

}  // namespace sped::table
