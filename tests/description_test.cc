// The description both ways: odd files through dump and build come back
// byte for byte, the text is what the format says, and every error and
// warning of build is named with its line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/kestro-menu/report.h"
#include "menu/levels.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro {
namespace {

using test::sj;

std::string dump_bytes(Cp932& cp, const std::string& bytes) {
    MenuFile file;
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return dump_description(cp, file);
}

// The problems as build reports them after the file name: "LINE: text",
// or the text alone for the description as a whole; one a line.
std::string problems_of(const std::vector<DescriptionProblem>& problems) {
    std::string out;
    for (const DescriptionProblem& p : problems) {
        out += (p.line > 0 ? std::to_string(p.line) + ": " : "") +
               kestro_menu::problem_text(Catalog(), p) + "\n";
    }
    return out;
}

class Description : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cp_.ready()); }

    // Builds text; on success returns the file's bytes.
    int build(const std::string& text, std::string& bytes, std::string& problems) {
        MenuFile file;
        std::vector<DescriptionProblem> found;
        const int status = parse_description(cp_, text, file, found);
        problems = problems_of(found);
        bytes = status == 0 ? encode_menu_file(file) : std::string();
        if (status != 0) {
            EXPECT_TRUE(file.records.empty() && file.partial.empty()) << "a failed build left records";
        }
        return status;
    }

    Cp932 cp_;
};

TEST_F(Description, HeaderNamesTheTenLevelsAsTheListingDoes) {
    const std::string header = kDescriptionHeader;
    for (const LevelName& level : kLevelNames) {
        char value[8];
        std::snprintf(value, sizeof value, "0x%04X", level.level);
        const std::size_t at = header.find(std::string("\n# ") + value + " ");
        ASSERT_NE(at, std::string::npos) << value;
        const std::size_t from = at + 10;
        const std::string name = header.substr(from, header.find('\n', from) - from);
        EXPECT_BYTES(level.name, sj(name)) << value;
    }
}

TEST_F(Description, DumpWritesOneLineARecordAndOnlyWhatIsNeeded) {
    RecordSpec top = test::record("TOP", 1, {1, 0, 3});
    top.jump = "T";
    top.level = 0x00FF;
    RecordSpec board = test::record(sj("掲示板"), 0xFFFF);
    board.level = 0xFFFF;
    board.bbs = 0xFFFF;
    board.aux_byte = 0x7F;
    board.aux_text = std::string("A\0B", 3);
    RecordSpec leftover = test::record("OLD", 0);
    const std::string bytes = build_menu_file({top, board, {}, leftover, {}}) + "\x01\x02\xFF";
    EXPECT_BYTES(std::string(kDescriptionHeader) +
                     "0 | TOP | T | 0x00FF | 1 | 0 | 1 - 3\n"
                     "1 | 掲示板 |  | 0xFFFF | 65535 | 65535 | | spare-byte=0x7F | "
                     "spare-text=A\\x00B\n"
                     "3 | OLD |  | 0x0000 | 0 | 0 |\n"
                     "records 5\n"
                     "partial 01 02 FF\n",
                 dump_bytes(cp_, bytes));
    EXPECT_BYTES(std::string(kDescriptionHeader) + "records 0\n", dump_bytes(cp_, ""));
}

TEST_F(Description, OddFilesComeBackByteForByte) {
    for (const test::OddFile& c : test::odd_files()) {
        const std::string text = dump_bytes(cp_, c.bytes);
        for (const char ch : text) {
            ASSERT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n')
                << c.what << ": a control byte in the text";
        }
        std::string bytes;
        std::string problems;
        ASSERT_EQ(build(text, bytes, problems), 0) << c.what << "\n" << problems;
        EXPECT_TRUE(test::same_bytes(c.bytes, bytes)) << c.what;
    }
}

TEST_F(Description, BuildTakesWhatAnEditorMayWrite) {
    RecordSpec numbers = test::record("A", 10);
    numbers.level = 8;
    numbers.bbs = 10;
    RecordSpec places = test::record("B", 1, {0, 2, 0});
    RecordSpec spare = test::record("C", 1);
    spare.aux_byte = 10;
    spare.aux_text = "x=y";
    const struct {
        const char* what;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"decimal with leading zeros, hex in either case", "0 | A | | 08 | 010 | 0X0a |\n",
         build_menu_file({numbers})},
        {"CR LF line ends, a byte order mark, no line end at the end",
         "\xEF\xBB\xBF# c\r\n0 | A | | 8 | 10 | 10 |\r\n\r\n1|B||0|1|0|- 2 -",
         build_menu_file({numbers, places})},
        {"blanks and tabs around fields, indented comments",
         "\t  # c\n \t0\t|  A\t| |8 |10| 10 |  \n",
         build_menu_file({numbers})},
        {"slots in any order", "2 | C | | 0 | 1 | 0 |\n0 | A | | 8 | 10 | 10 |\n",
         build_menu_file({numbers, {}, test::record("C", 1)})},
        {"records below the highest slot", "records 1\n2 | C | | 0 | 1 | 0 |\n",
         build_menu_file({{}, {}, test::record("C", 1)})},
        {"records above it, partial bytes", "0 | A | | 8 | 10 | 10 |\nrecords 2\npartial 00 ff\n",
         build_menu_file({numbers, {}}) + std::string("\0\xFF", 2)},
        {"spare fields in either order, blanks around =",
         "0 | C | | 0 | 1 | 0 | | spare-text = x=y |spare-byte= 10\n", build_menu_file({spare})},
        {"an empty data file", "records 0\n", ""},
        {"an all-zero record line", "0 | | | 0 | 0 | 0 |\n", std::string(64, '\0')},
        {"a '|' after the sub-menus, as a dump ends a line without them",
         "1 | B | | 0 | 1 | 0 | - 2 |\n", build_menu_file({{}, places})},
    };
    for (const auto& c : cases) {
        std::string bytes;
        std::string problems;
        ASSERT_EQ(build(c.text, bytes, problems), 0) << c.what << "\n" << problems;
        EXPECT_BYTES("", problems) << c.what;
        EXPECT_TRUE(test::same_bytes(c.bytes, bytes)) << c.what;
    }
}

TEST_F(Description, BuildNamesEveryErrorWithItsLine) {
    const std::string r = "0 | A | | 1 | 1 | 1 | ";  // a record line up to its sub-menus
    std::string sixty_four_bytes;
    for (int k = 0; k < 64; ++k) {
        sixty_four_bytes += " 00";
    }
    const struct {
        std::string text;
        std::string problems;
    } cases[] = {
        {"0 | A\n",
         "1: missing field: jump name (a record line is slot | menu name | jump name | level | "
         "function | bbs | sub-menus)\n"},
        {"0|A|J|1|1|1\n",
         "1: missing field: sub-menus (a record line is slot | menu name | jump name | level | "
         "function | bbs | sub-menus)\n"},
        {"x | A | | 1 | 1 | 1 |\n", "1: slot: 'x' is not a number (decimal, or hex after 0x)\n"},
        {"| A | | 1 | 1 | 1 |\n", "1: slot: no number\n"},
        {"16384 | A | | 1 | 1 | 1 |\n", "1: slot: 16384 is out of range (0 to 16383)\n"},
        {"0 | A | | 65536 | 1 | 1 |\n", "1: level: 65536 is out of range (0 to 65535)\n"},
        {"0 | A | | 0x10000 | 1 | 1 |\n", "1: level: 0x10000 is out of range (0 to 65535)\n"},
        {"0 | A | | -1 | 1 | 1 |\n", "1: level: '-1' is not a number (decimal, or hex after 0x)\n"},
        {"0 | A | | 1 | +1 | 1 |\n",
         "1: function: '+1' is not a number (decimal, or hex after 0x)\n"},
        {"0 | A | | 1 | 1 | 1 2 |\n", "1: bbs: '1 2' is not a number (decimal, or hex after 0x)\n"},
        {"0 | A | | 1 | 1 | 0x |\n", "1: bbs: '0x' is not a number (decimal, or hex after 0x)\n"},
        {"0 | A | | 1 | 1 | |\n", "1: bbs: no number\n"},
        {"3 | A | | 1 | 1 | 1 |\n# c\n3 | B | | 1 | 1 | 1 |\n",
         "3: slot 3 is given twice (first on line 1)\n"},
        {"0 | ABCDEFGHIJKLMNOPQRSTU | | 1 | 1 | 1 |\n",
         "1: menu name: 21 bytes once encoded; the field holds 20\n"},
        {"0 | メインメニュー画面です | | 1 | 1 | 1 |\n",
         "1: menu name: 22 bytes once encoded; the field holds 20\n"},
        {"0 | A | ABCDEFGHIJK | 1 | 1 | 1 |\n",
         "1: jump name: 11 bytes once encoded; the field holds 10\n"},
        {"0 | A | ABCDEFGHIJ\\x00 | 1 | 1 | 1 |\n",
         "1: jump name: 11 bytes once encoded; the field holds 10\n"},
        {"0 | A😀 | | 1 | 1 | 1 |\n", "1: menu name: code page 932 has no U+1F600 '😀'\n"},
        {"0 | café | | 1 | 1 | 1 |\n", "1: menu name: code page 932 has no U+00E9 'é'\n"},
        // What Windows alone maps the undefined bytes 0x80 and 0xA0 to.
        {"0 | \xC2\x80 | | 1 | 1 | 1 |\n",
         "1: menu name: code page 932 has no U+0080 '\\xC2\\x80'\n"},
        {"0 | \uF8F0 | | 1 | 1 | 1 |\n", "1: menu name: code page 932 has no U+F8F0 '\uF8F0'\n"},
        {"0 | A\xFF | | 1 | 1 | 1 |\n", "1: menu name: not UTF-8 (byte 0xFF)\n"},
        {"0 | A\xE3\x81 | | 1 | 1 | 1 |\n", "1: menu name: not UTF-8 (byte 0xE3)\n"},
        {"0 | a\tb | | 1 | 1 | 1 |\n",
         "1: menu name: control character U+0009; write it as \\x09\n"},
        {"0 | a\\qb | | 1 | 1 | 1 |\n", "1: menu name: '\\qb' is no escape (\\\\, \\| or \\xHH)\n"},
        {"0 | A | a\\ | 1 | 1 | 1 |\n", "1: jump name: '\\' is no escape (\\\\, \\| or \\xHH)\n"},
        {r + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n", "1: sub-menus: 16 given; a record holds 15\n"},
        {r + "1 0\n",
         "1: sub-menus: 0 is no slot (0 in the file means no entry); write - for an empty place\n"},
        {r + "1 x\n", "1: sub-menus: 'x' is not a slot number or -\n"},
        {r + "256\n", "1: sub-menus: 256 is out of range (1 to 255)\n"},
        {r + "1 | spare\n",
         "1: unknown field 'spare' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "1 | color=1\n",
         "1: unknown field 'color=1' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "1 | |\n", "1: unknown field '' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "| spare-byte=1 | spare-byte=2\n", "1: spare-byte is given twice\n"},
        {r + "| spare-byte=256\n", "1: spare-byte: 256 is out of range (0 to 255)\n"},
        {r + "| spare-text=ABCDEFGHIJKLM\n",
         "1: spare-text: 13 bytes once encoded; the field holds 12\n"},
        {"records\n", "1: 'records' takes one number: the count of whole records\n"},
        {"records 1 2\n", "1: 'records' takes one number: the count of whole records\n"},
        {"records x\n", "1: records: 'x' is not a number (decimal, or hex after 0x)\n"},
        {"records 16385\n", "1: records: 16385 is out of range (0 to 16384)\n"},
        {"records 1\nrecords 2\n", "2: 'records' is given twice (first on line 1)\n"},
        {"partial\n", "1: 'partial' takes 1 to 63 bytes, not 0\n"},
        {"partial" + sixty_four_bytes + "\n", "1: 'partial' takes 1 to 63 bytes, not 64\n"},
        {"partial 1\n", "1: partial: '1' is not a byte of two hex digits\n"},
        {"partial 00 0G\n", "1: partial: '0G' is not a byte of two hex digits\n"},
        {"partial 01\npartial 02\n", "2: 'partial' is given twice (first on line 1)\n"},
        {"16383 | A | | 1 | 1 | 1 |\npartial 00\n",
         "1: warning: 16384 records: the host reads only the first 240\n"
         "2: the data file would be 1048577 bytes, more than the 1048576 that a menu file may "
         "have\n"},
        {"", "describes no record; for an empty data file, write 'records 0'\n"},
        {"# a comment\n\n  \n", "describes no record; for an empty data file, write 'records 0'\n"},
        {"# c\n0 | A\xE3\x81 | |",  // the last line has no line end
         "2: missing field: function (a record line is slot | menu name | jump name | level | "
         "function | bbs | sub-menus)\n"},
        {"# c\n0 | A" + std::string(1, '\0') + " | | 1 | 1 | 1 |\nx\n",
         "2: a NUL byte: this is no description (a menu data file?)\n"},
        {"x|\n0 | A | | 1 | 1 | 1 |\ny\n" + std::string(70, 'z') + "\n",
         "1: slot: 'x' is not a number (decimal, or hex after 0x)\n"
         "3: slot: 'y' is not a number (decimal, or hex after 0x)\n"
         "4: slot: '" + std::string(64, 'z') + "...' is not a number (decimal, or hex after 0x)\n"},
        {"0 | \x1B[2J | | 1 | 1 | 1 |\n",
         "1: menu name: control character U+001B; write it as \\x1B\n"},
        {"zz\xC3\x28 | A | | 1 | 1 | 1 |\n",
         "1: slot: 'zz\\xC3(' is not a number (decimal, or hex after 0x)\n"},
    };
    for (const auto& c : cases) {
        std::string bytes;
        std::string problems;
        EXPECT_EQ(build(c.text, bytes, problems), -1) << c.text;
        EXPECT_BYTES(c.problems, problems) << c.text;
    }
}

TEST_F(Description, WarningsLeaveTheFileBuilt) {
    const struct {
        std::string text;
        std::string problems;
        std::size_t size;
    } cases[] = {
        {"5 | OLD | | 1 | 0 | 0 |\n6 | | | 0 | 0 | 0 |\n",
         "1: warning: slot 5 has function 0: the host never shows it\n", 7 * 64},
        {"0 | A | | 1 | 1 | 1 |\n240 | B | | 1 | 1 | 1 |\n241 | C | | 1 | 1 | 1 |\n",
         "2: warning: 242 records: the host reads only the first 240\n", 242 * 64},
        {"0 | A | | 1 | 1 | 1 |\nrecords 241\n",
         "2: warning: 241 records: the host reads only the first 240\n", 241 * 64},
        {"239 | A | | 1 | 1 | 1 |\nrecords 240\npartial 00\n", "", 240 * 64 + 1},
    };
    for (const auto& c : cases) {
        std::string bytes;
        std::string problems;
        EXPECT_EQ(build(c.text, bytes, problems), 0) << c.text;
        EXPECT_BYTES(c.problems, problems) << c.text;
        EXPECT_EQ(bytes.size(), c.size) << c.text;
    }
}

TEST(SampleHost, IsTheDumpOfTheCommittedDataFileAndBuildsIt) {
    const std::string source = KESTRO_SOURCE_DIR;
    const std::string data = test::read_file(source + "/examples/MENU.DAT");
    const std::string text = test::read_file(source + "/examples/sample-host.txt");
    ASSERT_FALSE(data.empty());
    Cp932 cp;
    EXPECT_BYTES(text, dump_bytes(cp, data));
    MenuFile file;
    std::vector<DescriptionProblem> problems;
    ASSERT_EQ(parse_description(cp, text, file, problems), 0) << problems_of(problems);
    EXPECT_EQ(problems_of(problems), "");
    EXPECT_BYTES(data, encode_menu_file(file));
}

TEST(Printable, KeepsCharactersThatPrintAndEscapesTheRest) {
    EXPECT_EQ(kestro_menu::printable("abc ÄÖ 掲示板 😀"), "abc ÄÖ 掲示板 😀");
    EXPECT_EQ(kestro_menu::printable("a\tb\nc\x7F\xC2\x85"), "a\\x09b\\x0Ac\\x7F\\xC2\\x85");  // C1 too
    EXPECT_EQ(kestro_menu::printable("\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xE3\x81"),
              "\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80\\xE3\\x81");
    EXPECT_EQ(kestro_menu::printable("C:\\dat\\x"), "C:\\dat\\x");
    EXPECT_EQ(kestro_menu::printable(std::string(10, 'a'), 4), "aaaa...");
    EXPECT_EQ(kestro_menu::printable("ああああ", 4), "ああ...");
}

}  // namespace
}  // namespace kestro
