// What the host shows of a record: a name up to its first NUL, the board
// counted from 1, a level without a name in hex.
#include "menu/display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kestro {
namespace {

TEST(Display, ShownNameEndsAtTheFirstNul) {
    MenuRecord r{};
    std::memcpy(r.menu_name, "AB\0\x80X", 5);
    std::memcpy(r.jump_name, "0123456789", 10);
    EXPECT_EQ(shown_menu_name(r), "AB");
    EXPECT_EQ(shown_jump_name(r), "0123456789");
    EXPECT_EQ(shown_text("ABC", 2), "AB");
    EXPECT_EQ(shown_text("\0BC", 3), "");
}

TEST(Display, ShownBoardCountsFromOneIn16Bits) {
    const struct {
        std::uint16_t stored;
        int shown;
    } cases[] = {{0, 1}, {4, 5}, {0x7FFF, -32768}, {0x8000, -32767}, {0xFFFF, 0}};
    for (const auto& c : cases) {
        MenuRecord r{};
        r.bbs_no = static_cast<std::int16_t>(c.stored);
        EXPECT_EQ(shown_board(r), c.shown) << c.stored;
    }
}

TEST(Display, LevelWithoutANameInFourHexDigits) {
    EXPECT_EQ(hex_level(0), "0x0000");
    EXPECT_EQ(hex_level(0x00AB), "0x00AB");
    EXPECT_EQ(hex_level(0xF001), "0xF001");
}

}  // namespace
}  // namespace kestro
