#pragma once
// Fresh pages of large reserved arrays backed on threads of their own,
// ahead of the thread that fills them: the system's first write to a new
// page, a large share of filling a table of a million rows, then runs
// beside the work instead of inside it. On a virtual machine a page that
// is only mapped still costs its first write there, so a warmer thread
// writes a zero byte into each page, where the array holds zero still.
//
// The warmer writes only bytes the filler has not reached: the filler
// reports its row at least every `step` rows, may write the rows up to the
// next report meanwhile, and its report waits for a warmer thread still
// writing where the filler is about to go. The warmer stays a window
// ahead of the row the filler reports, so an array reserved for more rows
// than it gets takes little more memory than the filling itself would.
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
    // rows, still all zero: row r of `rows` reaches about r / rows of the
    // way into it. It must stay where it is until stop().
    void add(const void* block, std::size_t bytes);
    // Starts warming for `rows` rows, `window` rows ahead of the filler,
    // which reports its row at least every `step` rows.
    void start(std::size_t rows, std::size_t window, std::size_t step);
    // The filler has come to row `row`, and may now write the rows below
    // row + step.
    void reached(std::size_t row);
    // Ends the threads (at once, wherever they are) and waits for them.
    void stop();

    // Whether this system can populate pages from another thread.
    static bool available();

private:
    struct Block {
        char* begin;
        std::size_t bytes;
        std::size_t done;  // bytes from begin the warmer has taken (written, or left to the filler)
    };
    // A stretch a warmer thread is writing: from this byte of the block on.
    struct Busy {
        std::size_t block = 0;
        std::size_t from = 0;
        bool active = false;
    };
    void run(std::size_t thread);
    // The byte of a block that row `row` reaches.
    std::size_t byte_of(const Block& b, std::size_t row) const;
    // Whether a warmer thread writes below the filler's rows up to `row`.
    bool busy_below(std::size_t row) const;

    std::vector<Block> blocks_;  // done under mutex_
    std::size_t rows_ = 0;
    std::size_t window_ = 0;
    std::size_t step_ = 1;
    std::mutex mutex_;
    std::condition_variable moved_;  // the filler has moved on, or the end has come
    std::condition_variable freed_;  // a warmer thread has written its stretch
    std::size_t reached_ = 0;   // under mutex_
    std::size_t told_ = 0;      // the row the warmers last heard of (the filler's)
    bool stopping_ = false;     // under mutex_
    std::vector<Busy> busy_;    // under mutex_, by thread
    std::vector<std::thread> threads_;
};

}  // namespace sped::table
