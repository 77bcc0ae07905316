// The table of records that kestro lists: the first 240 whole records of a
// menu data file, in slots that a caller owns, filled from the bytes that
// the host reads. A record and its codec are menu/record.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "menu/record.h"

namespace kestro {

// The records of one menu data file, owned by whoever loads it. Once loaded,
// slots from count up are all zero, so any slot may be read and one that was
// not loaded reads as empty (function_no 0).
struct MenuTable {
    MenuRecord records[kMaxRecords];
    std::int32_t count;
};

// Makes `table` the whole records among the first n bytes (at most 240),
// with count set and every slot behind them zero, whatever it held before. A
// trailing partial record is ignored.
void decode_menu_bytes(const unsigned char* bytes, std::size_t n, MenuTable& table);

// Makes `table` the menus of a data file whose first n bytes (as many as
// the host reads, kFileBufferSize) are `bytes`, as decode_menu_bytes does.
// Returns 0, or -1 for a file that holds no byte, which cannot be
// processed; the table is then unchanged.
int load_menu_bytes(const unsigned char* bytes, std::size_t n, MenuTable& table);

}  // namespace kestro
