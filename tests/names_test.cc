// Names as text and back: readable where the bytes are code page 932
// characters, escaped everywhere else, and never a byte lost.
#include <gtest/gtest.h>

#include <string>

#include "menu/names.h"
#include "tests/support/test_support.h"

namespace kestro {
namespace {

using test::sj;

std::string field_of(const std::string& bytes, std::size_t width) {
    std::string field(width, '\0');
    field.replace(0, bytes.size(), bytes);
    return field;
}

TEST(NameText, ReadableWhereItCanBeEscapedWhereItMustBe) {
    Cp932 cp;
    ASSERT_TRUE(cp.ready());
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {sj("メインメニュー"), "メインメニュー"},
        {"MAIN", "MAIN"},
        {"", ""},
        {"a b", "a b"},
        {" ab ", "\\x20ab\\x20"},
        {sj("　掲示板　"), "\\x81\\x40掲示板\\x81\\x40"},
        {"a|b\\c", "a\\|b\\\\c"},
        {std::string("A\0B", 3), "A\\x00B"},
        {"\t\n\r\x1A\x7F", "\\x09\\x0A\\x0D\\x1A\\x7F"},
        {"\x81", "\\x81"},                      // a lead byte cut off
        {"\x82\x20", "\\x82\\x20"},             // no second byte of a character
        {"\x87\x90", "\\x87\\x90"},             // ≒ by its duplicate code
        {"\x87\x90" "A", "\\x87\\x90A"},         // ... read as one pair, not \x87 and 植
        {"X\xED\x40Y", "X\\xED\\x40Y"},         // 纊 by its other code
        {"\x81\xE0", "≒"},
        {"\xB1\xDD", "ｱﾝ"},                     // single-byte katakana
        {"\x80\xA0\xFD\xFF", "\\x80\\xA0\\xFD\\xFF"},
    };
    for (const auto& c : cases) {
        const std::string field = field_of(c.bytes, 20);
        EXPECT_EQ(name_to_text(cp, field.data(), 20), c.text) << c.text;
        char back[20];
        std::string_view bad;
        ASSERT_EQ(text_to_name(cp, c.text, back, 20, bad), kNameOk) << c.text;
        EXPECT_BYTES(field, std::string(back, 20));
    }
}

TEST(NameText, TextThatIsNoName) {
    Cp932 cp;
    const struct {
        const char* text;
        int result;
        const char* bad;
    } cases[] = {
        {"ABCDEFGHIJK", kNameTooLong, "ABCDEFGHIJK"},
        {"メニュー名前", kNameTooLong, "メニュー名前"},  // 12 bytes once encoded
        {"a\\qb", kNameBadEscape, "\\qb"},
        {"a\\x4", kNameBadEscape, "\\x4"},
        {"a\\", kNameBadEscape, "\\"},
        {"x\\x4G", kNameBadEscape, "\\x4G"},
        {"ok😀", kNameNotCp932, "ok😀"},
        // Characters the code page lacks, though iconv has look-alikes.
        {"¥", kNameNotCp932, "¥"},
        {"a‾", kNameNotCp932, "a‾"},
        {"〜", kNameNotCp932, "〜"},
        {"\xFF\xFE", kNameNotCp932, "\xFF\xFE"},
    };
    for (const auto& c : cases) {
        char field[10] = "unchanged";
        std::string_view bad;
        EXPECT_EQ(text_to_name(cp, c.text, field, 10, bad), c.result) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
        EXPECT_STREQ(field, "unchanged");
    }
}

TEST(Hex, AtLeastTheDigitsAskedForAndAllThatTheValueNeeds) {
    const struct {
        std::uint32_t value;
        int digits;
        const char* text;
    } cases[] = {
        {0x00, 2, "00"},     {0x0A, 2, "0A"},       {0xFF, 2, "FF"},
        {0x41, 4, "0041"},   {0xF000, 4, "F000"},   {0x1F600, 4, "1F600"},
        {0x10FFFF, 4, "10FFFF"}, {0xFFFFFFFF, 2, "FFFFFFFF"}, {0x5, 1, "5"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        put_hex(out, c.value, c.digits);
        EXPECT_EQ(out, std::string("x") + c.text) << c.text;
    }
}

}  // namespace
}  // namespace kestro
