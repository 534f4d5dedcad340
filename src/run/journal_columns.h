#pragma once
// The journal BLOCO_G in record order as columns: what the writers' and the
// summary's walks read of every line, read from the table once. Account and
// history codes are small ids into lists of their distinct texts, so a walk
// resolves a code (a seek, a list test) once per distinct text and then
// reads an array per line instead of seeking per line.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/cents.h"
#include "run/run.h"

namespace sped {

// Distinct texts, each with a dense id in the order first met.
class CodeList {
public:
    std::uint32_t id_of(std::string_view text);  // adds the text when new
    // The text's id, when the list has it.
    bool find(std::string_view text, std::uint32_t& id) const;
    void clear();  // no texts; the room stays
    std::size_t size() const { return places_.size(); }
    std::string_view text(std::uint32_t id) const {
        return std::string_view(bytes_.data() + places_[id].start, places_[id].length);
    }

private:
    struct Place {
        std::uint32_t start, length;  // in bytes_
    };
    std::string bytes_;  // every text once, one after the other
    std::vector<Place> places_;
    // Open addressing: id + 1 (0 for empty) in the low half, the high half
    // of the text's hash in the high half, so a probe that meets another
    // text passes on without reading that text.
    std::vector<std::uint64_t> slots_;
    void grow();
    // The slot that holds the text, else the empty slot where it would go.
    std::size_t slot_of(std::string_view text, std::uint64_t hash) const;
};

struct JournalColumns {
    JournalColumns() = default;
    ~JournalColumns();  // waits for the date order begun by order_ahead
    JournalColumns(const JournalColumns&) = delete;
    JournalColumns& operator=(const JournalColumns&) = delete;

    // Row r is the record number r + 1 of BLOCO_G.
    std::size_t size() const { return date.size(); }
    std::vector<std::int32_t> date;   // "data" as a day serial (campo03 holds the same date)
    // campo07 as stored: in whole cents while every amount is a whole
    // number of cents below 10^13 (as the field stores them), so a double
    // of it is the cents divided by 100 exactly; else every amount as a
    // double, and the cents empty.
    std::vector<std::int64_t> amount_cents;
    std::vector<double> amount_doubles;
    bool in_cents() const { return amount_doubles.empty(); }
    double amount(std::size_t r) const {
        return in_cents() ? amount_of(amount_cents[r]) : amount_doubles[r];
    }
    std::int64_t cents(std::size_t r) const {  // the amount times 100, rounded half away from zero
        return in_cents() ? amount_cents[r] : cents_of(amount_doubles[r]);
    }
    void add_amount(double a);  // the next row's amount
    // The same for an amount whose cents_of_amount is known.
    void add_amount(double a, bool whole_cents, std::int64_t cents) {
        if (whole_cents && in_cents()) amount_cents.push_back(cents);
        else add_amount(a);
    }
    // Whether the columns keep the amount in whole cents, and its cents.
    static bool cents_of_amount(double a, std::int64_t& cents) { return exact_cents(a, 1e13, cents); }
    std::vector<std::uint32_t> debit, credit;  // campo04, campo05: ids in accounts
    std::vector<std::uint32_t> history;        // campo06: an id in histories
    CodeList accounts;   // texts as stored: trailing blanks dropped, leading ones kept
    CodeList histories;  // texts as stored

    // The rows in the order of BLOCO_G's date index: by date (the empty
    // date first), rows of one date in record order. Made on first use,
    // since only some walks need it.
    const std::vector<std::uint32_t>& date_order() const;
    // Begins the date order on a thread of its own, for walks still to
    // come; the columns must not change from now on. date_order() then
    // waits for it (or works it out itself when no thread could be had).
    void order_ahead();
    // The part of the date order dated from `from` to `to`, both included.
    std::span<const std::uint32_t> dated(std::int32_t from, std::int32_t to) const;

private:
    mutable std::vector<std::uint32_t> by_date_;
    mutable bool ordered_ = false;
    mutable std::thread orderer_;  // writes by_date_ and ordered_ until joined
};

// The columns of the run's BLOCO_G, read on the first call and read again
// only when the table has changed since. Does not move BLOCO_G's current
// record or order.
const JournalColumns& journal_columns(Run& run);

}  // namespace sped
