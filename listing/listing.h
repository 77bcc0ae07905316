// The listing text: the header row, one data line per menu record, the flat
// listing in file order and the indented tree listing from the top menu.
// kestro writes it in the stored Shift-JIS bytes; kestro-menu's text listing
// is the same lines with the texts in UTF-8 (LineTexts), from this same code.
//
// A line is six columns joined by the separator, ending in a line feed that
// reaches the output as the stream's line ends: menu number (slot + 1), menu
// name, jump name, level name, function number, and BBS number + 1 for
// function 2 only. Nothing is quoted; the texts are written as given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "menu/levels.h"
#include "menu/links.h"
#include "menu/menu_table.h"
#include "platform/text_stream.h"

namespace kestro {

inline constexpr int kColumnCount = 6;

// The texts of a listing where they are not the stored Shift-JIS bytes: for
// each slot its menu and jump name, for each of kLevelNames its name, for
// each column its name in the header row. Whoever lists fills them for the
// table and owns them; a text may have any length.
struct LineTexts {
    std::string_view menu_names[kMaxRecords];
    std::string_view jump_names[kMaxRecords];
    std::string_view level_names[kLevelCount];
    std::string_view column_names[kColumnCount];
};

// How the lines are laid out: the string between two columns, the string
// written once per level of the tree listing, and the texts.
struct LineFormat {
    std::string_view separator = "\t";
    std::string_view indent = "\t";
    // Null: the names as the host shows them (the bytes before the first
    // NUL), the level and column names in Shift-JIS, as kestro writes them.
    const LineTexts* texts = nullptr;
};

// The name of a column of the header row, in Shift-JIS; column 0 to 5.
std::string_view column_name(int column);

void write_header_row(const LineFormat& format, TextStream& out);

// The lines of a listing in their order, whatever writes them:
// visit(depth, slot, repeat) for each. The flat listing is every used slot
// in slot order, at depth 0 and none a repeat; the tree listing is the walk
// of walk_menu_tree.
template <typename Visit>
void for_each_line(const MenuTable& table, bool tree, Visit&& visit) {
    const std::span<const MenuRecord> records = table_records(table);
    if (tree) {
        walk_menu_tree(records, visit);
        return;
    }
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
        if (is_used(records[slot])) {
            visit(0, slot, false);
        }
    }
}

// Writes one data line for every used slot, in slot order.
void list_flat(const MenuTable& table, const LineFormat& format, TextStream& out);

// Writes the tree from the top menu (slot 0) down, as walk_menu_tree
// (menu/links.h) walks it: a record is expanded once; a later reference to it
// writes its line one level below the referring record and nothing more.
void list_tree(const MenuTable& table, const LineFormat& format, TextStream& out);

}  // namespace kestro
