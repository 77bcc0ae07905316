/*
 * Compares two menu files and writes the changes as text lines or as JSON Lines. diff_menu_files
 * first pairs old slots with new ones, by jump name and then by number, and keeps the pairs in two
 * tables that mirror each other. From these it lists what was added or changed in the order of the
 * new slots, then what was removed in the order of the old. A MenuChange holds names as raw bytes,
 * values as decimal text and menus counted from 1, with 0 or an empty text for none; the
 * formatters convert the names and word the rest.
 */
#include "views/diff.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "menu/display.h"
#include "menu/links.h"
#include "menu/names.h"
#include "views/data_text.h"
#include "views/list.h"
#include "views/texts.h"

namespace kestro {

namespace {

namespace t = view_texts;

// The largest size_t, so it cannot be taken for slot 0, and it fails a test such as slot < n_old.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The jump names that stand once among the used records of a file, by
// their bytes, with their slots.
std::map<std::string, std::size_t> unique_jumps(const MenuFile& file) {
    std::map<std::string, std::size_t> slots;
    std::map<std::string, int> seen;
    for (std::size_t slot = 0; slot < file.records.size(); ++slot) {
        const MenuRecord& r = file.records[slot];
        const std::string jump(shown_jump_name(r));
        // The count goes up only for a used record with a name, since && stops before it
        // otherwise. A name's first slot is stored at once and taken out again below if the name
        // comes back: with A, B, A in slots 0 to 2, only B with slot 1 stays.
        if (is_used(r) && !jump.empty() && ++seen[jump] == 1) {
            slots[jump] = slot;
        }
    }
    for (const auto& [jump, count] : seen) {
        if (count > 1) {
            slots.erase(jump);
        }
    }
    return slots;
}

// Where a reference of a record leads: the slot it names, or kNone for no
// reference.
std::size_t target(const MenuRecord& r, std::size_t place) {
    // A stored reference is a slot counted from 0, but 0 itself means none, so slot 0 cannot be a
    // target. A stored 5 leads to slot 5, which is reported as menu 6.
    return r.children[place] == 0 ? kNone : static_cast<std::size_t>(r.children[place]);
}

std::string number(std::size_t n) {
    return std::to_string(n);
}

}  // namespace

std::vector<MenuChange> diff_menu_files(const MenuFile& before, const MenuFile& after) {
    const std::size_t n_old = before.records.size();
    const std::size_t n_new = after.records.size();
    // old slot -> new slot, and back; kNone where unmatched.
    std::vector<std::size_t> to_new(n_old, kNone);
    std::vector<std::size_t> to_old(n_new, kNone);
    const auto old_jumps = unique_jumps(before);
    // A name pairs two menus only if it is unique in both files, so no slot is taken twice. The
    // pair holds wherever the menu went: a name in old slot 2 and new slot 5 sets to_new[2] to 5
    // and to_old[5] to 2.
    for (const auto& [jump, slot] : unique_jumps(after)) {
        const auto found = old_jumps.find(jump);
        if (found != old_jumps.end()) {
            to_new[found->second] = slot;
            to_old[slot] = found->second;
        }
    }
    // Then by number, each of a pair used and not matched by its name.
    for (std::size_t slot = 0; slot < n_old && slot < n_new; ++slot) {
        // This pass has to come second, as a name has the first claim on a slot. If old slot 2
        // went to new slot 5 by name, a menu now in new slot 2 without a pair of its own counts as
        // added. Menus paired here may differ in their jump names, which is then listed as a
        // changed field.
        if (to_new[slot] == kNone && to_old[slot] == kNone && is_used(before.records[slot]) &&
            is_used(after.records[slot])) {
            to_new[slot] = slot;
            to_old[slot] = slot;
        }
    }
    std::vector<MenuChange> changes;
    for (std::size_t slot = 0; slot < n_new; ++slot) {
        const MenuRecord& now = after.records[slot];
        if (!is_used(now)) {
            continue;
        }
        const std::string name(shown_menu_name(now));
        const std::size_t was_slot = to_old[slot];
        if (was_slot == kNone) {
            // The old menu number is 0 for none, which no real menu has, as they start at 1.
            changes.push_back({ChangeKind::kAdded, 0, slot + 1, "", 0, "", "", name});
            continue;
        }
        const MenuRecord& was = before.records[was_slot];
        const std::size_t old_menu = was_slot + 1;
        const std::size_t new_menu = slot + 1;
        // Each change carries the menu's new name, even a rename, whose old name is then found
        // only in from.
        const auto add = [&](ChangeKind kind, const char* field, std::size_t position,
                             std::string from, std::string to) {
            changes.push_back(
                {kind, old_menu, new_menu, field, position, std::move(from), std::move(to), name});
        };
        if (was_slot != slot) {
            add(ChangeKind::kMoved, "", 0, number(old_menu), number(new_menu));
        }
        if (shown_menu_name(was) != shown_menu_name(now)) {
            add(ChangeKind::kRenamed, "", 0, std::string(shown_menu_name(was)), name);
        }
        // Both values are widened to long so that one loop can compare and print them.
        const struct {
            const char* field;
            long from;
            long to;
        } numbers[] = {
            {"level", was.access_level, now.access_level},
            {"function", was.function_no, now.function_no},
        };
        for (const auto& f : numbers) {
            if (f.from != f.to) {
                add(ChangeKind::kField, f.field, 0, std::to_string(f.from), std::to_string(f.to));
            }
        }
        // Kept out of the table above because the values reported come from shown_board, not
        // straight from bbs_no.
        if (was.bbs_no != now.bbs_no) {
            add(ChangeKind::kField, "board", 0, std::to_string(shown_board(was)),
                std::to_string(shown_board(now)));
        }
        if (shown_jump_name(was) != shown_jump_name(now)) {
            add(ChangeKind::kField, "jump", 0, std::string(shown_jump_name(was)),
                std::string(shown_jump_name(now)));
        }
        for (std::size_t place = 0; place < static_cast<std::size_t>(kChildCount); ++place) {
            // If the menu in old slot 2 is now in slot 5, a reference that went from 2 to 5 is no
            // change, while one that still says 2 is listed, since it now leads elsewhere. A
            // target without a pair, or past the end of the old file, is compared by its bare
            // number; testing against n_old first keeps to_new[from] in range.
            const std::size_t from = target(was, place);
            const std::size_t to = target(now, place);
            // The same menu where the old target is matched to the new one.
            const bool same = from == kNone ? to == kNone
                              : from < n_old && to_new[from] != kNone ? to_new[from] == to
                                                                      : from == to;
            if (!same) {
                add(ChangeKind::kReference, "", place + 1,
                    from == kNone ? "" : number(from + 1), to == kNone ? "" : number(to + 1));
            }
        }
    }
    // The walk over the new file cannot meet a menu that is gone, so this one finds the used old
    // menus left without a pair. They carry their old name, having no new one.
    for (std::size_t slot = 0; slot < n_old; ++slot) {
        if (is_used(before.records[slot]) && to_new[slot] == kNone) {
            changes.push_back({ChangeKind::kRemoved, slot + 1, 0, "", 0, "", "",
                               std::string(shown_menu_name(before.records[slot]))});
        }
    }
    return changes;
}

std::string format_changes(Cp932& cp, const std::vector<MenuChange>& changes,
                           const Catalog& texts) {
    const auto shown = [&cp](const std::string& bytes) {
        return name_to_text(cp, bytes.c_str(), bytes.size());
    };
    std::string out;
    for (const MenuChange& c : changes) {
        // A move is told from the old number: if menu 3 became menu 6, its move line speaks of
        // menu 3 and its other lines of menu 6. A removed menu has only its old number.
        const std::size_t menu = c.kind == ChangeKind::kRemoved ? c.old_menu
                                 : c.kind == ChangeKind::kMoved ? c.old_menu
                                                                : c.new_menu;
        const std::string name = shown(c.name);
        const std::string phrase =
            name.empty() ? compose(texts.text(t::kMenu), {number(menu)})
                         : compose(texts.text(t::kNamedMenu), {number(menu), name});
        // An empty from or to is how a reference says that it led nowhere, so it gets a word of
        // the catalog instead of a gap.
        const auto menu_or_none = [&](const std::string& n) {
            return n.empty() ? std::string(texts.text(t::kDiffNone)) : n;
        };
        switch (c.kind) {
        case ChangeKind::kAdded:
            out += compose(texts.text(t::kDiffAdded), {phrase});
            break;
        case ChangeKind::kRemoved:
            out += compose(texts.text(t::kDiffRemoved), {phrase});
            break;
        case ChangeKind::kMoved:
            out += compose(texts.text(t::kDiffMoved), {phrase, c.to});
            break;
        case ChangeKind::kRenamed:
            out += compose(texts.text(t::kDiffRenamed), {phrase, shown(c.from), shown(c.to)});
            break;
        case ChangeKind::kField: {
            // A jump name quoted, a level in hex as the description and the
            // check write it, the other numbers as they are.
            const std::string_view field = c.field;
            const auto value = [&](const std::string& v) {
                // The values arrive as decimal text, so a level is parsed back into a number
                // before hex_level can write it.
                return field == "jump"    ? "'" + shown(v) + "'"
                       : field == "level" ? hex_level(static_cast<std::uint16_t>(std::stoul(v)))
                                          : v;
            };
            out += compose(texts.text(t::kDiffField), {phrase, c.field, value(c.from), value(c.to)});
            break;
        }
        case ChangeKind::kReference:
            out += compose(texts.text(t::kDiffReference),
                           {phrase, number(c.position), menu_or_none(c.from), menu_or_none(c.to)});
            break;
        }
        out += '\n';
    }
    return out;
}

std::string format_changes_json(Cp932& cp, const std::vector<MenuChange>& changes) {
    ListedNames names(cp);
    std::string out;
    for (const MenuChange& c : changes) {
        // Filled while the names are written but added last, so the "_bytes" fields stand together
        // at the end of the object. Declared inside the loop, it starts empty for each change.
        std::string bytes_fields;
        // A name as data text, its bytes beside it where needed.
        const auto put_name = [&](const char* key, const std::string& bytes) {
            std::string text;
            // append_data fills text and tells whether the bytes can be had back from it. Where
            // they cannot, they are added in hex, which needs no escaping in a JSON string.
            if (!names.append_data(bytes, text)) {
                bytes_fields += ",\"";
                bytes_fields += key;
                bytes_fields += "_bytes\":\"";
                put_hex_bytes(bytes_fields, bytes);
                bytes_fields += '"';
            }
            out += ",\"";
            out += key;
            out += "\":";
            put_json_string(out, text);
        };
        const auto put_menu = [&](const char* key, std::size_t menu) {
            out += ",\"";
            out += key;
            out += "\":";
            // Here the 0 that stands for no menu becomes null: "old" of an added menu and "new" of
            // a removed one.
            out += menu == 0 ? "null" : number(menu);
        };
        // Indexed by the value of the enum, so the words must stand in the order of ChangeKind's
        // values; a kind added there needs its word at the same place here.
        static const char* const kKinds[] = {"added", "removed", "moved",
                                             "renamed", "field", "reference"};
        out += "{\"change\":\"";
        out += kKinds[static_cast<int>(c.kind)];
        out += '"';
        put_menu("old", c.old_menu);
        put_menu("new", c.new_menu);
        put_name("name", c.name);
        switch (c.kind) {
        case ChangeKind::kAdded:
        case ChangeKind::kRemoved:
        // "old" and "new" already say where the menu went, so a move adds no "from" and "to".
        case ChangeKind::kMoved:
            break;
        case ChangeKind::kRenamed:
            put_name("from", c.from);
            put_name("to", c.to);
            break;
        case ChangeKind::kField:
            out += ",\"field\":\"";
            out += c.field;
            out += '"';
            if (std::string_view(c.field) == "jump") {
                put_name("from", c.from);
                put_name("to", c.to);
            } else {
                // The decimal text goes in without quotes and so reads as JSON numbers. That holds
                // for a level too, which format_changes writes in hex.
                out += ",\"from\":" + c.from + ",\"to\":" + c.to;
            }
            break;
        case ChangeKind::kReference:
            out += ",\"position\":" + number(c.position);
            // The stored text is a menu number or empty, so it can stand as a bare number once
            // empty is turned into null.
            out += ",\"from\":" + (c.from.empty() ? std::string("null") : c.from);
            out += ",\"to\":" + (c.to.empty() ? std::string("null") : c.to);
            break;
        }
        out += bytes_fields;
        out += "}\n";
    }
    return out;
}

}  // namespace kestro
