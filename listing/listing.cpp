#include "listing/listing.h"

#include <charconv>
#include <cstring>

#include "cli/path.h"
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

char line_buffer[kLineBufferSize];
char indent_run[kIndentRunSize];

// What the listing derives once from the separator and the indent: their
// lengths, a line buffer that any line fits, and the indent written many
// times over, so that a deep line costs one write for its indentation.
struct Prepared {
    const char* separator = nullptr;
    std::size_t separator_len = 0;
    char* line = line_buffer;
    std::size_t line_capacity = kLineBufferSize;
    const char* indent = nullptr;
    std::size_t indent_len = 0;
    // Copies of the indent that one write from indent_source carries.
    int indent_reps = 0;
    const char* indent_source = nullptr;
};

Prepared prepared;

void prepare_separator() {
    prepared.separator = settings.separator;
    prepared.separator_len = std::strlen(settings.separator);
    // A separator of any length gives whole lines: a line that would not fit
    // the fixed buffer gets a block of its own, kept for the rest of the run.
    const std::size_t needed = kLineFixedBytes + 5 * prepared.separator_len;
    if (needed > prepared.line_capacity) {
        prepared.line = static_cast<char*>(alloc_or_abort(needed));
        prepared.line_capacity = needed;
    }
}

void prepare_indent() {
    prepared.indent = settings.indent;
    prepared.indent_len = std::strlen(settings.indent);
    if (prepared.indent_len == 0 || prepared.indent_len > kIndentRunSize) {
        prepared.indent_reps = 1;
        prepared.indent_source = settings.indent;
        return;
    }
    // The walk never goes deeper than the table has slots.
    std::size_t reps = kIndentRunSize / prepared.indent_len;
    if (reps > kMaxRecords + 1) {
        reps = kMaxRecords + 1;
    }
    for (std::size_t k = 0; k < reps; ++k) {
        std::memcpy(indent_run + k * prepared.indent_len, settings.indent,
                    prepared.indent_len);
    }
    prepared.indent_reps = static_cast<int>(reps);
    prepared.indent_source = indent_run;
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

}  // namespace

std::int16_t visited[kMaxRecords];

void reset_listing() {
    std::memset(visited, 0, sizeof visited);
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
            stream_write(out, prepared.separator, prepared.separator_len);
        }
        stream_puts(out, kColumnNames[k]);
    }
    stream_write(out, "\n", 1);
}

void write_menu_line(int slot) {
    ensure_prepared();
    const MenuRecord& r = menu_table.records[slot];
    char* p = prepared.line;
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
    stream_write(settings.out, prepared.line,
                 static_cast<std::size_t>(p - prepared.line));
}

void list_flat() {
    for (int i = 0; i < menu_table.count; ++i) {
        if (slot_is_used(i)) {
            write_menu_line(i);
        }
    }
}

void write_indent(int n) {
    ensure_prepared();
    if (prepared.indent_len == 0) {
        return;
    }
    while (n > 0) {
        const int k = n < prepared.indent_reps ? n : prepared.indent_reps;
        stream_write(settings.out, prepared.indent_source,
                     static_cast<std::size_t>(k) * prepared.indent_len);
        n -= k;
    }
}

void list_tree(int depth, int slot) {
    if (!slot_is_used(slot)) {
        return;
    }
    write_indent(depth);
    write_menu_line(slot);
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
            write_indent(depth + 1);
            write_menu_line(child);
        } else {
            list_tree(depth + 1, child);
        }
    }
}

}  // namespace kestro
