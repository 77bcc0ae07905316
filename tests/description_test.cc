// The description as build reads it: what an editor may write, every error
// and warning named with its line, text in another encoding told apart, a
// description of kestro-menu 1.1 built as it was, and the sample host both
// ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/kestro-menu/report.h"
#include "fixtures/menu_builder.h"
#include "fixtures/old_description.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "tests/support/description_fixture.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

using test::decoded;
using test::Description;
using test::dump_bytes;
using test::problems_of;

// What build says of every description without `format 2` that has a line.
constexpr char kOldFormNote[] =
    "note: no 'format 2' line: read in the form of kestro-menu 1.1, menus and boards counted "
    "from 0; dump writes the new form\n";

TEST_F(Description, BuildTakesWhatAnEditorMayWrite) {
    // The values behind "08 | 010 | 0X0b": leading zeros do not mean octal, so level is 8 and
    // function 10, and board 0x0b is 11, stored as 10.
    RecordSpec numbers = test::record("A", 10);
    numbers.level = 8;
    numbers.bbs = 10;
    // The stored places 0, 2, 0 are written "- 3 -": a dash keeps a place empty, and menu 3 is
    // stored as 2.
    RecordSpec places = test::record("B", 1, {0, 2, 0});
    RecordSpec spare = test::record("C", 1);
    spare.aux_byte = 10;
    // The text has an '=' of its own, so "spare-text = x=y" comes out right only if the field is
    // split at its first '=' and the blanks around that one are dropped.
    spare.aux_text = "x=y";
    RecordSpec board = test::record("D", 2);
    // Traced from "B\x43 CHAT - 256 BC": \x43 is C, so the first word is BC, menu 2, stored 1;
    // CHAT is menu 5, stored 4; the dash gives 0; 256 gives 255; BC gives 1 again. CHAT's line
    // comes after the reference, so names can be resolved only once all lines are read.
    RecordSpec by_name = test::record("A", 1, {1, 4, 0, 255, 1});
    RecordSpec bc = test::record("B", 1);
    bc.jump = "BC";
    RecordSpec chat = test::record("C", 1);
    chat.jump = "CHAT";
    // A copy with the same jump name but function 0, for the case of a deleted menu that still has
    // its name.
    RecordSpec old_chat = chat;
    old_chat.function = 0;
    const struct {
        const char* what;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"decimal with leading zeros, hex in either case", "format 2\n1 | A | | 08 | 010 | 0X0b |\n",
         build_menu_file({numbers})},
        {"CR LF line ends, a byte order mark, no line end at the end",
         "\xEF\xBB\xBF# c\r\nformat 2\r\n1 | A | | 8 | 10 | 11 |\r\n\r\n2|B||0|1||- 3 -",
         build_menu_file({numbers, places})},
        {"blanks and tabs around fields, indented comments",
         "\t  # c\n format\t2 \n \t1\t|  A\t| |8 |10| 11 |  \n", build_menu_file({numbers})},
        {"menus in any order", "format 2\n3 | C | | 0 | 1 | |\n1 | A | | 8 | 10 | 11 |\n",
         build_menu_file({numbers, {}, test::record("C", 1)})},
        {"records below the highest menu", "format 2\nrecords 1\n3 | C | | 0 | 1 | |\n",
         build_menu_file({{}, {}, test::record("C", 1)})},
        {"records above it, partial bytes",
         "format 2\n1 | A | | 8 | 10 | 11 |\nrecords 2\npartial 00 ff\n",
         build_menu_file({numbers, {}}) + std::string("\0\xFF", 2)},
        {"spare fields in either order, blanks around =",
         "format 2\n1 | C | | 0 | 1 | | | spare-text = x=y |spare-byte= 10\n",
         build_menu_file({spare})},
        {"both spare fields and a '|' at the end",
         "format 2\n1 | C | | 0 | 1 | | | spare-text=x=y | spare-byte=10 |\n",
         build_menu_file({spare})},
        {"an empty data file", "format 2\nrecords 0\n", ""},
        {"an all-zero record line", "format 2\n1 | | | 0 | 0 | |\n", std::string(64, '\0')},
        {"a '|' after the sub-menus, as a dump ends a line without them",
         "format 2\n2 | B | | 0 | 1 | | - 3 |\nrecords 2\n", build_menu_file({{}, places})},
        {"a board number", "format 2\n1 | D | | 0 | 2 | 1 |\n", build_menu_file({board})},
        {"jump names, one with an escape, before and after their lines, and the last menu",
         "format 2\n1 | A | | 0 | 1 | | B\\x43 CHAT - 256 BC\n2 | B | BC | 0 | 1 | |\n"
         "5 | C | CHAT | 0 | 1 | |\n",
         build_menu_file({by_name, bc, {}, {}, chat})},
        {"the holder of a name among used records only",
         "format 2\n1 | A | | 0 | 1 | | CHAT\n2 | C | CHAT | 0 | 1 | |\n",
         build_menu_file({test::record("A", 1, {1}), chat})},
    };
    for (const auto& c : cases) {
        std::string bytes;
        std::string problems;
        ASSERT_EQ(build(c.text, bytes, problems), 0) << c.what << "\n" << problems;
        // Nothing at all may be said of these texts: a warning or a note fails the case even
        // though the build itself succeeds.
        EXPECT_BYTES("", problems) << c.what;
        EXPECT_TRUE(test::same_bytes(c.bytes, bytes)) << c.what;
    }
    // A deleted menu's leftovers keep the name it had; the reference goes to
    // the menu that has it now.
    std::string bytes;
    std::string problems;
    ASSERT_EQ(build("format 2\n1 | A | | 0 | 1 | | CHAT\n2 | C | CHAT | 0 | 1 | |\n"
                    "3 | C | CHAT | 0 | 0 | |\n",
                    bytes, problems),
              0);
    EXPECT_BYTES("4: warning: menu 3 has function 0: the host never shows it\n", problems);
    EXPECT_TRUE(test::same_bytes(build_menu_file({test::record("A", 1, {1}), chat, old_chat}), bytes));

    // A name leads as far as a reference does: to menu 256.
    std::vector<RecordSpec> far(256);
    // A stored reference goes up to 255, which is menu 256, index 255 in this vector. The 254
    // records between the two are left all zero, as build leaves menus that have no line.
    far[0] = test::record("A", 1, {255});
    far[255] = test::record("L", 1);
    far[255].jump = "LAST";
    // The strings still hold the results of the build before, so the comparisons below also need
    // build to replace what they contain and not add to it.
    ASSERT_EQ(build("format 2\n1 | A | | 0 | 1 | | LAST\n256 | L | LAST | 0 | 1 | |\n", bytes,
                    problems),
              0)
        << problems;
    // Menu 256 brings the file past the 240 records that the host reads. That is worth a warning
    // on the line that causes it, but the reference and the file are still built in full.
    EXPECT_BYTES("3: warning: 256 records: the host reads only the first 240\n", problems);
    EXPECT_TRUE(test::same_bytes(build_menu_file(far), bytes));
}

TEST_F(Description, BuildNamesEveryErrorWithItsLine) {
    const std::string f = "format 2\n";
    // It gives menu 1 and ends just before the sub-menus, so a case adds its references and,
    // behind a '|', its spare fields. Having menu 1 in it also keeps the complaint about an absent
    // top menu out of the expected text.
    const std::string r = f + "1 | A | | 1 | 1 | 1 | ";  // a record line up to its sub-menus
    const std::string fields =
        " (a record line is menu | menu name | jump name | level | function | board | "
        "sub-menus)\n";
    // Sixty-four bytes would be one whole record, so they can be no partial one: 63 is the most
    // that `partial` takes, and this list is one too long.
    std::string sixty_four_bytes;
    for (int k = 0; k < 64; ++k) {
        sixty_four_bytes += " 00";
    }
    const struct {
        // Most texts have one error. Those that start with a higher menu also give menu 1 or a
        // `records` or `partial` line, so that the rule on the top menu stays out of them. Text
        // with a NUL is built from std::string(1, '\0'), since a literal would end there.
        std::string text;
        std::string problems;
    } cases[] = {
        {f + "1 | A\n", "2: missing field: jump name" + fields},
        {f + "1|A|J|1|1|1\n", "2: missing field: sub-menus" + fields},
        {f + "x | A | | 1 | 1 | 1 |\n", "2: menu: 'x' is not a number (decimal, or hex after 0x)\n"},
        {f + "| A | | 1 | 1 | 1 |\n", "2: menu: no number\n"},
        {f + "0 | A | | 1 | 1 | 1 |\n", "2: menu: 0 is out of range (1 to 16384)\n"},
        {f + "16385 | A | | 1 | 1 | 1 |\n", "2: menu: 16385 is out of range (1 to 16384)\n"},
        {f + "1 | A | | 65536 | 1 | 1 |\n", "2: level: 65536 is out of range (0 to 65535)\n"},
        {f + "1 | A | | 0x10000 | 1 | 1 |\n", "2: level: 0x10000 is out of range (0 to 65535)\n"},
        {f + "1 | A | | -1 | 1 | 1 |\n",
         "2: level: '-1' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | +1 | 1 |\n",
         "2: function: '+1' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | 1 | 1 2 |\n",
         "2: board: '1 2' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | 1 | 0x |\n",
         "2: board: '0x' is not a number (decimal, or hex after 0x)\n"},
        // The listing's negative boards: -N is written 65536-N.
        {f + "1 | A | | 1 | 1 | -1 |\n",
         "2: board: '-1' is not a number; a board that the listing shows as -N is written as "
         "65536-N, here 65535\n"},
        {f + "1 | A | | 1 | 2 | -32768 |\n",
         "2: board: '-32768' is not a number; a board that the listing shows as -N is written as "
         "65536-N, here 32768\n"},
        {f + "1 | A | | 1 | 1 | -0 |\n",
         "2: board: '-0' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | 1 | -65536 |\n",
         "2: board: '-65536' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | 1 | - 1 |\n",
         "2: board: '- 1' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | 1 | 65536 |\n", "2: board: 65536 is out of range (0 to 65535)\n"},
        {f + "1 | A | | 1 | 2 | |\n",
         "2: board: no number; a message board (function 2) needs one\n"},
        {f + "4 | A | | 1 | 1 | 1 |\n# c\n4 | B | | 1 | 1 | 1 |\nrecords 4\n",
         "4: menu 4 is given twice (first on line 2)\n"},
        {f + "1 | ABCDEFGHIJKLMNOPQRSTU | | 1 | 1 | 1 |\n",
         "2: menu name: 21 bytes once encoded; the field holds 20\n"},
        {f + "1 | メインメニュー画面です | | 1 | 1 | 1 |\n",
         "2: menu name: 22 bytes once encoded; the field holds 20\n"},
        {f + "1 | A | ABCDEFGHIJK | 1 | 1 | 1 |\n",
         "2: jump name: 11 bytes once encoded; the field holds 10\n"},
        {f + "1 | A | ABCDEFGHIJ\\x00 | 1 | 1 | 1 |\n",
         "2: jump name: 11 bytes once encoded; the field holds 10\n"},
        {f + "1 | A😀 | | 1 | 1 | 1 |\n", "2: menu name: code page 932 has no U+1F600 '😀'\n"},
        {f + "1 | café | | 1 | 1 | 1 |\n", "2: menu name: code page 932 has no U+00E9 'é'\n"},
        // JIS X 0201's yen sign and overline: what code page 932 has instead.
        {f + "1 | 100¥ | | 1 | 1 | 1 |\n",
         "2: menu name: code page 932 has no U+00A5 '¥'; write the full-width '￥' (U+FFE5), or "
         "\\\\ for the byte 0x5C, which Japanese fonts show as ¥ and which is also the "
         "backslash\n"},
        {f + "1 | A | ‾ | 1 | 1 | 1 |\n",
         "2: jump name: code page 932 has no U+203E '‾'; write the full-width '￣' (U+FFE3), or ~ "
         "for the byte 0x7E, which the fonts of Japanese MS-DOS show as ‾\n"},
        // What Windows alone maps the undefined bytes 0x80 and 0xA0 to.
        {f + "1 | \xC2\x80 | | 1 | 1 | 1 |\n",
         "2: menu name: code page 932 has no U+0080 '\\xC2\\x80'\n"},
        {f + "1 | \uF8F0 | | 1 | 1 | 1 |\n", "2: menu name: code page 932 has no U+F8F0 '\uF8F0'\n"},
        {f + "1 | A\xFF | | 1 | 1 | 1 |\n", "2: menu name: not UTF-8 (byte 0xFF)\n"},
        {f + "1 | A\xE3\x81 | | 1 | 1 | 1 |\n", "2: menu name: not UTF-8 (byte 0xE3)\n"},
        {f + "1 | a\tb | | 1 | 1 | 1 |\n",
         "2: menu name: control character U+0009; write it as \\x09\n"},
        {f + "1 | a\\qb | | 1 | 1 | 1 |\n",
         "2: menu name: '\\qb' is no escape (\\\\, \\| or \\xHH)\n"},
        {f + "1 | A | a\\ | 1 | 1 | 1 |\n", "2: jump name: '\\' is no escape (\\\\, \\| or \\xHH)\n"},
        // Whole characters are quoted, and a byte order mark by its name.
        {f + "1 | \\~あい | | 1 | 1 | 1 |\n",
         "2: menu name: '\\~あ' is no escape (\\\\, \\| or \\xHH)\n"},
        {r + "A\\😀\n", "2: sub-menus: '\\😀' is no escape (\\\\, \\| or \\xHH)\n"},
        {f + "1 | \uFEFFTOP | | 1 | 1 | 1 |\n",
         "2: menu name: code page 932 has no U+FEFF, a byte order mark, which most editors do "
         "not show; delete it\n"},
        {f + "1 | A | | \uFEFF1 | 1 | 1 |\n",
         "2: level: '<U+FEFF>1' is not a number (decimal, or hex after 0x)\n"},
        {r + "2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n",
         "2: sub-menus: 16 given; a record holds 15\n"},
        {r + "2 0\n",
         "2: sub-menus: 0 is no menu number (menus count from 1); write - for an empty place\n"},
        {r + "2 1\n",
         "2: sub-menus: '1' names menu 1, which can be no sub-menu (the file stores menu - 1, "
         "and 0 there means no entry)\n"},
        {r + "0x01\n",
         "2: sub-menus: '0x01' names menu 1, which can be no sub-menu (the file stores menu - 1, "
         "and 0 there means no entry)\n"},
        {r + "2 1x\n",
         "2: sub-menus: '1x' is not a number (a jump name that starts with a digit is written "
         "as its menu number)\n"},
        {r + "257\n", "2: sub-menus: 257 is out of range (2 to 256)\n"},
        {r + "0x101\n", "2: sub-menus: 0x101 is out of range (2 to 256)\n"},
        {r + "NOPE\n", "2: sub-menus: no menu has the jump name 'NOPE'\n"},
        {r + "A\\q\n", "2: sub-menus: '\\q' is no escape (\\\\, \\| or \\xHH)\n"},
        {r + "ABCDEFGHIJK\n", "2: sub-menus: no menu has the jump name 'ABCDEFGHIJK'\n"},
        // Only the first problem of a line.
        {r + "X Y\n", "2: sub-menus: no menu has the jump name 'X'\n"},
        {f + "1 | A | X | 1 | 1 | 1 | Y\n2 | B | Y | 1 | 1 | 1 |\n3 | C | Y | 1 | 1 | 1 |\n",
         "2: sub-menus: the jump name 'Y' is on line 3 and on line 4; write the menu number\n"},
        {f + "1 | A | TOP | 1 | 1 | 1 |\n2 | B | | 1 | 1 | 1 | TOP\n",
         "3: sub-menus: 'TOP' names menu 1, which can be no sub-menu (the file stores menu - 1, "
         "and 0 there means no entry)\n"},
        {f + "300 | F | FAR | 1 | 1 | 1 |\n1 | A | | 1 | 1 | 1 | FAR\n",
         "2: warning: 300 records: the host reads only the first 240\n"
         "3: sub-menus: 'FAR' is menu 300, past what a reference holds (menu 2 to 256)\n"},
        // Leftovers of a deleted menu are no menu to lead to.
        {f + "1 | A | | 1 | 1 | 1 | OLD\n2 | B | OLD | 1 | 0 | |\n",
         "2: sub-menus: only menu 2, which is empty (function 0), has the jump name 'OLD'\n"
         "3: warning: menu 2 has function 0: the host never shows it\n"},
        {f + "1 | A | | 1 | 1 | 1 | O\\x4CD\n5 | B | OLD | 1 | 0 | |\n3 | C | OLD | 1 | 0 | |\n",
         "2: sub-menus: only empty menus (function 0) have the jump name 'O\\x4CD', the first "
         "menu 3\n"
         "3: warning: menu 5 has function 0: the host never shows it\n"
         "4: warning: menu 3 has function 0: the host never shows it\n"},
        // A line with an error may hold the name: nothing is said of it.
        {f + "1 | A | | 1 | 1 | 1 | B\n2 | B | B | x | 1 | 1 |\n",
         "3: level: 'x' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | 1 | 1 | B\\x43\nx | B | BC | 1 | 1 | 1 |\n",
         "3: menu: 'x' is not a number (decimal, or hex after 0x)\n"},
        // A line with an error that has another name leaves the missing one
        // missing.
        {f + "1 | A | | 1 | 1 | 1 | NOPE\n2 | B | B | x | 1 | 1 |\n",
         "2: sub-menus: no menu has the jump name 'NOPE'\n"
         "3: level: 'x' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | A | | 1 | 1 | 1 | - NOPE\n2 | B | B | 1 | 1 | 65536 |\n",
         "2: sub-menus: no menu has the jump name 'NOPE'\n"
         "3: board: 65536 is out of range (0 to 65535)\n"},
        {r + "2 | spare\n",
         "2: unknown field 'spare' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "2 | color=1\n",
         "2: unknown field 'color=1' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "2 | |\n", "2: unknown field '' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "2 | spare-byte=1 | spare-text=x | junk\n",
         "2: unknown field 'junk' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "2 | spare-byte=1 | spare-text=x | | | |\n",
         "2: unknown field '' (after sub-menus: spare-byte=N, spare-text=TEXT)\n"},
        {r + "| spare-byte=1 | spare-byte=2\n", "2: spare-byte is given twice\n"},
        {r + "| spare-byte=256\n", "2: spare-byte: 256 is out of range (0 to 255)\n"},
        {r + "| spare-text=ABCDEFGHIJKLM\n",
         "2: spare-text: 13 bytes once encoded; the field holds 12\n"},
        {f + "records\n", "2: 'records' takes one number: the count of whole records\n"},
        {f + "records 1 2\n", "2: 'records' takes one number: the count of whole records\n"},
        {f + "records x\n", "2: records: 'x' is not a number (decimal, or hex after 0x)\n"},
        {f + "records 16385\n", "2: records: 16385 is out of range (0 to 16384)\n"},
        {f + "records 1\nrecords 2\n", "3: 'records' is given twice (first on line 2)\n"},
        {f + "partial\n", "2: 'partial' takes 1 to 63 bytes, not 0\n"},
        {f + "partial" + sixty_four_bytes + "\n", "2: 'partial' takes 1 to 63 bytes, not 64\n"},
        {f + "partial 1\n", "2: partial: '1' is not a byte of two hex digits\n"},
        {f + "partial 00 0G\n", "2: partial: '0G' is not a byte of two hex digits\n"},
        {f + "partial 01\npartial 02\n", "3: 'partial' is given twice (first on line 2)\n"},
        {f + "16384 | A | | 1 | 1 | 1 |\npartial 00\n",
         "2: warning: 16384 records: the host reads only the first 240\n"
         "3: the data file would be 1048577 bytes, more than the 1048576 that a menu file may "
         "have\n"},
        {"format 3\n1 | A | | 1 | 1 | 1 |\n",
         "1: format: '3' is no form that kestro-menu reads; write 'format 2'\n"},
        {"format\n1 | A | | 1 | 1 | 1 |\n",
         "1: format: '' is no form that kestro-menu reads; write 'format 2'\n"},
        {"format 2 2\n1 | A | | 1 | 1 | 1 |\n",
         "1: format: '2 2' is no form that kestro-menu reads; write 'format 2'\n"},
        {"# c\nrecords 1\nformat 2\n",
         "3: 'format 2' must be the first line that is no comment, before line 2\n"},
        {f + "format 2\n1 | A | | 1 | 1 | 1 |\n", "2: 'format' is given twice (first on line 1)\n"},
        {"", "describes no record; for an empty data file, write 'records 0'\n"},
        {"# a comment\n\n  \n", "describes no record; for an empty data file, write 'records 0'\n"},
        {"# a comment\nformat 2\n",
         "describes no record; for an empty data file, write 'records 0'\n"},
        {"# c\n" + f + "1 | A\xE3\x81 | |",  // the last line has no line end
         "3: missing field: function" + fields},
        {"# c\n1 | A" + std::string(1, '\0') + " | | 1 | 1 | 1 |\nx\n",
         "2: a NUL byte: this is no description (a menu data file?)\n"},
        {f + "x|\n1 | A | | 1 | 1 | 1 |\ny\n" + std::string(70, 'z') + "\n",
         "2: menu: 'x' is not a number (decimal, or hex after 0x)\n"
         "4: menu: 'y' is not a number (decimal, or hex after 0x)\n"
         "5: menu: '" + std::string(64, 'z') + "...' is not a number (decimal, or hex after 0x)\n"},
        {f + "1 | \x1B[2J | | 1 | 1 | 1 |\n",
         "2: menu name: control character U+001B; write it as \\x1B\n"},
        {f + "zz\xC3\x28 | A | | 1 | 1 | 1 |\n",
         "2: menu: 'zz\\xC3(' is not a number (decimal, or hex after 0x)\n"},
    };
    for (const auto& c : cases) {
        std::string bytes;
        std::string problems;
        EXPECT_EQ(build(c.text, bytes, problems), -1) << c.text;
        // The whole text is compared, so a second message for the same line or a changed word
        // fails too. A NUL, for one, must silence the rest: the bad line after it is not
        // mentioned.
        EXPECT_BYTES(c.problems, problems) << c.text;
    }
}

TEST_F(Description, AnUtf16DescriptionIsToldToBeSavedAsUtf8) {
    // What an editor writes when asked for "Unicode": UTF-16 with or without
    // a byte order mark, either byte order, Japanese among the first
    // characters or not; UTF-32 by its byte order mark.
    const auto utf16 = [](const std::u16string& text, bool big_endian) {
        std::string out;
        for (const char16_t c : text) {
            // The string holds 16-bit units already, so a unit just has to be cut into its high
            // and low byte; the byte order then decides which goes first. No mark is written here,
            // so the cases can add one or leave it out.
            const char high = static_cast<char>(c >> 8);
            const char low = static_cast<char>(c & 0xFF);
            out += big_endian ? std::string{high, low} : std::string{low, high};
        }
        return out;
    };
    const auto utf32 = [](const std::u32string& text, bool big_endian) {
        std::string out;
        for (const char32_t c : text) {
            std::string unit;
            // The shifts 24, 16, 8, 0 give the four bytes with the highest first, which is
            // big-endian order; little-endian is the same unit read backwards.
            for (int shift = 24; shift >= 0; shift -= 8) {
                unit += static_cast<char>((c >> shift) & 0xFF);
            }
            out += big_endian ? unit : std::string(unit.rbegin(), unit.rend());
        }
        return out;
    };
    // All of this is ASCII, so every second byte is a NUL: the plainest sign of UTF-16 when there
    // is no mark.
    const std::u16string text = u"format 2\n1 | A | | 1 | 1 | 1 |\n";
    // The Japanese characters have few zero bytes, so this text shows the pattern far less
    // clearly. The ideographic space U+3000 even turns it round: its zero byte is the low one, so
    // in UTF-16LE it puts a NUL at an even offset, where the ASCII characters put theirs at an odd
    // one.
    const std::u16string japanese =
        u"# 私のホストのメニュー、\u3000全部\nformat 2\n1 | メインメニュー | MAIN | 0x00FF | 1 |  | "
        u"掲示板\n2 | 掲示板 | 掲示板 | 0x00FF | 1 |  |\n";
    // The messages name no line, since the encoding concerns the whole text. One text gets one
    // message, not an error for each line.
    const std::string message16 = "this is UTF-16 text; save the description as UTF-8\n";
    const std::string message32 = "this is UTF-32 text; save the description as UTF-8\n";
    // The UTF-32LE mark, FF FE 00 00, begins with the two bytes of the UTF-16LE mark, so the
    // longer one has to be tried first; the UTF-32LE case fails if it is not. The last two rows
    // have NULs as well but must keep the NUL message, so the presence of zero bytes alone cannot
    // decide.
    const struct {
        const char* what;
        std::string bytes;
        std::string problems;
    } cases[] = {
        {"UTF-16LE with its mark", "\xFF\xFE" + utf16(text, false), message16},
        {"UTF-16BE with its mark", "\xFE\xFF" + utf16(text, true), message16},
        {"UTF-16LE", utf16(text, false), message16},
        {"UTF-16BE", utf16(text, true), message16},
        {"one line feed with the mark", "\xFF\xFE" + utf16(u"\n", false), message16},
        {"UTF-16LE, Japanese first", utf16(japanese, false), message16},
        {"UTF-16BE, Japanese first", utf16(japanese, true), message16},
        {"UTF-32LE with its mark", "\xFF\xFE" + std::string(2, '\0') + utf32(U"format 2\n", false),
         message32},
        {"UTF-32BE with its mark", std::string(2, '\0') + "\xFE\xFF" + utf32(U"format 2\n", true),
         message32},
        // A data file stays what it was called: its names are padded with
        // NULs, as are its numbers' high bytes.
        {"a data file", build_menu_file({test::record("A"), test::record("B")}),
         "1: a NUL byte: this is no description (a menu data file?)\n"},
        {"a text with a few NULs",
         "format 2\n1 | A" + std::string(3, '\0') + " | | 1 | 1 | 1 |\n2 | B" + std::string(1, '\0') +
             " | | 1 | 1 | 1 |\n",
         "2: a NUL byte: this is no description (a menu data file?)\n"},
    };
    for (const auto& c : cases) {
        std::string built;
        std::string problems;
        EXPECT_EQ(build(c.bytes, built, problems), -1) << c.what;
        // Equality also shows that nothing follows the encoding message, such as a complaint about
        // a NUL or about the first line.
        EXPECT_BYTES(c.problems, problems) << c.what;
    }
}

TEST_F(Description, AShiftJisOrEucJpDescriptionIsToldInOneMessage) {
    // What an editor's "ANSI" writes on a Japanese Windows, or an old Unix
    // editor: every line has Japanese that is no UTF-8.
    const std::string text =
        "# 私のホスト\nformat 2\n1 | メインメニュー | MAIN | 0x00FF | 1 |  | 掲示板\n"
        "2 | 掲示板 | 掲示板 | 0x00FF | 1 |  |\n";
    // The second row shows that a UTF-8 mark does not settle the matter: the bytes behind it are
    // Shift-JIS, and that is what is reported. The last row is the limit on the other side, since
    // one stray byte amid good UTF-8 must not turn the text into another encoding.
    const struct {
        const char* what;
        std::string bytes;
        std::string problems;
    } cases[] = {
        {"Shift-JIS", test::sj(text),
         "this is Shift-JIS text; save the description as UTF-8, or convert it with iconv -f "
         "CP932 -t UTF-8\n"},
        {"Shift-JIS after a UTF-8 mark", "\xEF\xBB\xBF" + test::sj(text),
         "this is Shift-JIS text; save the description as UTF-8, or convert it with iconv -f "
         "CP932 -t UTF-8\n"},
#ifndef _WIN32
        {"EUC-JP", test::euc_jp(text),
         "this is EUC-JP text; save the description as UTF-8, or convert it with iconv -f "
         "EUC-JP -t UTF-8\n"},
#endif
        // One stray byte in UTF-8 is an error of its line.
        {"UTF-8 with a stray byte", "format 2\n1 | メイン\x82 | | 1 | 1 | 1 |\n",
         "2: menu name: not UTF-8 (byte 0x82)\n"},
    };
    for (const auto& c : cases) {
        std::string built;
        std::string problems;
        EXPECT_EQ(build(c.bytes, built, problems), -1) << c.what;
        EXPECT_BYTES(c.problems, problems) << c.what;
    }
}

// The first line that is neither blank nor a comment decides. "menu 1 | TOP" is therefore no
// description even with `format 2` right behind it, and a text of comments alone has no line to
// decide by.
TEST(DescriptionEncoding, ATextWithoutTheDumpsLineIsToldByItsFirstLine) {
    const struct {
        const char* what;
        // The length 15 in the NUL case takes in the NUL: nine bytes for the format line, five for
        // "1 | A", one for the zero byte.
        std::string bytes;
        // The answer is about the kind of text, not about its being right. Menu 99999 is out of
        // range and build would refuse it, but the line still has the shape of a record, so it is
        // told as a description.
        bool description;
    } cases[] = {
        {"format 2 first", "format 2\n1 | A | | 1 | 1 | 1 |\n", true},
        {"after comments and blank lines", "# mine\n\n   \nformat 2\n", true},
        {"a record line", "  12| TOP | | 0x00FF | 1 |  |\n", true},
        {"a mark and CR LF", "\xEF\xBB\xBF# c\r\n1 | A | | 1 | 1 | 1 |\r\n", true},
        {"a line that is neither", "menu 1 | TOP\nformat 2\n", false},
        {"a number alone", "12\n", false},
        {"a menu number past the last", "99999 | A | | 1 | 1 | 1 |\n", true},
        {"a NUL further on", std::string("format 2\n1 | A\0", 15), false},
        {"a data file", build_menu_file({test::record("A")}), false},
        {"comments alone", "# nothing\n", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reads_as_description(c.bytes), c.description) << c.what;
    }
}

TEST_F(Description, ATextIsToldByItsFirstLineAsBuildReadsThatLine) {
    // The `format` line in every spelling that build takes for `format 2`,
    // and some that it does not: a text is told as a description exactly
    // where build reads the line as `format 2`.
    const std::string record = "1 | A | | 0 | 1 | |\n";
    // A line may end in LF or CR LF, and just the one CR directly before the LF belongs to the
    // line end. So "2 \r\n" is accepted, while in "2\r \n" and "2\r\r\n" a CR is left in the text
    // and the word is no longer 2.
    const struct {
        const char* what;
        std::string text;
        bool described;
    } formats[] = {
        {"one space", "format 2\n" + record, true},
        {"a tab", "format\t2\n" + record, true},
        {"two spaces", "format  2\n" + record, true},
        {"blanks around and between", " \tformat \t 2\t \n" + record, true},
        {"a blank before CR LF", "format 2 \r\n" + record, true},
        {"a mark, a comment and a tab, CR LF", "\xEF\xBB\xBF# c\r\nformat\t2\r\n" + record, true},
        {"a CR before a blank", "format 2\r \n" + record, false},
        {"two CRs", "format 2\r\r\n" + record, false},
        {"no blank", "format2\n" + record, false},
        {"a leading zero", "format 02\n" + record, false},
        {"another form", "format 3\n" + record, false},
        {"a word more", "format 2 2\n" + record, false},
        {"in capitals", "Format 2\n" + record, false},
    };
    for (const auto& c : formats) {
        EXPECT_EQ(reads_as_description(c.text), c.described) << c.what;
        std::string bytes;
        std::string problems;
        // Success is not enough: a text read in the 1.1 form can also return 0, but then with a
        // note. An empty list of problems is what shows that the line was taken as `format 2`.
        const bool read_as_format_2 = build(c.text, bytes, problems) == 0 && problems.empty();
        EXPECT_EQ(read_as_format_2, c.described) << c.what << "\n" << problems;
    }
    // A record line first, in every spacing and number that build takes for
    // its menu number, and some that it does not.
    const struct {
        // Each accepted row gives menu 1 in some spelling, such as 0x1 or 001, so the build below
        // does not stumble over an absent top menu. In "1\| A" the bar is escaped and so is part
        // of the text: the line has no field separator and no menu number.
        const char* what;
        std::string line;
        bool described;
    } records[] = {
        {"no blanks", "1|A||0|1||", true},
        {"tabs", "\t1\t|\tA\t|\t|\t0\t|\t1\t|\t|", true},
        {"blanks before the number", "  \t 1 | A | | 0 | 1 | |", true},
        {"CR LF", "1 | A | | 0 | 1 | |\r", true},
        {"hex", "0x1 | A | | 0 | 1 | |", true},
        {"hex in capitals", "0X01 | A | | 0 | 1 | |", true},
        {"a leading zero", "001 | A | | 0 | 1 | |", true},
        {"a CR inside", "1\r| A | | 0 | 1 | |", false},
        {"a sign", "+1 | A | | 0 | 1 | |", false},
        {"a word after the number", "1 x | A | | 0 | 1 | |", false},
        {"an escaped bar", "1\\| A", false},
        {"no bar", "1", false},
    };
    for (const auto& c : records) {
        // Here the record line stands first, without a format line, because it is the line to be
        // judged. The added line feed turns the row that ends in CR into a CR LF line.
        EXPECT_EQ(reads_as_description(c.line + "\n"), c.described) << c.what;
        std::string bytes;
        std::string problems;
        // Build gets `format 2` in front, since without it the same line would be read with menus
        // and boards counted from 0 and its blank board would be an error.
        EXPECT_EQ(build("format 2\n" + c.line + "\n", bytes, problems) == 0, c.described)
            << c.what << "\n" << problems;
    }
}

TEST(DescriptionEncoding, IsToldByTheFirstLineOfADump) {
    const std::string header = kDescriptionHeader;
    // The line is taken without its line feed, so each case can put its own ending behind it: LF,
    // CR LF, a lone CR or none.
    const std::string line = header.substr(0, header.find('\n'));
    const auto utf16 = [](const std::string& ascii, bool big_endian) {
        // This helper writes the mark itself, and it takes ASCII alone: each byte gets a zero as
        // its high half. The case without a mark cuts the first two bytes off again with
        // substr(2).
        std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : ascii) {
            out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return out;
    };
    const auto utf32le = [](const std::string& ascii) {
        // The length is needed because the mark ends in two NULs, at which the literal would
        // otherwise be cut to FF FE, the mark of UTF-16LE.
        std::string out("\xFF\xFE\0\0", 4);
        for (const char c : ascii) {
            out += std::string{c, '\0', '\0', '\0'};
        }
        return out;
    };
    using E = DescriptionEncoding;
    // The first line must match in full, from the first byte after any mark to an LF or CR LF. It
    // looks the same in UTF-8, Shift-JIS and EUC-JP, so among those three the bytes that follow it
    // decide. A good description without the header gives kNone: this function recognises dumps,
    // and reads_as_description takes the others.
    const struct {
        const char* what;
        std::string bytes;
        DescriptionEncoding encoding;
    } cases[] = {
        {"a whole dump", header + kFormatLine, E::kUtf8},
        {"the first line alone", line + "\n", E::kUtf8},
        {"CR LF", line + "\r\n# more", E::kUtf8},
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + line + "\n", E::kUtf8},
        {"UTF-16LE after its mark", utf16(line + "\r\n", false), E::kUtf16LittleEndian},
        {"UTF-16BE after its mark", utf16(line + "\n# more", true), E::kUtf16BigEndian},
        {"Shift-JIS after it", line + "\n" + test::sj("# 私の\n1 | 掲示板 |\n"), E::kShiftJis},
#ifndef _WIN32
        {"EUC-JP after it", line + "\n" + test::euc_jp("# 私の\n1 | 掲示板 |\n"), E::kEucJp},
#endif
        {"no line end", line, E::kNone},
        {"a line that goes on", line + " and more\n", E::kNone},
        {"a CR alone", line + "\r", E::kNone},
        {"a blank before it", " " + line + "\n", E::kNone},
        {"UTF-16 without its mark", utf16(line + "\n", false).substr(2), E::kNone},
        {"UTF-32LE after its mark", utf32le(line + "\n"), E::kNone},
        {"a description without the header", "format 2\n1 | A | | 1 | 1 | 1 |\n", E::kNone},
        {"a data file", build_menu_file({test::record("A"), test::record("B")}), E::kNone},
        {"nothing", "", E::kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(description_encoding(c.bytes), c.encoding) << c.what;
    }
}

TEST_F(Description, ErrorsPastAHundredAreCountedNotKept) {
    // 500,000 bad lines (the end-to-end test takes as many as fit in a
    // description).
    std::string text;
    for (int k = 0; k < 500'000; ++k) {
        // Each line is one error, and the first of them is also the first line that is no comment,
        // so the text counts as one in the 1.1 form and gets the note.
        text += "x\n";
    }
    MenuFile file;
    std::vector<DescriptionProblem> problems;
    // The parser is called directly here, because the number of entries it keeps matters and not
    // just their text.
    EXPECT_EQ(parse_description(cp_, text, file, problems), -1);
    // The errors of lines 1 to 100, the note on the form, the count.
    ASSERT_EQ(problems.size(), 102u);
    EXPECT_EQ(problems_of({problems[1]}), "1: " + std::string(kOldFormNote));
    EXPECT_EQ(problems_of({problems[100]}),
              "100: menu - 1: 'x' is not a number (decimal, or hex after 0x)\n");
    // 500,000 errors less the 100 kept leave 499,900. The note is no error and is not counted.
    EXPECT_EQ(problems_of({problems[101]}), "499900 more errors not shown\n");

    // The hundred are the first in line order, also where an error that is
    // found late belongs to an early line; warnings and notes all stay.
    std::string late =
        "format 2\n1 | A | | 1 | 1 | 1 | Y\n2 | B | Y | 1 | 1 | 1 |\n3 | C | Y | 1 | 1 | 1 |\n"
        "4 | D | | 1 | 0 | 1 | | spare-byte=1\n";
    for (int k = 0; k < 150; ++k) {
        late += "x\n";
    }
    std::string bytes;
    std::string found;
    EXPECT_EQ(build(late, bytes, found), -1);
    std::string expected =
        "2: sub-menus: the jump name 'Y' is on line 3 and on line 4; write the menu number\n"
        "5: warning: menu 4 has function 0: the host never shows it\n";
    for (int line = 6; line < 6 + 99; ++line) {
        expected += std::to_string(line) + ": menu: 'x' is not a number (decimal, or hex after 0x)\n";
    }
    // There are 151 errors in all, the double name and 150 x lines; less the 100 shown, 51 remain.
    expected += "51 more errors not shown\n";
    EXPECT_BYTES(expected, found);
}

TEST_F(Description, WarningsLeaveTheFileBuilt) {
    const struct {
        std::string text;
        std::string problems;
        std::size_t size;
    } cases[] = {
        {"format 2\n6 | OLD | | 1 | 0 | |\n7 | | | 0 | 0 | |\nrecords 7\n",
         "2: warning: menu 6 has function 0: the host never shows it\n", 7 * 64},
        {"format 2\n1 | A | | 1 | 1 | 1 |\n241 | B | | 1 | 1 | 1 |\n242 | C | | 1 | 1 | 1 |\n",
         "3: warning: 242 records: the host reads only the first 240\n", 242 * 64},
        {"format 2\n1 | A | | 1 | 1 | 1 |\nrecords 241\n",
         "3: warning: 241 records: the host reads only the first 240\n", 241 * 64},
        {"format 2\n240 | A | | 1 | 1 | 1 |\nrecords 240\npartial 00\n", "", 240 * 64 + 1},
    };
    for (const auto& c : cases) {
        std::string bytes;
        std::string problems;
        EXPECT_EQ(build(c.text, bytes, problems), 0) << c.text;
        EXPECT_BYTES(c.problems, problems) << c.text;
        // The size shows that nothing was cut to what the host reads: 242 records make 15488
        // bytes, and 240 with one partial byte make 15361.
        EXPECT_EQ(bytes.size(), c.size) << c.text;
    }
}

TEST_F(Description, AFormat2TextWithoutALineForTheTopMenuIsRefused) {
    // The text has no line number of its own. Each case puts in front the line of the first record
    // given, whatever menu that record is and even if it has an error.
    const std::string empty_top =
        "menu 1, the top menu, is given by no line, so the host would have an empty top menu; "
        "write its line (for a file whose top menu is empty, write 'records N')\n";
    // The complaint takes its place among the other errors by line, after one on the same line. It
    // is held back where it could be untrue: a line for menu 1 may come later, and a menu field
    // that cannot be read, such as the letter l, may have been meant as 1.
    const struct {
        const char* what;
        std::string text;
        std::string problems;
    } refused[] = {
        {"the line deleted", "format 2\n2 | B | B | 0 | 1 | |\n", "2: " + empty_top},
        {"said on the first record line, whatever its menu",
         "# my host\nformat 2\n\n3 | C | | 0 | 1 | |\n2 | B | | 0 | 1 | | 3\n", "4: " + empty_top},
        {"beside the errors of other lines",
         "format 2\n2 | B | | x | 1 | |\n3 | C | | 0 | 1 | | 0\n",
         "2: level: 'x' is not a number (decimal, or hex after 0x)\n2: " + empty_top +
             "3: sub-menus: 0 is no menu number (menus count from 1); write - for an empty place\n"},
        {"a line for the top menu past the other lines' errors is there",
         "format 2\n2 | B | | x | 1 | |\n1 | A | | 0 | 1 | |\n",
         "2: level: 'x' is not a number (decimal, or hex after 0x)\n"},
        {"where a menu number has an error, it may be the top menu's",
         "format 2\nl | A | | 0 | 1 | |\n2 | B | | 0 | 1 | |\n",
         "2: menu: 'l' is not a number (decimal, or hex after 0x)\n"},
    };
    for (const auto& c : refused) {
        std::string bytes;
        std::string problems;
        EXPECT_EQ(build(c.text, bytes, problems), -1) << c.what;
        EXPECT_BYTES(c.problems, problems) << c.what;
    }
    // A line for the top menu, even an empty one, or a directive that says
    // what the whole file holds, as a dump of such a file has.
    RecordSpec b = test::record("B", 1);
    b.jump = "B";
    // Each of these texts says outright that the top menu is empty or how the file ends, so the
    // same gap is accepted and filled with a zero record. They must pass without a warning,
    // because dump writes such files in this way.
    const struct {
        const char* what;
        std::string text;
        std::string bytes;
    } built[] = {
        {"an empty line for it", "format 2\n1 | | | 0 | 0 | |\n2 | B | B | 0 | 1 | |\n",
         build_menu_file({{}, b})},
        {"records", "format 2\n2 | B | B | 0 | 1 | |\nrecords 2\n", build_menu_file({{}, b})},
        {"partial", "format 2\n2 | B | B | 0 | 1 | |\npartial 01\n",
         build_menu_file({{}, b}) + "\x01"},
        {"records 0", "format 2\nrecords 0\n", ""},
    };
    for (const auto& c : built) {
        std::string bytes;
        std::string problems;
        ASSERT_EQ(build(c.text, bytes, problems), 0) << c.what << "\n" << problems;
        EXPECT_BYTES("", problems) << c.what;
        EXPECT_TRUE(test::same_bytes(c.bytes, bytes)) << c.what;
    }
}

TEST_F(Description, ADescriptionOfKestroMenu11BuildsAsItDid) {
    // In this form the numbers are those of the file: board 10 is stored as 10 and the places "1 -
    // 255" as 1, 0, 255. In format 2 the same record would have board 11 and the sub-menus 2 -
    // 256.
    RecordSpec numbers = test::record("A", 10, {1, 0, 255});
    numbers.level = 8;
    numbers.bbs = 10;
    // It stands on a line that starts with 5 and is the sixth record. The warning calls it menu 6,
    // so messages count menus from 1 in this form too.
    RecordSpec old = test::record("OLD", 0);
    old.level = 1;
    const struct {
        std::string text;
        std::string bytes;
        std::string problems;
    } cases[] = {
        {"0 | A | | 8 | 10 | 10 | 1 - 255\n", build_menu_file({numbers}), "1: " + std::string(kOldFormNote)},
        {"# c\n\n2 | C | | 0 | 1 | 0 |\n0 | A | | 8 | 10 | 10 | 1 - 255\n",
         build_menu_file({numbers, {}, test::record("C", 1)}), "3: " + std::string(kOldFormNote)},
        {"records 2\n0 | B | | 0 | 2 | 0 |\n", build_menu_file({test::record("B", 2), {}}),
         "1: " + std::string(kOldFormNote)},
        {"5 | OLD | | 1 | 0 | 0 |\n",
         build_menu_file({{}, {}, {}, {}, {}, old}),
         "1: warning: menu 6 has function 0: the host never shows it\n1: " +
             std::string(kOldFormNote)},
    };
    for (const auto& c : cases) {
        std::string bytes;
        std::string problems;
        ASSERT_EQ(build(c.text, bytes, problems), 0) << c.text << problems;
        EXPECT_BYTES(c.problems, problems) << c.text;
        EXPECT_TRUE(test::same_bytes(c.bytes, bytes)) << c.text;
    }

    // Its errors in its own words: the fields as stored, no jump names.
    const std::string r = "0 | A | | 1 | 1 | 1 | ";
    const std::string note = "1: " + std::string(kOldFormNote);
    const struct {
        std::string text;
        std::string problems;
    } errors[] = {
        {"0 | A\n",
         "1: missing field: jump name (a record line without 'format 2' is menu - 1 | menu name | "
         "jump name | level | function | board - 1 | sub-menus)\n" + note},
        {"x | A | | 1 | 1 | 1 |\n",
         "1: menu - 1: 'x' is not a number (decimal, or hex after 0x)\n" + note},
        {"16384 | A | | 1 | 1 | 1 |\n",
         "1: menu - 1: 16384 is out of range (0 to 16383)\n"
         "1: note: this line has the form that dump writes; no 'format 2' line?\n" + note},
        {"0 | A | | 1 | 1 | |\n", "1: board - 1: no number\n" + note},
        // A dump without its `format 2` line: one hint, on the first line
        // that would be right with it.
        {"1 | A | | 1 | 1 | 0x | 2\n2 | B | B | 0x00FF | 1 | 1 | 3 - B\n"
         "3 | C | C | 0x00FF | 1 |  |\n",
         "1: board - 1: '0x' is not a number (decimal, or hex after 0x)\n" + note +
             "2: sub-menus: 'B' is not a number or - (jump names need 'format 2')\n"
             "2: note: this line has the form that dump writes; no 'format 2' line?\n"
             "3: board - 1: no number\n"},
        {"3 | A | | 1 | 1 | 1 |\n3 | B | | 1 | 1 | 1 |\n",
         note + "2: menu 4 is given twice (first on line 1)\n"},
        {r + "1 0\n",
         "1: sub-menus: 0 means no entry (without 'format 2' a sub-menu is its menu number - 1, "
         "1 to 255); write - for an empty place\n" + note},
        {r + "0x00\n",
         "1: sub-menus: 0 means no entry (without 'format 2' a sub-menu is its menu number - 1, "
         "1 to 255); write - for an empty place\n" + note},
        {r + "1 MAIN\n",
         "1: sub-menus: 'MAIN' is not a number or - (jump names need 'format 2')\n" + note},
        {r + "256\n", "1: sub-menus: 256 is out of range (1 to 255)\n" + note},
    };
    for (const auto& c : errors) {
        std::string bytes;
        std::string problems;
        EXPECT_EQ(build(c.text, bytes, problems), -1) << c.text;
        EXPECT_BYTES(c.problems, problems) << c.text;
    }
}

TEST(SampleHost, IsTheDumpOfTheCommittedDataFileAndBuildsIt) {
    const std::string source = KESTRO_SOURCE_DIR;
    const std::string data = test::read_file(source + "/examples/MENU.DAT");
    const std::string text = test::read_file(source + "/examples/sample-host.txt");
    // This has to stop the test: empty data would dump as "records 0", and everything after it
    // would compare the wrong thing.
    ASSERT_FALSE(data.empty());
    Cp932 cp;
    // The text must equal the dump to the byte, header included. After a change to the header, to
    // the form of a line or to the data file, the committed text has to be dumped anew.
    EXPECT_BYTES(text, dump_bytes(cp, data));
    MenuFile file;
    std::vector<DescriptionProblem> problems;
    ASSERT_EQ(parse_description(cp, text, file, problems), 0) << problems_of(problems);
    // The sample may not bring a warning or a note either, which success alone would let through.
    EXPECT_EQ(problems_of(problems), "");
    EXPECT_BYTES(data, encode_menu_file(file));
}

TEST(SampleHost, AsKestroMenu11WroteItStillBuildsTheSameFile) {
    const std::string source = KESTRO_SOURCE_DIR;
    const std::string data = test::read_file(source + "/examples/MENU.DAT");
    const std::string text = test::read_file(source + "/tests/support/sample-host-1.1.txt");
    Cp932 cp;
    // This ties the helper that writes the 1.1 form to a committed text. The helper also feeds the
    // round trips of the odd files, so a slip in it shows up here against fixed bytes.
    EXPECT_BYTES(text, old_description(cp, decoded(data)));
    MenuFile file;
    std::vector<DescriptionProblem> problems;
    ASSERT_EQ(parse_description(cp, text, file, problems), 0) << problems_of(problems);
    EXPECT_EQ(problems_of(problems), "22: " + std::string(kOldFormNote));
    EXPECT_BYTES(data, encode_menu_file(file));
}

TEST(Printable, KeepsCharactersThatPrintAndEscapesTheRest) {
    EXPECT_EQ(kestro_menu::printable("abc ÄÖ 掲示板 😀"), "abc ÄÖ 掲示板 😀");
    // C2 85 is well-formed UTF-8 for the control character U+0085. It is escaped all the same,
    // byte by byte, as the tab, the line feed and 7F are.
    EXPECT_EQ(kestro_menu::printable("a\tb\nc\x7F\xC2\x85"), "a\\x09b\\x0Ac\\x7F\\xC2\\x85");  // C1 too
    // Four kinds of malformed UTF-8: an overlong form (C0 AF), a surrogate (ED A0 80), a value
    // above U+10FFFF (F4 90 80 80) and a character cut off at the end (E3 81). Every byte of them
    // is escaped, so no part is taken for a character.
    EXPECT_EQ(kestro_menu::printable("\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xE3\x81"),
              "\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80\\xE3\\x81");
    // A backslash stays as it is, so this output cannot be turned back without doubt; where two
    // texts must not look alike, printable_name serves.
    EXPECT_EQ(kestro_menu::printable("C:\\dat\\x"), "C:\\dat\\x");
    // The limit counts what is kept, and the three dots come on top of it.
    EXPECT_EQ(kestro_menu::printable(std::string(10, 'a'), 4), "aaaa...");
    // With a limit of 4, two of these characters remain. Each is three bytes long, so the limit
    // counts neither bytes nor characters: each takes up two of the four, the width of a
    // full-width character.
    EXPECT_EQ(kestro_menu::printable("ああああ", 4), "ああ...");
    // A byte order mark prints as nothing: it is named.
    EXPECT_EQ(kestro_menu::printable("a\uFEFFb"), "a<U+FEFF>b");
    // At the very start, where a reader of text would usually drop the mark, it is still shown.
    EXPECT_EQ(kestro_menu::printable("\uFEFF1"), "<U+FEFF>1");
}

// A name as the line before its listing shows it: no two names alike.
TEST(Printable, NamesNeverShowAlike) {
    // A backslash becomes \x5C where it stands before an x and two hex digits, that is, where it
    // would look like an escape. The byte 81 shows as \x81, so the four typed characters \x81 must
    // show as \x5Cx81, and a typed \x5C in turn as \x5Cx5C. "\xG1", "\x4" and a final "\x" cannot
    // be mistaken, so ordinary paths stay readable.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"x\x81y.dat", "x\\x81y.dat"},
        {"x\\x81y.dat", "x\\x5Cx81y.dat"},
        {"x\\x5Cx81y.dat", "x\\x5Cx5Cx81y.dat"},
        {"C:\\hosts\\a\\MENU.DAT", "C:\\hosts\\a\\MENU.DAT"},
        {"C:\\dat\\x", "C:\\dat\\x"},
        {"\\xG1\\x4", "\\xG1\\x4"},
        {std::string(5000, 'a'), std::string(5000, 'a')},
    };
    for (const auto& c : cases) {
        // No limit is passed, and the name of 5000 letters must come back whole: two long names
        // that differ only at the end would look the same if they were cut.
        EXPECT_EQ(kestro_menu::printable_name(c.name), c.shown);
    }
}

}  // namespace
}  // namespace kestro
