#include "menu/description.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "menu/links.h"
#include "menu/text.h"

namespace kestro {

namespace {

// The two forms a description may be in.
enum class Form {
    kOldForm,      // kestro-menu 1.1's, without `format 2`: menus and boards as stored
    kMenuNumbers,  // `format 2`: menus and boards as the listing counts them
};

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

// The words of each form, as messages name the fields.
constexpr const char* kFieldNames[2][kRecordFields] = {
    {"menu - 1", "menu name", "jump name", "level", "function", "board - 1", "sub-menus"},
    {"menu", "menu name", "jump name", "level", "function", "board", "sub-menus"},
};

constexpr const char* field_name(Form form, int column) {
    return kFieldNames[form == Form::kMenuNumbers ? 1 : 0][column];
}

constexpr char kSpareByte[] = "spare-byte";
constexpr char kSpareText[] = "spare-text";
constexpr char kFormatWord[] = "format";
constexpr char kRecordsWord[] = "records";
constexpr char kPartialWord[] = "partial";
constexpr char kNewForm[] = "2";

constexpr std::uint32_t kMaxNumber = 0xFFFF;
// A reference is one byte, the menu number - 1 of its target.
constexpr std::uint32_t kMaxReference = 0xFF;
constexpr std::uint32_t kMaxReferencedMenu = kMaxReference + 1;
constexpr std::uint16_t kBoardFunction = 2;
constexpr std::size_t kMaxPartial = static_cast<std::size_t>(kRecordSize) - 1;
// The fields of a record line that are kept: its own, the two spare ones
// and an empty one after a '|' at the end. Of a line with more, one of
// these is already wrong.
constexpr std::size_t kKeptFields = static_cast<std::size_t>(kRecordFields) + 3;
// The words of sub-menus that are kept: one more than a record holds.
constexpr std::size_t kKeptSubMenus = static_cast<std::size_t>(kChildCount) + 1;
// The words of a `partial` line that are kept: the directive and one byte
// more than it takes.
constexpr std::size_t kKeptPartialWords = 1 + kMaxPartial + 1;
// The words of a `format` or `records` line that are kept: the directive
// and its one argument.
constexpr std::size_t kKeptDirectiveWords = 2;
// How many jump names of record lines with an error are kept, whatever the
// description holds: as many as it can describe menus.
constexpr std::size_t kMaxFailedNames = static_cast<std::size_t>(kMaxDescribedMenu);

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// ---- dump ----

bool all_zero(const char* bytes, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        if (bytes[k] != '\0') {
            return false;
        }
    }
    return true;
}

// Whether a name's text may stand for its menu among the sub-menus, where
// build splits words at blanks and takes a word that starts with a digit
// for a number: one word, no escape (so no byte that is not plain text),
// nothing that a reader could take for a number, a '-', a directive or two
// words (the ideographic space), and text that converts back to the bytes.
bool is_reference_name(Cp932& cp, const std::string& text, const char* field) {
    if (text.empty() || is_digit(text[0]) || text[0] == '-' || text[0] == '+' ||
        text == kFormatWord || text == kRecordsWord || text == kPartialWord) {
        return false;
    }
    if (text.find_first_of(" \t\\|") != std::string::npos ||
        text.find("\xE3\x80\x80") != std::string::npos) {
        return false;
    }
    char back[kJumpNameWidth];
    std::string_view bad;
    return text_to_name(cp, text, back, kJumpNameWidth, bad) == kNameOk &&
           std::memcmp(back, field, kJumpNameWidth) == 0;
}

// How each reference of a dump is written: by the jump name of its target
// where build reads that name back as the same menu, by number otherwise.
class SubMenuWords {
public:
    SubMenuWords(Cp932& cp, const MenuFile& file, SubMenuStyle style) {
        if (style != SubMenuStyle::kByName) {
            return;
        }
        // build looks a name up among the used records of the whole file,
        // so a name is written only where one of them has it.
        std::map<std::string, int> holders;
        for (const MenuRecord& r : file.records) {
            if (r.function_no != 0) {
                ++holders[std::string(r.jump_name, kJumpNameWidth)];
            }
        }
        const std::size_t targets =
            std::min<std::size_t>(file.records.size(), kMaxReference + 1);
        names_.resize(targets);
        for (std::size_t slot = 1; slot < targets; ++slot) {
            const MenuRecord& r = file.records[slot];
            if (r.function_no == 0 || holders[std::string(r.jump_name, kJumpNameWidth)] != 1) {
                continue;
            }
            std::string text = name_to_text(cp, r.jump_name, kJumpNameWidth);
            if (is_reference_name(cp, text, r.jump_name)) {
                names_[slot] = std::move(text);
            }
        }
    }

    // The word for a reference byte that is not 0.
    std::string word(std::uint16_t ref) const {
        if (ref < names_.size() && !names_[ref].empty()) {
            return names_[ref];
        }
        return std::to_string(ref + 1);
    }

private:
    std::vector<std::string> names_;  // by slot; empty where the number is written
};

std::string board_text(const MenuRecord& r) {
    const auto stored = static_cast<std::uint16_t>(r.bbs_no);
    if (stored == 0 && r.function_no != static_cast<std::int16_t>(kBoardFunction)) {
        return std::string();
    }
    return std::to_string(static_cast<std::uint16_t>(stored + 1));
}

std::string record_line(Cp932& cp, std::size_t slot, const MenuRecord& r,
                        const SubMenuWords& words) {
    std::string line = std::to_string(slot + 1);
    line += " | ";
    line += name_to_text(cp, r.menu_name, kMenuNameWidth);
    line += " | ";
    line += name_to_text(cp, r.jump_name, kJumpNameWidth);
    line += " | 0x";
    put_hex(line, r.access_level, 4);
    line += " | ";
    line += std::to_string(static_cast<std::uint16_t>(r.function_no));
    line += " | ";
    line += board_text(r);
    line += " |";
    const std::size_t places = places_to_last_reference(r);
    for (std::size_t k = 0; k < places; ++k) {
        line += ' ';
        line += r.children[k] == 0 ? std::string("-") : words.word(r.children[k]);
    }
    if (r.aux_byte != 0) {
        line += " | ";
        line += kSpareByte;
        line += "=0x";
        put_hex(line, r.aux_byte, 2);
    }
    if (!all_zero(r.aux_text, kAuxTextWidth)) {
        line += " | ";
        line += kSpareText;
        line += '=';
        line += name_to_text(cp, r.aux_text, kAuxTextWidth);
    }
    line += '\n';
    return line;
}

// ---- parse: the problems ----

// Where a problem stands in the order of the report: by line, the
// description as a whole last.
int report_order(int line) {
    return line == 0 ? std::numeric_limits<int>::max() : line;
}

// The one way a problem of a description is recorded. Errors beyond the
// first kMaxReportedErrors in line order are only counted, so that what is
// kept stays small whatever the description holds.
class ProblemLog {
public:
    explicit ProblemLog(std::vector<DescriptionProblem>& kept) : kept_(kept) {}

    void add(int issue, int line, std::string a = {}, std::string b = {}, std::string c = {},
             std::string d = {}) {
        if (issue < kFirstWarningIssue) {
            ++errors_;
            // Lines come in order, and a later step adds errors to earlier
            // lines only: one past the last kept is never among the first.
            if (kept_errors_ >= kMaxReportedErrors && report_order(line) >= last_kept_) {
                return;
            }
            ++kept_errors_;
            last_kept_ = std::max(last_kept_, report_order(line));
        }
        DescriptionProblem p;
        p.issue = issue;
        p.line = line;
        p.args[0] = std::move(a);
        p.args[1] = std::move(b);
        p.args[2] = std::move(c);
        p.args[3] = std::move(d);
        kept_.push_back(std::move(p));
    }

    bool has_error() const { return errors_ > 0; }

    // Puts the problems in line order, keeps the first kMaxReportedErrors
    // errors among them, and adds the count of the rest.
    void finish() {
        std::stable_sort(kept_.begin(), kept_.end(),
                         [](const DescriptionProblem& a, const DescriptionProblem& b) {
                             return report_order(a.line) < report_order(b.line);
                         });
        int shown = 0;
        const auto past_limit = [&shown](const DescriptionProblem& p) {
            return p.issue < kFirstWarningIssue && ++shown > kMaxReportedErrors;
        };
        kept_.erase(std::remove_if(kept_.begin(), kept_.end(), past_limit), kept_.end());
        if (errors_ > kMaxReportedErrors) {
            DescriptionProblem more;
            more.issue = kIssueMoreErrors;
            more.args[0] = std::to_string(errors_ - kMaxReportedErrors);
            kept_.push_back(std::move(more));
        }
    }

private:
    std::vector<DescriptionProblem>& kept_;
    int errors_ = 0;
    int kept_errors_ = 0;
    int last_kept_ = 0;  // the report_order of the last error kept
};

// ---- parse: pieces of a line ----

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The splits below keep the first `keep` pieces and only count the rest
// (into `count`): a line of a million bars or words then takes no more
// memory than one that can be right, and what is wrong with it is found
// among the pieces kept.

// Splits at every '|' that no backslash escapes; each field trimmed.
std::vector<std::string_view> split_fields(std::string_view line, std::size_t keep,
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
std::vector<std::string_view> split_words(std::string_view s, std::size_t keep,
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

bool starts_word(std::string_view content, std::string_view word) {
    return content.substr(0, word.size()) == word &&
           (content.size() == word.size() || is_blank(content[word.size()]));
}

constexpr int kNumberOk = 0;
constexpr int kNumberEmpty = 1;
constexpr int kNumberBad = 2;
constexpr int kNumberTooLarge = 3;

// Decimal, or hex after 0x; a leading zero is just a zero.
int parse_number(std::string_view s, std::uint32_t max, std::uint32_t& value) {
    if (s.empty()) {
        return kNumberEmpty;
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
            return kNumberBad;
        }
        v = v * base + static_cast<std::uint32_t>(d);
        if (v > max) {
            too_large = true;
            v = max;  // keeps the product small; the digits are still checked
        }
    }
    if (too_large) {
        return kNumberTooLarge;
    }
    value = static_cast<std::uint32_t>(v);
    return kNumberOk;
}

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
    Form form;
    int line;

    bool fail(int issue, std::string a = {}, std::string b = {}, std::string c = {},
              std::string d = {}) {
        log.add(issue, line, std::move(a), std::move(b), std::move(c), std::move(d));
        return false;
    }

    bool number(std::string_view text, const char* field, std::uint32_t min, std::uint32_t max,
                std::uint32_t& value) {
        switch (parse_number(text, max, value)) {
        case kNumberOk:
            if (value >= min) {
                return true;
            }
            break;
        case kNumberEmpty:
            return fail(kIssueEmptyNumber, field);
        case kNumberBad:
            return fail(kIssueNotANumber, field, std::string(text));
        default:
            break;
        }
        return fail(kIssueOutOfRange, field, std::string(text), std::to_string(min),
                    std::to_string(max));
    }

    bool number(std::string_view text, const char* field, std::uint32_t max, std::uint32_t& value) {
        return number(text, field, 0, max, value);
    }

    // The record's place: its menu number - 1.
    bool slot(std::string_view text, std::uint32_t& slot) {
        const char* field = field_name(form, kColumnMenu);
        const auto menus = static_cast<std::uint32_t>(kMaxDescribedMenu);
        if (form == Form::kOldForm) {
            return number(text, field, menus - 1, slot);
        }
        std::uint32_t menu = 0;
        if (!number(text, field, 1, menus, menu)) {
            return false;
        }
        slot = menu - 1;
        return true;
    }

    // Says which character of a run that did not convert is at fault.
    bool not_cp932(std::string_view run, const char* field) {
        for (std::size_t at = 0; at < run.size();) {
            std::uint32_t code = 0;
            const std::size_t n = utf8_sequence(run.substr(at), code);
            if (n == 0) {
                return fail(kIssueInvalidUtf8, field,
                            hex_text(static_cast<unsigned char>(run[at])));
            }
            std::string ignored;
            if (!cp.utf8_to_cp932(run.substr(at, n), ignored)) {
                return fail(kIssueNotInCp932, field, code_point_text(code),
                            std::string(run.substr(at, n)));
            }
            at += n;
        }
        // Every character alone converts, the run as a whole does not: name
        // the run.
        return fail(kIssueNotInCp932, field, "", std::string(run));
    }

    bool name(std::string_view text, const char* field, char* to, std::size_t width) {
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F) {
                return fail(kIssueControlInName, field, code_point_text(b), escape_text(b));
            }
        }
        std::string_view bad;
        std::size_t length = 0;
        switch (text_to_name(cp, text, to, width, bad, &length)) {
        case kNameOk:
            return true;
        case kNameBadEscape:
            return fail(kIssueBadEscape, field, std::string(bad));
        case kNameNotCp932:
            return not_cp932(bad, field);
        default:
            return fail(kIssueNameTooLong, field, std::to_string(length), std::to_string(width));
        }
    }

    // The board field: in `format 2` the number the listing shows, the
    // stored value + 1 in 16 bits, or nothing for a record that is no board
    // and stores 0; in kestro-menu 1.1's form the stored value.
    bool board(std::string_view text, std::uint16_t function, std::uint16_t& stored) {
        const char* field = field_name(form, kColumnBoard);
        std::uint32_t value = 0;
        if (form == Form::kOldForm) {
            if (!number(text, field, kMaxNumber, value)) {
                return false;
            }
            stored = static_cast<std::uint16_t>(value);
            return true;
        }
        if (text.empty()) {
            if (function == kBoardFunction) {
                return fail(kIssueBoardMissing);
            }
            stored = 0;
            return true;
        }
        // The listing shows board 65536 - N, a 16-bit -N, as -N, and a
        // person may copy it from there.
        if (text[0] == '-' && parse_number(text.substr(1), kMaxNumber, value) == kNumberOk &&
            value > 0) {
            return fail(kIssueNegativeBoard, std::string(text),
                        std::to_string(kMaxNumber + 1 - value));
        }
        if (!number(text, field, kMaxNumber, value)) {
            return false;
        }
        stored = static_cast<std::uint16_t>(value - 1);
        return true;
    }

    // One sub-menu written as a number: the reference byte it stands for.
    bool reference(std::string_view word, std::uint16_t& ref) {
        std::uint32_t value = 0;
        if (form == Form::kOldForm) {
            switch (parse_number(word, kMaxReference, value)) {
            case kNumberOk:
                break;
            case kNumberTooLarge:
                return fail(kIssueSubMenuOutOfRange, std::string(word), "1",
                            std::to_string(kMaxReference));
            default:
                return fail(kIssueBadSubMenu, std::string(word));
            }
            if (value == 0) {
                return fail(kIssueOldSubMenuZero);
            }
            ref = static_cast<std::uint16_t>(value);
            return true;
        }
        switch (parse_number(word, kMaxReferencedMenu, value)) {
        case kNumberOk:
            break;
        case kNumberTooLarge:
            return fail(kIssueSubMenuOutOfRange, std::string(word), "2",
                            std::to_string(kMaxReferencedMenu));
        default:
            return fail(kIssueSubMenuNotNumber, std::string(word));
        }
        if (value == 0) {
            return fail(kIssueSubMenuZero);
        }
        if (value == 1) {
            return fail(kIssueSubMenuTop, std::string(word));
        }
        ref = static_cast<std::uint16_t>(value - 1);
        return true;
    }

    // The sub-menus: numbers in their places now, names once every record
    // is known (into `names`).
    bool sub_menus(std::string_view text, std::size_t slot, MenuRecord& r,
                   std::vector<NameReference>& names) {
        std::size_t count = 0;
        const std::vector<std::string_view> words = split_words(text, kKeptSubMenus, count);
        if (count > static_cast<std::size_t>(kChildCount)) {
            return fail(kIssueTooManySubMenus, std::to_string(count));
        }
        for (std::size_t k = 0; k < words.size(); ++k) {
            const std::string_view w = words[k];
            if (w == "-") {
                continue;
            }
            // In `format 2` a word is a number when it starts with a digit,
            // and a jump name otherwise.
            if (form == Form::kMenuNumbers && !is_digit(w[0])) {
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
    bool spare_fields(const std::vector<std::string_view>& fields, std::size_t field_count,
                      MenuRecord& r) {
        bool have_byte = false;
        bool have_text = false;
        for (std::size_t k = kRecordFields; k < fields.size(); ++k) {
            const std::string_view field = fields[k];
            // A '|' at the end of the line, as a dump ends a record without
            // sub-menus, stands for nothing.
            if (field.empty() && k + 1 == field_count) {
                continue;
            }
            const std::size_t eq = field.find('=');
            const std::string_view key =
                eq == std::string_view::npos ? field : trim(field.substr(0, eq));
            const std::string_view value =
                eq == std::string_view::npos ? std::string_view() : trim(field.substr(eq + 1));
            if (eq != std::string_view::npos && key == kSpareByte) {
                if (have_byte) {
                    return fail(kIssueFieldTwice, kSpareByte);
                }
                have_byte = true;
                std::uint32_t b = 0;
                if (!number(value, kSpareByte, 0xFF, b)) {
                    return false;
                }
                r.aux_byte = static_cast<std::uint16_t>(b);
            } else if (eq != std::string_view::npos && key == kSpareText) {
                if (have_text) {
                    return fail(kIssueFieldTwice, kSpareText);
                }
                have_text = true;
                if (!name(value, kSpareText, r.aux_text, kAuxTextWidth)) {
                    return false;
                }
            } else {
                return fail(kIssueUnknownField, std::string(field));
            }
        }
        return true;
    }

    // Everything of a record line but its menu number.
    bool record(const std::vector<std::string_view>& fields, std::size_t field_count,
                std::size_t slot, MenuRecord& r, std::vector<NameReference>& names) {
        if (fields.size() < static_cast<std::size_t>(kRecordFields)) {
            return fail(form == Form::kOldForm ? kIssueMissingOldField : kIssueMissingField,
                        field_name(form, static_cast<int>(fields.size())));
        }
        std::uint32_t level = 0;
        std::uint32_t function = 0;
        std::uint16_t stored_board = 0;
        if (!name(fields[kColumnMenuName], field_name(form, kColumnMenuName), r.menu_name,
                  kMenuNameWidth) ||
            !name(fields[kColumnJumpName], field_name(form, kColumnJumpName), r.jump_name,
                  kJumpNameWidth) ||
            !number(fields[kColumnLevel], field_name(form, kColumnLevel), kMaxNumber, level) ||
            !number(fields[kColumnFunction], field_name(form, kColumnFunction), kMaxNumber,
                    function) ||
            !board(fields[kColumnBoard], static_cast<std::uint16_t>(function), stored_board) ||
            !sub_menus(fields[kColumnSubMenus], slot, r, names) ||
            !spare_fields(fields, field_count, r)) {
            return false;
        }
        r.access_level = static_cast<std::uint16_t>(level);
        r.function_no = static_cast<std::int16_t>(function);
        r.bbs_no = static_cast<std::int16_t>(stored_board);
        return true;
    }
};

// ---- parse: the whole description ----

// What a text with a NUL byte most likely is, as an editor may save it when
// asked for "Unicode": UTF-32 or UTF-16 by their byte order marks (UTF-32's
// first, as its little-endian one begins with UTF-16's), or UTF-16 without
// one, where the NULs of the high bytes of ASCII stand nearly all on one
// side of each pair, however many characters beside them are Japanese.
// Otherwise it is no text at all: a data file has NULs on either side.
int wide_text_issue(std::string_view text) {
    using namespace std::string_view_literals;
    const std::string_view start = text.substr(0, 4);
    if (start == "\xFF\xFE\0\0"sv || start == "\0\0\xFE\xFF"sv) {
        return kIssueUtf32;
    }
    if (start.substr(0, 2) == "\xFF\xFE"sv || start.substr(0, 2) == "\xFE\xFF"sv) {
        return kIssueUtf16;
    }
    constexpr std::size_t kPrefix = 256;
    const std::size_t n = std::min(text.size(), kPrefix) & ~std::size_t{1};
    std::size_t nuls[2] = {0, 0};  // at even and at odd offsets
    for (std::size_t k = 0; k < n; ++k) {
        if (text[k] == '\0') {
            ++nuls[k % 2];
        }
    }
    const std::size_t most = std::max(nuls[0], nuls[1]);
    const std::size_t fewest = std::min(nuls[0], nuls[1]);
    // At least two, one in eight places of their side, and hardly any on
    // the other (code units such as U+3000 have a NUL low byte).
    if (most >= 2 && most * 16 >= n && fewest * 8 <= most) {
        return kIssueUtf16;
    }
    return kIssueNotText;
}

// Takes off what an editor may put before the text, and refuses bytes that
// are no text at all. A text holds no NUL byte; a file that does is most
// likely a data file or UTF-16 given by mistake, and one clear message says
// more than one for each of its lines.
bool take_text(std::string_view& text, ProblemLog& log) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        const int issue = wide_text_issue(text);
        if (issue != kIssueNotText) {
            log.add(issue, 0);
        } else {
            const auto lines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
            log.add(kIssueNotText, 1 + static_cast<int>(lines));
        }
        return false;
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return true;
}

// What the lines of a description say, gathered line by line and then made
// into a file: the directives, which record each line describes, the
// references by name.
class DescriptionReader {
public:
    DescriptionReader(Cp932& cp, ProblemLog& log) : cp_(cp), log_(log) {}

    // One line that is no comment, trimmed.
    void take(int line, std::string_view content) {
        if (first_line_ == 0) {
            first_line_ = line;
        }
        if (starts_word(content, kFormatWord)) {
            format_directive(line, content);
            return;
        }
        described_ = true;
        if (starts_word(content, kRecordsWord)) {
            records_directive(line, content);
        } else if (starts_word(content, kPartialWord)) {
            partial_directive(line, content);
        } else {
            record_line(line, content);
        }
    }

    // Puts each reference by name in its place, once every record is known.
    void resolve_names();

    // The records and the partial bytes that the description gives, with
    // the problems of the whole: its size, what the host will not read.
    void make_file(MenuFile& file);

private:
    void format_directive(int line, std::string_view content);
    void records_directive(int line, std::string_view content);
    void partial_directive(int line, std::string_view content);
    void record_line(int line, std::string_view content);
    // Marks the slot as described on `line`; false when another line has it.
    bool claim(int line, std::size_t slot);
    // Where a record line of kestro-menu 1.1's form has an error that it
    // would not have in `format 2`, says once that the `format 2` line may
    // be missing: the dump it was probably cut from has one.
    void hint_new_form(int line, const std::vector<std::string_view>& fields,
                       std::size_t field_count);
    // Keeps the jump name field of a record line that has an error.
    void keep_failed_name(const std::vector<std::string_view>& fields);
    // Whether a record line with an error may be the one that has the name
    // `text` (in the field bytes `field`, or null where it does not convert).
    bool failed_line_may_hold(std::string_view text, const char* field);

    Cp932& cp_;
    ProblemLog& log_;
    Form form_ = Form::kOldForm;
    int first_line_ = 0;    // the first line that is no comment
    bool described_ = false;  // a line other than `format`
    int format_line_ = 0;
    int records_line_ = 0;
    std::uint32_t records_count_ = 0;
    int partial_line_ = 0;
    std::string partial_;
    int first_past_host_line_ = 0;  // the first record line past the host's 240
    std::vector<MenuRecord> records_;
    std::vector<int> record_lines_;  // the line of each slot described, 0 for none
    // The jump name fields of the record lines with an error, as written:
    // a missing name that one of them has is no news. Past kMaxFailedNames
    // of them, any missing name may be one.
    std::set<std::string_view> failed_names_;
    bool failed_names_overflow_ = false;
    std::set<std::string> failed_fields_;  // failed_names_ converted, once needed
    bool failed_fields_made_ = false;
    bool new_form_hinted_ = false;
    std::vector<NameReference> names_;
};

void DescriptionReader::format_directive(int line, std::string_view content) {
    if (format_line_ != 0) {
        log_.add(kIssueDirectiveTwice, line, kFormatWord, std::to_string(format_line_));
        return;
    }
    format_line_ = line;
    // What follows is read in the new form even where this line is wrong:
    // whoever wrote it meant the form of menu numbers.
    form_ = Form::kMenuNumbers;
    std::size_t count = 0;
    const std::vector<std::string_view> words = split_words(content, kKeptDirectiveWords, count);
    if (count != 2 || words[1] != kNewForm) {
        log_.add(kIssueUnknownFormat, line,
                 std::string(trim(content.substr(std::strlen(kFormatWord)))));
        return;
    }
    if (first_line_ != line) {
        log_.add(kIssueFormatLate, line, std::to_string(first_line_));
    }
}

void DescriptionReader::records_directive(int line, std::string_view content) {
    if (records_line_ != 0) {
        log_.add(kIssueDirectiveTwice, line, kRecordsWord, std::to_string(records_line_));
        return;
    }
    records_line_ = line;
    std::size_t count = 0;
    const std::vector<std::string_view> words = split_words(content, kKeptDirectiveWords, count);
    if (count != 2) {
        log_.add(kIssueRecordsArguments, line);
        return;
    }
    LineParser p{cp_, log_, form_, line};
    (void)p.number(words[1], kRecordsWord, static_cast<std::uint32_t>(kMaxDescribedMenu),
                   records_count_);
}

void DescriptionReader::partial_directive(int line, std::string_view content) {
    if (partial_line_ != 0) {
        log_.add(kIssueDirectiveTwice, line, kPartialWord, std::to_string(partial_line_));
        return;
    }
    partial_line_ = line;
    std::size_t count = 0;
    const std::vector<std::string_view> words = split_words(content, kKeptPartialWords, count);
    const std::size_t n = count - 1;
    if (n == 0 || n > kMaxPartial) {
        log_.add(kIssuePartialLength, line, std::to_string(n));
        return;
    }
    std::string bytes;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::string_view w = words[k];
        if (w.size() != 2 || hex_digit(w[0]) < 0 || hex_digit(w[1]) < 0) {
            log_.add(kIssueBadPartialByte, line, std::string(w));
            return;
        }
        bytes += static_cast<char>(hex_digit(w[0]) * 16 + hex_digit(w[1]));
    }
    partial_ = std::move(bytes);
}

bool DescriptionReader::claim(int line, std::size_t slot) {
    if (record_lines_.size() <= slot) {
        record_lines_.resize(slot + 1, 0);
    }
    if (record_lines_[slot] != 0) {
        log_.add(kIssueMenuTwice, line, std::to_string(slot + 1),
                 std::to_string(record_lines_[slot]));
        return false;
    }
    record_lines_[slot] = line;
    if (slot >= static_cast<std::size_t>(kMaxRecords) && first_past_host_line_ == 0) {
        first_past_host_line_ = line;
    }
    return true;
}

void DescriptionReader::record_line(int line, std::string_view content) {
    LineParser p{cp_, log_, form_, line};
    std::size_t field_count = 0;
    const std::vector<std::string_view> fields = split_fields(content, kKeptFields, field_count);
    std::uint32_t slot = 0;
    if (!p.slot(fields[kColumnMenu], slot)) {
        keep_failed_name(fields);
        hint_new_form(line, fields, field_count);
        return;
    }
    if (!claim(line, slot)) {
        keep_failed_name(fields);
        return;
    }
    MenuRecord r{};
    std::vector<NameReference> names;
    if (!p.record(fields, field_count, slot, r, names)) {
        keep_failed_name(fields);
        hint_new_form(line, fields, field_count);
        return;
    }
    if (r.function_no == 0 && !is_zero_record(r)) {
        log_.add(kIssueFunctionZero, line, std::to_string(slot + 1));
    }
    if (records_.size() <= slot) {
        records_.resize(slot + 1, MenuRecord{});
    }
    records_[slot] = r;
    names_.insert(names_.end(), names.begin(), names.end());
}

void DescriptionReader::hint_new_form(int line, const std::vector<std::string_view>& fields,
                                      std::size_t field_count) {
    if (form_ != Form::kOldForm || new_form_hinted_) {
        return;
    }
    std::vector<DescriptionProblem> ignored;
    ProblemLog quiet(ignored);
    LineParser p{cp_, quiet, Form::kMenuNumbers, line};
    std::uint32_t slot = 0;
    MenuRecord r{};
    std::vector<NameReference> names;
    if (p.slot(fields[kColumnMenu], slot) && p.record(fields, field_count, slot, r, names)) {
        log_.add(kIssueNewFormLine, line);
        new_form_hinted_ = true;
    }
}

void DescriptionReader::keep_failed_name(const std::vector<std::string_view>& fields) {
    if (fields.size() <= static_cast<std::size_t>(kColumnJumpName) ||
        fields[kColumnJumpName].empty() || failed_names_overflow_) {
        return;
    }
    failed_names_.insert(fields[kColumnJumpName]);
    if (failed_names_.size() > kMaxFailedNames) {
        failed_names_.clear();
        failed_names_overflow_ = true;
    }
}

bool DescriptionReader::failed_line_may_hold(std::string_view text, const char* field) {
    if (failed_names_overflow_ || failed_names_.count(text) != 0) {
        return true;
    }
    if (field == nullptr) {
        return false;
    }
    // The same name may be written otherwise: B\x43 for BC.
    if (!failed_fields_made_) {
        failed_fields_made_ = true;
        for (const std::string_view name : failed_names_) {
            char bytes[kJumpNameWidth];
            std::string_view bad;
            if (text_to_name(cp_, name, bytes, kJumpNameWidth, bad) == kNameOk) {
                failed_fields_.emplace(bytes, kJumpNameWidth);
            }
        }
    }
    return failed_fields_.count(std::string(field, kJumpNameWidth)) != 0;
}

void DescriptionReader::resolve_names() {
    if (names_.empty()) {
        return;
    }
    // The used records by their jump name field, all its bytes: the first
    // line that has it and, where another has it too, the second.
    struct Holder {
        std::size_t slot;
        int line;
        int other_line;
    };
    std::map<std::string, Holder> holders;
    // The first empty record (function 0) with each name that a deleted
    // menu has left behind: no menu to lead to, but what the user may mean.
    struct EmptyHolder {
        std::size_t slot;
        bool more;  // other empty records have it too
    };
    std::map<std::string, EmptyHolder> empty_holders;
    for (std::size_t slot = 0; slot < records_.size(); ++slot) {
        const MenuRecord& r = records_[slot];
        if (r.function_no == 0) {
            if (!is_zero_record(r)) {
                const auto [at, is_new] = empty_holders.emplace(
                    std::string(r.jump_name, kJumpNameWidth), EmptyHolder{slot, false});
                at->second.more = at->second.more || !is_new;
            }
            continue;
        }
        const auto [at, is_new] = holders.emplace(std::string(r.jump_name, kJumpNameWidth),
                                                  Holder{slot, record_lines_[slot], 0});
        if (!is_new && at->second.other_line == 0) {
            at->second.other_line = record_lines_[slot];
        }
    }
    int failed_line = 0;  // the first problem of each line is reported
    for (const NameReference& ref : names_) {
        if (ref.line == failed_line) {
            continue;
        }
        const auto fail = [&](int issue, std::string a = {}, std::string b = {},
                              std::string c = {}) {
            log_.add(issue, ref.line, std::move(a), std::move(b), std::move(c));
            failed_line = ref.line;
        };
        char field[kJumpNameWidth];
        std::string_view bad;
        const int result = text_to_name(cp_, ref.name, field, kJumpNameWidth, bad);
        if (result == kNameBadEscape) {
            fail(kIssueBadEscape, field_name(form_, kColumnSubMenus), std::string(bad));
            continue;
        }
        const auto holder =
            result == kNameOk ? holders.find(std::string(field, kJumpNameWidth)) : holders.end();
        if (holder == holders.end()) {
            // A record line with an error that has the name may well be
            // the one meant: no more is known of it.
            if (failed_line_may_hold(ref.name, result == kNameOk ? field : nullptr)) {
                continue;
            }
            const auto empty = result == kNameOk
                                   ? empty_holders.find(std::string(field, kJumpNameWidth))
                                   : empty_holders.end();
            if (empty != empty_holders.end() && !empty->second.more) {
                fail(kIssueNameOnEmptyMenu, std::to_string(empty->second.slot + 1),
                     std::string(ref.name));
            } else if (empty != empty_holders.end()) {
                fail(kIssueNameOnEmptyMenus, std::string(ref.name),
                     std::to_string(empty->second.slot + 1));
            } else {
                fail(kIssueNoSuchJumpName, std::string(ref.name));
            }
            continue;
        }
        const Holder& h = holder->second;
        if (h.other_line != 0) {
            fail(kIssueSharedJumpName, std::string(ref.name), std::to_string(h.line),
                 std::to_string(h.other_line));
        } else if (h.slot == 0) {
            fail(kIssueSubMenuTop, std::string(ref.name));
        } else if (h.slot > kMaxReference) {
            fail(kIssueNamePastReference, std::string(ref.name), std::to_string(h.slot + 1));
        } else {
            records_[ref.slot].children[ref.position] = static_cast<std::uint16_t>(h.slot);
        }
    }
}

void DescriptionReader::make_file(MenuFile& file) {
    // The count of records: what the lines name, or more if `records` says
    // so. record_lines_ ends at the highest menu described.
    const std::size_t count = std::max<std::size_t>(record_lines_.size(), records_count_);
    const std::size_t size = count * static_cast<std::size_t>(kRecordSize) + partial_.size();
    if (size > kMenuFileLimit) {
        log_.add(kIssueFileTooLarge, partial_line_, std::to_string(size),
                 std::to_string(kMenuFileLimit));
    }
    if (count > static_cast<std::size_t>(kMaxRecords)) {
        log_.add(kIssuePastHostLimit, first_past_host_line_ != 0 ? first_past_host_line_ : records_line_,
                 std::to_string(count));
    }
    if (!described_) {
        log_.add(kIssueNothingDescribed, 0);
    } else if (form_ == Form::kOldForm) {
        log_.add(kIssueOldForm, first_line_);
    }
    records_.resize(count, MenuRecord{});
    file.records = std::move(records_);
    file.partial = std::move(partial_);
}

}  // namespace

std::string dump_description(Cp932& cp, const MenuFile& file, SubMenuStyle style) {
    std::string out = kDescriptionHeader;
    out += kFormatLine;
    const SubMenuWords words(cp, file, style);
    std::size_t lines_give = 0;  // the count that the record lines alone give
    for (std::size_t slot = 0; slot < file.records.size(); ++slot) {
        if (!is_zero_record(file.records[slot])) {
            out += record_line(cp, slot, file.records[slot], words);
            lines_give = slot + 1;
        }
    }
    // A description of no line at all is refused as a mistake, so the empty
    // file says that it is one.
    const bool empty_file = file.records.empty() && file.partial.empty();
    if (lines_give != file.records.size() || empty_file) {
        out += kRecordsWord;
        out += ' ';
        out += std::to_string(file.records.size());
        out += '\n';
    }
    if (!file.partial.empty()) {
        out += kPartialWord;
        for (const char c : file.partial) {
            out += ' ';
            put_hex(out, static_cast<unsigned char>(c), 2);
        }
        out += '\n';
    }
    return out;
}

int parse_description(Cp932& cp, std::string_view text, MenuFile& file,
                      std::vector<DescriptionProblem>& problems) {
    file = MenuFile{};
    problems.clear();
    ProblemLog log(problems);
    if (!take_text(text, log)) {
        log.finish();
        return -1;
    }
    DescriptionReader reader(cp, log);
    int line = 0;
    for (std::size_t from = 0; from < text.size();) {
        ++line;
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view content = text.substr(from, end - from);
        from = end + 1;
        if (!content.empty() && content.back() == '\r') {
            content.remove_suffix(1);
        }
        content = trim(content);
        if (!content.empty() && content[0] != '#') {
            reader.take(line, content);
        }
    }
    reader.resolve_names();
    MenuFile built;
    reader.make_file(built);
    log.finish();
    if (log.has_error()) {
        return -1;
    }
    file = std::move(built);
    return 0;
}

}  // namespace kestro
