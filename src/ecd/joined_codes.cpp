/*
 * Builds a suffix automaton over the concatenation of every appended code, so contains tells
 * whether a byte string occurs anywhere in that joined text. State 0 is the root and keeps a
 * 256-entry transition array. Every other state keeps its transitions as a linked list inside
 * edges_. Calling reserve before the appends lets populate_ahead prefetch pages in the reserved
 * room.
 */
#include "ecd/joined_codes.h"

#include <algorithm>
#include <type_traits>

#include "table/huge_pages.h"

namespace sped {

// Creates the root as state 0, with every root transition set to -1, meaning none.
JoinedCodes::JoinedCodes() {
    states_.emplace_back();
    root_next_.fill(-1);
}

// Returns -1 when there is no transition. The root answers with one array lookup; any other state
// scans its edge list.
int JoinedCodes::next_of(int state, unsigned char c) const {
    if (state == 0) return root_next_[c];
    for (int e = states_[static_cast<std::size_t>(state)].first; e != -1; e = edges_[static_cast<std::size_t>(e)].next)
        if (edges_[static_cast<std::size_t>(e)].byte == c) return edges_[static_cast<std::size_t>(e)].target;
    return -1;
}

void JoinedCodes::set_next(int state, unsigned char c, int target) {
    // The first state's array takes a new target as it takes a first one.
    if (state != 0) {
        for (int e = states_[static_cast<std::size_t>(state)].first; e != -1; e = edges_[static_cast<std::size_t>(e)].next) {
            if (edges_[static_cast<std::size_t>(e)].byte == c) {
                edges_[static_cast<std::size_t>(e)].target = target;
                return;
            }
        }
    }
    add_next(state, c, target);
}

// Prepends the edge without checking for an existing edge on c, so callers use this only when
// next_of gave -1.
void JoinedCodes::add_next(int state, unsigned char c, int target) {
    if (state == 0) {
        root_next_[c] = target;
        return;
    }
    State& s = states_[static_cast<std::size_t>(state)];
    edges_.push_back({c, target, s.first});
    s.first = static_cast<int>(edges_.size()) - 1;
}

// Walks suffix links from the last state and adds c-transitions to the new state. For example,
// with "a" already added, a second "a" gives state 2 with len 2; state 1 gains a-edge 2, and the
// root already has a-edge 1, where 0+1 equals len 1, so state 2 links to state 1 and no clone is
// needed.
void JoinedCodes::extend(unsigned char c) {
    const int cur = static_cast<int>(states_.size());
    states_.push_back({states_[static_cast<std::size_t>(last_)].len + 1, -1, -1});
    int p = last_;
    while (p != -1 && next_of(p, c) == -1) {
        add_next(p, c, cur);
        p = states_[static_cast<std::size_t>(p)].link;
    }
    if (p == -1) {
        states_[static_cast<std::size_t>(cur)].link = 0;
    } else {
        const int q = next_of(p, c);
        if (states_[static_cast<std::size_t>(p)].len + 1 == states_[static_cast<std::size_t>(q)].len) {
            states_[static_cast<std::size_t>(cur)].link = q;
        } else {
            // The clone takes len p.len+1 and q's link. States whose c-edge pointed to q now point
            // to the clone.
            const int clone = static_cast<int>(states_.size());
            states_.push_back({states_[static_cast<std::size_t>(p)].len + 1, states_[static_cast<std::size_t>(q)].link, -1});
            // The clone starts with the transitions of q.
            for (int e = states_[static_cast<std::size_t>(q)].first; e != -1; e = edges_[static_cast<std::size_t>(e)].next) {
                const Edge edge = edges_[static_cast<std::size_t>(e)];
                edges_.push_back({edge.byte, edge.target, states_[static_cast<std::size_t>(clone)].first});
                states_[static_cast<std::size_t>(clone)].first = static_cast<int>(edges_.size()) - 1;
            }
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

void JoinedCodes::reserve(std::size_t text_bytes) {
    // A suffix automaton of n bytes has at most 2n states and 3n transitions.
    text_.reserve(text_bytes);
    states_.reserve(2 * text_bytes + 1);
    edges_.reserve(3 * text_bytes);
}

void JoinedCodes::populate_ahead() {
    // Each stretch an eighth of the room, at least 16 KiB of it.
    auto ahead = [](auto& v, std::size_t& populated) {
        using T = typename std::decay_t<decltype(v)>::value_type;
        if (v.size() < populated || populated >= v.capacity()) return;
        // With a capacity of 1,000,000 entries the step is 125,000, unless 16 KiB holds more
        // entries than that.
        const std::size_t step = std::max<std::size_t>(v.capacity() / 8, (std::size_t{16} << 10) / sizeof(T));
        const std::size_t to = std::min(v.capacity(), std::max(populated, v.size()) + step);
        table::populate_pages(v.data() + populated, (to - populated) * sizeof(T));
        populated = to;
    };
    ahead(states_, states_populated_);
    ahead(edges_, edges_populated_);
}

// Appends with no separator, so a match may span the end of one code and the start of the next.
void JoinedCodes::append(std::string_view code) {
    text_ += code;
    for (char c : code) extend(static_cast<unsigned char>(c));
    populate_ahead();
}

bool JoinedCodes::contains(std::string_view code) const {
    // An empty code is never reported as contained.
    if (code.empty()) return false;
    int state = 0;
    for (char c : code) {
        state = next_of(state, static_cast<unsigned char>(c));
        if (state == -1) return false;
    }
    return true;
}

}  // namespace sped
