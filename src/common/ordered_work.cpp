#include "common/ordered_work.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace sped {

OrderedWork::OrderedWork(std::size_t items, std::size_t slots, std::function<void(std::size_t, std::size_t)> work)
    : items_(items), slots_(std::max<std::size_t>(slots, 1)), work_(std::move(work)), worked_(slots_, 0) {}

OrderedWork::OrderedWork(std::size_t items, std::size_t slots, unsigned threads,
                         std::function<void(std::size_t, std::size_t)> work)
    : OrderedWork(static_cast<HelperCrew*>(nullptr), items, slots, threads, std::move(work)) {}

OrderedWork::OrderedWork(HelperCrew& crew, std::size_t items, std::size_t slots, unsigned threads,
                         std::function<void(std::size_t, std::size_t)> work)
    : OrderedWork(&crew, items, slots, threads, std::move(work)) {}

OrderedWork::OrderedWork(HelperCrew* crew, std::size_t items, std::size_t slots, unsigned threads,
                         std::function<void(std::size_t, std::size_t)> work)
    : OrderedWork(items, slots, std::move(work)) {
    if (crew == nullptr) {
        if (threads == 0) return;
        own_ = std::make_unique<HelperCrew>();
        crew = own_.get();
    }
    start(*crew, threads);
}

void OrderedWork::start(HelperCrew& crew, unsigned threads) {
    // A thread the system will not start is done without: with none at all
    // the taker works each item itself.
    for (unsigned t = 0; t < threads; ++t) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++running_;
        }
        const bool started = crew.start([this] {
            run();
            // Signalled under the lock, so that the work is not gone before
            // this thread is done with it.
            std::lock_guard<std::mutex> lock(mutex_);
            if (--running_ == 0) ended_.notify_all();
        });
        if (!started) {
            std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            break;
        }
        ++helpers_;
    }
}

OrderedWork::~OrderedWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    moved_.notify_all();
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [&] { return running_ == 0; });
}

unsigned OrderedWork::threads_for(unsigned most) {
    // The count is read from the system once: asking again costs a few
    // system calls, and a run asks before every walk.
    static const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores - 1, most);
}

void OrderedWork::run() {
    for (;;) {
        std::size_t item = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The slot of item i last held item i - slots, free once the
            // taker has moved past it and its work is done: a taker that
            // passes items by may move on while they are still worked.
            auto may_go = [&] {
                return stopping_ || next_ >= items_ ||
                       (next_ < taking_ + slots_ && (next_ < slots_ || worked_[next_ % slots_] == next_ - slots_ + 1));
            };
            if (!may_go()) {
                ++waiting_threads_;
                moved_.wait(lock, may_go);
                --waiting_threads_;
            }
            if (stopping_ || next_ >= items_) return;
            item = next_++;
        }
        work_(item, item % slots_);
        bool wake_taker = false, wake_threads = false, wake_one = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            worked_[item % slots_] = item + 1;
            wake_taker = taker_waiting_;
            // An item the taker has passed by frees its slot only now.
            wake_threads = item < taking_ && waiting_threads_ > 0;
            // A thread done with an item wakes one more while more items
            // may go than the other busy threads will take: it keeps a
            // spare thread awake, so that the taker, whose time is the
            // walk's, seldom has to wake one.
            wake_one = !wake_threads && wakes_needed(1) > 0;
        }
        if (wake_taker) done_.notify_all();
        if (wake_threads) moved_.notify_all();
        else if (wake_one) moved_.notify_one();
    }
}

std::size_t OrderedWork::wakes_needed(unsigned self) const {
    if (waiting_threads_ == 0 || stopping_ || next_ >= items_) return 0;
    const std::size_t room = std::min(taking_ + slots_, items_);
    const std::size_t free = room > next_ ? room - next_ : 0;
    const std::size_t busy = running_ - waiting_threads_ - self;
    return free > busy ? std::min<std::size_t>(free - busy, waiting_threads_) : 0;
}

std::size_t OrderedWork::take(std::size_t item) {
    if (item >= items_) throw std::out_of_range("An item past the end of the work");
    const std::size_t slot = item % slots_;
    if (helpers_ == 0) {
        work_(item, slot);
        return slot;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Moving on frees the slots of the items before this one, for the
    // threads that wait for one: each freed slot lets one more item go.
    // Busy threads take such items when they are done, so only the items
    // beyond them wake a waiting thread each (a wake costs the waker dearly
    // on some machines), after the lock is let go when the item is done
    // already.
    taking_ = std::max(taking_, item);
    const std::size_t wakes = wakes_needed();
    const auto wake = [&] {
        for (std::size_t k = 0; k < wakes; ++k) moved_.notify_one();
    };
    if (worked_[slot] == item + 1) {
        lock.unlock();
        wake();
        return slot;
    }
    // An item no thread has begun, whose slot is free, is worked here
    // rather than waited for: the threads may still be starting, or asleep.
    if (next_ == item && (item < slots_ || worked_[slot] == item - slots_ + 1)) {
        next_ = item + 1;
        lock.unlock();
        wake();
        work_(item, slot);
        lock.lock();
        worked_[slot] = item + 1;
        return slot;
    }
    wake();
    taker_waiting_ = true;
    done_.wait(lock, [&] { return worked_[slot] == item + 1; });
    taker_waiting_ = false;
    return slot;
}

}  // namespace sped
