#include "table/page_warmer.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sped::table {

namespace {

constexpr std::uintptr_t kPage = 4096;

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
constexpr bool kCanPopulate = true;
// Faults in the pages that hold the bytes from `from` to `to` as writes
// would, changing none of them; false when the system refuses (an older
// kernel, a block no longer mapped), so that warming ends.
bool populate(char* from, char* to) {
    const auto a = reinterpret_cast<std::uintptr_t>(from) & ~(kPage - 1);
    const auto b = (reinterpret_cast<std::uintptr_t>(to) + kPage - 1) & ~(kPage - 1);
    if (b <= a) return true;
    return ::madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE) == 0;
}
#else
constexpr bool kCanPopulate = false;
bool populate(char*, char*) { return false; }
#endif

}  // namespace

bool PageWarmer::available() {
    if (!kCanPopulate) return false;
    // One page of our own tells whether the kernel knows the request.
    static const bool known = [] {
        std::vector<char> probe(3 * kPage);
        return populate(probe.data(), probe.data() + probe.size());
    }();
    return known;
}

void PageWarmer::add(const void* block, std::size_t bytes) {
    blocks_.push_back({static_cast<char*>(const_cast<void*>(block)), bytes, 0});
}

void PageWarmer::start(std::size_t rows, std::size_t window) {
    if (thread_.joinable() || rows == 0 || blocks_.empty() || !available()) return;
    rows_ = rows;
    window_ = std::max<std::size_t>(window, 1);
    reached_ = 0;
    told_ = 0;
    stopping_ = false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the filler faults its pages as it goes.
    }
}

void PageWarmer::reached(std::size_t row) {
    if (!thread_.joinable()) return;
    // A wake costs the filler a system call, so the warmer is woken only
    // once the filler has used half the window since the last wake: it
    // then has a stretch worth waking for, and still stays half a window
    // ahead.
    if (row < told_ + window_ / 2 && row < rows_) return;
    told_ = row;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reached_ = row;
    }
    moved_.notify_one();
}

void PageWarmer::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    moved_.notify_one();
    thread_.join();
}

void PageWarmer::run() {
    // A stretch of at most this many bytes of one block at a time, so that
    // a stop is heard soon and the blocks are warmed side by side.
    constexpr std::size_t kStretch = std::size_t{2} << 20;
    std::size_t target = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            moved_.wait(lock, [&] { return stopping_ || std::min(rows_, reached_ + window_) > target; });
            if (stopping_) return;
            target = std::min(rows_, reached_ + window_);
        }
        bool more = true;
        while (more) {
            more = false;
            for (Block& b : blocks_) {
                const std::size_t want =
                    static_cast<std::size_t>(static_cast<long double>(b.bytes) * target / rows_);
                if (b.done >= want) continue;
                const std::size_t to = std::min(want, b.done + kStretch);
                if (!populate(b.begin + b.done, b.begin + to)) return;
                b.done = to;
                more = more || to < want;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        if (target == rows_) return;
    }
}

}  // namespace sped::table
