// Level names, and the listings in process on a captured stream.
#include <gtest/gtest.h>

#include "listing/listing.h"
#include "menu/levels.h"
#include "menu/menu_table.h"
#include "tests/support/capture.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro {
namespace {

using test::sj;

// Checks the level-name lookup, then runs the tree and flat listings in process and compares the
// exact bytes they write. The fixture turns record specs into a menu file image and decodes it
// into a table the test owns. That table goes to a listing function with a line format and the
// captured stream. Output of successive listings in one test accumulates, so the expected text
// holds all of it in order.
TEST(LevelName, TenValuesHaveNamesAndNoOtherHasOne) {
    const struct {
        std::uint16_t level;
        const char* name;
    } cases[] = {
        {0x00F8, "高レベル以上"}, {0x00FC, "中レベル以上"}, {0x00FE, "低レベル以上"},
        {0x00FF, "制限なし"},     {0x0100, "拡張1のみ"},   {0x0200, "拡張2のみ"},
        {0x0400, "拡張3のみ"},    {0x0800, "拡張4のみ"},   {0x4000, "シスオペのみ"},
        {0xF000, "シスオペ/ゲストのみ"}, {0x0300, ""},     {0x0000, ""},
        {0xFFFF, ""},             {0x00F0, ""},            {0xF0FF, ""},
    };
    for (const auto& c : cases) {
        const char* name = find_level_name(c.level);
        // A null result becomes an empty string, since std::string cannot be built from null. The
        // check after it wants null exactly where the row's name is empty, so a lookup that
        // returned "" would fail.
        EXPECT_EQ(std::string(name != nullptr ? name : ""), sj(c.name)) << c.level;
        EXPECT_EQ(name == nullptr, *c.name == '\0') << c.level;
    }
}

class ListingInProcess : public ::testing::Test {
protected:
    static void load(MenuTable& table, const std::vector<RecordSpec>& records) {
        const std::string bytes = build_menu_file(records);
        decode_menu_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          table);
    }
    test::Capture capture_;
};

TEST_F(ListingInProcess, EachListingShowsItsOwnTableAndFormat) {
    MenuTable table{};
    std::string separator = "<=>";
    // format refers to separator and keeps no copy: it is never rebuilt, yet the later listings
    // show the '#' written below.
    const LineFormat format{separator, "\t"};
    load(table, {test::record("A", 1, {1}), test::record("B")});
    list_tree(table, format, capture_.stream());
    // Another table into the same object, and the separator rewritten in
    // place: nothing of the first listing may come back.
    load(table, {test::record("C")});
    separator[1] = '#';
    list_tree(table, format, capture_.stream());
    list_flat(table, format, capture_.stream());
    EXPECT_BYTES("1<=>A<=><=><=>1<=>\r\n\t2<=>B<=><=><=>1<=>\r\n"
                 "1<#>C<#><#><#>1<#>\r\n1<#>C<#><#><#>1<#>\r\n",
                 capture_.bytes());
}

TEST_F(ListingInProcess, IndentRunsLongerThanOneCopy) {
    // 240 levels of a 200-byte indent do not fit one prepared run.
    std::vector<RecordSpec> chain;
    // Record i has the single child i + 1, and record 239 names itself.
    for (int i = 0; i < 240; ++i) {
        chain.push_back(test::record("N", 1, {static_cast<std::uint8_t>(i < 239 ? i + 1 : 239)}));
    }
    MenuTable table{};
    load(table, chain);
    const std::string indent(200, 'i');
    list_tree(table, LineFormat{"|", indent}, capture_.stream());
    std::string expected;
    for (int i = 0; i < 240; ++i) {
        for (int k = 0; k < i; ++k) {
            expected += indent;
        }
        expected += std::to_string(i + 1) + "|N|||1|\r\n";
    }
    // The last record's reference to itself gives one more line for number 240, indented 240 times
    // (48000 bytes), and the listing goes no deeper.
    for (int k = 0; k < 240; ++k) {
        expected += indent;
    }
    expected += "240|N|||1|\r\n";
    EXPECT_BYTES(expected, capture_.bytes());
}

}  // namespace
}  // namespace kestro
