// The page warmer backs reserved pages beside a filler without changing a
// byte the filler wrote, and stays within its window of the filler.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "table/page_warmer.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace sped::table {
namespace {

#if defined(__linux__)

constexpr std::size_t kPage = 4096;

// An anonymous mapping of small pages only, so residency is counted exactly.
struct Mapping {
    explicit Mapping(std::size_t n) : bytes(n) {
        void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
        if (data) ::madvise(data, n, MADV_NOHUGEPAGE);
    }
    ~Mapping() {
        if (data) ::munmap(data, bytes);
    }
    std::size_t resident_pages() const {
        std::vector<unsigned char> v(bytes / kPage);
        if (::mincore(data, bytes, v.data()) != 0) return 0;
        std::size_t n = 0;
        for (unsigned char c : v) n += c & 1;
        return n;
    }
    std::size_t bytes;
    unsigned char* data;
};

TEST(PageWarmer, WarmsAheadWithinItsWindowAndKeepsTheFillersBytes) {
    if (!PageWarmer::available()) GTEST_SKIP() << "the system cannot populate pages";
    constexpr std::size_t rows = 4096;  // one page a row
    constexpr std::size_t step = 64;    // the filler reports every 64 rows
    Mapping m(rows * kPage);
    ASSERT_NE(m.data, nullptr);
    PageWarmer warmer;
    warmer.add(m.data, m.bytes);
    warmer.start(rows, rows / 8, step);

    // The filler writes whole pages while the warmer runs beside it.
    auto fill = [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            if (r % step == 0) warmer.reached(r);
            std::memset(m.data + r * kPage, static_cast<int>(r % 251) + 1, kPage);
        }
    };
    fill(0, rows / 2);
    warmer.reached(rows / 2);
    // The warmer gets to its window soon, leaving the rows the filler may
    // write before its next report but one; then it goes no further.
    const std::size_t warmed = rows / 2 + rows / 8 - 2 * step;
    for (int i = 0; i < 2000 && m.resident_pages() < warmed; ++i) ::usleep(1000);
    EXPECT_GE(m.resident_pages(), warmed);
    EXPECT_LE(m.resident_pages(), rows / 2 + rows / 8 + 1);

    // The rest filled into pages the warmer is writing ahead of it: every
    // byte the filler wrote stays its own.
    fill(rows / 2, rows);
    warmer.stop();
    EXPECT_EQ(m.resident_pages(), rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const auto want = static_cast<unsigned char>(r % 251 + 1);
        ASSERT_EQ(m.data[r * kPage], want) << "row " << r;
        ASSERT_EQ(m.data[r * kPage + kPage - 1], want) << "row " << r;
    }
}

// The warmer leaves the rows the filler may write before its next report
// but one: a filler that stays at row 0 finds its first two steps untouched
// and the rest of the window backed.
TEST(PageWarmer, LeavesTheRowsTheFillerMayWriteSoon) {
    if (!PageWarmer::available()) GTEST_SKIP() << "the system cannot populate pages";
    constexpr std::size_t rows = 1024, step = 32, window = 256;
    Mapping m(rows * kPage);
    ASSERT_NE(m.data, nullptr);
    PageWarmer warmer;
    warmer.add(m.data, m.bytes);
    warmer.start(rows, window, step);
    warmer.reached(0);
    auto resident = [&](std::size_t from, std::size_t to) {
        std::vector<unsigned char> v(to - from);
        if (::mincore(m.data + from * kPage, (to - from) * kPage, v.data()) != 0) return std::size_t{0};
        std::size_t n = 0;
        for (unsigned char c : v) n += c & 1;
        return n;
    };
    for (int i = 0; i < 2000 && resident(2 * step, window) < window - 2 * step; ++i) ::usleep(1000);
    EXPECT_EQ(resident(2 * step, window), window - 2 * step);
    EXPECT_EQ(resident(0, 2 * step), 0u);
    EXPECT_EQ(resident(window, rows), 0u);
    warmer.stop();
}

TEST(PageWarmer, StopsAtOnceAndToleratesAFreedBlock) {
    PageWarmer never_started;
    never_started.stop();  // nothing to wait for

    if (!PageWarmer::available()) GTEST_SKIP() << "the system cannot populate pages";
    PageWarmer warmer;
    {
        Mapping m(1024 * kPage);
        warmer.add(m.data, m.bytes);
    }  // unmapped before the warmer starts: warming just ends
    warmer.start(1024, 1024, 64);
    warmer.reached(1024);
    warmer.stop();
}

#endif

}  // namespace
}  // namespace sped::table
