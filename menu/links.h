// What the host makes of the records of a menu file: which are used and
// which are message boards, how many places a record's references fill, what
// a reference reaches, and the tree that the references make from the top
// menu. kestro's tree listing, kestro-menu's listings, the check and the
// graph all take these from here, so that they agree by construction: the
// menus that the check calls unreachable are exactly those that the tree
// walk never visits. How a record is shown is menu/display.h.
//
// Only the first 240 slots take part: the host reads no more, and a
// reference is one byte whose values 240 to 255 name no slot. A reference
// leads on only to a used record (function not 0); 0 is no reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "menu/menu_file.h"
#include "menu/menu_table.h"

namespace kestro {

// What a non-zero reference value names.
enum class LinkTarget {
    kUsed,    // a used record among the first 240
    kEmpty,   // a slot of the file whose record has function 0
    kAbsent,  // a slot below 240 that lies past the end of the file
    kNoSlot,  // 240 to 255
};

// Whether the host shows the record: function 0 marks an empty slot.
inline bool is_used(const MenuRecord& r) {
    return r.function_no != 0;
}

// What `ref` names among `records`, the records of a file from slot 0 (any
// number of them; those from 240 on are never named).
inline LinkTarget link_target(std::span<const MenuRecord> records, std::uint16_t ref) {
    if (ref >= kMaxRecords) {
        return LinkTarget::kNoSlot;
    }
    if (static_cast<std::size_t>(ref) >= records.size()) {
        return LinkTarget::kAbsent;
    }
    return is_used(records[ref]) ? LinkTarget::kUsed : LinkTarget::kEmpty;
}

LinkTarget link_target(const MenuFile& file, std::uint16_t ref);

// Whether a sub-menu reference leads to a record: it is one (not 0) and
// names a used record among the first 240.
inline bool leads_to_menu(std::span<const MenuRecord> records, std::uint16_t ref) {
    return ref != 0 && link_target(records, ref) == LinkTarget::kUsed;
}

// The records of a loaded table: its first `count` slots.
inline std::span<const MenuRecord> table_records(const MenuTable& table) {
    return {table.records, static_cast<std::size_t>(table.count)};
}

// How many of a record's reference places a line of its sub-menus has:
// those up to its last reference that is not 0, with the empty places
// before it.
inline std::size_t places_to_last_reference(const MenuRecord& r) {
    std::size_t places = kChildCount;
    while (places > 0 && r.children[places - 1] == 0) {
        --places;
    }
    return places;
}

// The slots that the host reads from this file: at most 240.
std::size_t host_slots(const MenuFile& file);

namespace links_detail {

// One walk with its own marks: what each reference value leads to, and which
// menus are expanded already.
template <typename Visit>
class TreeWalk {
public:
    TreeWalk(std::span<const MenuRecord> records, Visit& visit) : records_(records), visit_(visit) {
        // Worked out once for each of the 256 values, so that following a
        // reference is one look-up.
        for (std::size_t ref = 0; ref < kValues; ++ref) {
            state_[ref] = leads_to_menu(records, static_cast<std::uint16_t>(ref)) ? kMenu : kNone;
        }
    }

    void expand(int depth, std::size_t slot) {
        visit_(depth, slot, false);
        // Marked before the references are followed, so that a reference
        // back up the path is a repeat and the walk ends on any cycle. The
        // value 0 stays no reference: the top menu is never referred to.
        if (slot != 0) {
            state_[slot] = kExpanded;
        }
        for (const std::uint16_t ref : records_[slot].children) {
            // Most places of most records are empty.
            if (ref == 0) {
                continue;
            }
            const std::uint8_t state = ref < kValues ? state_[ref] : kNone;
            if (state == kExpanded) {
                visit_(depth + 1, ref, true);
            } else if (state == kMenu) {
                expand(depth + 1, ref);
            }
        }
    }

private:
    // A reference is one byte.
    static constexpr std::size_t kValues = 256;
    static constexpr std::uint8_t kNone = 0;  // leads to no menu
    static constexpr std::uint8_t kMenu = 1;  // leads to a menu not yet expanded
    static constexpr std::uint8_t kExpanded = 2;

    std::span<const MenuRecord> records_;
    Visit& visit_;
    std::uint8_t state_[kValues];
};

}  // namespace links_detail

// The tree that the references make from the top menu, in the order of the
// tree listing: visit(depth, slot, repeat) is called once for each of its
// lines. The top menu (slot 0), when it is used, comes first at depth 0 and
// is expanded: each reference of an expanded record that leads to a menu
// gives that menu one level deeper, expanded (repeat false) the first time
// it is met and as a repeat (true, not expanded again) every later time,
// also where the reference leads back up the path. So the walk ends on any
// cycle: at most 240 expansions, 240 levels deep, and a repeat one below.
template <typename Visit>
void walk_menu_tree(std::span<const MenuRecord> records, Visit&& visit) {
    if (records.empty() || !is_used(records[0])) {
        return;
    }
    links_detail::TreeWalk<Visit> walk(records, visit);
    walk.expand(0, 0);
}

// One flag per whole record of the file, set for each record that
// walk_menu_tree expands: the top menu, when it is used, and every used
// record that a chain of references from it reaches.
std::vector<bool> reached_from_top(const MenuFile& file);

// Whether the record is a message board, function 2: the only function
// whose BBS number the listings show.
inline bool is_board(const MenuRecord& r) {
    return r.function_no == 2;
}

}  // namespace kestro
