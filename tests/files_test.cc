// Whole files: the bounded read, and the write that replaces its target only
// once complete and never the file it guards.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.file(name); }

    // The names in the directory, so that a temporary file left behind shows.
    std::string names() const {
        std::string out;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_.path())) {
            out += e.path().filename().string() + " ";
        }
        return out;
    }

    test::TempDir dir_;
};

TEST_F(Files, ReadTakesUpToTheLimitAndRefusesMore) {
    test::write_file(path("f"), std::string(1000, 'x'));
    fs::create_directory(path("d"));
    const struct {
        std::string name;
        std::size_t limit;
        FileResult result;
        std::size_t size;
    } cases[] = {
        {"f", 1000, FileResult::kOk, 1000},
        {"f", 999, FileResult::kTooLarge, 0},
        {"f", 0, FileResult::kTooLarge, 0},
        {"d", 1000, FileResult::kIsDirectory, 0},
        {"missing", 1000, FileResult::kNotFound, 0},
        {"missing/f", 1000, FileResult::kNotFound, 0},
    };
    for (const auto& c : cases) {
        std::string bytes = "old";
        FileIdentity identity;
        EXPECT_EQ(read_whole_file(path(c.name).c_str(), c.limit, bytes, identity), c.result)
            << c.name << " " << c.limit;
        EXPECT_EQ(bytes.size(), c.size) << c.name;
        EXPECT_EQ(identity.known, c.result == FileResult::kOk) << c.name;
    }
}

TEST_F(Files, WriteReplacesWholeAndLeavesNothingElse) {
    FileIdentity none;
    ASSERT_EQ(write_whole_file(path("new").c_str(), "first", none), FileResult::kOk);
    EXPECT_EQ(test::read_file(path("new")), "first");
    ASSERT_EQ(write_whole_file(path("new").c_str(), "", none), FileResult::kOk);
    EXPECT_EQ(test::read_file(path("new")), "");
    test::write_file(path("old"), std::string(5000, 'o'));
    ASSERT_EQ(write_whole_file(path("old").c_str(), "second", none), FileResult::kOk);
    EXPECT_EQ(test::read_file(path("old")), "second");
    EXPECT_EQ(names().size(), std::string("new old ").size()) << names();
}

TEST_F(Files, WriteRefusesWhatItCannotReplace) {
    fs::create_directory(path("d"));
    FileIdentity none;
    EXPECT_EQ(write_whole_file(path("d").c_str(), "x", none), FileResult::kIsDirectory);
    EXPECT_EQ(write_whole_file(path("missing/f").c_str(), "x", none), FileResult::kNotFound);
    EXPECT_EQ(names(), "d ");
}

TEST_F(Files, WriteRefusesTheGuardedFileByAnyName) {
    test::write_file(path("in"), "input");
    std::string bytes;
    FileIdentity input;
    ASSERT_EQ(read_whole_file(path("in").c_str(), 100, bytes, input), FileResult::kOk);
    fs::create_directory(path("d"));
    fs::create_hard_link(path("in"), path("hard"));
    std::vector<std::string> names_of_input = {path("in"), path("d/../in"), path("hard")};
    std::error_code no_symlinks;
    fs::create_symlink("in", path("soft"), no_symlinks);
    if (!no_symlinks) {
        names_of_input.push_back(path("soft"));
    }
    for (const std::string& name : names_of_input) {
        EXPECT_TRUE(names_same_file(name.c_str(), input)) << name;
        EXPECT_EQ(write_whole_file(name.c_str(), "output", input), FileResult::kIsGuarded) << name;
        EXPECT_EQ(test::read_file(path("in")), "input");
    }
    EXPECT_FALSE(names_same_file(path("missing").c_str(), input));
    EXPECT_FALSE(names_same_file(path("in").c_str(), FileIdentity{}));
}

TEST_F(Files, ReplacedFileKeepsItsPermissionsAndLinksStay) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no POSIX permissions and no symbolic links for everyone";
#else
    test::write_file(path("real"), "old");
    ASSERT_EQ(chmod(path("real").c_str(), 0640), 0);
    fs::create_symlink("real", path("link"));
    ASSERT_EQ(write_whole_file(path("link").c_str(), "new", FileIdentity{}), FileResult::kOk);
    EXPECT_TRUE(fs::is_symlink(path("link")));
    EXPECT_EQ(test::read_file(path("real")), "new");
    struct stat st {};
    ASSERT_EQ(stat(path("real").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
}

TEST_F(Files, DevicesAreWrittenInPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/null or /dev/full";
#else
    EXPECT_EQ(write_whole_file("/dev/null", "x", FileIdentity{}), FileResult::kOk);
    EXPECT_EQ(write_whole_file("/dev/full", "x", FileIdentity{}), FileResult::kNoSpace);
#endif
}

}  // namespace
}  // namespace kestro
