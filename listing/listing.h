// The listing text: the header row, one data line per menu record, the flat
// listing in file order and the indented tree listing from the top menu.
//
// A line is six columns joined by the separator, ending in a line feed that
// reaches the output as CR LF: menu number (slot + 1), menu name, jump name,
// level name, function number, and BBS number + 1 for function 2 only.
// Nothing is quoted or escaped. Output goes to settings.out.
#pragma once

#include <cstdint>

namespace kestro {

// One mark per slot: set once the tree listing has written and expanded it.
extern std::int16_t visited[240];

// Clears the marks and whatever the listing prepared for the settings of the
// last run.
void reset_listing();

// The display name of an access level, or "" when it names none of the ten.
const char* level_display_name(std::uint16_t level);

// Copies the display name of level, or "", into dest (at least 20 bytes).
void level_name(char* dest, std::uint16_t level);

void write_header_row();

// Writes the data line of a used slot (0 to 239).
void write_menu_line(int slot);

// Writes one data line for every used slot, in slot order.
void list_flat();

// Writes the indent string n times.
void write_indent(int n);

// Writes the record in slot at this depth, then its sub-menus depth first.
// A record is expanded once; a later reference to it writes its line one
// level below the referring record and nothing more.
void list_tree(int depth, int slot);

}  // namespace kestro
