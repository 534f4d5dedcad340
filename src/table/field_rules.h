#pragma once
// The field rules of a write, for the value kinds a field stores.
#include <string>
#include <string_view>

#include "common/table_def.h"

namespace sped::table {

// The value a number field stores for v: what the number text of the
// field's width and decimals gives, read back. A value whose number text
// is asterisks is a RuntimeFailure naming the field and the value. Scratch
// is a caller's buffer, reused so that a write allocates nothing.
double stored_number(double v, const FieldDef& field, std::string& scratch);

// Whether stored_number keeps v as it is, when v is a number read from a
// text of `decimals` digits after its point (read_plain_number): true when
// the field has as many decimals or more and v fits it with room to spare.
// Then `stored` is v; false says nothing, and the caller calls
// stored_number.
bool stored_as_read(double v, int decimals, const FieldDef& field, double& stored);

// The text a text field stores for v: cut to the width, trailing blanks
// dropped (the padded value is the same).
std::string_view stored_text(std::string_view v, const FieldDef& field);

// The failure of a write of another kind than the field's type.
[[noreturn]] void wrong_kind(const FieldDef& field, const char* kind);

}  // namespace sped::table
