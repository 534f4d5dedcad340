#include "input/loading.h"

// Placeholder bodies until the loading procedures land.
namespace sped {
void raw_import(Run&) {}
void ABREBLOCO(Run&) {}
void VERIST000(Run&) {}
void FCONTACAMPOS(Run&, std::string_view) {}
Date TC_D(const Run&, std::string_view) { return Date(); }
double TC_V(std::string_view) { return 0; }
}  // namespace sped
