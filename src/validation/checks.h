#pragma once
// The coded rules over the block tables, one check per block letter, run in
// letter order; every broken rule appends an error entry.
#include "run/run.h"

namespace sped {

void VERIFICA_A(Run& run);
void VERIFICA_B(Run& run);
void VERIFICA_C(Run& run);
void VERIFICA_D(Run& run);
void VERIFICA_E(Run& run);
void VERIFICA_F(Run& run);
void VERIFICA_G(Run& run);
void VERIFICA_H(Run& run);
void VERIFICA_I(Run& run);

}  // namespace sped
