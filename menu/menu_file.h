// A whole menu data file as records, for the commands that must keep every
// byte of it: all whole records, also those past the 240 that the host reads,
// and the bytes of a trailing partial record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "menu/record.h"

namespace kestro {

// The largest file that is taken whole: far above the 15,360 bytes that the
// host reads, and small enough to hold in memory at once.
inline constexpr std::size_t kMenuFileLimit = 1024 * 1024;

struct MenuFile {
    std::vector<MenuRecord> records;
    // 0 to 63 bytes that follow the last whole record.
    std::string partial;
};

// Decodes every whole record of the n bytes, and keeps the rest as the
// partial record. Replaces whatever `file` held.
void decode_menu_file(const unsigned char* bytes, std::size_t n, MenuFile& file);

// The bytes of the file again: for anything decode_menu_file made, exactly
// the bytes it was made from.
std::string encode_menu_file(const MenuFile& file);

// Whether the record's 64 bytes are all zero, as an unused slot's are.
bool is_zero_record(const MenuRecord& r);

}  // namespace kestro
