#include "ecd/joined_codes.h"

#include <algorithm>

namespace sped {

JoinedCodes::JoinedCodes() { states_.emplace_back(); }

int JoinedCodes::next_of(int state, unsigned char c) const {
    const auto& next = states_[static_cast<std::size_t>(state)].next;
    auto it = std::lower_bound(next.begin(), next.end(), c,
                               [](const std::pair<unsigned char, int>& e, unsigned char k) { return e.first < k; });
    return it != next.end() && it->first == c ? it->second : -1;
}

void JoinedCodes::set_next(int state, unsigned char c, int target) {
    auto& next = states_[static_cast<std::size_t>(state)].next;
    auto it = std::lower_bound(next.begin(), next.end(), c,
                               [](const std::pair<unsigned char, int>& e, unsigned char k) { return e.first < k; });
    if (it != next.end() && it->first == c) it->second = target;
    else next.insert(it, {c, target});
}

void JoinedCodes::extend(unsigned char c) {
    const int cur = static_cast<int>(states_.size());
    states_.push_back({states_[static_cast<std::size_t>(last_)].len + 1, -1, {}});
    int p = last_;
    while (p != -1 && next_of(p, c) == -1) {
        set_next(p, c, cur);
        p = states_[static_cast<std::size_t>(p)].link;
    }
    if (p == -1) {
        states_[static_cast<std::size_t>(cur)].link = 0;
    } else {
        const int q = next_of(p, c);
        if (states_[static_cast<std::size_t>(p)].len + 1 == states_[static_cast<std::size_t>(q)].len) {
            states_[static_cast<std::size_t>(cur)].link = q;
        } else {
            const int clone = static_cast<int>(states_.size());
            State copy = states_[static_cast<std::size_t>(q)];
            copy.len = states_[static_cast<std::size_t>(p)].len + 1;
            states_.push_back(std::move(copy));
            while (p != -1 && next_of(p, c) == q) {
                set_next(p, c, clone);
                p = states_[static_cast<std::size_t>(p)].link;
            }
            states_[static_cast<std::size_t>(q)].link = clone;
            states_[static_cast<std::size_t>(cur)].link = clone;
        }
    }
    last_ = cur;
}

void JoinedCodes::append(std::string_view code) {
    text_ += code;
    for (char c : code) extend(static_cast<unsigned char>(c));
}

bool JoinedCodes::contains(std::string_view code) const {
    if (code.empty()) return false;
    int state = 0;
    for (char c : code) {
        state = next_of(state, static_cast<unsigned char>(c));
        if (state == -1) return false;
    }
    return true;
}

}  // namespace sped
