#include "validation/checks.h"

// Placeholder bodies until the checks land.
namespace sped {
void VERIFICA_A(Run&) {}
void VERIFICA_B(Run&) {}
void VERIFICA_C(Run&) {}
void VERIFICA_D(Run&) {}
void VERIFICA_E(Run&) {}
void VERIFICA_F(Run&) {}
void VERIFICA_G(Run&) {}
void VERIFICA_H(Run&) {}
void VERIFICA_I(Run&) {}
}  // namespace sped
