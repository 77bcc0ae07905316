#include "views/check.h"

#include <algorithm>
#include <array>
#include <map>

#include "menu/display.h"
#include "menu/links.h"
#include "menu/levels.h"
#include "menu/text.h"
#include "views/texts.h"
#include "views/data_text.h"
#include "views/list.h"

namespace kestro {

// What every check sees, and where it puts its findings.
struct CheckRun {
    Cp932& cp;
    const MenuFile& file;
    const Catalog& texts;
    std::vector<bool> reached;
    const CheckKind* kind;
    std::vector<Finding> findings;
    // Each menu's phrase, made the first time a finding names the menu;
    // empty until then.
    std::vector<std::string> menu_phrases;
    // Whether each code of one or two bytes is a character, looked up once
    // for the whole check: 0 not yet, 1 no, 2 yes. The one-byte codes by the
    // byte; the two-byte codes in a row of 256 for each lead byte met, by
    // the byte after it (row_of_lead holds the row's index + 1, 0 for none).
    // A file's names use a few lead bytes, so the rows stay few and small.
    std::array<std::uint8_t, 256> single_is_char{};
    std::array<std::uint8_t, 256> row_of_lead{};
    std::vector<std::array<std::uint8_t, 256>> pair_is_char{};

    std::uint8_t& is_char(const unsigned char* bytes, std::size_t width) {
        if (width == 1) {
            return single_is_char[bytes[0]];
        }
        std::uint8_t& row = row_of_lead[bytes[0]];
        if (row == 0) {
            pair_is_char.emplace_back();
            row = static_cast<std::uint8_t>(pair_is_char.size());
        }
        return pair_is_char[row - 1u][bytes[1]];
    }

    void add(std::size_t menu, std::string message) {
        findings.push_back(Finding{menu, kind->severity, kind->name, std::move(message)});
    }
};

namespace {

namespace t = view_texts;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string number(std::size_t n) {
    return std::to_string(n);
}

std::string hex_byte(unsigned char value) {
    std::string text = "0x";
    put_hex(text, value, 2);
    return text;
}

// "menu N (name)", or "menu N" for a record without a name.
const std::string& menu_phrase(CheckRun& run, std::size_t slot) {
    std::string& phrase = run.menu_phrases[slot];
    if (phrase.empty()) {
        const MenuRecord& r = run.file.records[slot];
        const std::string name = name_to_text(run.cp, r.menu_name, kMenuNameWidth);
        phrase = name.empty() ? compose(run.texts.text(t::kMenu), {number(slot + 1)})
                              : compose(run.texts.text(t::kNamedMenu), {number(slot + 1), name});
    }
    return phrase;
}

// One of the two names that the listing shows, with the width of its field.
struct NameBytes {
    const char* label;
    const char* bytes;
    std::size_t width;
};

void names_of(const MenuRecord& r, NameBytes (&names)[2]) {
    names[0] = {t::kMenuName, r.menu_name, kMenuNameWidth};
    names[1] = {t::kJumpName, r.jump_name, kJumpNameWidth};
}

// Where a name first holds a byte that starts no code page 932 character,
// and where it first holds a control byte; kNone where it has none. The
// name is what the host shows and the listings write: the bytes before its
// first NUL (what follows is for hidden-bytes). The walk steps as the
// listings do: over a whole character, or over the one byte that is none.
struct NameScan {
    std::size_t bad_at = kNone;
    std::size_t control_at = kNone;
};

NameScan scan_name(CheckRun& run, const NameBytes& name) {
    const std::size_t n = shown_text(name.bytes, name.width).size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.bytes);
    NameScan scan;
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = bytes[at];
        if (b < 0x80) {
            if ((b < 0x20 || b == 0x7F) && scan.control_at == kNone) {
                scan.control_at = at;
            }
            ++at;
            continue;
        }
        // A duplicate code is still a character: the host shows it.
        const std::size_t w = cp932_char_width(bytes + at, n - at);
        std::uint8_t& known = run.is_char(bytes + at, w);
        if (known == 0) {
            known = run.cp.is_char(name.bytes + at, w) ? 2 : 1;
        }
        if (known == 2) {
            at += w;
            continue;
        }
        if (scan.bad_at == kNone) {
            scan.bad_at = at;
        }
        ++at;
    }
    return scan;
}

// "0x09 (tab)": the byte, and the name of the control characters that
// are most likely to be met.
std::string control_byte(const Catalog& texts, unsigned char b) {
    const char* name = nullptr;
    switch (b) {
    case 0x09:
        name = texts.text(t::kTab);
        break;
    case 0x0A:
        name = texts.text(t::kLineFeed);
        break;
    case 0x0D:
        name = texts.text(t::kCarriageReturn);
        break;
    default:
        return hex_byte(b);
    }
    return hex_byte(b) + " (" + name + ")";
}

// Calls f(slot) for each used record that the host reads.
template <typename F>
void for_each_used(const CheckRun& run, F f) {
    const std::size_t slots = host_slots(run.file);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (is_used(run.file.records[slot])) {
            f(slot);
        }
    }
}

// A reference of a used record: from which slot, in which of its 15
// positions (from 1), to which value.
struct Reference {
    std::size_t from;
    std::size_t position;
    std::size_t to;
};

// The references of used records to targets of one kind, in slot and then
// position order.
template <typename F>
void for_each_reference_to(const CheckRun& run, LinkTarget target, F f) {
    for_each_used(run, [&](std::size_t slot) {
        const MenuRecord& r = run.file.records[slot];
        for (std::size_t k = 0; k < kChildCount; ++k) {
            const std::uint16_t ref = r.children[k];
            if (ref != 0 && link_target(run.file, ref) == target) {
                f(Reference{slot, k + 1, ref});
            }
        }
    });
}

// "menu 3 (NAME) refers to WHAT in position 2", both menus named.
std::string refers_to(CheckRun& run, const Reference& ref, const std::string& what) {
    return compose(run.texts.text(t::kRefersTo),
                   {menu_phrase(run, ref.from), what, number(ref.position)});
}

// The menu a reference value leads to: the value is its menu number - 1.
std::string target_phrase(const Catalog& texts, std::size_t ref) {
    return compose(texts.text(t::kMenu), {number(ref + 1)});
}

void check_empty_top(CheckRun& run) {
    if (run.file.records.empty()) {
        run.add(1, run.texts.text(t::kNoWholeRecord));
    } else if (!is_used(run.file.records[0])) {
        run.add(1, run.texts.text(t::kTopMenuEmpty));
    }
}

void check_unreachable(CheckRun& run) {
    for_each_used(run, [&](std::size_t slot) {
        if (!run.reached[slot]) {
            run.add(slot + 1, compose(run.texts.text(t::kUnreachable), {menu_phrase(run, slot)}));
        }
    });
}

void check_empty_reference(CheckRun& run) {
    for_each_reference_to(run, LinkTarget::kEmpty, [&](const Reference& ref) {
        const std::string what = compose(run.texts.text(t::kEmptyMenu), {number(ref.to + 1)});
        run.add(ref.from + 1, refers_to(run, ref, what));
    });
}

void check_absent_reference(CheckRun& run) {
    const std::size_t last = run.file.records.size() - 1;
    for_each_reference_to(run, LinkTarget::kAbsent, [&](const Reference& ref) {
        run.add(ref.from + 1,
                compose(run.texts.text(t::kPastTheEnd),
                        {refers_to(run, ref, target_phrase(run.texts, ref.to)), number(last + 1)}));
    });
}

void check_no_slot_reference(CheckRun& run) {
    for_each_reference_to(run, LinkTarget::kNoSlot, [&](const Reference& ref) {
        run.add(ref.from + 1,
                compose(run.texts.text(t::kPastTheHost),
                        {refers_to(run, ref, target_phrase(run.texts, ref.to)),
                         number(kMaxRecords), number(kMaxRecords)}));
    });
}

void check_unnamed_level(CheckRun& run) {
    for_each_used(run, [&](std::size_t slot) {
        const std::uint16_t level = run.file.records[slot].access_level;
        if (find_level_name(level) == nullptr) {
            run.add(slot + 1, compose(run.texts.text(t::kUnnamedLevel),
                                      {menu_phrase(run, slot), hex_level(level)}));
        }
    });
}

void check_bad_shift_jis(CheckRun& run) {
    for_each_used(run, [&](std::size_t slot) {
        NameBytes names[2];
        names_of(run.file.records[slot], names);
        for (const NameBytes& name : names) {
            const std::size_t at = scan_name(run, name).bad_at;
            if (at != kNone) {
                run.add(slot + 1,
                        compose(run.texts.text(t::kNotShiftJis),
                                {menu_phrase(run, slot), run.texts.text(name.label),
                                 hex_byte(static_cast<unsigned char>(name.bytes[at])),
                                 number(at + 1)}));
            }
        }
    });
}

void check_control_byte(CheckRun& run) {
    for_each_used(run, [&](std::size_t slot) {
        NameBytes names[2];
        names_of(run.file.records[slot], names);
        for (const NameBytes& name : names) {
            const std::size_t at = scan_name(run, name).control_at;
            if (at != kNone) {
                const auto b = static_cast<unsigned char>(name.bytes[at]);
                run.add(slot + 1, compose(run.texts.text(t::kControlByte),
                                          {menu_phrase(run, slot), control_byte(run.texts, b),
                                           run.texts.text(name.label), number(at + 1)}));
            }
        }
    });
}

void check_hidden_bytes(CheckRun& run) {
    for_each_used(run, [&](std::size_t slot) {
        NameBytes names[2];
        names_of(run.file.records[slot], names);
        for (const NameBytes& name : names) {
            const std::size_t shown = shown_text(name.bytes, name.width).size();
            std::size_t end = name.width;
            while (end > shown && name.bytes[end - 1] == '\0') {
                --end;
            }
            if (end > shown) {
                const std::size_t hidden = end - shown - 1;
                run.add(slot + 1, compose(run.texts.text(t::kHiddenBytes, hidden),
                                          {menu_phrase(run, slot), number(hidden),
                                           number(shown + 1), run.texts.text(name.label)}));
            }
        }
    });
}

void check_duplicate_board(CheckRun& run) {
    // The first board with each stored number, by slot order.
    std::map<std::uint16_t, std::size_t> first;
    for_each_used(run, [&](std::size_t slot) {
        const MenuRecord& r = run.file.records[slot];
        if (!is_board(r)) {
            return;
        }
        const auto stored = static_cast<std::uint16_t>(r.bbs_no);
        const auto [at, is_new] = first.emplace(stored, slot);
        if (!is_new) {
            const std::int16_t listed = shown_board(r);
            run.add(slot + 1, compose(run.texts.text(t::kDuplicateBoard),
                                      {menu_phrase(run, slot), std::to_string(listed),
                                       menu_phrase(run, at->second)}));
        }
    });
}

void check_deleted_leftovers(CheckRun& run) {
    const std::size_t slots = host_slots(run.file);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const MenuRecord& r = run.file.records[slot];
        if (!is_used(r) && !is_zero_record(r)) {
            run.add(slot + 1,
                    compose(run.texts.text(t::kDeletedLeftovers), {menu_phrase(run, slot)}));
        }
    }
}

void check_ignored_records(CheckRun& run) {
    const std::size_t count = run.file.records.size();
    if (count <= kMaxRecords) {
        return;
    }
    std::size_t used = 0;
    for (std::size_t slot = kMaxRecords; slot < count; ++slot) {
        if (is_used(run.file.records[slot])) {
            ++used;
        }
    }
    const Catalog& texts = run.texts;
    std::string ignored;
    if (count == kMaxRecords + 1) {
        ignored = compose(texts.text(used == 1 ? t::kIgnoredUsedMenu : t::kIgnoredEmptyMenu),
                          {number(count)});
    } else if (used == 0) {
        ignored = compose(texts.text(t::kIgnoredMenusNoneUsed),
                          {number(kMaxRecords + 1), number(count)});
    } else {
        ignored = compose(texts.text(t::kIgnoredMenusUsed),
                          {number(kMaxRecords + 1), number(count), number(used)});
    }
    run.add(kMaxRecords + 1, compose(texts.text(t::kIgnoredRecords),
                                     {number(kMaxRecords), number(count), ignored}));
}

void check_partial_record(CheckRun& run) {
    const std::size_t n = run.file.partial.size();
    if (n == 0) {
        return;
    }
    const std::size_t menu = run.file.records.size() + 1;
    run.add(menu, compose(run.texts.text(t::kPartialRecord, n), {number(n), number(menu)}));
}

// The order of this table is the order of the findings of one menu. The
// names are those that kestro-menu 1.1 gave the kinds, which scripts filter
// on: they stay as they are, so no-slot-reference still names a reference
// to a menu past the host's 240.
// Errors: there is no top menu to start from, or a reference names no slot
// at all (the host's table has none for it, where a slot past the end of a
// short file still reads as an empty one). Warnings: what the host or the listings pass over or show wrong.
// Notes: what may well be intended.
constexpr CheckKind kChecks[] = {
    {"empty-top", Severity::kError, check_empty_top},
    {"unreachable", Severity::kWarning, check_unreachable},
    {"empty-reference", Severity::kWarning, check_empty_reference},
    {"absent-reference", Severity::kWarning, check_absent_reference},
    {"no-slot-reference", Severity::kError, check_no_slot_reference},
    {"unnamed-level", Severity::kWarning, check_unnamed_level},
    {"bad-shift-jis", Severity::kWarning, check_bad_shift_jis},
    {"control-byte", Severity::kWarning, check_control_byte},
    {"hidden-bytes", Severity::kNote, check_hidden_bytes},
    {"duplicate-board", Severity::kNote, check_duplicate_board},
    {"deleted-leftovers", Severity::kNote, check_deleted_leftovers},
    {"ignored-records", Severity::kWarning, check_ignored_records},
    {"partial-record", Severity::kWarning, check_partial_record},
};

}  // namespace

const char* severity_name(Severity severity) {
    switch (severity) {
    case Severity::kNote:
        return view_texts::kNote;
    case Severity::kWarning:
        return view_texts::kWarning;
    case Severity::kError:
        return view_texts::kError;
    }
    return view_texts::kError;
}

std::span<const CheckKind> check_kinds() {
    return kChecks;
}

std::vector<Finding> check_menu_file(Cp932& cp, const MenuFile& file, const Catalog& texts) {
    CheckRun run{cp, file, texts, reached_from_top(file), nullptr, {},
                 std::vector<std::string>(file.records.size())};
    for (const CheckKind& kind : kChecks) {
        run.kind = &kind;
        kind.run(run);
    }
    // Each kind adds its findings in menu order and the kinds ran in table
    // order, so a stable sort by menu leaves one menu's findings in the
    // order of the kinds.
    std::stable_sort(run.findings.begin(), run.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.menu < b.menu; });
    for (Finding& f : run.findings) {
        if (f.menu >= 1 && f.menu <= file.records.size()) {
            f.jump = std::string(shown_jump_name(file.records[f.menu - 1]));
        }
    }
    return std::move(run.findings);
}

std::string format_findings(const std::vector<Finding>& findings, std::string_view file_name,
                            const Catalog& texts) {
    // The lines are made in one block: the pieces of each, and room for
    // its number, its severity and punctuation.
    constexpr std::size_t kRoomForTheRest = 40;
    std::size_t size = 0;
    for (const Finding& f : findings) {
        size += file_name.size() + f.message.size() + std::string_view(f.name).size() +
                kRoomForTheRest;
    }
    std::string out;
    out.reserve(size);
    for (const Finding& f : findings) {
        out.append(file_name);
        out += ':';
        out += number(f.menu);
        out += ": ";
        out += texts.text(severity_name(f.severity));
        out += ": ";
        out += f.message;
        out += " [";
        out += f.name;
        out += "]\n";
    }
    return out;
}

std::string format_findings_json(Cp932& cp, const std::vector<Finding>& findings,
                                 std::string_view file) {
    std::string text;
    std::string bytes;
    if (!put_utf8_or_replaced(text, file)) {
        put_hex_bytes(bytes, file);
    }
    ListedNames names(cp);
    std::string out;
    for (const Finding& f : findings) {
        out += "{\"file\":";
        put_json_string(out, text);
        out += ",\"menu\":";
        out += number(f.menu);
        out += ",\"jump\":";
        std::string jump;
        std::string jump_bytes;
        if (f.jump.empty()) {
            out += "null";
        } else {
            if (!names.append_data(f.jump, jump)) {
                put_hex_bytes(jump_bytes, f.jump);
            }
            put_json_string(out, jump);
        }
        out += ",\"severity\":";
        put_json_string(out, severity_name(f.severity));
        out += ",\"kind\":";
        put_json_string(out, f.name);
        out += ",\"message\":";
        put_json_string(out, f.message);
        if (!bytes.empty()) {
            out += ",\"file_bytes\":\"";
            out += bytes;
            out += '"';
        }
        if (!jump_bytes.empty()) {
            out += ",\"jump_bytes\":\"";
            out += jump_bytes;
            out += '"';
        }
        out += "}\n";
    }
    return out;
}

std::string format_counts(const std::vector<Finding>& findings, std::string_view file,
                          bool json, const char* line) {
    std::size_t counts[3] = {0, 0, 0};
    for (const Finding& f : findings) {
        ++counts[f.severity == Severity::kError ? 0 : f.severity == Severity::kWarning ? 1 : 2];
    }
    if (!json) {
        return compose(line, {std::string(file), number(counts[0]), number(counts[1]),
                              number(counts[2])}) +
               "\n";
    }
    std::string text;
    std::string bytes;
    if (!put_utf8_or_replaced(text, file)) {
        put_hex_bytes(bytes, file);
    }
    std::string out = "{\"file\":";
    put_json_string(out, text);
    out += ",\"errors\":" + number(counts[0]) + ",\"warnings\":" + number(counts[1]) +
           ",\"notes\":" + number(counts[2]);
    if (!bytes.empty()) {
        out += ",\"file_bytes\":\"" + bytes + "\"";
    }
    out += "}\n";
    return out;
}

bool findings_fail(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity != Severity::kNote; });
}

}  // namespace kestro
