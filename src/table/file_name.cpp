/*
 * Decides whether a path's last component has an extension, and adds a default one when it has
 * none.
 */
#include "table/file_name.h"

namespace sped::table {

bool has_extension(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    // Everything after the last separator of either kind, or the whole path when it has none.
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.find('.') != std::string_view::npos;
}

std::string with_default_extension(std::string_view name, std::string_view ext) {
    std::string s(name);
    if (!has_extension(s)) s += ext;
    return s;
}

}  // namespace sped::table
