#include "listing/listing.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "cli/settings.h"
#include "listing/texts.h"
#include "menu/menu_table.h"
#include "platform/text_stream.h"

namespace kestro {

namespace {

// Everything of a line but its five separators: three-digit menu number,
// 20-byte menu name, 10-byte jump name, 19-byte level name, function number
// and BBS number of up to six characters each, the line feed.
constexpr std::size_t kLineFixedBytes = 3 + 20 + 10 + 19 + 6 + 6 + 1;
constexpr std::size_t kLineBufferSize = 1024;
constexpr std::size_t kIndentRunSize = 4096;

// A record's line is the same every time it is written, and the tree
// listing writes most records many times: each line that fits the line
// buffer is composed and translated to CR LF once per run, into the arena,
// and then copied as it stands. A cached length of 0 means not yet composed
// (a line always holds at least its line feed).
char line_buffer[kLineBufferSize];
char line_arena[kMaxRecords * 2 * kLineBufferSize];
std::size_t arena_used = 0;
std::size_t cached_at[kMaxRecords];
std::uint16_t cached_length[kMaxRecords];

// The indent translated and repeated, so that a deep line costs one copy for
// its indentation.
char indent_run[kIndentRunSize];

// What the listing derives once from the separator and the indent.
struct Prepared {
    const char* separator = nullptr;
    std::size_t separator_len = 0;
    // Every line fits the line buffer, and so the cache.
    bool cache_lines = true;
    // For lines too long for the cache: a block of their own, composed anew
    // for each line.
    char* long_line = nullptr;
    std::size_t long_line_capacity = 0;
    const char* indent = nullptr;
    std::size_t indent_len = 0;
    // The translated length of one indent, and how many stand in
    // indent_run; 0 copies when one alone does not fit.
    std::size_t indent_unit = 0;
    int indent_reps = 0;
};

Prepared prepared;

void prepare_separator() {
    prepared.separator = settings.separator;
    prepared.separator_len = std::strlen(settings.separator);
    // A separator of any length gives whole lines: a line that would not fit
    // the line buffer gets a block of its own, kept for the rest of the run.
    const std::size_t needed = kLineFixedBytes + 5 * prepared.separator_len;
    prepared.cache_lines = needed <= kLineBufferSize;
    if (!prepared.cache_lines && needed > prepared.long_line_capacity) {
        std::free(prepared.long_line);
        prepared.long_line = static_cast<char*>(alloc_or_abort(needed));
        prepared.long_line_capacity = needed;
    }
    std::memset(cached_length, 0, sizeof cached_length);
    arena_used = 0;
}

void prepare_indent() {
    prepared.indent = settings.indent;
    prepared.indent_len = std::strlen(settings.indent);
    prepared.indent_reps = 0;
    if (prepared.indent_len == 0 || 2 * prepared.indent_len > kIndentRunSize) {
        return;
    }
    prepared.indent_unit =
        stream_translate(*settings.out, indent_run, settings.indent, prepared.indent_len);
    // The walk never goes deeper than the table has slots.
    std::size_t reps = kIndentRunSize / prepared.indent_unit;
    if (reps > kMaxRecords + 1) {
        reps = kMaxRecords + 1;
    }
    for (std::size_t k = 1; k < reps; ++k) {
        std::memcpy(indent_run + k * prepared.indent_unit, indent_run,
                    prepared.indent_unit);
    }
    prepared.indent_reps = static_cast<int>(reps);
}

void ensure_prepared() {
    if (prepared.separator != settings.separator) {
        prepare_separator();
    }
    if (prepared.indent != settings.indent) {
        prepare_indent();
    }
}

char* put_bytes(char* to, const char* bytes, std::size_t n) {
    std::memcpy(to, bytes, n);
    return to + n;
}

char* put_text(char* to, const char* text) {
    return put_bytes(to, text, std::strlen(text));
}

char* put_separator(char* to) {
    return put_bytes(to, prepared.separator, prepared.separator_len);
}

// Numbers are written as the 16-bit values they are: no width, no sign for
// positive values, "-" for 0x8000 and up.
char* put_number(char* to, std::int16_t value) {
    return std::to_chars(to, to + 6, static_cast<int>(value)).ptr;
}

bool slot_is_used(int slot) {
    return menu_table.records[slot].function_no != 0;
}

// Composes the data line of a slot into `line`, which any line fits, and
// returns its length.
std::size_t compose_menu_line(char* line, int slot) {
    const MenuRecord& r = menu_table.records[slot];
    char* p = line;
    p = put_number(p, static_cast<std::int16_t>(slot + 1));
    p = put_separator(p);
    p = put_text(p, r.menu_name);
    p = put_separator(p);
    p = put_text(p, r.jump_name);
    p = put_separator(p);
    p = put_text(p, level_display_name(r.access_level));
    p = put_separator(p);
    p = put_number(p, r.function_no);
    p = put_separator(p);
    if (r.function_no == 2) {
        // BBS numbers are shown counted from 1, wrapping in 16 bits.
        p = put_number(p, static_cast<std::int16_t>(r.bbs_no + 1));
    }
    *p++ = '\n';
    return static_cast<std::size_t>(p - line);
}

}  // namespace

std::int16_t visited[kMaxRecords];

void reset_listing() {
    std::memset(visited, 0, sizeof visited);
    // The next use prepares the settings anew, which also empties the cache.
    std::free(prepared.long_line);
    prepared = Prepared{};
}

const char* level_display_name(std::uint16_t level) {
    for (const LevelName& entry : kLevelNames) {
        if (entry.level == level) {
            return entry.name;
        }
    }
    return "";
}

void level_name(char* dest, std::uint16_t level) {
    std::strcpy(dest, level_display_name(level));
}

void write_header_row() {
    ensure_prepared();
    TextStream* out = settings.out;
    for (int k = 0; k < 6; ++k) {
        if (k > 0) {
            stream_write(*out, prepared.separator, prepared.separator_len);
        }
        stream_puts(*out, kColumnNames[k]);
    }
    stream_write(*out, "\n", 1);
}

namespace {

// The workers below assume ensure_prepared(); the public functions call it
// once, not once per line.
void put_menu_line(int slot) {
    if (!prepared.cache_lines) {
        stream_write(*settings.out, prepared.long_line,
                     compose_menu_line(prepared.long_line, slot));
        return;
    }
    if (cached_length[slot] == 0) {
        const std::size_t length = compose_menu_line(line_buffer, slot);
        cached_at[slot] = arena_used;
        const std::size_t translated =
            stream_translate(*settings.out, line_arena + arena_used, line_buffer, length);
        cached_length[slot] = static_cast<std::uint16_t>(translated);
        arena_used += translated;
    }
    stream_write_translated(*settings.out, line_arena + cached_at[slot],
                            cached_length[slot]);
}

void put_indent(int n) {
    if (prepared.indent_len == 0) {
        return;
    }
    if (prepared.indent_reps == 0) {
        for (; n > 0; --n) {
            stream_write(*settings.out, settings.indent, prepared.indent_len);
        }
        return;
    }
    while (n > 0) {
        const int k = n < prepared.indent_reps ? n : prepared.indent_reps;
        stream_write_translated(*settings.out, indent_run,
                                static_cast<std::size_t>(k) * prepared.indent_unit);
        n -= k;
    }
}

void walk_tree(int depth, int slot) {
    if (!slot_is_used(slot)) {
        return;
    }
    put_indent(depth);
    put_menu_line(slot);
    // Marked before the sub-menus are looked at, so that a reference back up
    // the path is a repeat line and the walk ends on any cycle.
    visited[slot] = 1;
    const MenuRecord& r = menu_table.records[slot];
    for (const std::uint16_t child : r.children) {
        // 0 is no entry; 240 to 255 name no slot and are passed over like a
        // reference to an empty one.
        if (child == 0 || child >= kMaxRecords) {
            continue;
        }
        if (visited[child] != 0) {
            put_indent(depth + 1);
            put_menu_line(child);
        } else {
            walk_tree(depth + 1, child);
        }
    }
}

}  // namespace

void write_menu_line(int slot) {
    ensure_prepared();
    put_menu_line(slot);
}

void list_flat() {
    ensure_prepared();
    for (int i = 0; i < menu_table.count; ++i) {
        if (slot_is_used(i)) {
            put_menu_line(i);
        }
    }
}

void write_indent(int n) {
    ensure_prepared();
    put_indent(n);
}

void list_tree(int depth, int slot) {
    ensure_prepared();
    walk_tree(depth, slot);
}

}  // namespace kestro
