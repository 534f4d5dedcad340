// Threads kept for a run: a job never waits for another to end, threads
// that wait are used again, and the crew's end runs every job in hand.
#include "common/helper_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "common/ordered_work.h"

namespace sped {
namespace {

// Waits until `done` holds, for at most a few seconds.
template <class Done>
bool eventually(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(HelperCrew, AThreadThatWaitsTakesTheNextJob) {
    HelperCrew crew;
    for (int i = 0; i < 20; ++i) {
        std::promise<void> ran;
        ASSERT_TRUE(crew.start([&] { ran.set_value(); }));
        ran.get_future().wait();
        // The job's thread goes back to waiting before the next one comes.
        ASSERT_TRUE(eventually([&] { return crew.waiting() == 1; }));
    }
    EXPECT_EQ(crew.threads(), 1u);
}

TEST(HelperCrew, AJobNeverWaitsForAnotherToEnd) {
    // Job i waits for job i + 1, started after it: with fewer threads than
    // jobs in hand the first would wait for ever.
    HelperCrew crew;
    // One thread waits already: it must not be counted for two jobs.
    ASSERT_TRUE(crew.start([] {}));
    ASSERT_TRUE(eventually([&] { return crew.waiting() == 1; }));
    constexpr int kJobs = 6;
    std::promise<void> done[kJobs + 1];
    std::shared_future<void> after[kJobs + 1];
    for (int i = 0; i <= kJobs; ++i) after[i] = done[i].get_future().share();
    for (int i = 0; i < kJobs; ++i) {
        ASSERT_TRUE(crew.start([&, i] {
            after[i + 1].wait();
            done[i].set_value();
        }));
    }
    done[kJobs].set_value();
    EXPECT_EQ(after[0].wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(HelperCrew, ItsEndRunsEveryJobInHand) {
    std::atomic<int> ran{0};
    {
        HelperCrew crew;
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(crew.start([&] { ++ran; }));
    }
    EXPECT_EQ(ran.load(), 50);
}

TEST(HelperCrew, WalksOneAfterAnotherShareItsThreads) {
    HelperCrew crew;
    for (int walk = 0; walk < 5; ++walk) {
        SCOPED_TRACE("walk " + std::to_string(walk));
        std::vector<std::size_t> results(4);
        {
            OrderedWork work(crew, 200, 4, 3, [&](std::size_t item, std::size_t slot) { results[slot] = item + 7; });
            for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ(results[work.take(i)], i + 7);
        }
        // Once its threads wait again, the next walk needs no new one.
        ASSERT_TRUE(eventually([&] { return crew.waiting() == crew.threads(); }));
    }
    EXPECT_EQ(crew.threads(), 3u);
}

}  // namespace
}  // namespace sped
