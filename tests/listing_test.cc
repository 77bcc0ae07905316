// Level names and line formatting in process, on a captured stream.
#include <gtest/gtest.h>

#include <cstring>

#include "cli/settings.h"
#include "listing/listing.h"
#include "menu/menu_table.h"
#include "tests/support/capture.h"
#include "tests/support/test_support.h"
#include "tools/menu_builder.h"

namespace kestro {
namespace {

using test::sj;

TEST(LevelName, TenValuesHaveNames) {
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
        char dest[128];
        std::memset(dest, 'x', sizeof dest);
        level_name(dest, c.level);
        EXPECT_EQ(std::string(dest), sj(c.name)) << c.level;
    }
}

class ListingInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        reset_menu_table();
        reset_listing();
        settings.out = &capture_.stream();
    }
    void load(const std::vector<RecordSpec>& records) {
        const std::string bytes = build_menu_file(records);
        decode_menu_bytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                          bytes.size());
    }
    test::Capture capture_;
};

TEST_F(ListingInProcess, SettingsOfANewRunAreTakenUp) {
    RecordSpec record_spec;
    record_spec.name = "A";
    record_spec.function = 1;
    record_spec.children = {0};
    load({record_spec});
    write_menu_line(0);
    char wide[] = "<==>";
    settings.separator = wide;
    write_menu_line(0);
    EXPECT_BYTES("1\tA\t\t\t1\t\r\n1<==>A<==><==><==>1<==>\r\n", capture_.bytes());
}

TEST_F(ListingInProcess, IndentRunsLongerThanOneWrite) {
    // 241 levels of a 17-byte indent do not fit one prepared run.
    const std::string indent(17, 'i');
    settings.indent = indent.c_str();
    write_indent(241);
    write_indent(0);
    EXPECT_BYTES(std::string(241 * 17, 'i'), capture_.bytes());
}

}  // namespace
}  // namespace kestro
