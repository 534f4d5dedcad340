#pragma once
// A growable array of plain values for the large per-row arrays of the
// tables (record addresses, delete marks). It grows in place where the
// system can (realloc of a large block remaps its pages instead of copying
// them), so a table of a million rows never copies its addresses and never
// holds two copies of them at once.
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "table/huge_pages.h"

namespace sped::table {

template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(std::size_t n, T value) { assign(n, value); }
    ~PodArray() { std::free(data_); }
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    PodArray(PodArray&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_) {
        o.data_ = nullptr;
        o.size_ = o.cap_ = 0;
    }
    PodArray& operator=(PodArray&& o) noexcept {
        if (this != &o) {
            std::free(data_);
            data_ = o.data_;
            size_ = o.size_;
            cap_ = o.cap_;
            o.data_ = nullptr;
            o.size_ = o.cap_ = 0;
        }
        return *this;
    }
    void swap(PodArray& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }

    void push_back(T v) {
        if (size_ == cap_) grow(size_ + 1);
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
        std::free(data_);
        data_ = nullptr;
        size_ = cap_ = 0;
    }

private:
    void grow(std::size_t need) {
        std::size_t cap = cap_ < 16 ? 16 : cap_ * 2;
        set_capacity(cap < need ? need : cap);
    }
    void set_capacity(std::size_t cap) {
        void* p = std::realloc(data_, cap * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        cap_ = cap;
        if (cap * sizeof(T) >= (std::size_t{4} << 20)) advise_huge_pages(data_, cap * sizeof(T));
    }
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t cap_ = 0;
};

}  // namespace sped::table
