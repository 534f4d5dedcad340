// TC_D and TC_V: the export's dates (ddmmyyyy) and amounts (decimal comma).
#include <array>

#include "common/number.h"
#include "common/text.h"
#include "input/loading.h"

namespace sped {

Date TC_D(const Run& run, std::string_view text) { return TC_D(run.st.settings.epoch, text); }

Date TC_D(int epoch, std::string_view text) {
    // Day, month and year are characters 1-2, 3-4 and 5-8, each shorter or
    // empty when the text is, read back as dd/mm/yyyy. Eight digits (the
    // usual case) are those three groups as they stand.
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() >= 8 && digit(0) && digit(1) && digit(2) && digit(3) && digit(4) &&
        digit(5) && digit(6) && digit(7)) {
        auto value = [&](std::size_t from, std::size_t n) {
            long v = 0;
            for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
            return v;
        };
        return date_of_groups(value(0, 2), value(2, 2), value(4, 4), epoch);
    }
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
    return read_date(std::string_view(buf.data(), n), epoch);
}

// Every "," reads as ".".
double TC_V(std::string_view text) { return read_comma_number(text); }

}  // namespace sped
