// Files that stand under their final name whole or not at all.
#include "table/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "support/test_support.h"
#include "table/file_name.h"
#include "table/text_import.h"

namespace sped::table {
namespace {

namespace fs = std::filesystem;

bool temp_left(const fs::path& folder) {
    for (const std::string& name : test::list_dir(folder))
        if (name.rfind(kTempPrefix, 0) == 0) return true;
    return false;
}

TEST(AtomicFile, ReplacesTheFileOnlyWhenCommitted) {
    test::TempDir dir;
    fs::create_directory("sub");
    test::write_file("sub/out.txt", "old bytes");
    for (Durability d : {Durability::Plain, Durability::Durable}) {
        {
            AtomicFile f("sub/out.txt", d);
            f.write("new ");
            EXPECT_EQ(fs::path(f.temp_name()).parent_path(), "sub");  // beside its final name
            EXPECT_EQ(test::read_file("sub/out.txt"), "old bytes");
            // Dropped without commit: nothing changes and the temporary file goes.
        }
        EXPECT_EQ(test::list_dir("sub"), std::vector<std::string>{"out.txt"});
    }
    AtomicFile f("sub/out.txt", Durability::Durable);
    // More than one piece, written around the buffer, and more than the
    // stretches sent on to the disk while the file is written.
    std::string big(11 << 20, 'x');
    for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>('a' + i % 26);
    f.write("head ");
    f.write(big);
    for (int i = 0; i < 100000; ++i) f.write("line of the file\r\n");
    f.write(" tail");
    f.commit();
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "line of the file\r\n";
    EXPECT_TRUE(test::read_file("sub/out.txt") == "head " + big + lines + " tail");
    EXPECT_EQ(test::list_dir("sub"), std::vector<std::string>{"out.txt"});
}

struct FailureCase {
    std::string name;
    const char* description;  // the RuntimeFailure's text
};

TEST(AtomicFile, FailuresNameTheFileAndTheReasonAndLeaveNothingBehind) {
    test::TempDir dir;
    fs::create_directory("taken");
    test::write_file("taken/inside", "kept");
    const std::string too_long(300, 'n');
    const FailureCase cases[] = {
        {"missing/out.txt", "Cannot create the file \"missing/out.txt\": No such file or directory"},
        {"taken", "Cannot write the file \"taken\": Is a directory"},
        {too_long, ""},  // the reason is the system's "File name too long"
        {"", "Cannot create the file \"\": the name is empty"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            AtomicFile f(c.name, Durability::Durable);
            f.write("bytes");
            f.commit();
            ADD_FAILURE() << "no failure";
        } catch (const RuntimeFailure& e) {
            const std::string expected = *c.description
                                             ? std::string(c.description)
                                             : "Cannot write the file \"" + c.name + "\": File name too long";
            EXPECT_EQ(e.what(), expected);
        }
        EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"taken"});
        EXPECT_EQ(test::read_file("taken/inside"), "kept");
        EXPECT_FALSE(temp_left("taken"));
    }
}

TEST(MoveAside, FreesTheNameAndKeepsTheBytesBesideItUntilDeleted) {
    test::TempDir dir;
    fs::create_directory("sub");
    test::write_file("sub/out.txt", "old bytes");
    const std::string aside = move_aside("sub/out.txt");
    ASSERT_FALSE(aside.empty());
    EXPECT_FALSE(fs::exists("sub/out.txt"));
    EXPECT_EQ(fs::path(aside).parent_path(), "sub");
    EXPECT_TRUE(temp_left("sub"));
    EXPECT_EQ(test::read_file(aside), "old bytes");
    EXPECT_TRUE(remove_if_present(aside));
    EXPECT_TRUE(test::list_dir("sub").empty());
    // Nothing to move: nothing happens.
    EXPECT_EQ(move_aside("sub/out.txt"), "");
    EXPECT_EQ(move_aside("missing/out.txt"), "");
    EXPECT_TRUE(test::list_dir("sub").empty());
}

// The one rule: the last path component, after the last "/" or "\", holds a
// dot. The import reads the file that this rule names.
TEST(FileName, ExtensionIsADotInTheLastComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"dados.txt", "dados.txt"},       {"dados", "dados.txt"},
        {".e", ".e"},                     {"a/.e", "a/.e"},
        {"d.x\\e", "d.x\\e.txt"},         {"d.x/e", "d.x/e.txt"},
        {"C:\\exp\\dados", "C:\\exp\\dados.txt"}, {"C:\\exp.d\\x.y", "C:\\exp.d\\x.y"},
        {"dados.", "dados."},             {"", ".txt"},
    };
    for (const auto& [name, read] : cases) {
        EXPECT_EQ(import_file_name(name), read) << name;
        EXPECT_EQ(has_extension(name), std::string(name) == read) << name;
    }
}

}  // namespace
}  // namespace sped::table
