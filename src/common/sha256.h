#pragma once
// SHA-256 of a byte string, for comparing a secret with its stored digest
// without keeping the secret itself anywhere.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sped {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace sped
