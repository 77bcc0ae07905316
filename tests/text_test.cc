// The pieces that every text shares: hex both ways, the escape, the UTF-8
// sequence and the bytes of a code page 932 character.
#include "menu/text.h"

#include <gtest/gtest.h>


#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/test_support.h"

namespace kestro {
namespace {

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

TEST(Hex, EveryDigitOfEitherCaseAndNothingElse) {
    EXPECT_EQ(hex_digit('0'), 0);
    EXPECT_EQ(hex_digit('9'), 9);
    EXPECT_EQ(hex_digit('A'), 10);
    EXPECT_EQ(hex_digit('f'), 15);
    for (const char c : std::string_view("/:@G`gx \0", 9)) {
        EXPECT_EQ(hex_digit(c), -1) << static_cast<int>(c);
    }
    std::string out;
    put_escape(out, 0x00);
    put_escape(out, 0x5C);
    put_escape(out, 0xFE);
    EXPECT_EQ(out, "\\x00\\x5C\\xFE");
}

TEST(Utf8Sequence, WellFormedOnly) {
    const struct {
        std::string_view bytes;
        std::size_t length;
        std::uint32_t cp;
    } cases[] = {
        {"A", 1, 0x41},
        {"\xC2\xA0", 2, 0xA0},
        {"\xE3\x81\x82z", 3, 0x3042},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC1\xBF", 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xE3\x81", 0, 0},          // cut
        {"\xE3\x41\x82", 0, 0},      // not a continuation
        {"\x80", 0, 0},
        {"\xFF", 0, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8_sequence(c.bytes, cp);
        EXPECT_EQ(n, c.length) << testing::PrintToString(c.bytes);
        if (c.length > 0) {
            EXPECT_EQ(cp, c.cp) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(Cp932Bytes, WidthAndTrailBytes) {
    const struct {
        std::string_view bytes;
        std::size_t width;
    } widths[] = {
        {"A", 1}, {"\x82\xA0", 2}, {"\x82", 1}, {"\xE0\x40", 2},
        {"\xFC\x7F", 2}, {"\xA0\x40", 1}, {"\xFD\x40", 1}, {"\x80\x40", 1},
    };
    for (const auto& c : widths) {
        EXPECT_EQ(cp932_char_width(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                   c.bytes.size()),
                  c.width)
            << testing::PrintToString(c.bytes);
    }
    const struct {
        unsigned char byte;
        bool trail;
    } trails[] = {
        {0x00, false}, {0x3F, false}, {0x40, true}, {0x5C, true}, {0x7E, true},
        {0x7F, false}, {0x80, true},  {0xA0, true}, {0xFC, true}, {0xFD, false},
        {0xFF, false},
    };
    for (const auto& c : trails) {
        EXPECT_EQ(is_trail_byte(c.byte), c.trail) << static_cast<int>(c.byte);
    }
}

TEST(JapaneseEncoding, TextSavedAsShiftJisOrEucJp) {
    const std::string line = "format 2\n1 | メインメニュー | MAIN | 0x00FF | 1 |  |\n";
    const struct {
        std::string text;
        JapaneseEncoding encoding;
    } cases[] = {
        {line, JapaneseEncoding::kNone},
        {"format 2\n1 | MAIN | | 0 | 1 | |\n", JapaneseEncoding::kNone},
        {test::sj(line), JapaneseEncoding::kShiftJis},
        // Single-byte katakana are Shift-JIS's too.
        {test::sj("1 | ﾒﾆｭｰ掲示板 |\n"), JapaneseEncoding::kShiftJis},
        // UTF-8 with a stray byte is UTF-8 still, whose error says where.
        {line + "\xE9x\n", JapaneseEncoding::kNone},
        // Latin-1 letters before ASCII make Shift-JIS pairs, but no kana
        // and no second byte outside ASCII: the error says which byte.
        {"format 2\n1 | Caf\xE9s | MAIN | 0 | 1 |\n2 | M\xE9lo | MELO | 0 | 2 |\n",
         JapaneseEncoding::kNone},
        // Kanji alone are Shift-JIS where most of their second bytes are
        // outside ASCII.
        {test::sj("1 | 掲示板 |\n"), JapaneseEncoding::kShiftJis},
        // One Japanese character alone says too little.
        {test::sj("1 | 掲 |\n"), JapaneseEncoding::kNone},
        // Bytes that are no Shift-JIS.
        {test::sj("掲示板") + "\xFF\xFF", JapaneseEncoding::kNone},
#ifndef _WIN32
        {test::euc_jp(line), JapaneseEncoding::kEucJp},
        {test::euc_jp("1 | 雑談 | ﾒﾆｭｰ |\n"), JapaneseEncoding::kEucJp},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(japanese_encoding(c.text), c.encoding) << testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace kestro
