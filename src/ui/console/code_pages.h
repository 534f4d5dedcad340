#pragma once
// The code pages of the console backend: it converts window texts as a
// Windows machine with OEM code page 850 and ANSI code page 1252 would, and
// prints code page 1252 text as UTF-8.
#include <string>
#include <string_view>

namespace sped::ui {

// Code page 850 to code page 1252; a character that 1252 lacks becomes "?".
std::string oem850_to_ansi1252(std::string_view oem);

// Code page 1252 to UTF-8; the five bytes that 1252 leaves undefined become "?".
std::string ansi1252_to_utf8(std::string_view ansi);

}  // namespace sped::ui
