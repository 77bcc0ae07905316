#include "listing/listing.h"

#include <charconv>
#include <cstddef>
#include <cstring>

#include "listing/texts.h"
#include "menu/levels.h"
#include "platform/memory.h"

namespace kestro {

namespace {

// Everything of a line but its five separators: three-digit menu number,
// 20-byte menu name, 10-byte jump name, 19-byte level name, function number
// and BBS number of up to six characters each, the line feed.
constexpr std::size_t kLineFixedBytes = 3 + 20 + 10 + 19 + 6 + 6 + 1;
// Lines up to this long are kept once composed; longer ones (a separator
// of more than 191 bytes) are composed anew each time.
constexpr std::size_t kCachedLineLimit = 1024;
// The walk never goes deeper than the table has slots; a repeat line stands
// one level below that.
constexpr int kDeepest = kMaxRecords;
// The indentation of every depth is one copy from a run of this many bytes
// at most; a longer indent is written once per level.
constexpr std::size_t kIndentRunLimit = 64 * 1024;

char* put_bytes(char* to, std::string_view bytes) {
    std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

// Numbers are written as the 16-bit values they are: no width, no sign for
// positive values, "-" for 0x8000 and up.
char* put_number(char* to, std::int16_t value) {
    return std::to_chars(to, to + 6, static_cast<int>(value)).ptr;
}

// Composes the data line of a slot into `line`, which has room for
// kLineFixedBytes + 5 separators, and returns its length.
std::size_t compose_menu_line(const MenuTable& table, std::string_view separator, int slot,
                              char* line) {
    const MenuRecord& r = table.records[slot];
    char* p = line;
    p = put_number(p, static_cast<std::int16_t>(slot + 1));
    p = put_bytes(p, separator);
    p = put_bytes(p, r.menu_name);
    p = put_bytes(p, separator);
    p = put_bytes(p, r.jump_name);
    p = put_bytes(p, separator);
    const char* level = find_level_name(r.access_level);
    p = put_bytes(p, level != nullptr ? level : "");
    p = put_bytes(p, separator);
    p = put_number(p, r.function_no);
    p = put_bytes(p, separator);
    if (r.function_no == 2) {
        // BBS numbers are shown counted from 1, wrapping in 16 bits.
        p = put_number(p, static_cast<std::int16_t>(r.bbs_no + 1));
    }
    *p++ = '\n';
    return static_cast<std::size_t>(p - line);
}

// The lines of one table in one format for one stream. A record's line is
// the same every time it is written, and the tree listing writes most
// records many times: each line is composed and translated to the stream's
// line ends once, the first time it is written, and then copied as it
// stands. Whoever lists makes one for the listing and drops it after.
class MenuLines {
public:
    MenuLines(const MenuTable& table, const LineFormat& format, TextStream& out)
        : table_(table), format_(format), out_(out) {
        const std::size_t longest = kLineFixedBytes + 5 * format.separator.size();
        line_ = ByteBlock(longest);
        if (longest <= kCachedLineLimit) {
            // Translation at most doubles a line.
            arena_ = ByteBlock(kMaxRecords * 2 * longest);
        }
        prepare_indent();
    }

    // Writes the data line of a used slot after `depth` indents.
    void write_menu_line(int depth, int slot) {
        TextStream& out = out_;
        if (arena_.empty()) {
            write_indent(depth);
            stream_write(out, line_.get(),
                         compose_menu_line(table_, format_.separator, slot, line_.get()));
            return;
        }
        Kept& kept = kept_[slot];
        if (kept.length == 0) {
            const std::size_t length =
                compose_menu_line(table_, format_.separator, slot, line_.get());
            kept.at = arena_used_;
            kept.length = stream_translate(out, arena_.get() + arena_used_, line_.get(), length);
            arena_used_ += kept.length;
        }
        // The common case, one copy each for the indentation and the line
        // straight into the stream's buffer.
        if (depth < indent_reps_) {
            const std::size_t indent_bytes = static_cast<std::size_t>(depth) * indent_unit_;
            char* room = stream_room(out, indent_bytes + kept.length);
            if (room != nullptr) {
                std::memcpy(room, indent_run_.get(), indent_bytes);
                std::memcpy(room + indent_bytes, arena_.get() + kept.at, kept.length);
                return;
            }
        }
        write_indent(depth);
        stream_write_translated(out, arena_.get() + kept.at, kept.length);
    }

private:
    struct Kept {
        std::size_t at = 0;
        // 0 until composed: a line holds at least its line feed.
        std::size_t length = 0;
    };

    void write_indent(int depth) {
        if (indent_reps_ == 0) {
            for (int k = 0; k < depth; ++k) {
                stream_write(out_, format_.indent.data(), format_.indent.size());
            }
            return;
        }
        while (depth > 0) {
            const int k = depth < indent_reps_ ? depth : indent_reps_;
            stream_write_translated(out_, indent_run_.get(),
                                    static_cast<std::size_t>(k) * indent_unit_);
            depth -= k;
        }
    }

    // The indent translated and repeated for every depth the walk reaches,
    // so that a deep line costs one copy for its indentation. An empty
    // indent is a run of nothing.
    void prepare_indent() {
        const std::string_view indent = format_.indent;
        if (2 * indent.size() * (kDeepest + 1) > kIndentRunLimit) {
            return;
        }
        indent_run_ = ByteBlock(2 * indent.size() * (kDeepest + 1) + 1);
        indent_unit_ = stream_translate(out_, indent_run_.get(), indent.data(), indent.size());
        for (int k = 1; k <= kDeepest; ++k) {
            std::memcpy(indent_run_.get() + static_cast<std::size_t>(k) * indent_unit_,
                        indent_run_.get(), indent_unit_);
        }
        indent_reps_ = kDeepest + 1;
    }

    const MenuTable& table_;
    const LineFormat& format_;
    TextStream& out_;
    ByteBlock line_;
    ByteBlock arena_;
    std::size_t arena_used_ = 0;
    Kept kept_[kMaxRecords];
    ByteBlock indent_run_;
    std::size_t indent_unit_ = 0;
    // How many indents stand in indent_run_; 0 when the indent is written
    // one at a time.
    int indent_reps_ = 0;
};

bool slot_is_used(const MenuTable& table, int slot) {
    return table.records[slot].function_no != 0;
}

// One walk of the tree, with its own marks: a slot is marked once it has
// been written and expanded.
class TreeWalk {
public:
    TreeWalk(const MenuTable& table, MenuLines& lines) : table_(table), lines_(lines) {}

    void walk(int depth, int slot) {
        if (!slot_is_used(table_, slot)) {
            return;
        }
        lines_.write_menu_line(depth, slot);
        // Marked before the sub-menus are looked at, so that a reference back
        // up the path is a repeat line and the walk ends on any cycle.
        visited_[slot] = true;
        for (const std::uint16_t child : table_.records[slot].children) {
            // 0 is no entry; 240 to 255 name no slot and are passed over like
            // a reference to an empty one.
            if (child == 0 || child >= kMaxRecords) {
                continue;
            }
            if (visited_[child]) {
                lines_.write_menu_line(depth + 1, child);
            } else {
                walk(depth + 1, child);
            }
        }
    }

private:
    const MenuTable& table_;
    MenuLines& lines_;
    bool visited_[kMaxRecords] = {};
};

}  // namespace

void write_header_row(const LineFormat& format, TextStream& out) {
    for (int k = 0; k < 6; ++k) {
        if (k > 0) {
            stream_write(out, format.separator.data(), format.separator.size());
        }
        stream_puts(out, kColumnNames[k]);
    }
    stream_write(out, "\n", 1);
}

void list_flat(const MenuTable& table, const LineFormat& format, TextStream& out) {
    MenuLines lines(table, format, out);
    for (int i = 0; i < table.count; ++i) {
        if (slot_is_used(table, i)) {
            lines.write_menu_line(0, i);
        }
    }
}

void list_tree(const MenuTable& table, const LineFormat& format, TextStream& out) {
    MenuLines lines(table, format, out);
    TreeWalk(table, lines).walk(0, 0);
}

}  // namespace kestro
