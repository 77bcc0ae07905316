// The words of a description, private to its writer, line parser and
// reader: the columns of a record line and the names that messages give
// them, the directive and spare-field words, the limits of what is read,
// and the small lexical steps (blanks, fields, words, numbers) by which a
// line is taken apart. What a dump writes with these words is what build
// reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "menu/description.h"
#include "menu/record.h"
#include "menu/text.h"

namespace kestro::description {

using Issue = DescriptionIssue;

// The fields of a record line, in their order.
enum Column : int {
    kColumnMenu,
    kColumnMenuName,
    kColumnJumpName,
    kColumnLevel,
    kColumnFunction,
    kColumnBoard,
    kColumnSubMenus,
    kRecordFields,
};

// The fields as messages name them: in `format 2`, and in kestro-menu 1.1's
// form, whose menu and board are the stored values.
inline constexpr const char* kFieldNames[kRecordFields] = {
    "menu", "menu name", "jump name", "level", "function", "board", "sub-menus",
};
inline constexpr const char* kOldFieldNames[kRecordFields] = {
    "menu - 1", "menu name", "jump name", "level", "function", "board - 1", "sub-menus",
};

inline constexpr char kSpareByte[] = "spare-byte";
inline constexpr char kSpareText[] = "spare-text";
inline constexpr char kFormatWord[] = "format";
inline constexpr char kRecordsWord[] = "records";
inline constexpr char kPartialWord[] = "partial";
inline constexpr char kNewForm[] = "2";

inline constexpr std::uint32_t kMaxNumber = 0xFFFF;
// A reference is one byte, the menu number - 1 of its target.
inline constexpr std::uint32_t kMaxReference = 0xFF;
inline constexpr std::size_t kMaxPartial = static_cast<std::size_t>(kRecordSize) - 1;
// The fields of a record line that are kept: its own, the two spare ones
// and an empty one after a '|' at the end. Of a line with more, one of
// these is already wrong.
inline constexpr std::size_t kKeptFields = static_cast<std::size_t>(kRecordFields) + 3;
// The words of sub-menus that are kept: one more than a record holds.
inline constexpr std::size_t kKeptSubMenus = static_cast<std::size_t>(kChildCount) + 1;
// The words of a `partial` line that are kept: the directive and one byte
// more than it takes.
inline constexpr std::size_t kKeptPartialWords = 1 + kMaxPartial + 1;
// The words of a `format` or `records` line that are kept: the directive
// and its one argument.
inline constexpr std::size_t kKeptDirectiveWords = 2;
// How many jump names of record lines with an error are kept, whatever the
// description holds: as many as it can describe menus.
inline constexpr std::size_t kMaxFailedNames = static_cast<std::size_t>(kMaxDescribedMenu);

inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Whether a trimmed line begins with the word, alone or before a blank.
inline bool starts_word(std::string_view content, std::string_view word) {
    return content.substr(0, word.size()) == word &&
           (content.size() == word.size() || is_blank(content[word.size()]));
}

// A line as it is read: without the CR that an editor may leave before its
// line feed, trimmed. What is left is a comment when empty or when it begins
// with '#'.
inline std::string_view line_content(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return trim(line);
}

inline bool is_comment(std::string_view content) {
    return content.empty() || content.front() == '#';
}

// The splits below keep the first `keep` pieces and only count the rest
// (into `count`): a line of a million bars or words then takes no more
// memory than one that can be right, and what is wrong with it is found
// among the pieces kept.

// Splits at every '|' that no backslash escapes; each field trimmed.
inline std::vector<std::string_view> split_fields(std::string_view line, std::size_t keep,
                                                  std::size_t& count) {
    std::vector<std::string_view> fields;
    count = 0;
    const auto add = [&](std::string_view field) {
        if (count++ < keep) {
            fields.push_back(trim(field));
        }
    };
    std::size_t from = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\\') {
            ++at;
        } else if (line[at] == '|') {
            add(line.substr(from, at - from));
            from = at + 1;
        }
    }
    add(line.substr(from));
    return fields;
}

// Splits at runs of blanks.
inline std::vector<std::string_view> split_words(std::string_view s, std::size_t keep,
                                                 std::size_t& count) {
    std::vector<std::string_view> words;
    count = 0;
    std::size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && is_blank(s[at])) {
            ++at;
        }
        const std::size_t from = at;
        while (at < s.size() && !is_blank(s[at])) {
            ++at;
        }
        if (at > from && count++ < keep) {
            words.push_back(s.substr(from, at - from));
        }
    }
    return words;
}

enum class NumberResult {
    kOk,
    kEmpty,
    kBad,
    kTooLarge,
};

// Decimal, or hex after 0x; a leading zero is just a zero.
inline NumberResult parse_number(std::string_view s, std::uint32_t max, std::uint32_t& value) {
    if (s.empty()) {
        return NumberResult::kEmpty;
    }
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::uint32_t base = hex ? 16 : 10;
    if (hex) {
        s.remove_prefix(2);
    }
    std::uint64_t v = 0;
    bool too_large = false;
    for (const char c : s) {
        const int d = hex ? hex_digit(c) : (is_digit(c) ? c - '0' : -1);
        if (d < 0) {
            return NumberResult::kBad;
        }
        v = v * base + static_cast<std::uint32_t>(d);
        if (v > max) {
            too_large = true;
            v = max;  // keeps the product small; the digits are still checked
        }
    }
    if (too_large) {
        return NumberResult::kTooLarge;
    }
    value = static_cast<std::uint32_t>(v);
    return NumberResult::kOk;
}

// What the `format` directive names: no such line, the form that dump
// writes (`format` and `2` with blanks between and after them), or another.
enum class FormatLine {
    kNone,
    kFormat2,
    kOther,
};

inline FormatLine format_line(std::string_view content) {
    if (!starts_word(content, kFormatWord)) {
        return FormatLine::kNone;
    }
    std::size_t count = 0;
    const std::vector<std::string_view> words = split_words(content, kKeptDirectiveWords, count);
    return count == 2 && words[1] == kNewForm ? FormatLine::kFormat2 : FormatLine::kOther;
}

// Whether a line begins as a record line: a menu number, as a number field
// is read whatever its range, then a '|'.
inline bool begins_as_record_line(std::string_view content) {
    std::size_t count = 0;
    const std::vector<std::string_view> fields = split_fields(content, 1, count);
    std::uint32_t value = 0;
    const NumberResult menu = parse_number(fields[0], kMaxNumber, value);
    return count > 1 && (menu == NumberResult::kOk || menu == NumberResult::kTooLarge);
}

}  // namespace kestro::description
