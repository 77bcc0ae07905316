/*
 * Pads an access level to four hex digits: 0xF8 becomes "0x00F8".
 */
#include "menu/display.h"

#include "menu/text.h"

namespace kestro {

std::string hex_level(std::uint16_t level) {
    std::string text = "0x";
    put_hex(text, level, 4);
    return text;
}

}  // namespace kestro
