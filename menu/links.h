// How the records of a whole menu file refer to one another, as the host and
// the tree listing follow them: shared by the check and the graph, so that
// both agree on what a reference reaches.
//
// Only the first 240 slots take part: the host reads no more, and a
// reference is one byte whose values 240 to 255 name no slot. A reference
// leads on only to a used record (function not 0); 0 is no reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "menu/menu_file.h"

namespace kestro {

// What a non-zero reference value names.
enum class LinkTarget {
    kUsed,    // a used record among the first 240
    kEmpty,   // a slot of the file whose record has function 0
    kAbsent,  // a slot below 240 that lies past the end of the file
    kNoSlot,  // 240 to 255
};

// Whether the host shows the record: function 0 marks an empty slot.
bool is_used(const MenuRecord& r);

LinkTarget link_target(const MenuFile& file, std::uint16_t ref);

// The slots that the host reads from this file: at most 240.
std::size_t host_slots(const MenuFile& file);

// One flag per whole record of the file, set for each used record that a
// chain of references from the top menu (slot 0) reaches, slot 0 included
// when it is used.
std::vector<bool> reached_from_top(const MenuFile& file);

// An access level as "0x" and four upper-case hex digits, as a description
// writes it: how a level without a name is shown.
std::string hex_level(std::uint16_t level);

}  // namespace kestro
