#include "menu/links.h"

#include "menu/names.h"

namespace kestro {

bool is_used(const MenuRecord& r) {
    return r.function_no != 0;
}

std::size_t host_slots(const MenuFile& file) {
    const std::size_t limit = kMaxRecords;
    return file.records.size() < limit ? file.records.size() : limit;
}

LinkTarget link_target(const MenuFile& file, std::uint16_t ref) {
    if (ref >= kMaxRecords) {
        return LinkTarget::kNoSlot;
    }
    if (ref >= file.records.size()) {
        return LinkTarget::kAbsent;
    }
    return is_used(file.records[ref]) ? LinkTarget::kUsed : LinkTarget::kEmpty;
}

std::vector<bool> reached_from_top(const MenuFile& file) {
    std::vector<bool> reached(file.records.size(), false);
    if (file.records.empty() || !is_used(file.records[0])) {
        return reached;
    }
    // A work list instead of recursion: the order does not matter, only the
    // set, and each slot enters the list once.
    std::vector<std::uint16_t> pending{0};
    reached[0] = true;
    while (!pending.empty()) {
        const MenuRecord& r = file.records[pending.back()];
        pending.pop_back();
        for (const std::uint16_t ref : r.children) {
            if (ref != 0 && link_target(file, ref) == LinkTarget::kUsed && !reached[ref]) {
                reached[ref] = true;
                pending.push_back(ref);
            }
        }
    }
    return reached;
}

std::string hex_level(std::uint16_t level) {
    std::string text = "0x";
    put_hex(text, level, 4);
    return text;
}

}  // namespace kestro
