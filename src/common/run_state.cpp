/*
 * Looks run-wide texts up by name regardless of ASCII case: procedure-scoped texts first, then the
 * fixed fields, then the optional ones only while they hold a value; substitution runs over that
 * lookup.
 */
#include "common/run_state.h"

#include "common/substitution.h"

namespace sped {

namespace {
// Folds only a to z, so bytes above 127 must match exactly.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}
}  // namespace

std::optional<std::string> RunState::text_value(std::string_view name) const {
    // Searched from the back, so the latest ScopedText of a name hides earlier ones.
    for (auto it = scoped_texts.rbegin(); it != scoped_texts.rend(); ++it)
        if (same_name(it->first, name)) return *it->second;
    const std::pair<const char*, const std::string*> fixed[] = {
        {"VARQ_I", &VARQ_I}, {"VARQ_E", &VARQ_E}, {"VARQ_ERRO", &VARQ_ERRO},
        {"VDESTINO", &VDESTINO}, {"VTRATA", &VTRATA}};
    for (const auto& [n, v] : fixed)
        if (same_name(n, name)) return *v;
    if (VBARRA && same_name("VBARRA", name)) return *VBARRA;
    // Checked with is_set first, so get never throws here; an unset value gives no text.
    if (HPIMPLANTA.is_set() && same_name("HPIMPLANTA", name)) return HPIMPLANTA.get("HPIMPLANTA");
    if (HPENCERRA.is_set() && same_name("HPENCERRA", name)) return HPENCERRA.get("HPENCERRA");
    return std::nullopt;
}

std::string RunState::substitute(std::string_view text) const {
    return sped::substitute(text, [this](std::string_view n) { return text_value(n); });
}

}  // namespace sped
