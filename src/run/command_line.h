#pragma once
// The command line: the first argument, the access gate and the cutting of
// the rest into the input path, the output path and the display flags.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"

namespace sped {

// Splits a raw command line at blanks, tabs, CR and LF outside double
// quotes; a quote toggles quoting and is removed. Arguments that begin with
// "//" are not taken. The first element is the program name.
std::vector<std::string> split_command_line(std::string_view raw);

// The first argument after the program name that does not begin with "//";
// empty when there is none.
std::string first_argument(const std::vector<std::string>& args);

// True when the SHA-256 digest of the argument's first six characters equals
// the access code's digest (64 lower-case hexadecimal digits): the program
// holds only the digest, never the code.
bool access_granted(std::string_view argument, std::string_view access_digest);

struct Paths {
    std::string VARQ_I;
    std::string VARQ_E;
    std::string VDESTINO;
    std::string VARQ_ERRO;
};

// Cuts the argument after its seventh character into the paths and flags.
Paths cut_argument(std::string_view argument, const CodePage& cp);

}  // namespace sped
