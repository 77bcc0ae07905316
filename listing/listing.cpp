#include "listing/listing.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>

#include "listing/texts.h"
#include "menu/display.h"
#include "menu/links.h"
#include "platform/limits.h"
#include "platform/memory.h"

namespace kestro {

namespace {

constexpr std::size_t kMenuNameBytes =
    static_cast<std::size_t>(kRecordLayout[kFieldMenuName].width);
constexpr std::size_t kJumpNameBytes =
    static_cast<std::size_t>(kRecordLayout[kFieldJumpName].width);
// A 16-bit number at its longest: "-32768".
constexpr std::size_t kNumberBytes = 6;

constexpr std::size_t decimal_digits(int n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) {
        ++digits;
    }
    return digits;
}

constexpr std::size_t longest_level_name() {
    std::size_t longest = 0;
    for (const LevelName& entry : kLevelNames) {
        const std::size_t n = std::char_traits<char>::length(entry.name);
        longest = n > longest ? n : longest;
    }
    return longest;
}

constexpr std::size_t kLongestLevelName = longest_level_name();

// Everything of a line but its five separators, as kestro writes it: the
// menu number (at most kMaxRecords), the two names at most as wide as their
// fields, the longest level name, function and BBS number, the line feed.
// Derived from the layout and the level names, so that neither a wider
// field nor a longer level name can overrun a line.
constexpr std::size_t kLineFixedBytes = decimal_digits(kMaxRecords) + kMenuNameBytes +
                                        kJumpNameBytes + kLongestLevelName + 2 * kNumberBytes +
                                        1;

// Lines up to kCachedLineLimit (platform/limits.h) long are kept once
// composed; longer ones are composed anew each time.
// The walk never goes deeper than the table has slots; a repeat line stands
// one level below that.
constexpr int kDeepest = kMaxRecords;
// The indentation of every depth is one copy from a run of kIndentRunLimit
// bytes at most; a longer indent is written once per level. Each kept line
// stands behind as many levels of indentation as fit kPrefixLimit bytes, so
// that a line at such a depth is one copy, indentation and all.

std::size_t longest_of(std::span<const std::string_view> texts) {
    std::size_t longest = 0;
    for (const std::string_view text : texts) {
        longest = text.size() > longest ? text.size() : longest;
    }
    return longest;
}

// The fixed part of a line with these texts: as kLineFixedBytes, with the
// longest of each text in place of the field widths.
std::size_t line_fixed_bytes(const LineTexts* texts) {
    if (texts == nullptr) {
        return kLineFixedBytes;
    }
    return decimal_digits(kMaxRecords) + longest_of(texts->menu_names) +
           longest_of(texts->jump_names) + longest_of(texts->level_names) + 2 * kNumberBytes + 1;
}

char* put_bytes(char* to, std::string_view bytes) {
    // Most separators are one byte, for which a call of memcpy costs more
    // than the copy; an empty text may have no bytes at all to point to.
    if (bytes.size() <= 1) {
        if (!bytes.empty()) {
            *to++ = bytes[0];
        }
        return to;
    }
    std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

// Numbers are written as the 16-bit values they are: no width, no sign for
// positive values, "-" for 0x8000 and up.
char* put_number(char* to, std::int16_t value) {
    return std::to_chars(to, to + kNumberBytes, static_cast<int>(value)).ptr;
}

// Composes the data line of a used slot into `line`, which has room for
// line_fixed_bytes + 5 separators, and returns its length.
std::size_t compose_menu_line(std::span<const MenuRecord> records, const LineFormat& format,
                              std::size_t slot, char* line) {
    const MenuRecord& r = records[slot];
    const int level = level_index(r.access_level);
    std::string_view name;
    std::string_view jump;
    std::string_view level_text;
    if (format.texts == nullptr) {
        name = shown_menu_name(r);
        jump = shown_jump_name(r);
        level_text = level < 0 ? "" : kLevelNames[level].name;
    } else {
        name = format.texts->menu_names[slot];
        jump = format.texts->jump_names[slot];
        level_text = level < 0 ? "" : format.texts->level_names[level];
    }
    const std::string_view separator = format.separator;
    char* p = line;
    p = put_number(p, static_cast<std::int16_t>(slot + 1));
    p = put_bytes(p, separator);
    p = put_bytes(p, name);
    p = put_bytes(p, separator);
    p = put_bytes(p, jump);
    p = put_bytes(p, separator);
    p = put_bytes(p, level_text);
    p = put_bytes(p, separator);
    p = put_number(p, r.function_no);
    p = put_bytes(p, separator);
    if (is_board(r)) {
        p = put_number(p, shown_board(r));
    }
    *p++ = '\n';
    return static_cast<std::size_t>(p - line);
}

// The lines of one table in one format for one stream. A record's line is
// the same every time it is written, and the tree listing writes most
// records many times: each line is composed and translated to the stream's
// line ends once, the first time it is written, and kept behind the
// indentation of the shallower depths, so that writing it again is one copy
// straight into the stream's buffer. Whoever lists makes one for the
// listing and drops it after.
class MenuLines {
public:
    // keep_lines: whether lines are written more than once and worth keeping.
    MenuLines(std::span<const MenuRecord> records, const LineFormat& format, TextStream& out,
              bool keep_lines)
        : records_(records), format_(format), out_(out) {
        const std::size_t longest = line_fixed_bytes(format.texts) + 5 * format.separator.size();
        line_ = ByteBlock(longest);
        if (!keep_lines) {
            return;
        }
        prepare_indent();
        if (longest <= kCachedLineLimit) {
            if (indent_reps_ > 0) {
                single_copy_depth_ =
                    indent_unit_ == 0
                        ? kDeepest
                        : static_cast<int>(std::min<std::size_t>(kPrefixLimit / indent_unit_,
                                                                 kDeepest));
            }
            prefix_bytes_ = static_cast<std::size_t>(single_copy_depth_) * indent_unit_;
            // Translation at most doubles a line.
            arena_ = ByteBlock(kMaxRecords * (prefix_bytes_ + 2 * longest));
        }
    }

    // Whether lines are kept: not where a line may be longer than the
    // cache takes.
    bool keeps_lines() const { return !arena_.empty(); }

    // Writes the data line of a used slot after `depth` indents, keeping it
    // the first time: a slot is first written where the tree walk expands
    // it, and every later line of it is a repeat.
    void write_kept(int depth, std::size_t slot, bool repeat) {
        if (!repeat) {
            keep(slot);
        }
        const Kept& kept = kept_[slot];
        TextStream& out = out_;
        // The common cases: indentation and line in one copy, or in two,
        // straight into the stream's buffer.
        const std::size_t indent_bytes = static_cast<std::size_t>(depth) * indent_unit_;
        if (depth <= single_copy_depth_) {
            const std::size_t n = indent_bytes + kept.length;
            char* room = stream_room(out, n);
            if (room != nullptr) {
                std::memcpy(room, kept.line - indent_bytes, n);
                return;
            }
        } else if (depth < indent_reps_) {
            char* room = stream_room(out, indent_bytes + kept.length);
            if (room != nullptr) {
                std::memcpy(room, indent_run_.get(), indent_bytes);
                std::memcpy(room + indent_bytes, kept.line, kept.length);
                return;
            }
        }
        write_indent(depth);
        stream_write_translated(out, kept.line, kept.length);
    }

    // Writes the data line of a used slot after `depth` indents, composed
    // anew.
    void write_composed(int depth, std::size_t slot) {
        write_indent(depth);
        write_once(slot);
    }

    // Writes the data line of a used slot that is written only this once,
    // as each is in the flat listing: nothing is kept.
    void write_once(std::size_t slot) {
        stream_write(out_, line_.get(), compose_menu_line(records_, format_, slot, line_.get()));
    }

private:
    struct Kept {
        const char* line = nullptr;
        std::size_t length = 0;
    };

    // Composes the line of a slot into the arena, translated, behind its
    // prefix of indentation.
    void keep(std::size_t slot) {
        const std::size_t length = compose_menu_line(records_, format_, slot, line_.get());
        char* at = arena_.get() + arena_used_;
        if (prefix_bytes_ > 0) {
            std::memcpy(at, indent_run_.get(), prefix_bytes_);
            at += prefix_bytes_;
        }
        Kept& kept = kept_[slot];
        kept.line = at;
        kept.length = stream_translate(out_, at, line_.get(), length);
        arena_used_ = static_cast<std::size_t>(at + kept.length - arena_.get());
    }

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

    std::span<const MenuRecord> records_;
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
    // The deepest line that is written in one copy, and the bytes of
    // indentation that stand before each kept line for it.
    int single_copy_depth_ = 0;
    std::size_t prefix_bytes_ = 0;
};

}  // namespace

std::string_view column_name(int column) {
    return kColumnNames[column];
}

void write_header_row(const LineFormat& format, TextStream& out) {
    for (int k = 0; k < kColumnCount; ++k) {
        if (k > 0) {
            stream_write(out, format.separator.data(), format.separator.size());
        }
        const std::string_view name =
            format.texts == nullptr ? column_name(k) : format.texts->column_names[k];
        stream_write(out, name.data(), name.size());
    }
    stream_write(out, "\n", 1);
}

void list_flat(const MenuTable& table, const LineFormat& format, TextStream& out) {
    MenuLines lines(table_records(table), format, out, false);
    for_each_line(table, false, [&lines](int, std::size_t slot, bool) { lines.write_once(slot); });
}

void list_tree(const MenuTable& table, const LineFormat& format, TextStream& out) {
    const std::span<const MenuRecord> records = table_records(table);
    MenuLines lines(records, format, out, true);
    if (lines.keeps_lines()) {
        walk_menu_tree(records, [&lines](int depth, std::size_t slot, bool repeat) {
            lines.write_kept(depth, slot, repeat);
        });
    } else {
        walk_menu_tree(records, [&lines](int depth, std::size_t slot, bool) {
            lines.write_composed(depth, slot);
        });
    }
}

}  // namespace kestro
