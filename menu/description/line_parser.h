// The parser of one record line of a description, field by field, in
// either form a description may be in: `format 2`, whose menus and boards
// count as the listing counts them, and the form that kestro-menu 1.1
// wrote, whose menus and boards are the stored values. Where the two forms
// differ is one row of rules each; the reader chooses the row once, by the
// `format` line, and every line is read by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menu/description/problem_log.h"
#include "menu/description/words.h"
#include "menu/record.h"
#include "platform/cp932.h"

namespace kestro::description {

// What makes a form.
struct FormRules {
    // The names of the fields, as messages give them.
    const char* const* field_names;
    // What a menu number as written is more than the record's place, its
    // slot from 0, in the first field and among the sub-menus.
    std::uint32_t menu_offset;
    // The smallest menu number a sub-menu may be: the one after the top
    // menu's, since a reference byte of 0 is none.
    std::uint32_t smallest_reference;
    // What the board field is more than the stored value, in 16 bits.
    std::uint32_t board_offset;
    // Whether the board field is the number the listing shows, so that it
    // is empty on a record that is no board and stores 0, and the
    // listing's -N is told how to write.
    bool board_as_shown;
    // Whether a sub-menu may be the jump name of its menu: then a word
    // that starts with a digit is a number, and any other a name.
    bool names_allowed;
    // What is said of a line with too few fields, of a sub-menu of 0, and
    // of one that is no number where a number must stand.
    DescriptionIssue missing_field;
    DescriptionIssue sub_menu_zero;
    DescriptionIssue sub_menu_not_number;
};

// The two rows. Columns: the field names, the menu offset, the smallest
// sub-menu, the board offset, whether the board is as shown, whether names
// are allowed; then the issues of too few fields, of a sub-menu of 0 and of
// a sub-menu that is no number.
inline constexpr FormRules kOldFormRules{
    kOldFieldNames, 0, 1, 0, false, false,
    Issue::kMissingOldField, Issue::kOldSubMenuZero, Issue::kBadSubMenu};
inline constexpr FormRules kFormat2Rules{
    kFieldNames,    1, 2, 1, true,  true,
    Issue::kMissingField,    Issue::kSubMenuZero,    Issue::kSubMenuNotNumber};

// The top menu, slot 0, is never a reference; the listing shows the stored
// board + 1.
constexpr bool rules_agree(const FormRules& rules) {
    return rules.smallest_reference == rules.menu_offset + 1 &&
           (!rules.board_as_shown || rules.board_offset == 1);
}
static_assert(rules_agree(kOldFormRules) && rules_agree(kFormat2Rules));

// A sub-menu written as a jump name: resolved once every record is read.
struct NameReference {
    int line;
    std::size_t slot;      // of the record that refers
    std::size_t position;  // 0 to 14
    std::string_view name;
};

// Reads the fields of one record line. Each step reports its first problem
// and returns false; the caller then stops with the line.
struct LineParser {
    Cp932& cp;
    ProblemLog& log;
    const FormRules& rules;
    int line;

    // A number from `min` to `max` in the field named `field`.
    bool number(std::string_view text, const char* field, std::uint32_t min, std::uint32_t max,
                std::uint32_t& value);

    bool number(std::string_view text, const char* field, std::uint32_t max, std::uint32_t& value) {
        return number(text, field, 0, max, value);
    }

    // The record's place: its menu number - 1.
    bool slot(std::string_view text, std::uint32_t& slot);

    // Everything of a record line but its menu number, into `r`; the
    // sub-menus written as names into `names`.
    bool record(const std::vector<std::string_view>& fields, std::size_t field_count,
                std::size_t slot, MenuRecord& r, std::vector<NameReference>& names);

private:
    bool fail(DescriptionIssue issue, std::string a = {}, std::string b = {}, std::string c = {},
              std::string d = {}) {
        log.add(issue, line, std::move(a), std::move(b), std::move(c), std::move(d));
        return false;
    }

    bool not_cp932(std::string_view run, const char* field);
    bool name(std::string_view text, const char* field, char* to, std::size_t width);
    bool board(std::string_view text, MenuRecord& r);
    bool reference(std::string_view word, std::uint16_t& ref);
    bool sub_menus(std::string_view text, std::size_t slot, MenuRecord& r,
                   std::vector<NameReference>& names);
    bool spare_fields(const std::vector<std::string_view>& fields, std::size_t field_count,
                      MenuRecord& r);
};

}  // namespace kestro::description
