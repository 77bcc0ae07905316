// Building the data file path: Shift-JIS aware search and replace, and the
// join of directory and file name.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>

#include "cli/kestro/path.h"
#include "platform/cp932.h"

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

// A row is shown by its directory and file, each byte that is no letter,
// digit, ':' or '.' as %HH: the row's own bytes hold pointers, which would
// give each test a new name in every run, and the name must suit CTest.
void PrintTo(const PathCase& row, std::ostream* os) {
    const auto put = [os](const char* text) {
        for (const char* p = text; *p != 0; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            if (std::isalnum(byte) != 0 || byte == ':' || byte == '.') {
                *os << *p;
            } else {
                *os << '%' << "0123456789ABCDEF"[byte >> 4] << "0123456789ABCDEF"[byte & 15];
            }
        }
    };
    put(row.dir);
    *os << '+';
    put(row.file);
}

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

TEST(LeadByte, EachRangeEndsWhereTheCodePageSaysSo) {
    // Both sides of every edge of 0x81-0x9F and 0xE0-0xFC; 0x5C and 0x40,
    // second bytes, start nothing.
    const struct {
        unsigned char byte;
        bool lead;
    } cases[] = {
        {0x00, false}, {0x40, false}, {0x5C, false}, {0x7F, false},
        {0x80, false}, {0x81, true},  {0x9F, true},  {0xA0, false},
        {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false},
        {0xFF, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_lead_byte(c.byte), c.lead) << static_cast<int>(c.byte);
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
