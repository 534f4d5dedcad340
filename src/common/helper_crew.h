#pragma once
// Helper threads kept for the length of a run, so that walks that want
// helpers again and again (every month of a book) do not start and end
// threads of their own each time: starting a thread costs far more than
// waking one that waits.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sped {

class HelperCrew {
public:
    HelperCrew() = default;
    ~HelperCrew() { finish(); }
    // Waits for the jobs in hand, then ends the threads; the crew starts
    // no job after it.
    void finish();
    HelperCrew(const HelperCrew&) = delete;
    HelperCrew& operator=(const HelperCrew&) = delete;

    // Runs `job` on a thread of the crew: one that waits for work, else a
    // new one, so a job never waits for another to end. False, and the job
    // not run, when the system starts no thread (or there is no room to
    // hold the job). The job must not throw.
    bool start(std::function<void()> job);

    // Threads the crew holds (busy or waiting), and of them those waiting.
    std::size_t threads() const;
    std::size_t waiting() const;

private:
    void serve();

    mutable std::mutex mutex_;
    std::condition_variable work_;             // a job is queued, or the end has come
    std::deque<std::function<void()>> queue_;  // under mutex_
    unsigned waiting_ = 0;                     // under mutex_: threads waiting for a job
    bool ending_ = false;                      // under mutex_
    std::vector<std::thread> threads_;         // under mutex_
};

}  // namespace sped
