// What the host shows of a record, as the listings, the check and the graph
// write it: the bytes of a name before its first NUL, the board number
// counted from 1, and an access level without a name as its hex value.
// Which records are used, which are boards and what a reference reaches are
// menu/links.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "menu/record.h"

namespace kestro {

// The bytes of a name field that the host shows and the listings write:
// those before its first NUL. What follows the NUL is kept in the file but
// never shown.
inline std::string_view shown_text(const char* field, std::size_t width) {
    const void* nul = std::memchr(field, '\0', width);
    return {field, nul == nullptr ? width : static_cast<std::size_t>(
                                                static_cast<const char*>(nul) - field)};
}

// A record's texts always end in a NUL behind their field.
inline std::string_view shown_menu_name(const MenuRecord& r) {
    return r.menu_name;
}

inline std::string_view shown_jump_name(const MenuRecord& r) {
    return r.jump_name;
}

// The board number that the listings show for a message board: the stored
// number counted from 1, in 16 bits, so 65535 shows as 0.
inline std::int16_t shown_board(const MenuRecord& r) {
    return static_cast<std::int16_t>(r.bbs_no + 1);
}

// An access level as "0x" and four upper-case hex digits, as a description
// writes it: how a level without a name is shown.
std::string hex_level(std::uint16_t level);

}  // namespace kestro
