// Building the data file path: Shift-JIS aware search and replace, and the
// join of directory and file name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/kestro/path.h"
#include "platform/memory.h"

namespace kestro {
namespace {

// The data path the driver builds from a -p and a -d argument.
std::string data_path(std::string dir, std::string file) {
    replace_all_chars(dir.data(), '\\', '/');
    replace_all_chars(file.data(), '\\', '/');
    char* joined = join_path(dir.c_str(), file.c_str());
    std::string out = joined;
    std::free(joined);
    return out;
}

struct PathCase {
    const char* dir;
    const char* file;
    const char* expected;
};

const PathCase kPathCases[] = {
    {"D:\\DAT", "MENU.DAT", "D:/DAT/MENU.DAT"},
    {"D:/DAT/", "MENU.DAT", "D:/DAT/MENU.DAT"},
    {"D:\\DAT\\", "MENU.DAT", "D:/DAT/MENU.DAT"},
    {"D:", "MENU.DAT", "D:MENU.DAT"},
    {"", "MENU.DAT", "MENU.DAT"},
    {"X", "SUB\\M.DAT", "X/SUB/M.DAT"},
    {"C:/vesk/dat", "MENU.DAT", "C:/vesk/dat/MENU.DAT"},
    {"dir", "/abs/M.DAT", "dir//abs/M.DAT"},
    {"dir", "", "dir/"},
    // 0x95 0x5C is one character (表): its second byte is no separator.
    {"D:\\\x95\\\\DAT", "MENU.DAT", "D:/\x95\\/DAT/MENU.DAT"},
    // A directory ending in that character still needs the slash.
    {"D:\\\x95\\", "MENU.DAT", "D:/\x95\\/MENU.DAT"},
    // A lead byte as the last byte stands alone.
    {"D\x95", "M", "D\x95/M"},
};

class JoinPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(JoinPathTest, JoinsAsTheDriverDoes) {
    const PathCase& row = GetParam();
    EXPECT_EQ(data_path(row.dir, row.file), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, JoinPathTest, ::testing::ValuesIn(kPathCases));

TEST(LeadByte, RangesAreExact) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(is_lead_byte(static_cast<unsigned char>(b)), lead) << b;
    }
}

TEST(FindChar, SkipsDoubleByteCharactersWhole) {
    char s[] = "a\x81\\b\\";
    EXPECT_EQ(find_char(s, '\\'), s + 4);
    EXPECT_EQ(find_char(s, 'b'), s + 3);
    EXPECT_EQ(find_char(s, 0), s + 5);
    EXPECT_EQ(find_char(s, 0x81), nullptr);
    char lone[] = "ab\x81";
    EXPECT_EQ(find_char(lone, 0x81), nullptr);
    EXPECT_EQ(find_char(lone, 'z'), nullptr);
}

TEST(ReplaceAllChars, LeavesSecondBytesAlone) {
    char s[] = "\\\x81\\\\x\\";
    EXPECT_EQ(replace_all_chars(s, '\\', '/'), s);
    EXPECT_STREQ(s, "/\x81\\/x/");
}

TEST(JoinPath, LongNamesAreJoinedWhole) {
    const std::string dir(70000, 'd');
    const std::string file(70000, 'f');
    EXPECT_EQ(data_path(dir, file), dir + "/" + file);
}

}  // namespace
}  // namespace kestro

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer an allocation that cannot be served is reported and
// ends the process unless it may return null, as the C library's does.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace kestro {
namespace {

TEST(AllocOrAbortDeathTest, NoMemoryEndsAbnormallyWithStatus3) {
    // More than any allocator hands out.
    const std::size_t too_much = static_cast<std::size_t>(-1) / 2;
    EXPECT_EXIT(alloc_or_abort(too_much), ::testing::ExitedWithCode(3),
                "\r\nAbnormal program termination\r\n$");
}

}  // namespace
}  // namespace kestro
