#pragma once
// The chart as every trial-balance build of an ECD writer copies it into
// BALAN, kept while the writer runs: each build (the period, every month
// part, the balance sheet) then takes the copied rows at once instead of
// account by account, and finds each row's parent and referential account
// without a seek. Nothing else changes: the rows, their order and the seeks'
// results are those of a fresh copy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "ecd/journal_posting.h"
#include "run/run.h"
#include "table/table.h"

namespace sped {

// Appends to BALAN (book layout, in record order) one row per account of
// the chart BLOCO_E in code order, the amounts at zero. Leaves BLOCO_E in
// code order at its end.
void copy_chart(Run& run, table::Table& balan, const BalanFields& f);

// The fields of BLOCO_PR that a row's referential data comes from.
struct ReferentialFields {
    explicit ReferentialFields(const table::Table& pr);
    table::Field descri, pai, natu, inicio, final_, demos;
};

// The referential data of BALAN's current row, with BLOCO_PR at the row's
// referential account, or null when the row takes none (it has no amounts,
// or the seek missed); then a nature for a row still without one.
void set_referential_data(table::Table& balan, const BalanFields& f, const table::Table* pr,
                          const ReferentialFields& p);

class BalanChart {
public:
    // True when the copy kept is of the chart and the referential table as
    // they stand now.
    bool holds(Run& run) const;
    // Keeps a copy of BALAN's rows, just copied from the chart and indexed
    // on conta, and every row's seeks. Leaves BALAN at its top and
    // BLOCO_PR at the record it was on.
    void keep(Run& run, table::Table& balan, const BalanFields& f);
    // Appends the rows kept to BALAN, as copy_chart would, and leaves
    // BLOCO_E as copy_chart does.
    void copy_into(Run& run, table::Table& balan) const;

    // The referential data of BALAN's current row, record `recno` of a
    // fresh copy whose amounts are posted, as set_referential_data sets it
    // for a row with amounts (`moved`) or without.
    void set_referential_data(table::Table& balan, long recno, bool moved) const;

    // A whole build of BALAN, outside the month parts, kept so that a build
    // of the same stretch, with the chart, the referential table, the
    // journal and the opening codes as they were, takes its rows at once.
    // `pr_at` is where the build left BLOCO_PR (0: where it was).
    void keep_build(Run& run, const table::Table& balan, long pr_at);
    // True when a build now would give the build kept.
    bool repeats(Run& run) const;
    // Fills BALAN, just created, with the rows of the build kept and leaves
    // it and the tables the build reads as the build leaves them, the bar
    // drawn as its walk over the journal draws it.
    void copy_build(Run& run, table::Table& balan) const;

    // Notes that BALAN, as it stands, is a fresh copy of the rows kept,
    // indexed, every amount at zero.
    void copied(const table::Table& balan) { copy_ = table::stamp_of(balan); }
    // Whether BALAN has not changed since it was noted as a fresh copy.
    bool fresh_copy(const table::Table& balan) const { return rows_ && copy_ == table::stamp_of(balan); }
    // Counts the copies kept: a row found in one fresh copy is the same
    // row in every fresh copy of the same generation.
    std::uint64_t generation() const { return generation_; }

    // The rows of a fresh copy, and their record numbers in code order
    // (the order of its index on conta).
    std::size_t rows() const { return parent_.empty() ? 0 : parent_.size() - 1; }
    const table::Table& kept_rows() const { return *rows_; }
    const std::vector<std::uint32_t>& code_order() const { return code_order_; }
    // Where the texts of record `recno` of a fresh copy are after its
    // referential data, as set_referential_data leaves them for a row with
    // amounts (`moved`) or without: a table of the copy's fields and its record.
    struct Texts {
        const table::Table* table;
        long recno;
    };
    Texts texts_after_referential_data(long recno, bool moved) const {
        const ReferentialRows& data = moved ? with_amounts_ : without_amounts_;
        const std::uint32_t at = data.at[static_cast<std::size_t>(recno)];
        return at != 0 ? Texts{data.rows.get(), static_cast<long>(at)} : Texts{rows_.get(), recno};
    }
    // Record `recno` of a fresh copy: its conta and tipo, which its
    // referential data leaves as they are, and its prnatu after its
    // referential data; views into the rows kept.
    std::string_view code(long recno) const { return code_[static_cast<std::size_t>(recno)]; }
    std::string_view type(long recno) const { return type_[static_cast<std::size_t>(recno)]; }
    std::string_view nature_after_referential_data(long recno, bool moved) const {
        return nature_[moved ? 1 : 0][static_cast<std::size_t>(recno)];
    }

    // By record number (from 1): the record the seek of the row's contapai
    // (all 20 characters) finds in BALAN, 0 when the code is empty or the
    // seek misses.
    std::uint32_t parent(long recno) const { return parent_[static_cast<std::size_t>(recno)]; }
    // By record number: the BLOCO_PR record the seek of the row's prconta
    // (all 20 characters) finds, 0 on a miss.
    std::uint32_t referential(long recno) const { return referential_[static_cast<std::size_t>(recno)]; }

private:
    std::unique_ptr<table::Table> rows_;
    // The rows kept with their referential data set, as for a row with
    // amounts or as for one without: only the rows it can change, and by
    // record number a row's record among them (0 for a row it leaves as it
    // is).
    struct ReferentialRows {
        std::unique_ptr<table::Table> rows;
        std::vector<std::uint32_t> at;
    };
    ReferentialRows with_amounts_, without_amounts_;
    std::vector<std::uint32_t> parent_, referential_;
    std::vector<std::uint32_t> code_order_;
    std::vector<std::string_view> code_, type_, nature_[2];  // by record number; nature_[moved]
    table::TableStamp chart_, pr_;
    table::TableStamp copy_;  // BALAN when last noted as a fresh copy
    // The build kept, and what it was built from.
    struct BuildKey {
        Date dap1, dap2;
        const table::Table* journal = nullptr;
        std::uint64_t journal_changes = 0;
        std::string opening_codes;
        std::uint64_t generation = 0;
        bool operator==(const BuildKey&) const = default;
    };
    BuildKey build_key(Run& run) const;
    std::unique_ptr<table::Table> build_;
    BuildKey built_;
    long build_pr_at_ = 0;
    std::uint64_t generation_ = 0;
};


}  // namespace sped
