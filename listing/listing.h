// The listing text: the header row, one data line per menu record, the flat
// listing in file order and the indented tree listing from the top menu.
//
// A line is six columns joined by the separator, ending in a line feed that
// reaches the output as the stream's line ends: menu number (slot + 1), menu
// name, jump name, level name, function number, and BBS number + 1 for
// function 2 only. Nothing is quoted or escaped.
#pragma once

#include <string_view>

#include "menu/menu_table.h"
#include "platform/text_stream.h"

namespace kestro {

// How the lines are laid out: the string between two columns, and the string
// written once per level of the tree listing.
struct LineFormat {
    std::string_view separator = "\t";
    std::string_view indent = "\t";
};

void write_header_row(const LineFormat& format, TextStream& out);

// Writes one data line for every used slot, in slot order.
void list_flat(const MenuTable& table, const LineFormat& format, TextStream& out);

// Writes the tree from the top menu (slot 0) down, depth first. A record is
// expanded once; a later reference to it writes its line one level below the
// referring record and nothing more.
void list_tree(const MenuTable& table, const LineFormat& format, TextStream& out);

}  // namespace kestro
