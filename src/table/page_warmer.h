#pragma once
// Fresh pages of large reserved arrays faulted in on a thread of its own,
// ahead of the thread that fills them: the system's clearing of new memory,
// a large share of filling a table of a million rows, then runs beside the
// work instead of inside it. The warmer never writes the arrays' bytes; the
// system populates the pages as a write would, so what the filler stores is
// never touched. It stays a window ahead of the row the filler reports, so
// an array reserved for more rows than it gets takes little more memory
// than the filling itself would.
//
// Where the system cannot populate pages this way (or off Linux) it starts
// no thread and the filler faults its pages as before.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace sped::table {

class PageWarmer {
public:
    PageWarmer() = default;
    ~PageWarmer() { stop(); }
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    // A block of reserved storage that fills front to back in step with the
    // rows: row r of `rows` reaches about r / rows of the way into it.
    // A block that moves or is freed meanwhile does no harm, since
    // populating changes no byte; warming just ends where it fails.
    void add(const void* block, std::size_t bytes);
    // Starts warming for `rows` rows, `window` rows ahead of the filler.
    void start(std::size_t rows, std::size_t window);
    // The filler has come to row `row`.
    void reached(std::size_t row);
    // Ends the thread (at once, wherever it is) and waits for it.
    void stop();

    // Whether this system can populate pages from another thread.
    static bool available();

private:
    struct Block {
        char* begin;
        std::size_t bytes;
        std::size_t done;  // bytes from begin already populated (or not to be)
    };
    void run();

    std::vector<Block> blocks_;
    std::size_t rows_ = 0;
    std::size_t window_ = 0;
    std::size_t told_ = 0;      // the row the warmer last heard of (the filler's)
    std::mutex mutex_;
    std::condition_variable moved_;
    std::size_t reached_ = 0;   // under mutex_
    bool stopping_ = false;     // under mutex_
    std::thread thread_;
};

}  // namespace sped::table
