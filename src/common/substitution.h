#pragma once
// Text substitution: "&NAME" (and one "." right after the name) is replaced
// by the run-wide text value of that name, and the inserted text is scanned
// again. Values that do not exist, or hold no text, leave "&NAME" unchanged.
// Self-reference ends: while the scan is inside the text that the expansion
// of a name inserted, that name is not expanded again (it stays "&NAME").
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sped {

// Looks a run-wide value up by name (any case); empty when it does not
// exist or holds no text at that moment.
using TextLookup = std::function<std::optional<std::string>(std::string_view name)>;

std::string substitute(std::string_view text, const TextLookup& lookup);

}  // namespace sped
