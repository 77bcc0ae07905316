// The description as dump writes it: one line a record and only what is
// needed, the board as the listing shows it, a sub-menu by its jump name
// wherever that reads back as the same menu, and odd files through dump
// and build back byte for byte in either style of sub-menus and in the
// form of kestro-menu 1.1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/menu_builder.h"
#include "fixtures/old_description.h"
#include "menu/description.h"
#include "menu/levels.h"
#include "menu/menu_file.h"
#include "tests/support/description_fixture.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

using test::decoded;
using test::Description;
using test::dump_bytes;
using test::records_of;
using test::sj;

// The loop runs from the table to the header, so a level in kLevelNames without a header line
// fails, while a header line for a value outside the table goes unnoticed. The table's names are
// Shift-JIS bytes and the header is UTF-8, so each name cut out of the header passes through sj()
// before it is compared.
TEST_F(Description, HeaderNamesTheTenLevelsAsTheListingDoes) {
    const std::string header = kDescriptionHeader;
    for (const LevelName& level : kLevelNames) {
        char value[8];
        std::snprintf(value, sizeof value, "0x%04X", level.level);
        // The line feed in front ties the match to the start of a header line, and the blank
        // behind ends the value. The assertion that follows has to stop the test on npos, because
        // the position is added to next.
        const std::size_t at = header.find(std::string("\n# ") + value + " ");
        ASSERT_NE(at, std::string::npos) << value;
        // The match is ten characters long: three for the line feed, '#' and blank, six for the
        // value such as 0x00FF, one for the blank after it. So at + 10 is where the name starts,
        // and the name runs to the end of that line.
        const std::size_t from = at + 10;
        const std::string name = header.substr(from, header.find('\n', from) - from);
        EXPECT_BYTES(level.name, sj(name)) << value;
    }
}

TEST_F(Description, DumpWritesOneLineARecordAndOnlyWhatIsNeeded) {
    // The sub-menu places are given as stored, menu - 1 with 0 for an empty place: 1, 0, 3 comes
    // out as "2 - 4".
    RecordSpec top = test::record("TOP", 1, {1, 0, 3});
    top.jump = "T";
    top.level = 0x00FF;
    // The stored board 0xFFFF is the edge of the column: a board is written as stored + 1 in 16
    // bits, so 65535 wraps to 0. The function is not 2, yet the board is written because something
    // is stored there.
    RecordSpec board = test::record(sj("掲示板"), 0xFFFF);
    board.level = 0xFFFF;
    board.bbs = 0xFFFF;
    board.aux_byte = 0x7F;
    // The length is given because the text has a NUL inside; a plain literal would end at the A
    // and the \x00 escape would go untested.
    board.aux_text = std::string("A\0B", 3);
    // Function 0 alone does not drop a record: this one still has its name, so it gets a line. The
    // all-zero records 3 and 5 get none. The number 4 on the next line shows the first gap, and
    // "records 5" is needed for the last, which no later line would reveal.
    RecordSpec leftover = test::record("OLD", 0);
    const std::string bytes = build_menu_file({top, board, {}, leftover, {}}) + "\x01\x02\xFF";
    EXPECT_BYTES(std::string(kDescriptionHeader) +
                     "format 2\n"
                     "1 | TOP | T | 0x00FF | 1 |  | 2 - 4\n"
                     "2 | 掲示板 |  | 0xFFFF | 65535 | 0 | | spare-byte=0x7F | "
                     "spare-text=A\\x00B\n"
                     "4 | OLD |  | 0x0000 | 0 |  |\n"
                     "records 5\n"
                     "partial 01 02 FF\n",
                 dump_bytes(cp_, bytes));
    // An empty file still needs "records 0", since build refuses a text that describes no record
    // at all.
    EXPECT_BYTES(std::string(kDescriptionHeader) + "format 2\nrecords 0\n", dump_bytes(cp_, ""));
}

TEST_F(Description, DumpWritesEachOddCaseInOneForm) {
    // Where more than one text would build the same bytes, the one a dump
    // writes; each builds back to the file.
    RecordSpec level = test::record("\xFF\x0A");
    level.level = 0xABCD;
    level.aux_byte = 0xAB;
    RecordSpec spare = test::record("C");
    spare.aux_byte = 5;
    RecordSpec jump = test::record("D");
    jump.jump = " J";
    // Each row gives the file and the exact lines that dump owes it. Where a literal is split, as
    // in "\x9B" "0", the split ends the hex escape: C++ takes every hex digit that follows into
    // it, so the digit 0 would otherwise join the 9B.
    const struct {
        const char* what;
        std::string bytes;
        std::string lines;  // after the format line
    } cases[] = {
        {"a pair that is no character, both bytes; a lead byte before a byte that no lead "
         "byte takes, alone",
         build_menu_file({test::record("\x85\x40\x85?\x9B" "0\x81\x7F")}),
         "1 | \\x85\\x40\\x85?\\x9B0\\x81\\x7F |  | 0x0000 | 1 |  |\n"},
        {"a lead byte that ends a full name, its trail byte cut off: alone",
         build_menu_file({test::record("ABCDEFGHIJKLMNOPQRS\x81")}),
         "1 | ABCDEFGHIJKLMNOPQRS\\x81 |  | 0x0000 | 1 |  |\n"},
        {"blanks at either end: only the outermost of each end escaped",
         build_menu_file({test::record("  A  B  "), jump}),
         "1 | \\x20 A  B \\x20 |  | 0x0000 | 1 |  |\n"
         "2 | D | \\x20J | 0x0000 | 1 |  |\n"},
        {"an ideographic space at an end escaped whole, inside the name as it is",
         build_menu_file({test::record(sj("　B　C　"))}),
         "1 | \\x81\\x40B　C\\x81\\x40 |  | 0x0000 | 1 |  |\n"},
        {"hex in upper case: escapes, level, spare byte, partial bytes",
         build_menu_file({level}) + "\xAB\xCD",
         "1 | \\xFF\\x0A |  | 0xABCD | 1 |  | | spare-byte=0xAB\npartial AB CD\n"},
        {"an empty sub-menu field before the spare fields",
         build_menu_file({spare}), "1 | C |  | 0x0000 | 1 |  | | spare-byte=0x05\n"},
        {"records after the record lines, partial last",
         build_menu_file({test::record("A"), {}}) + "\x01",
         "1 | A |  | 0x0000 | 1 |  |\nrecords 2\npartial 01\n"},
        {"an empty first record: no line, and records though the lines give the count",
         build_menu_file({{}, test::record("A")}), "2 | A |  | 0x0000 | 1 |  |\nrecords 2\n"},
        {"an empty first record and a partial one",
         build_menu_file({{}, test::record("A")}) + "\x01",
         "2 | A |  | 0x0000 | 1 |  |\nrecords 2\npartial 01\n"},
        {"an empty record alone", build_menu_file({{}}), "records 1\n"},
        {"a first record that is empty but not zero: its line",
         build_menu_file({test::record("OLD", 0), test::record("A")}),
         "1 | OLD |  | 0x0000 | 0 |  |\n2 | A |  | 0x0000 | 1 |  |\n"},
        {"a file of 1 to 63 bytes: its partial bytes and no records line",
         std::string(63, '\x01'), "partial" + [] {
             // Sixty-three bytes are one short of a record, so the whole file is partial: the
             // word, then " 01" 63 times.
             std::string bytes;
             for (int k = 0; k < 63; ++k) {
                 bytes += " 01";
             }
             return bytes;
         }() + "\n"},
    };
    // Both directions are checked. The lines after the format line must match the row, and the
    // whole dump, header included, must build the same bytes again, which shows that the form
    // chosen loses nothing.
    for (const auto& c : cases) {
        const std::string dump = dump_bytes(cp_, c.bytes);
        EXPECT_BYTES(c.lines, records_of(dump)) << c.what;
        std::string built;
        std::string problems;
        EXPECT_EQ(build(dump, built, problems), 0) << c.what << "\n" << problems;
        EXPECT_BYTES(c.bytes, built) << c.what;
    }
}

TEST_F(Description, ACharacterOfTwoCodesBuildsToTheOneADumpShows) {
    // Code page 932 has some characters twice (NEC's row 13, NEC's selection
    // of IBM's, IBM's own); a character builds to the code that the dump of
    // either code shows as that character, the other stays an escape.
    const struct {
        const char* character;
        const char* bytes;
    } cases[] = {
        {"纊", "\xFA\x5C"},  // also ED 40
        {"ⅰ", "\xFA\x40"},  // also EE EF
        {"Ⅰ", "\x87\x54"},  // also FA 4A
        {"￢", "\x81\xCA"},  // also EE F9, FA 54
        {"∵", "\x81\xE6"},  // also 87 9A, FA 5B
        {"≒", "\x81\xE0"},  // also 87 90
    };
    for (const auto& c : cases) {
        std::string built;
        std::string problems;
        // The character is built first and its bytes compared with the one expected code; those
        // bytes are then dumped and must show the character again, not an escape. Together the two
        // checks pin the choice between the codes to the one that dump itself treats as the
        // character.
        ASSERT_EQ(build(std::string(kFormatLine) + "1 | " + c.character + " | | 0 | 1 | |\n",
                        built, problems),
                  0)
            << c.character << problems;
        EXPECT_BYTES(build_menu_file({test::record(c.bytes)}), built) << c.character;
        EXPECT_BYTES(std::string("1 | ") + c.character + " |  | 0x0000 | 1 |  |\n",
                     records_of(dump_bytes(cp_, built)))
            << c.character;
    }
}

TEST_F(Description, TheBoardColumnIsTheNumberTheListingShows) {
    // The column is stored + 1 in 16 bits, so 4 gives "5" and 65535 wraps to "0". It stays blank
    // where the function is not 2 and 0 is stored; function 2 with 0 stored must give "1", because
    // build demands a number for a message board.
    const struct {
        std::uint16_t function;
        std::uint16_t stored;
        const char* board;
    } cases[] = {
        {2, 0, "1"},          // the first board
        {2, 4, "5"},
        {2, 32766, "32767"},
        {2, 32767, "32768"},  // the listing shows -32768
        {2, 65534, "65535"},  // the listing shows -1
        {2, 65535, "0"},      // the listing shows 0
        {1, 0, ""},           // no board and nothing stored: nothing to show
        {0xFFFF, 0, ""},
        {1, 5, "6"},          // kept, though the listing shows none
        {1, 65535, "0"},
    };
    for (const auto& c : cases) {
        RecordSpec r = test::record("B", c.function);
        r.bbs = c.stored;
        const std::string bytes = build_menu_file({r});
        const std::string line = "1 | B |  | 0x0000 | " + std::to_string(c.function) + " | " +
                                 c.board + " |\n";
        EXPECT_BYTES(line, records_of(dump_bytes(cp_, bytes))) << c.stored;
        std::string back;
        std::string problems;
        // Building the same line back proves that the column can be inverted: "0" has to become
        // 65535 again, and a blank has to become 0 for a function other than 2.
        ASSERT_EQ(build(std::string("format 2\n") + line, back, problems), 0) << problems;
        EXPECT_TRUE(test::same_bytes(bytes, back)) << c.stored;
    }
}

// A top menu that refers to menu 2, whose jump name is `jump`, with the
// records `others` behind it: the word that dump writes for the reference.
std::string word_for(Cp932& cp, const std::string& jump, std::vector<RecordSpec> others = {},
                     std::uint16_t function = 1) {
    // The target is the second record, so the stored reference 1 leads to it. The records in
    // `others` start at menu 3 and serve to compete for its jump name.
    RecordSpec target = test::record("T", function);
    target.jump = jump;
    std::vector<RecordSpec> records = {test::record("TOP", 1, {1}), target};
    records.insert(records.end(), others.begin(), others.end());
    const std::string lines = records_of(dump_bytes(cp, build_menu_file(records)));
    const std::string first = lines.substr(0, lines.find('\n'));
    // The sub-menus are the last field, so what follows the last "| " is the reference. This holds
    // because the top menu has a reference: a line without sub-menus ends in a bare '|', and the
    // search would then find an earlier field.
    return first.substr(first.rfind("| ") + 2);
}

TEST_F(Description, DumpWritesAJumpNameWhereItReadsBackAsTheSameMenu) {
    // These two differ in their function alone. The one with function 1 makes CHAT ambiguous, so
    // dump falls back to the number; the one with function 0 is an empty record, which build
    // passes over when it looks for a name, so CHAT can stay.
    RecordSpec same = test::record("S", 1);
    same.jump = "CHAT";
    RecordSpec deleted = test::record("D", 0);
    deleted.jump = "CHAT";
    const struct {
        const char* what;
        std::string word;
        const char* expected;
    } cases[] = {
        {"a plain name", word_for(cp_, "CHAT"), "CHAT"},
        {"Japanese", word_for(cp_, sj("雑談")), "雑談"},
        {"signs inside", word_for(cp_, "A-1#=+"), "A-1#=+"},
        {"no name", word_for(cp_, ""), "2"},
        {"a leading digit", word_for(cp_, "3D"), "2"},
        {"a leading -", word_for(cp_, "-X"), "2"},
        {"a leading +", word_for(cp_, "+1"), "2"},
        {"two words", word_for(cp_, "A B"), "2"},
        {"two words by an ideographic space", word_for(cp_, sj("A　B")), "2"},
        {"an escape", word_for(cp_, "A\\B"), "2"},
        {"a bar", word_for(cp_, "A|B"), "2"},
        {"a control byte", word_for(cp_, "A\tB"), "2"},
        {"bytes that are no text", word_for(cp_, "A\x81"), "2"},
        {"bytes behind a NUL", word_for(cp_, std::string("A\0B", 3)), "2"},
        {"a directive's word", word_for(cp_, "records"), "2"},
        {"format", word_for(cp_, "format"), "2"},
        {"a name another menu has too", word_for(cp_, "CHAT", {same}), "2"},
        {"a name an empty record has too", word_for(cp_, "CHAT", {deleted}), "CHAT"},
        {"a target of function 0", word_for(cp_, "CHAT", {}, 0), "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.word, c.expected) << c.what;
    }

    // References past the end of the file, and by number where asked.
    RecordSpec chat = test::record("C", 3);
    chat.jump = "CHAT";
    // The file has two records, so of the stored places 1, 9, 255, 1 just menu 2 has a name to
    // write. Menus 10 and 256 lie past the end and come out as numbers in either style.
    const std::string bytes = build_menu_file({test::record("TOP", 1, {1, 9, 255, 1}), chat});
    EXPECT_BYTES("1 | TOP |  | 0x0000 | 1 |  | CHAT 10 256 CHAT\n2 | C | CHAT | 0x0000 | 3 |  |\n",
                 records_of(dump_bytes(cp_, bytes)));
    EXPECT_BYTES("1 | TOP |  | 0x0000 | 1 |  | 2 10 256 2\n2 | C | CHAT | 0x0000 | 3 |  |\n",
                 records_of(dump_bytes(cp_, bytes, SubMenuStyle::kByNumber)));
}

TEST_F(Description, OddFilesComeBackByteForByteInEveryForm) {
    for (const test::OddFile& c : test::odd_files()) {
        const MenuFile file = decoded(c.bytes);
        const struct {
            const char* form;
            std::string text;
        } forms[] = {
            {"by name", dump_description(cp_, file, SubMenuStyle::kByName)},
            {"by number", dump_description(cp_, file, SubMenuStyle::kByNumber)},
            {"as kestro-menu 1.1 wrote it", old_description(cp_, file)},
        };
        for (const auto& f : forms) {
            for (const char ch : f.text) {
                // The cast matters where char is signed: the bytes of a Japanese character would
                // be negative and fall below 0x20. The line feed is the one control byte let
                // through, so a tab or a CR in any form fails.
                ASSERT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n')
                    << c.what << ", " << f.form << ": a control byte in the text";
            }
            std::string bytes;
            std::string problems;
            // The problems are printed but not compared, since success may come with remarks: the
            // 1.1 form brings its note, and a leftover record of function 0 a warning.
            ASSERT_EQ(build(f.text, bytes, problems), 0) << c.what << ", " << f.form << "\n"
                                                         << problems;
            EXPECT_TRUE(test::same_bytes(c.bytes, bytes)) << c.what << ", " << f.form;
        }
    }
}

}  // namespace
}  // namespace kestro
