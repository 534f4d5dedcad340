#pragma once
// The values the ECD writer keeps while it runs: the account mask, the
// deepest aggregated code length, the referential codes written so far (B
// writer) and whether a signatory has been named the responsible person.
// They live in the writer's own state object and die when it returns.
#include <string>

#include "ecd/joined_codes.h"

namespace sped {

struct EcdWriterState {
    std::string VMASCRED;   // the account mask, "9" and "." (for example "9.9.99")
    long VTCONTA = 0;       // length of the third account code in code order
    JoinedCodes VTEXTOPR;   // B writer: trimmed referential codes of the I051 lines, joined
    bool responsible_named = false;  // a "203" signatory already got "S"
};

}  // namespace sped
