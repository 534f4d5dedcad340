// Work ahead of a walk: every item is worked once into its slot, the taker
// gets them in order, the threads never run more than the ring ahead of
// it, and the work stops cleanly wherever the taker leaves off.
#include "common/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sped {
namespace {

TEST(OrderedWork, GivesEveryItemInOrderWithinTheRing) {
    struct Case {
        std::size_t items, slots;
        unsigned threads;
    };
    // No thread at all: the taker works each item itself.
    for (const Case c : {Case{1, 1, 1}, Case{100, 1, 3}, Case{1000, 4, 3}, Case{37, 64, 2}, Case{50, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.slots) + " slots");
        std::vector<std::size_t> results(c.slots);
        std::vector<std::atomic<int>> times(c.items);
        std::atomic<std::size_t> taken{0};
        std::atomic<bool> too_far{false};
        {
            OrderedWork work(c.items, c.slots, c.threads, [&](std::size_t item, std::size_t slot) {
                if (item >= taken.load() + c.slots) too_far = true;
                ++times[item];
                results[slot] = item * 3 + 1;
            });
            for (std::size_t i = 0; i < c.items; ++i) {
                taken = i;
                const std::size_t slot = work.take(i);
                ASSERT_EQ(results[slot], i * 3 + 1);
            }
            EXPECT_THROW(work.take(c.items), std::out_of_range);
        }
        EXPECT_FALSE(too_far);
        for (std::size_t i = 0; i < c.items; ++i) EXPECT_EQ(times[i], 1) << "item " << i;
    }
}

// A taker that passes items by moves on while they may still be worked:
// their slots must not be worked again before that work is done, or a
// later item's result is overwritten and the taker waits for ever.
TEST(OrderedWork, ATakerThatSkipsItemsFreesEverySlotItPasses) {
    for (const std::size_t stride : {2, 3, 7}) {
        SCOPED_TRACE("every " + std::to_string(stride) + "th item");
        const std::size_t items = 600, slots = 8;
        std::vector<std::size_t> results(slots);
        OrderedWork work(items, slots, 4, [&](std::size_t item, std::size_t slot) { results[slot] = item + 5; });
        for (std::size_t i = 0; i < items; i += stride) ASSERT_EQ(results[work.take(i)], i + 5);
    }
}

// Threads that sleep between items are woken only for the items the busy
// ones will not take: with items of uneven length and a taker now slower,
// now faster than the threads, a wake left out would leave the taker
// waiting for ever.
TEST(OrderedWork, WakesEnoughThreadsWhenItemsTakeUnevenTimes) {
    for (const bool slow_taker : {false, true}) {
        SCOPED_TRACE(slow_taker ? "slow taker" : "fast taker");
        const std::size_t items = 400, slots = 6;
        std::vector<std::size_t> results(slots);
        OrderedWork work(items, slots, 4, [&](std::size_t item, std::size_t slot) {
            if (item % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
            results[slot] = item * 2 + 1;
        });
        for (std::size_t i = 0; i < items; ++i) {
            if (slow_taker && i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            ASSERT_EQ(results[work.take(i)], i * 2 + 1);
        }
    }
}

TEST(OrderedWork, TheTakerWorksItemsNoThreadHasBegun) {
    // The one thread is held on item 0; the taker passes it by, and items 1
    // and 2, which no thread can begin meanwhile, are worked on its own
    // thread instead of waited for.
    const std::thread::id taker = std::this_thread::get_id();
    std::atomic<bool> began{false}, released{false};
    std::vector<std::thread::id> by(3);
    std::vector<std::size_t> results(3);
    OrderedWork work(3, 3, 1, [&](std::size_t item, std::size_t slot) {
        by[item] = std::this_thread::get_id();
        if (item == 0) {
            began = true;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!released && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
        }
        results[slot] = item * 2 + 1;
    });
    while (!began) std::this_thread::yield();
    EXPECT_EQ(results[work.take(1)], 3u);
    EXPECT_EQ(results[work.take(2)], 5u);
    EXPECT_FALSE(released.load());
    released = true;
    EXPECT_NE(by[0], taker);
    EXPECT_EQ(by[1], taker);
    EXPECT_EQ(by[2], taker);
}

TEST(OrderedWork, StopsWhereverTheTakerLeavesOff) {
    std::atomic<int> worked{0};
    {
        OrderedWork work(1'000'000, 4, 3, [&](std::size_t, std::size_t) { ++worked; });
        work.take(0);
        work.take(1);
    }  // the threads wait on a full ring: they are let go and joined
    EXPECT_LE(worked.load(), 6);
    { OrderedWork untouched(10, 2, 2, [](std::size_t, std::size_t) {}); }
}

}  // namespace
}  // namespace sped
