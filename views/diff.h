// The structural difference of two versions of a host's menus: records
// matched by jump name where the name is there once in each (then by menu
// number), so that a renumbering shows as moves and not as every menu
// changed; menus added, removed, moved and renamed, each other field that
// changed, and each reference that leads elsewhere, a reference compared by
// the menu it reaches and not by its number. The numbers are those the
// listing shows: menus and boards counted from 1.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "platform/catalog.h"
#include "platform/cp932.h"

namespace kestro {

enum class ChangeKind {
    kAdded,      // new: the menu of the new file
    kRemoved,    // old: the menu of the old file
    kMoved,      // old -> new number
    kRenamed,    // the menu name, from -> to
    kField,      // field (level, function, board, jump), from -> to
    kReference,  // the sub-menu in `position`, from -> to (0: none)
};

struct MenuChange {
    ChangeKind kind;
    std::size_t old_menu = 0;  // 0 for none
    std::size_t new_menu = 0;
    const char* field = "";    // kField: level, function, board or jump
    std::size_t position = 0;  // kReference: 1 to 15
    // The values: names as the host shows their bytes, numbers in decimal,
    // menus of a reference as their numbers ("" for none).
    std::string from;
    std::string to;
    std::string name;  // the menu's name (the new one where both are there)
};

// The changes from `before` to `after`, in the order of the new menu
// numbers (removed menus by their old numbers, after those), and within a
// menu moved, renamed, the fields, then the references.
std::vector<MenuChange> diff_menu_files(const MenuFile& before, const MenuFile& after);

// One change a line, in the words of `texts` (views/texts.h).
std::string format_changes(Cp932& cp, const std::vector<MenuChange>& changes,
                           const Catalog& texts = Catalog());

// The changes as JSON Lines, one object a line: "change" (added, removed,
// moved, renamed, field, reference), "old" and "new" (the menu numbers,
// null where there is none), "name", and as the change has them "field",
// "position", "from" and "to"; names as list's data write them, with
// "*_bytes" fields where the text does not give the bytes back.
std::string format_changes_json(Cp932& cp, const std::vector<MenuChange>& changes);

}  // namespace kestro
