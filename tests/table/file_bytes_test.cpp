// The bytes of a whole file: read whole, on several threads when large, and
// the same bytes after their memory is given back.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "support/test_support.h"
#include "table/file_bytes.h"

namespace sped::table {
namespace {

// Bytes that differ from page to page, so a part read to the wrong place shows.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7919 + i / 4096) % 251);
    return s;
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(FileBytes, ReadWholeAndUnchangedAfterTheirMemoryIsGivenBack) {
    // Sizes around a page and a huge page, and a large file.
    for (std::size_t n : {std::size_t{1}, std::size_t{4095}, 2 * kMiB + 1, 5 * kMiB + 17, 37 * kMiB + 4093}) {
        test::TempDir dir;
        const std::string bytes = pattern(n);
        test::write_file("in.txt", bytes);
        auto f = FileBytes::open("in.txt");
        ASSERT_TRUE(f) << n;
        ASSERT_EQ(f->bytes().size(), n);
        EXPECT_TRUE(f->bytes() == bytes) << n;
        // Given back in two stretches, then whole, as a reader moving on does.
        f->release_between(0, n / 3);
        f->release_between(n / 3, n - n / 5);
        EXPECT_TRUE(f->bytes() == bytes) << n;
        f->release_before(n);
        EXPECT_TRUE(f->bytes() == bytes) << n;
        EXPECT_TRUE(f->contains(f->bytes().substr(n / 2)));
        EXPECT_FALSE(f->contains(bytes));
    }
}

// A stretch copied out of the file is the stretch of bytes(), whether the
// file was mapped at once or page by page; one past the end, or one the
// file has lost since it was opened, is refused.
TEST(FileBytes, ReadCopiesAStretchAndRefusesOneNoLongerThere) {
    const std::size_t n = 3 * kMiB + 123;
    for (const std::size_t on_demand_from : {static_cast<std::size_t>(-1), std::size_t{1}}) {
        SCOPED_TRACE(on_demand_from == 1 ? "mapped page by page" : "mapped at once");
        test::TempDir dir;
        const std::string bytes = pattern(n);
        test::write_file("in.txt", bytes);
        auto f = FileBytes::open("in.txt", on_demand_from);
        ASSERT_TRUE(f);
        struct Stretch {
            std::size_t at, size;
        };
        for (const Stretch s : {Stretch{0, 1}, Stretch{4095, 2}, Stretch{kMiB - 7, kMiB + 300}, Stretch{n - 5, 5},
                                Stretch{n, 0}}) {
            std::string out(s.size, '\0');
            ASSERT_TRUE(f->read(s.at, s.size, out.data())) << s.at;
            EXPECT_TRUE(out == bytes.substr(s.at, s.size)) << s.at;
        }
        char c = 0;
        EXPECT_FALSE(f->read(n, 1, &c));
        EXPECT_FALSE(f->read(n - 1, 2, &c));
        // The file cut short after it was opened: its lost end cannot be read.
        ASSERT_EQ(::truncate("in.txt", static_cast<off_t>(kMiB)), 0);
        std::string out(16, '\0');
        EXPECT_FALSE(f->read(2 * kMiB, out.size(), out.data()));
        EXPECT_TRUE(f->read(kMiB - 16, out.size(), out.data()));
    }
}

TEST(FileBytes, EmptyFileAndNoLockKeptOnTheFile) {
    test::TempDir dir;
    test::write_file("empty.txt", "");
    auto e = FileBytes::open("empty.txt");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->bytes().empty());

    // While the bytes are held, another program may still lock the file for itself.
    test::write_file("in.txt", "A\nB\n");
    auto f = FileBytes::open("in.txt");
    ASSERT_TRUE(f);
    const int fd = ::open("in.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    EXPECT_EQ(f->bytes(), "A\nB\n");
}

}  // namespace
}  // namespace sped::table
