#include "table/page_warmer.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "table/huge_pages.h"

namespace sped::table {

namespace {

constexpr std::uintptr_t kPage = 4096;
// Threads that warm side by side: one alone backs pages more slowly than a
// parse of short lines fills them.
constexpr std::size_t kThreads = 2;
// A stretch of at most this many bytes of one block at a time, so that a
// stop is heard soon, the blocks are warmed side by side and the filler
// never waits long for a stretch in its way.
constexpr std::size_t kStretch = std::size_t{64} << 10;

// Writes a zero byte at the start of every page that begins from `from` to
// `to`: the bytes are zero still, and the write has the page backed.
void touch(char* from, char* to) {
    auto p = (reinterpret_cast<std::uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
    for (; p < reinterpret_cast<std::uintptr_t>(to); p += kPage) *reinterpret_cast<volatile char*>(p) = 0;
}

}  // namespace

bool PageWarmer::available() {
    // Pages of our own tell whether the system knows the request.
    static const bool known = [] {
        std::vector<char> probe(3 * kPage);
        return populate_pages(probe.data(), probe.size());
    }();
    return known;
}

void PageWarmer::add(const void* block, std::size_t bytes) {
    blocks_.push_back({static_cast<char*>(const_cast<void*>(block)), bytes, 0});
}

void PageWarmer::start(std::size_t rows, std::size_t window, std::size_t step) {
    if (!threads_.empty() || rows == 0 || blocks_.empty() || !available()) return;
    rows_ = rows;
    window_ = std::max<std::size_t>(window, 1);
    step_ = std::max<std::size_t>(step, 1);
    reached_ = 0;
    told_ = 0;
    stopping_ = false;
    busy_.assign(kThreads, Busy{});
    for (std::size_t t = 0; t < kThreads; ++t) {
        try {
            threads_.emplace_back([this, t] { run(t); });
        } catch (const std::system_error&) {
            break;  // fewer threads, or none: the filler faults the rest itself
        }
    }
}

std::size_t PageWarmer::byte_of(const Block& b, std::size_t row) const {
    if (row >= rows_) return b.bytes;
    return static_cast<std::size_t>(static_cast<long double>(b.bytes) * row / rows_);
}

bool PageWarmer::busy_below(std::size_t row) const {
    for (const Busy& s : busy_)
        if (s.active && s.from < byte_of(blocks_[s.block], row)) return true;
    return false;
}

void PageWarmer::reached(std::size_t row) {
    if (threads_.empty()) return;
    {
        // The filler writes the rows below row + step from now on: it waits
        // for a warmer thread still writing there.
        std::unique_lock<std::mutex> lock(mutex_);
        reached_ = row;
        freed_.wait(lock, [&] { return !busy_below(row + step_); });
    }
    // A wake costs the filler a system call, so the warmers are woken only
    // once the filler has used half the window since the last wake: they
    // then have a stretch worth waking for, and still stay half a window
    // ahead.
    if (row < told_ + window_ / 2 && row < rows_) return;
    told_ = row;
    moved_.notify_all();
}

void PageWarmer::stop() {
    if (threads_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    moved_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void PageWarmer::run(std::size_t thread) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t next = thread;  // the block to look at first, in turn
    for (;;) {
        if (stopping_) return;
        // A stretch beyond the rows the filler may write before its next
        // report but one, within the window.
        bool found = false, all_done = true;
        std::size_t at = 0, from = 0, to = 0;
        for (std::size_t k = 0; k < blocks_.size() && !found; ++k) {
            const std::size_t i = (next + k) % blocks_.size();
            Block& b = blocks_[i];
            if (b.done < b.bytes) all_done = false;
            const std::size_t lo = std::max(b.done, byte_of(b, reached_ + 2 * step_));
            const std::size_t hi = std::min(b.bytes, byte_of(b, reached_ + window_));
            if (lo >= hi) continue;
            found = true;
            at = i;
            from = lo;
            to = std::min(hi, lo + kStretch);
        }
        if (!found) {
            if (all_done) return;
            moved_.wait(lock);
            continue;
        }
        next = at + 1;
        Block& b = blocks_[at];
        b.done = to;
        busy_[thread] = {at, from, true};
        lock.unlock();
        // A block no longer mapped is refused: warming ends there.
        const bool mapped = populate_pages(b.begin + from, to - from);
        if (mapped) touch(b.begin + from, b.begin + to);
        lock.lock();
        busy_[thread].active = false;
        freed_.notify_all();
        if (!mapped) {
            // Warming ends where the system refuses: every block counts as done.
            for (Block& d : blocks_) d.done = d.bytes;
            return;
        }
    }
}

}  // namespace sped::table
