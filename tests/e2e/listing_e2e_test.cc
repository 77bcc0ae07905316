// The listings end to end: the exact bytes of the flat and tree listings,
// with and without the header row, for the cases that break formatters.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace kestro::test {
namespace {

// Function 2 makes a row fill its BBS column, which is due as the stored number plus one in signed
// 16 bits: 0 shows as 1, 0xFFFF as 0 and 0x7FFF as -32768.
RecordSpec board(const std::string& name, std::uint16_t bbs) {
    RecordSpec record_spec = record(name, 2);
    record_spec.bbs = bbs;
    return record_spec;
}

// Name and function stay the same in every row, so only the level column can differ.
RecordSpec with_level(std::uint16_t level) {
    RecordSpec record_spec = record("L");
    record_spec.level = level;
    return record_spec;
}

// A slot in its default state. Listings leave it out but still count it: with slot 2 empty, the
// record in slot 3 is listed as 4.
RecordSpec empty_slot() { return RecordSpec{}; }

// One table, one command line and the output due for them. The description also becomes the test
// name, so two of them must not shrink to the same letters and digits.
struct ListingCase {
    const char* what;
    std::vector<RecordSpec> records;
    std::vector<std::string> args;
    // UTF-8 with LF line ends; compared as Shift-JIS with CR LF.
    std::string expected;
};

// A row's number is its slot plus one, while the entries of a record hold the slot itself: entry 5
// leads to the row numbered 6. The tree starts at slot 0, passes over entries that are 0 or lead
// to no record, and keeps the order of the rest. A record is expanded at its first appearance
// only; later references print its row without children, which also ends cycles. In the shared
// sub-menu case S shows T below L, but stands alone below R.
std::vector<ListingCase> listing_cases() {
    // 20 and 10 bytes fill the name and jump fields completely, leaving no room for a NUL.
    RecordSpec full = record("ABCDEFGHIJKLMNOPQRST");
    full.jump = "0123456789";
    // Fills both text fields with double-byte names and takes a level that has a name, so that
    // only the BBS column stays blank.
    RecordSpec named = record(sj("メニュー"));
    named.jump = sj("ジャンプ");
    named.level = 0x00FF;
    // The comma and line feeds inside the values are expected bare, so such a row cannot be split
    // back into its fields. The expectation passes through crlf(), so even a line feed from a name
    // is due as CR LF.
    RecordSpec tricky = record("a\tb,c\nd");
    tricky.jump = "j\n";
    // The level case pins equality, not bit tests: 0x0300 combines the bits of 0x0100 and 0x0200,
    // yet its column stays blank. In the case with references past the table, slot 1 is empty and
    // the file holds three records, so of all nine entries only 2 yields a row, numbered 3. The
    // BBS column comes last, so rows with other functions end in a separator before the line end.
    return {
        {"empty table, flat", {}, {"--"}, ""},
        {"header row alone", {}, {"-i"}, kHeaderRow},
        {"one record with the header", {named}, {"-i"},
         std::string(kHeaderRow) + "1\tメニュー\tジャンプ\t制限なし\t1\t\n"},
        {"gaps keep their numbers",
         {record("A"), record("B"), empty_slot(), record("D")}, {"--"},
         "1\tA\t\t\t1\t\n2\tB\t\t\t1\t\n4\tD\t\t\t1\t\n"},
        {"function 2 shows the BBS number from 1",
         {board("BRD", 0), record("NB")}, {"--"},
         "1\tBRD\t\t\t2\t1\n2\tNB\t\t\t1\t\n"},
        {"sixteen-bit numbers",
         {record("F", 0xFFFF), record("G", 0x8000), board("H", 0xFFFF), board("I", 0x7FFF),
          board("J", 0x8000)},
         {"--"},
         "1\tF\t\t\t-1\t\n2\tG\t\t\t-32768\t\n3\tH\t\t\t2\t0\n4\tI\t\t\t2\t-32768\n"
         "5\tJ\t\t\t2\t-32767\n"},
        {"level names match whole values only",
         {with_level(0x00F8), with_level(0x00FC), with_level(0x00FE), with_level(0x00FF),
          with_level(0x0100), with_level(0x0200), with_level(0x0400), with_level(0x0800),
          with_level(0x4000), with_level(0xF000), with_level(0x0300), with_level(0),
          with_level(0xFFFF), with_level(0x00F9)},
         {"--"},
         "1\tL\t\t高レベル以上\t1\t\n2\tL\t\t中レベル以上\t1\t\n3\tL\t\t低レベル以上\t1\t\n"
         "4\tL\t\t制限なし\t1\t\n5\tL\t\t拡張1のみ\t1\t\n6\tL\t\t拡張2のみ\t1\t\n"
         "7\tL\t\t拡張3のみ\t1\t\n8\tL\t\t拡張4のみ\t1\t\n9\tL\t\tシスオペのみ\t1\t\n"
         "10\tL\t\tシスオペ/ゲストのみ\t1\t\n11\tL\t\t\t1\t\n12\tL\t\t\t1\t\n"
         "13\tL\t\t\t1\t\n14\tL\t\t\t1\t\n"},
        {"names that fill their fields", {full}, {"--"},
         "1\tABCDEFGHIJKLMNOPQRST\t0123456789\t\t1\t\n"},
        {"no quoting of separators or line feeds", {tricky}, {"-s", ","},
         "1,a\tb,c\nd,j\n,,1,\n"},
        {"empty separator", {board("B", 4)}, {"-i", "-s", ""},
         "メニュー番号メニュー名ジャンプ名利用者レベル機能番号BBS番号\n1B25\n"},
        {"separator with a line feed", {record("A")}, {"-s", "|\n"},
         "1|\nA|\n|\n|\n1|\n\n"},
        {"header and tree together",
         {record("TOP", 1, {1}), record("SUB")}, {"-h", "-i"},
         std::string(kHeaderRow) + "1\tTOP\t\t\t1\t\n\t2\tSUB\t\t\t1\t\n"},
        {"tree with slot 0 empty", {empty_slot(), record("A")}, {"-h", "-i"}, kHeaderRow},
        {"tree of an empty table", {}, {"-h"}, ""},
        {"tree leaves out what slot 0 does not reach",
         {record("TOP", 1, {2}), record("ALONE"), record("SUB")}, {"-h"},
         "1\tTOP\t\t\t1\t\n\t3\tSUB\t\t\t1\t\n"},
        {"entries of 0 name nothing", {record("ME", 1, {0, 0, 0})}, {"-h"},
         "1\tME\t\t\t1\t\n"},
        {"self reference below the top",
         {record("TOP", 1, {1}), record("ME", 1, {1})}, {"-h", "-r", ">"},
         "1\tTOP\t\t\t1\t\n>2\tME\t\t\t1\t\n>>2\tME\t\t\t1\t\n"},
        {"cycle 1-2-3-2",
         {record("A", 1, {1}), record("B", 1, {2}), record("C", 1, {1})}, {"-h"},
         "1\tA\t\t\t1\t\n\t2\tB\t\t\t1\t\n\t\t3\tC\t\t\t1\t\n\t\t\t2\tB\t\t\t1\t\n"},
        {"shared sub-menu is expanded once",
         {record("TOP", 1, {1, 2}), record("L", 1, {3}), record("R", 1, {3}),
          record("S", 1, {4}), record("T")},
         {"-h", "-r", "."},
         "1\tTOP\t\t\t1\t\n.2\tL\t\t\t1\t\n..4\tS\t\t\t1\t\n...5\tT\t\t\t1\t\n"
         ".3\tR\t\t\t1\t\n..4\tS\t\t\t1\t\n"},
        {"same sub-menu twice in one record",
         {record("TOP", 1, {1, 1}), record("S", 1, {2}), record("T")}, {"-h", "-r", "."},
         "1\tTOP\t\t\t1\t\n.2\tS\t\t\t1\t\n..3\tT\t\t\t1\t\n.2\tS\t\t\t1\t\n"},
        {"entries 5, 0, 7 in order",
         {record("TOP", 1, {5, 0, 7}), empty_slot(), empty_slot(), empty_slot(),
          empty_slot(), record("FIVE"), empty_slot(), record("SEVEN")},
         {"-h"}, "1\tTOP\t\t\t1\t\n\t6\tFIVE\t\t\t1\t\n\t8\tSEVEN\t\t\t1\t\n"},
        {"references to empty slots, past the count and past the table",
         {record("TOP", 1, {1, 3, 200, 239, 240, 245, 255, 1, 2}), empty_slot(),
          record("B")},
         {"-h"}, "1\tTOP\t\t\t1\t\n\t3\tB\t\t\t1\t\n"},
        {"empty indent",
         {record("A", 1, {1}), record("B", 1, {2}), record("C")}, {"-h", "-r", ""},
         "1\tA\t\t\t1\t\n2\tB\t\t\t1\t\n3\tC\t\t\t1\t\n"},
        {"indent with a line feed",
         {record("A", 1, {1}), record("B")}, {"-h", "-r", "-\n"},
         "1\tA\t\t\t1\t\n-\n2\tB\t\t\t1\t\n"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListingCase. Without it a parameter would be printed as a dump of its bytes.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.what; }

// Test names from the descriptions: "gaps keep their numbers" becomes
// "GapsKeepTheirNumbers".
std::string case_name(const ::testing::TestParamInfo<ListingCase>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.what; *p != '\0'; ++p) {
        // GoogleTest rejects blanks and punctuation in parameter names, so they are dropped and
        // only capitalise what follows; digits pass through toupper unchanged, and "cycle 1-2-3-2"
        // becomes "Cycle1232". The casts are needed because isalnum and toupper are undefined for
        // negative char values.
        if (std::isalnum(static_cast<unsigned char>(*p)) != 0) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

// KestroRun is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ListingTest : public KestroRun, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ListingTest, WritesTheExactBytes) {
    const ListingCase& c = GetParam();
    // A file too short for one record loads as an empty table.
    const std::string bytes = build_menu_file(c.records);
    // 63 bytes is one short of a 64-byte record, the longest file that still holds none.
    write_file(dir_.file("MENU.DAT"), bytes.empty() ? std::string(63, '\x01') : bytes);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.what;
    // The status and byte checks do not stop the test, so a failing case still reports its error
    // output below.
    EXPECT_BYTES(crlf(sj(c.expected)), r.out) << c.what;
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingTest, ::testing::ValuesIn(listing_cases()),
                         case_name);

// The listing is compared between the two runs and then with a literal, so a mistake common to
// both outputs still fails. TOP names slot 1 twice and both rows are due; stored BBS number 9
// shows as 10.
TEST_F(KestroRun, OutputFileHoldsTheSameBytesAsStandardOutput) {
    write_menu({record("TOP", 1, {1, 1}), board(sj("ボード"), 9)});
    const RunResult to_stdout = run({"-i", "-h"});
    const RunResult to_file = run({"-i", "-h", "-o", "list.txt"});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_EQ(to_file.out, "");
    EXPECT_BYTES(to_stdout.out, read_file(dir_.file("list.txt")));
    EXPECT_BYTES(crlf(sj(std::string(kHeaderRow) +
                         "1\tTOP\t\t\t1\t\n\t2\tボード\t\t\t2\t10\n\t2\tボード\t\t\t2\t10\n")),
                 to_stdout.out);
}

// No -r is given here, and the CR LF ends are spelled out instead of going through crlf().
TEST_F(KestroRun, DefaultIndentIsOneTabPerLevel) {
    write_menu({record("A", 1, {1}), record("B", 1, {2}), record("C")});
    const RunResult r = run({"-h"});
    EXPECT_BYTES("1\tA\t\t\t1\t\r\n\t2\tB\t\t\t1\t\r\n\t\t3\tC\t\t\t1\t\r\n", r.out);
}

TEST_F(KestroRun, DeepestChainReaches240Levels) {
    // Slot i leads to slot i + 1; the last leads back to its parent, whose
    // repeat line stands at depth 240.
    std::vector<RecordSpec> chain;
    for (int i = 0; i < 240; ++i) {
        // Entries are single bytes, and 239, the highest slot used, fits. Slot 239 points back to
        // 238.
        chain.push_back(record("N" + std::to_string(i), 1,
                               {static_cast<std::uint8_t>(i < 239 ? i + 1 : 238)}));
    }
    write_menu(chain);
    std::string expected;
    // Slot i stands at depth i, with i dots before the number i + 1.
    for (int i = 0; i < 240; ++i) {
        expected += std::string(static_cast<std::size_t>(i), '.') + std::to_string(i + 1) +
                    "\tN" + std::to_string(i) + "\t\t\t1\t\r\n";
    }
    // Slot 238 was expanded on the way down, so its second row has no children and the listing
    // ends after 241 rows.
    expected += std::string(240, '.') + "239\tN238\t\t\t1\t\r\n";
    const RunResult r = run({"-h", "-r", "."});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(expected, r.out);
}

TEST_F(KestroRun, LongSeparatorAndIndentAreWrittenWhole) {
    write_menu({record("A", 1, {1}), board("B", 0)});
#ifdef _WIN32
    // Separator and indent go on the same command line, so together they take 20,000 characters of
    // that limit.
    const std::size_t longest = 10000;  // a command line holds 32,767 characters
#else
    const std::size_t longest = 100000;
#endif
    for (const std::size_t length : {std::size_t{193}, std::size_t{1000}, longest}) {
        const std::string sep(length, 's');
        const std::string indent(length, 'r');
        const RunResult r = run({"-i", "-h", "-s", sep, "-r", indent});
        EXPECT_EQ(r.status, 0);
        // Only the header needs sj(), as the rest is ASCII. Row A has three separators in a row
        // around its blank jump and level, and one more before its blank BBS column.
        const std::string expected =
            crlf(sj("メニュー番号" + sep + "メニュー名" + sep + "ジャンプ名" + sep +
                    "利用者レベル" + sep + "機能番号" + sep + "BBS番号\n")) +
            "1" + sep + "A" + sep + sep + sep + "1" + sep + "\r\n" + indent + "2" + sep +
            "B" + sep + sep + sep + "2" + sep + "1\r\n";
        EXPECT_BYTES(expected, r.out) << length;
    }
}

TEST_F(KestroRun, BytesOfTheFileReachTheOutputUnchanged) {
    // Names with CR, 0x1A and bytes that are no Shift-JIS text at all.
    RecordSpec odd = record(std::string("\r\x1A\x81\xFF\x7F", 5));
    odd.jump = "\x80\xA0";
    write_menu({odd});
    const RunResult r = run({"--"});
    // The expectation bypasses sj() and crlf(), because the bytes are not valid text and the lone
    // CR in the name must not gain a line feed.
    EXPECT_BYTES(std::string("1\t\r\x1A\x81\xFF\x7F\t\x80\xA0\t\t1\t\r\n"), r.out);
}

}  // namespace
}  // namespace kestro::test
