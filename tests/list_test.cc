// kestro-menu's listings in process: the text form of names, JSON strings
// and CSV fields, and a listing of many files into one stream.
#include "views/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/test_support.h"
#include "views/data_text.h"

namespace kestro {
namespace {

using test::sj;

TEST(ListedNames, EscapedOnlyWhereNeeded) {
    const struct {
        std::string shown;
        std::string text;
    } cases[] = {
        {"", ""},
        {"plain ASCII, blanks | and all ~", "plain ASCII, blanks | and all ~"},
        {" lead and trail ", " lead and trail "},
        {"a\\b", "a\\\\b"},
        {"\t\n\r\x1A\x7F", "\\x09\\x0A\\x0D\\x1A\\x7F"},
        {sj("メインメニュー"), "メインメニュー"},
        {sj("　全角　"), "　全角　"},
        {"\xB1\xDD", "ｱﾝ"},
        // Duplicate codes are text: shown as their characters.
        {"\x87\x90\xED\x40\xFA\x5C", "≒纊纊"},
        // A lead byte and a byte that may follow it are escaped together;
        // a lead byte before one that may not, or at the end, alone.
        {"\x85\x40", "\\x85\\x40"},
        {"\x81\x0A", "\\x81\\x0A"},
        {"A\x81", "A\\x81"},
        {"\x81\x5C", "―"},
        {"\x80\xA0\xFD\xFE\xFF", "\\x80\\xA0\\xFD\\xFE\\xFF"},
    };
    Cp932 cp;
    ASSERT_TRUE(cp.ready());
    ListedNames names(cp);
    for (int round = 0; round < 2; ++round) {
        // The second round takes each character from what the first kept.
        for (const auto& c : cases) {
            std::string text;
            names.append(c.shown, text);
            EXPECT_EQ(text, c.text) << c.text;
        }
    }
}

TEST(DataText, JsonStringsAndCsvFields) {
    const struct {
        std::string text;
        std::string json;
        std::string csv;
    } cases[] = {
        {"", "\"\"", ""},
        {"plain", "\"plain\"", "plain"},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\"\"b\\c\""},
        {"x,y", "\"x,y\"", "\"x,y\""},
        {"\t\r\n\x01\x7F", "\"\\t\\r\\n\\u0001\x7F\"", "\"\t\r\n\x01\x7F\""},
        {"全角", "\"全角\"", "全角"},
    };
    for (const auto& c : cases) {
        std::string json;
        put_json_string(json, c.text);
        EXPECT_EQ(json, c.json);
        std::string csv;
        put_csv_field(csv, c.text);
        EXPECT_EQ(csv, c.csv);
    }
}

TEST(DataText, Utf8) {
    const struct {
        std::string text;
        bool utf8;
    } cases[] = {
        {"", true},           {"ascii\t", true},      {"全角", true},
        {"\xF0\x9F\x98\x80", true},  {"\x80", false},        {"\xC0\xAF", false},
        {"\xE0\x80\xAF", false},     {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
        {"\xE3\x81", false},         {"\xC3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_utf8(c.text), c.utf8) << ::testing::PrintToString(c.text);
    }
}

// A file's name in the data: its text, each byte that is no UTF-8 as U+FFFD
// (the text then gives the bytes back no more, and the hex does).
TEST(DataText, Utf8OrReplacedAndHex) {
    const struct {
        std::string bytes;
        std::string text;
        bool whole;
        std::string hex;
    } cases[] = {
        {"", "", true, ""},
        {"M.DAT", "M.DAT", true, "4D2E444154"},
        {"x\\x81y", "x\\x81y", true, "785C78383179"},
        {"x\x81y", "x\uFFFDy", false, "788179"},
        {"全\xE3\x81", "全\uFFFD\uFFFD", false, "E585A8E381"},
        {"\xC0\xAF\t", "\uFFFD\uFFFD\t", false, "C0AF09"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(put_utf8_or_replaced(text, c.bytes), c.whole) << c.hex;
        EXPECT_EQ(text, c.text) << c.hex;
        std::string hex;
        put_hex_bytes(hex, c.bytes);
        EXPECT_EQ(hex, c.hex);
    }
}

// A lister takes one file after another: nothing of an earlier file, its
// names above all, comes back in a later one.
TEST(MenuLister, EachFileShowsItsOwnRecords) {
    Cp932 cp;
    test::Capture capture;
    capture.stream().line_ends = LineEnds::kAsIs;
    ListOptions options;
    options.tree = true;
    options.file_headers = true;
    MenuLister lister(cp, options, capture.stream());
    lister.begin();
    const std::string first = build_menu_file({test::record("LONG NAME", 1, {1}), test::record("B")});
    const std::string second = build_menu_file({test::record("X")});
    const std::string third = build_menu_file({test::record("", 1, {1}), test::record("C")});
    for (const std::string* bytes : {&first, &second, &third}) {
        lister.list("f", reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    }
    EXPECT_BYTES("==> f <==\n1\tLONG NAME\t\t\t1\t\n\t2\tB\t\t\t1\t\n"
                 "\n==> f <==\n1\tX\t\t\t1\t\n"
                 "\n==> f <==\n1\t\t\t\t1\t\n\t2\tC\t\t\t1\t\n",
                 capture.bytes());
}

// The data records of a file that fill more than one buffer of the stream,
// with a file name longer than the short pieces and not UTF-8: every record
// whole, in order, with the file's text and its bytes.
TEST(MenuLister, DataRecordsOfAFileLongerThanTheStreamsBuffer) {
    Cp932 cp;
    const std::string file = "archive/" + std::string(150, 'x') + "\x81.dat";
    const std::string file_text = "archive/" + std::string(150, 'x') + "\uFFFD.dat";
    std::string file_hex = "617263686976652F";
    for (int k = 0; k < 150; ++k) {
        file_hex += "78";
    }
    file_hex += "812E646174";
    std::vector<RecordSpec> records;
    for (int k = 1; k <= kMaxRecords; ++k) {
        RecordSpec r = test::record("MENU NAME " + std::to_string(k));
        r.jump = "J" + std::to_string(k);
        records.push_back(r);
    }
    const std::string bytes = build_menu_file(records);
    const struct {
        ListFormat format;
        std::string header;
        std::string before;  // each record's: the file and the menu's number
        std::string after;   // the rest, between the name and the line's end
    } cases[] = {
        {ListFormat::kJson, "", "{\"file\":\"" + file_text + "\",\"menu\":",
         ",\"level\":0,\"level_name\":null,\"function\":1,\"board\":null,\"submenus\":[],"
         "\"file_bytes\":\"" + file_hex + "\"}\n"},
        {ListFormat::kCsv,
         "file,menu,name,jump,level,level_name,function,board,file_bytes,name_bytes,"
         "jump_bytes\r\n",
         file_text + ",", ",0,,1,," + file_hex + ",,\r\n"},
    };
    for (const auto& c : cases) {
        test::Capture capture;
        capture.stream().line_ends = LineEnds::kAsIs;
        ListOptions options;
        options.format = c.format;
        MenuLister lister(cp, options, capture.stream());
        lister.begin();
        lister.list(file, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        std::string expected = c.header;
        for (int k = 1; k <= kMaxRecords; ++k) {
            const std::string n = std::to_string(k);
            expected += c.before + n + (c.format == ListFormat::kJson
                                            ? ",\"name\":\"MENU NAME " + n + "\",\"jump\":\"J" + n + "\""
                                            : ",MENU NAME " + n + ",J" + n) +
                        c.after;
        }
        ASSERT_GT(expected.size(), kStreamBufferSize);
        EXPECT_BYTES(expected, capture.bytes());
    }
}

}  // namespace
}  // namespace kestro
