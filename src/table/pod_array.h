#pragma once
// A growable array of plain values for the large per-row arrays of the
// tables (record addresses, delete marks). On Linux an array of a megabyte
// or more is a mapping of its own that grows by remapping its pages, never
// by copying them, so a table of a million rows never copies its addresses
// and never holds two copies of them at once. (The C library's realloc
// copies such a block whenever it took it from its heap, which it does once
// a large block has been freed.) Elsewhere it grows by realloc. A mapped
// array that grows value by value has its next pages faulted in a stretch
// at a time, which costs the system far less than a fault on each page.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "table/huge_pages.h"

namespace sped::table {

template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(std::size_t n, T value) { assign(n, value); }
    ~PodArray() { free_block(); }
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    PodArray(PodArray&& o) noexcept { swap(o); }
    PodArray& operator=(PodArray&& o) noexcept {
        if (this != &o) {
            release();
            swap(o);
        }
        return *this;
    }
    void swap(PodArray& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(mapped_, o.mapped_);
        std::swap(limit_, o.limit_);
        std::swap(ready_, o.ready_);
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }

    void push_back(T v) {
        if (size_ >= limit_) make_room();
        data_[size_++] = v;
    }
    // Room for n values without growing again.
    void reserve(std::size_t n) {
        if (n > cap_) set_capacity(n);
    }
    void assign(std::size_t n, T value) {
        size_ = 0;
        reserve(n);
        for (std::size_t i = 0; i < n; ++i) data_[i] = value;
        size_ = n;
    }
    void clear() { size_ = 0; }
    // Gives the memory back.
    void release() {
        free_block();
        data_ = nullptr;
        size_ = cap_ = limit_ = ready_ = 0;
        mapped_ = false;
    }

private:
    // Room for one more value: the array grown when full, and the pages
    // of a mapped array faulted in a stretch ahead of its end.
    void make_room() {
        if (size_ == cap_) grow(size_ + 1);
        if (mapped_ && ready_ != kCannot) {
            const std::size_t used = size_ * sizeof(T);
            if (ready_ < used) ready_ = used;
            const std::size_t stretch = std::min(kStretch, mapped_bytes(cap_) - ready_);
            ready_ = populate_pages(reinterpret_cast<char*>(data_) + ready_, stretch) ? ready_ + stretch : kCannot;
        }
        set_limit();
    }
    // The size at which push_back next makes room: where the faulted-in
    // pages of a mapping end (at least one value on), else the capacity.
    void set_limit() {
        limit_ = cap_;
        if (mapped_ && ready_ != kCannot) limit_ = std::min(cap_, std::max(ready_ / sizeof(T), size_));
    }
    void grow(std::size_t need) {
        std::size_t cap = cap_ < 16 ? 16 : cap_ * 2;
        set_capacity(cap < need ? need : cap);
    }
    static constexpr std::size_t kMapFrom = std::size_t{1} << 20;
    static constexpr std::size_t kStretch = std::size_t{1} << 17;  // bytes faulted in at once
    static constexpr std::size_t kCannot = static_cast<std::size_t>(-1);  // ready_: the system cannot
    static constexpr std::size_t kPage = 4096;
    static std::size_t mapped_bytes(std::size_t cap) { return (cap * sizeof(T) + kPage - 1) / kPage * kPage; }

    void set_capacity(std::size_t cap) {
        if (cap > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
        void* p = nullptr;
#if defined(__linux__)
        if (cap * sizeof(T) >= kMapFrom) {
            if (mapped_) {
                p = ::mremap(data_, mapped_bytes(cap_), mapped_bytes(cap), MREMAP_MAYMOVE);
                if (p == MAP_FAILED) {
                    // Where the mapping cannot be moved whole, the values are copied.
                    p = ::mmap(nullptr, mapped_bytes(cap), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                    if (p == MAP_FAILED) throw std::bad_alloc();
                    std::memcpy(p, data_, size_ * sizeof(T));
                    ::munmap(data_, mapped_bytes(cap_));
                    if (ready_ != kCannot) ready_ = size_ * sizeof(T);
                }
            } else {
                p = ::mmap(nullptr, mapped_bytes(cap), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (p != MAP_FAILED && size_ > 0) {
                    ready_ = populate_pages(p, size_ * sizeof(T)) ? size_ * sizeof(T) : kCannot;
                    std::memcpy(p, data_, size_ * sizeof(T));
                }
                if (p != MAP_FAILED) std::free(data_);
            }
            if (p == MAP_FAILED) throw std::bad_alloc();
            mapped_ = true;
        }
#endif
        if (p == nullptr) {
            p = std::realloc(data_, cap * sizeof(T));
            if (p == nullptr) throw std::bad_alloc();
        }
        data_ = static_cast<T*>(p);
        cap_ = cap;
        set_limit();
        // The whole mapping is advised, not only its whole huge pages: a
        // hint on part of it would cut it in pieces, which a remap cannot move.
        if (cap * sizeof(T) >= (std::size_t{4} << 20)) {
#if defined(__linux__)
            if (mapped_) ::madvise(data_, mapped_bytes(cap), MADV_HUGEPAGE);
#else
            advise_huge_pages(data_, cap * sizeof(T));
#endif
        }
    }
    void free_block() {
#if defined(__linux__)
        if (mapped_) {
            ::munmap(data_, mapped_bytes(cap_));
            return;
        }
#endif
        std::free(data_);
    }
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t cap_ = 0;
    bool mapped_ = false;  // a mapping of its own, not a block of the C library
    std::size_t limit_ = 0;  // push_back makes room at this size
    std::size_t ready_ = 0;  // bytes of a mapping from data_ faulted in, or kCannot
};

}  // namespace sped::table
