/*
 * Turns the text of one record line into the values of a MenuRecord, by the row of rules the
 * reader chose. The reader first asks for the slot, then has the rest read field by field into a
 * zeroed record. Each step either stores its part and returns true, or logs one problem and
 * returns false, and the chains of && then end the line, so a bad line gives one problem here. A
 * record that failed may be half filled and must be dropped. Sub-menus written as names are handed
 * back in a list, since the menus they mean may stand on later lines.
 */
#include "menu/description/line_parser.h"

#include "menu/links.h"
#include "menu/names.h"
#include "menu/text.h"

namespace kestro::description {

namespace {

std::string code_point_text(std::uint32_t cp) {
    std::string out = "U+";
    put_hex(out, cp, 4);
    return out;
}

std::string escape_text(unsigned char b) {
    std::string out;
    put_escape(out, b);
    return out;
}

std::string hex_text(unsigned char b) {
    std::string out;
    put_hex(out, b, 2);
    return out;
}

}  // namespace

bool LineParser::number(std::string_view text, const char* field, std::uint32_t min,
                        std::uint32_t max, std::uint32_t& value) {
    switch (parse_number(text, max, value)) {
    case NumberResult::kOk:
        // A number below `min` leaves the switch just as one too large does, so both get the range
        // message with its two bounds. `value` is written by then, so a caller must not rely on it
        // after false.
        if (value >= min) {
            return true;
        }
        break;
    case NumberResult::kEmpty:
        return fail(Issue::kEmptyNumber, field);
    case NumberResult::kBad:
        return fail(Issue::kNotANumber, field, std::string(text));
    case NumberResult::kTooLarge:
        break;
    }
    return fail(Issue::kOutOfRange, field, std::string(text), std::to_string(min),
                std::to_string(max));
}

bool LineParser::slot(std::string_view text, std::uint32_t& slot) {
    const auto slots = static_cast<std::uint32_t>(kMaxDescribedMenu);
    std::uint32_t menu = 0;
    // The lower bound is the offset itself, so the subtraction below cannot wrap. In `format 2` a
    // written 1 gives slot 0, and a written 0 is out of range; in the old form 0 is slot 0.
    if (!number(text, rules.field_names[kColumnMenu], rules.menu_offset,
                slots - 1 + rules.menu_offset, menu)) {
        return false;
    }
    slot = menu - rules.menu_offset;
    return true;
}

// Says which character of a run that did not convert is at fault.
bool LineParser::not_cp932(std::string_view run, const char* field) {
    for (std::size_t at = 0; at < run.size();) {
        std::uint32_t code = 0;
        const std::size_t n = utf8_sequence(run.substr(at), code);
        // This must return: a length of 0 would leave `at` where it is and the loop would never
        // end.
        if (n == 0) {
            return fail(Issue::kInvalidUtf8, field, hex_text(static_cast<unsigned char>(run[at])));
        }
        std::string ignored;
        // JIS X 0201's two characters that code page 932 puts at the
        // backslash and the tilde: the message says what to write.
        if (code == 0xA5) {
            return fail(Issue::kNoYenSign, field);
        }
        if (code == 0x203E) {
            return fail(Issue::kNoOverline, field);
        }
        // A byte order mark shows as nothing in an editor: the message says
        // what it is, which a quote of it could not.
        if (code == 0xFEFF) {
            return fail(Issue::kByteOrderMark, field);
        }
        // Only the result matters here. Each character is tried alone, so that the message can
        // give its code point instead of the whole run.
        if (!cp.utf8_to_cp932(run.substr(at, n), ignored)) {
            return fail(Issue::kNotInCp932, field, code_point_text(code),
                        std::string(run.substr(at, n)));
        }
        at += n;
    }
    // Every character alone converts, the run as a whole does not: name the
    // run.
    return fail(Issue::kNotInCp932, field, "", std::string(run));
}

bool LineParser::name(std::string_view text, const char* field, char* to, std::size_t width) {
    for (const char c : text) {
        // The cast keeps the bytes of Japanese characters, 0x80 and up, from counting as control
        // characters: where char is signed, 0xE3 would be -29 and so below 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            return fail(Issue::kControlInName, field, code_point_text(b), escape_text(b));
        }
    }
    std::string_view bad;
    std::size_t length = 0;
    switch (text_to_name(cp, text, to, width, bad, &length)) {
    case kNameOk:
        return true;
    case kNameBadEscape:
        return fail(Issue::kBadEscape, field, std::string(bad));
    case kNameNotCp932:
        return not_cp932(bad, field);
    default:
        return fail(Issue::kNameTooWide, field, std::to_string(length), std::to_string(width));
    }
}

// The board field of `r`, whose function is read already.
bool LineParser::board(std::string_view text, MenuRecord& r) {
    std::uint32_t value = 0;
    // Only the form with boards as shown lets the field be empty. In the old form an empty field
    // goes on to `number`, which reports it.
    if (rules.board_as_shown) {
        if (text.empty()) {
            if (is_board(r)) {
                return fail(Issue::kBoardMissing);
            }
            r.bbs_no = 0;
            return true;
        }
        // The listing shows board 65536 - N, a 16-bit -N, as -N, and a
        // person may copy it from there.
        if (text[0] == '-' &&
            parse_number(text.substr(1), kMaxNumber, value) == NumberResult::kOk && value > 0) {
            return fail(Issue::kNegativeBoard, std::string(text),
                        std::to_string(kMaxNumber + 1 - value));
        }
    }
    if (!number(text, rules.field_names[kColumnBoard], kMaxNumber, value)) {
        return false;
    }
    // The subtraction wraps on purpose. In `format 2` a written 1 stores 0, a written 0 stores -1,
    // and 65535 becomes 65534, stored as -2, which the listing shows as -1.
    r.bbs_no = static_cast<std::int16_t>(static_cast<std::uint16_t>(value - rules.board_offset));
    return true;
}

// One sub-menu written as a number: the reference byte it stands for.
bool LineParser::reference(std::string_view word, std::uint16_t& ref) {
    const std::uint32_t largest = kMaxReference + rules.menu_offset;
    std::uint32_t value = 0;
    switch (parse_number(word, largest, value)) {
    case NumberResult::kOk:
        break;
    case NumberResult::kTooLarge:
        return fail(Issue::kSubMenuOutOfRange, std::string(word),
                    std::to_string(rules.smallest_reference), std::to_string(largest));
    default:
        return fail(rules.sub_menu_not_number, std::string(word));
    }
    if (value == 0) {
        return fail(rules.sub_menu_zero);
    }
    // In the old form the smallest reference is 1, so the test for zero has caught everything
    // already. In `format 2` a written 1 is the top menu and is refused here, while 2 is stored as
    // 1.
    if (value < rules.smallest_reference) {
        return fail(Issue::kSubMenuTop, std::string(word));
    }
    ref = static_cast<std::uint16_t>(value - rules.menu_offset);
    return true;
}

// The sub-menus: numbers in their places now, names once every record is
// known (into `names`).
bool LineParser::sub_menus(std::string_view text, std::size_t slot, MenuRecord& r,
                           std::vector<NameReference>& names) {
    std::size_t count = 0;
    const std::vector<std::string_view> words = split_words(text, kKeptSubMenus, count);
    // Checked before the loop, because `k` there is also the index into the record's children.
    if (count > static_cast<std::size_t>(kChildCount)) {
        return fail(Issue::kTooManySubMenus, std::to_string(count));
    }
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string_view w = words[k];
        // A dash keeps its place and leaves the child at 0, which is none: `3 - 5` in `format 2`
        // stores 2, 0, 4. The test comes before the one for names, which would take the dash for a
        // jump name.
        if (w == "-") {
            continue;
        }
        if (rules.names_allowed && !is_digit(w[0])) {
            // The reference keeps a view of the word, not a copy, so the description's text must
            // outlive the resolving of names.
            names.push_back(NameReference{line, slot, k, w});
            continue;
        }
        if (!reference(w, r.children[k])) {
            return false;
        }
    }
    return true;
}

// The optional fields behind the sub-menus, in any order, once each.
bool LineParser::spare_fields(const std::vector<std::string_view>& fields,
                              std::size_t field_count, MenuRecord& r) {
    bool have_byte = false;
    bool have_text = false;
    for (std::size_t k = kRecordFields; k < fields.size(); ++k) {
        const std::string_view field = fields[k];
        // A '|' at the end of the line, as a dump ends a record without
        // sub-menus, stands for nothing.
        if (field.empty() && k + 1 == field_count) {
            // Only the very last field of the line may be empty. One between two others has no key
            // and is reported as unknown.
            continue;
        }
        // The first '=' divides key from value, so a spare text may itself contain '='. A key
        // without any '=' is an unknown field.
        const std::size_t eq = field.find('=');
        const std::string_view key =
            eq == std::string_view::npos ? field : trim(field.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : trim(field.substr(eq + 1));
        if (eq != std::string_view::npos && key == kSpareByte) {
            if (have_byte) {
                return fail(Issue::kFieldTwice, kSpareByte);
            }
            have_byte = true;
            std::uint32_t b = 0;
            if (!number(value, kSpareByte, 0xFF, b)) {
                return false;
            }
            r.aux_byte = static_cast<std::uint16_t>(b);
        } else if (eq != std::string_view::npos && key == kSpareText) {
            if (have_text) {
                return fail(Issue::kFieldTwice, kSpareText);
            }
            have_text = true;
            if (!name(value, kSpareText, r.aux_text, kAuxTextWidth)) {
                return false;
            }
        } else {
            return fail(Issue::kUnknownField, std::string(field));
        }
    }
    return true;
}

bool LineParser::record(const std::vector<std::string_view>& fields, std::size_t field_count,
                        std::size_t slot, MenuRecord& r, std::vector<NameReference>& names) {
    if (fields.size() < static_cast<std::size_t>(kRecordFields)) {
        // The number of fields present is also the index of the first one missing: with four
        // fields, 0 to 3 are there and the name at 4 is reported.
        return fail(rules.missing_field, rules.field_names[fields.size()]);
    }
    const char* const* field = rules.field_names;
    std::uint32_t level = 0;
    std::uint32_t function = 0;
    if (!name(fields[kColumnMenuName], field[kColumnMenuName], r.menu_name, kMenuNameWidth) ||
        !name(fields[kColumnJumpName], field[kColumnJumpName], r.jump_name, kJumpNameWidth) ||
        !number(fields[kColumnLevel], field[kColumnLevel], kMaxNumber, level) ||
        !number(fields[kColumnFunction], field[kColumnFunction], kMaxNumber, function)) {
        return false;
    }
    r.access_level = static_cast<std::uint16_t>(level);
    // A function above 32767 is stored as a negative number, 65535 as -1. It must be stored before
    // `board` runs, which asks the record whether it is a board when the field is empty.
    r.function_no = static_cast<std::int16_t>(function);
    return board(fields[kColumnBoard], r) && sub_menus(fields[kColumnSubMenus], slot, r, names) &&
           spare_fields(fields, field_count, r);
}

}  // namespace kestro::description
