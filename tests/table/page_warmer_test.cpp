// The page warmer faults in reserved pages beside a filler without changing
// a byte the filler wrote, and stays within its window of the filler.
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
    Mapping m(rows * kPage);
    ASSERT_NE(m.data, nullptr);
    PageWarmer warmer;
    warmer.add(m.data, m.bytes);
    warmer.start(rows, rows / 8);

    // The filler writes its rows while the warmer runs beside it.
    for (std::size_t r = 0; r < rows / 2; ++r) {
        std::memset(m.data + r * kPage, static_cast<int>(r % 251) + 1, kPage);
        if (r % 64 == 0) warmer.reached(r);
    }
    warmer.reached(rows / 2);
    // The warmer gets to its window soon; then it goes no further.
    for (int i = 0; i < 2000 && m.resident_pages() < rows / 2 + rows / 8; ++i) ::usleep(1000);
    const std::size_t resident = m.resident_pages();
    EXPECT_GE(resident, rows / 2 + rows / 8);
    EXPECT_LE(resident, rows / 2 + rows / 8 + 1);

    warmer.reached(rows);
    for (int i = 0; i < 2000 && m.resident_pages() < rows; ++i) ::usleep(1000);
    warmer.stop();
    EXPECT_EQ(m.resident_pages(), rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const unsigned char want = r < rows / 2 ? static_cast<unsigned char>(r % 251 + 1) : 0;
        ASSERT_EQ(m.data[r * kPage], want) << "row " << r;
        ASSERT_EQ(m.data[r * kPage + kPage - 1], want) << "row " << r;
    }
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
    warmer.start(1024, 1024);
    warmer.reached(1024);
    warmer.stop();
}

#endif

}  // namespace
}  // namespace sped::table
