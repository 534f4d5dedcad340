#pragma once
// Codes joined into one text with no separator, answering whether a code
// occurs anywhere inside that text (across the joins too) in time linear in
// the code's length, so that testing every account of a large chart stays
// linear in the chart.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sped {

class JoinedCodes {
public:
    JoinedCodes();

    // Room for a text of that many bytes, so that appending up to it
    // moves nothing.
    void reserve(std::size_t text_bytes);
    // Adds the code to the end of the text.
    void append(std::string_view code);
    // The code is part of the text: not empty and occurring in it.
    bool contains(std::string_view code) const;
    const std::string& text() const { return text_; }

private:
    // A suffix automaton over the text: every substring of the text is a
    // path from the first state. The transitions of a state are a list in
    // one shared array, so the automaton costs two arrays, not an
    // allocation per state.
    struct State {
        int len = 0;
        int link = -1;
        int first = -1;  // its first transition in edges_, -1 for none
    };
    struct Edge {
        unsigned char byte;
        int target;
        int next;  // the state's next transition, -1 for none
    };
    int next_of(int state, unsigned char c) const;
    void set_next(int state, unsigned char c, int target);
    void add_next(int state, unsigned char c, int target);  // the state has no transition on c yet (or is the first)
    void extend(unsigned char c);

    // Faults in the room past the arrays' ends a stretch at a time, as
    // they fill: one request for many pages costs far less than a fault on
    // each.
    void populate_ahead();

    std::string text_;
    std::vector<State> states_;
    std::vector<Edge> edges_;
    std::size_t states_populated_ = 0, edges_populated_ = 0;  // elements of the room faulted in
    // The first state's transitions by byte, -1 for none: every walk up
    // the suffix links ends there, and it has a transition for every byte
    // of the text.
    std::array<int, 256> root_next_;
    int last_ = 0;
};

}  // namespace sped
