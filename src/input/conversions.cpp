// TC_D and TC_V: the export's dates (ddmmyyyy) and amounts (decimal comma).
#include <array>
#include <string>

#include "common/number.h"
#include "common/text.h"
#include "input/loading.h"

namespace sped {

Date TC_D(const Run& run, std::string_view text) {
    // Day, month and year are characters 1-2, 3-4 and 5-8, each shorter or
    // empty when the text is, read back as dd/mm/yyyy.
    std::array<char, 10> buf{};
    std::size_t n = 0;
    auto put = [&](std::string_view part) {
        for (char c : part) buf[n++] = c;
    };
    put(substr(text, 1, 2));
    buf[n++] = '/';
    put(substr(text, 3, 2));
    buf[n++] = '/';
    put(substr(text, 5, 4));
    return read_date(std::string_view(buf.data(), n), run.st.settings.epoch);
}

double TC_V(std::string_view text) {
    // Every "," reads as ".". Only the leading run of blanks, signs, digits,
    // points and commas can reach the number reading, so only that run is
    // copied (a short amount stays in the local buffer).
    std::size_t end = 0;
    while (end < text.size()) {
        const char c = text[end];
        const bool may_count = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '+' ||
                               c == '-' || c == '.' || c == ',' || (c >= '0' && c <= '9');
        if (!may_count) break;
        ++end;
    }
    std::array<char, 64> local{};
    std::string big;
    char* out = local.data();
    if (end > local.size()) {
        big.resize(end);
        out = big.data();
    }
    for (std::size_t i = 0; i < end; ++i) out[i] = text[i] == ',' ? '.' : text[i];
    return read_number(std::string_view(out, end));
}

}  // namespace sped
