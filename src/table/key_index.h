#pragma once
// The index of one table: record numbers in key order, equal keys in record
// order. Text keys compare as the whole padded field by collating weight,
// dates in calendar order (the empty date first), numbers numerically.
//
// The order is one contiguous array of entries, each the key in a form that
// compares with memcmp (a text's padded bytes mapped through the collating
// weights, a date or a number as order-preserving big-endian bytes) followed
// by the record number, big-endian. Comparing two entries with memcmp is
// comparing (key, record number), and a seek is a binary search that never
// leaves the array.
//
// Appends and moved keys are queued and merged in before the order is next
// read, so a bulk append costs one sort and one merge, not a shifting insert
// per row. Appends queue as one run of record numbers, so a table of a
// million rows whose order is never read stores nothing per row for it.
// Record numbers here are 1-based.
//
// A small index that is sought many times without changing (a chart of
// accounts looked up for every journal line) also gets a hash of its
// distinct text keys, so a seek of a whole key is one probe instead of a
// binary search. It is built only once a run of unchanged seeks has paid for
// it, and dropped at the next change. A seek of a shorter text (a code
// without its padding) finds its place once by the binary search, which is
// then remembered for the same text until the next change.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "common/table_def.h"
#include "table/row_store.h"

namespace sped::table {

class KeyIndex {
public:
    KeyIndex(const RowStore& rows, int field, const FieldDef& def, const CodePage& cp,
             std::string file);

    int field() const { return field_; }
    const std::string& file() const { return file_; }

    void rebuild();                        // over every record
    void clear();                          // no records
    void added(std::uint32_t recno);       // a record appended after the last
    void added(std::uint32_t from, std::uint32_t to);  // records from..to, appended after the last
    // Call before the key of a record changes: the record leaves the order
    // and is queued to enter again under its new key.
    void key_changing(std::uint32_t recno);

    // The record at a place of the order (every queued record merged in).
    std::uint32_t recno_at(std::size_t place) {
        merge_queued();
        return recno_of(entries_.data() + place * stride_);
    }
    std::size_t size() {
        merge_queued();
        return entries_.size() / stride_;
    }
    // The record numbers in order, for the index file.
    std::vector<std::uint32_t> order();
    // The place of a record in the order.
    std::size_t position(std::uint32_t recno);

    // The first place whose key is not below the search value; hit tells
    // whether the key there matches: for a text, whether it begins with s
    // (as many bytes as s has, the key padded), for a date or a number,
    // whether it equals it.
    std::size_t seek_text(std::string_view s, bool& hit);
    std::size_t seek_date(std::int32_t d, bool& hit);
    std::size_t seek_number(double n, bool& hit);

private:
    std::uint32_t recno_of(const unsigned char* entry) const {
        const unsigned char* p = entry + key_bytes_;
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    }
    // Writes the entry of a record (its current key) at out.
    void make_entry(std::uint32_t recno, unsigned char* out) const;
    // The first place whose key bytes compare at or above (or, with
    // strictly, above) the m bytes at k.
    std::size_t lower_bound_key(const unsigned char* k, std::size_t m, bool strictly) const;
    // Merges the queued records in; a call with none queued costs a test.
    void merge_queued() {
        if (!queued_.empty() || run_from_ <= run_to_) merge_now();
    }
    void merge_now();
    bool is_queued(std::uint32_t recno) const {
        return (recno >= run_from_ && recno <= run_to_) ||
               (recno <= is_queued_.size() && is_queued_[recno - 1]);
    }
    // Moves the queued run into the queue of single records.
    void queue_run_singly();
    void changed();  // the order changed: the hash of whole keys is stale
    // The place of the first entry whose whole key is k, when the hash of
    // whole keys is in use; -1 when not in use, -2 for no such key.
    long hashed_place(const unsigned char* k);
    void build_hash();
    // The remembered place of an earlier seek of the same m bytes (and the
    // same longer flag) since the last change; false when there is none.
    bool recalled(std::uint64_t h, const unsigned char* k, std::size_t m, bool longer,
                  std::size_t& place, bool& hit) const;
    void remember(std::uint64_t h, const unsigned char* k, std::size_t m, bool longer,
                  std::size_t place, bool hit);
    void sort_entries(std::vector<unsigned char>& buf) const;

    const RowStore& rows_;
    int field_;
    FieldType type_;
    std::size_t width_;       // of a text key
    std::size_t key_bytes_;   // the key part of an entry
    std::size_t stride_;      // key bytes + 4
    const CodePage& cp_;
    std::string file_;
    std::vector<unsigned char> entries_;   // the merged order
    // Queued: the records of the run from run_from_ to run_to_ (none when
    // run_from_ > run_to_), and those of queued_, marked in is_queued_.
    std::uint32_t run_from_ = 1, run_to_ = 0;
    std::vector<std::uint32_t> queued_;
    std::vector<bool> is_queued_;          // by record number - 1, as far as the last marked
    std::vector<std::uint32_t> hash_;      // place + 1 of the first of each key; 0 empty
    std::size_t seeks_unchanged_ = 0;      // text seeks since the last change
    struct Recall {
        std::uint64_t hash = 0;
        std::uint32_t key_at = 0;   // in recall_keys_
        std::uint32_t place = 0;
        std::uint16_t length = 0;
        bool used = false;
        bool longer = false;
        bool hit = false;
    };
    std::vector<Recall> recalls_;             // open addressing; empty until first used
    std::vector<unsigned char> recall_keys_;  // the bytes of the remembered seek texts
    std::size_t recall_count_ = 0;
};

}  // namespace sped::table
