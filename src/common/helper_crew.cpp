#include "common/helper_crew.h"

namespace sped {

void HelperCrew::finish() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        threads.swap(threads_);
    }
    work_.notify_all();
    for (std::thread& t : threads) t.join();
}

bool HelperCrew::start(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ending_) return false;
    // A job that finds no room, or no thread the system will start, leaves
    // nothing behind: a job left queued could outlive what it works on.
    try {
        queue_.push_back(std::move(job));
    } catch (...) {
        return false;
    }
    // Every queued job has a waiting thread of its own, or a new one.
    if (queue_.size() <= waiting_) {
        lock.unlock();
        work_.notify_one();
        return true;
    }
    try {
        threads_.emplace_back([this] { serve(); });
    } catch (...) {
        queue_.pop_back();
        return false;
    }
    return true;
}

std::size_t HelperCrew::threads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

std::size_t HelperCrew::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

void HelperCrew::serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (queue_.empty()) {
            if (ending_) return;
            ++waiting_;
            work_.wait(lock, [&] { return !queue_.empty() || ending_; });
            --waiting_;
            continue;
        }
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // what the job holds goes before the thread waits again
        lock.lock();
    }
}

}  // namespace sped
