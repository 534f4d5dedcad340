#pragma once
// The one error type of an unexpected runtime failure: a number too wide for
// its field, a value of the wrong kind, a table that cannot be opened, an
// area used while it holds no table. The run's error handler reports it.
#include <stdexcept>
#include <string>

namespace sped {

class RuntimeFailure : public std::runtime_error {
public:
    explicit RuntimeFailure(const std::string& description)
        : std::runtime_error(description) {}
};

}  // namespace sped
