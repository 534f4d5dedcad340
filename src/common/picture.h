#pragma once
#include <string>
#include <string_view>

namespace sped {

// Lays a text into a mask of "9" and ".": each "9" takes the next byte of
// the text (a blank once the text is used up); other mask bytes are copied.
std::string picture(std::string_view text, std::string_view mask);

}  // namespace sped
