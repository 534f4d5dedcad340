#pragma once
// Items 0 to n-1 of a long walk worked on by threads of their own, ahead of
// the one thread that takes their results in order. Each item is worked
// into one of a ring of result slots; the threads stay at most the ring's
// size ahead of the taker, so the results held at once are bounded, and a
// slot is not worked again until the taker has moved past its item and
// that item's work is done (a taker may pass items by). An item that no
// thread has begun when the taker asks for it is worked on the taker's
// thread instead of waited for.
//
// The work must not throw and must touch nothing the taker changes; its
// result is the taker's to read from take() until the next take().
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "common/helper_crew.h"

namespace sped {

// The most helper threads a walk takes: with the page warmer's two threads
// and the taker, four keep an eight-core machine busy without crowding it.
inline constexpr unsigned kMostHelpers = 4;

class OrderedWork {
public:
    // work(item, slot) works `item` into result slot `slot` (below `slots`),
    // on `threads` threads; with none (or none the system would start),
    // take() works each item on the taker's thread.
    OrderedWork(std::size_t items, std::size_t slots, unsigned threads,
                std::function<void(std::size_t item, std::size_t slot)> work);
    // The same on threads of `crew`, which outlives the work: for a walk
    // that runs again and again.
    OrderedWork(HelperCrew& crew, std::size_t items, std::size_t slots, unsigned threads,
                std::function<void(std::size_t item, std::size_t slot)> work);
    // On threads of `crew` when one is given, else on threads of its own.
    OrderedWork(HelperCrew* crew, std::size_t items, std::size_t slots, unsigned threads,
                std::function<void(std::size_t item, std::size_t slot)> work);
    ~OrderedWork();  // stops the threads after the items in hand and waits for them
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Waits until `item` (below the count) is worked and gives its slot;
    // works it here when no thread has begun it yet. Items are taken in
    // increasing order.
    std::size_t take(std::size_t item);

    // Threads for such work on this machine: one core is left to the taker,
    // at most `most`; 0 on a machine of one core.
    static unsigned threads_for(unsigned most);

private:
    // The work with no thread started yet.
    OrderedWork(std::size_t items, std::size_t slots, std::function<void(std::size_t, std::size_t)> work);
    void start(HelperCrew& crew, unsigned threads);
    void run();
    // Under mutex_: how many waiting threads to wake for the items that may
    // go now, beyond those that the busy threads (all but `self` of them)
    // take when they are done.
    std::size_t wakes_needed(unsigned self = 0) const;

    std::size_t items_;
    std::size_t slots_;
    std::function<void(std::size_t, std::size_t)> work_;
    std::mutex mutex_;
    std::condition_variable done_;   // an item is worked
    std::condition_variable moved_;  // the taker has moved on, or the end has come
    std::vector<std::size_t> worked_;  // under mutex_: by slot, the item it holds plus one (0: none)
    std::size_t next_ = 0;           // under mutex_: the next item for a thread
    std::size_t taking_ = 0;         // under mutex_: the taker's item; slots of earlier ones are free
    // Under mutex_: who waits now, so that a wake is signalled only when a
    // thread sleeps on it.
    unsigned waiting_threads_ = 0;
    bool taker_waiting_ = false;
    bool stopping_ = false;          // under mutex_
    unsigned helpers_ = 0;           // threads started on the work
    unsigned running_ = 0;           // under mutex_: of them, those not yet done
    std::condition_variable ended_;  // the last of them is done
    std::unique_ptr<HelperCrew> own_;  // last: the threads of a walk without a crew end first
};

}  // namespace sped
