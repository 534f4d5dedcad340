#include "common/ordered_work.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace sped {

OrderedWork::OrderedWork(std::size_t items, std::size_t slots, unsigned threads,
                         std::function<void(std::size_t, std::size_t)> work)
    : items_(items), slots_(std::max<std::size_t>(slots, 1)), work_(std::move(work)), worked_(slots_, 0) {
    threads_.reserve(threads);
    // A thread the system will not start is done without: with none at all
    // the taker works each item itself.
    try {
        for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
    }
}

OrderedWork::~OrderedWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    moved_.notify_all();
    for (std::thread& t : threads_) t.join();
}

unsigned OrderedWork::threads_for(unsigned most) {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, most);
}

void OrderedWork::run() {
    for (;;) {
        std::size_t item = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The slot of item i last held item i - slots, free once the
            // taker has moved past it.
            moved_.wait(lock, [&] { return stopping_ || next_ >= items_ || next_ < taking_ + slots_; });
            if (stopping_ || next_ >= items_) return;
            item = next_++;
        }
        work_(item, item % slots_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            worked_[item % slots_] = item + 1;
        }
        done_.notify_all();
    }
}

std::size_t OrderedWork::take(std::size_t item) {
    if (item >= items_) throw std::out_of_range("An item past the end of the work");
    const std::size_t slot = item % slots_;
    if (threads_.empty()) {
        work_(item, slot);
        return slot;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    taking_ = item;
    moved_.notify_all();
    done_.wait(lock, [&] { return worked_[slot] == item + 1; });
    return slot;
}

}  // namespace sped
