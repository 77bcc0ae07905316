/*
 * Applies the reference rules to a whole loaded file, whose record list may run past the 240 slots
 * that a reference can name.
 */
#include "menu/links.h"

namespace kestro {

std::size_t host_slots(const MenuFile& file) {
    const std::size_t limit = kMaxRecords;
    return file.records.size() < limit ? file.records.size() : limit;
}

LinkTarget link_target(const MenuFile& file, std::uint16_t ref) {
    return link_target(std::span<const MenuRecord>(file.records), ref);
}

std::vector<bool> reached_from_top(const MenuFile& file) {
    // Sized by the file, so records from 240 on have flags too, which stay false.
    std::vector<bool> reached(file.records.size(), false);
    walk_menu_tree(file.records, [&](int, std::size_t slot, bool repeat) {
        if (!repeat) {
            reached[slot] = true;
        }
    });
    return reached;
}

}  // namespace kestro
