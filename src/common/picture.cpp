/*
 * Walks the mask once, giving each 9 the next text byte; extra text is dropped, and an empty mask
 * returns the text whole.
 */
#include "common/picture.h"

namespace sped {

std::string picture(std::string_view text, std::string_view mask) {
    if (mask.empty()) return std::string(text);
    std::string out;
    out.reserve(mask.size());
    std::size_t next = 0;
    for (char m : mask) {
        if (m == '9')
            out.push_back(next < text.size() ? text[next++] : ' ');
        else
            out.push_back(m);
    }
    return out;
}

}  // namespace sped
