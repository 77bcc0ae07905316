#include "menu/description.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kestro {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The words of the format, as messages name them.
constexpr const char* kFieldNames[7] = {
    "slot", "menu name", "jump name", "level", "function", "bbs", "sub-menus",
};
constexpr int kRecordFields = 7;
constexpr char kSpareByte[] = "spare-byte";
constexpr char kSpareText[] = "spare-text";
constexpr char kRecordsWord[] = "records";
constexpr char kPartialWord[] = "partial";

constexpr std::uint32_t kMaxNumber = 0xFFFF;
constexpr std::uint32_t kMaxReference = 0xFF;
constexpr std::size_t kMaxPartial = static_cast<std::size_t>(kRecordSize) - 1;

// ---- dump ----


bool all_zero(const char* bytes, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        if (bytes[k] != '\0') {
            return false;
        }
    }
    return true;
}

std::string record_line(Cp932& cp, std::size_t slot, const MenuRecord& r) {
    std::string line = std::to_string(slot);
    line += " | ";
    line += name_to_text(cp, r.menu_name, static_cast<std::size_t>(kRecordLayout[kFieldMenuName].width));
    line += " | ";
    line += name_to_text(cp, r.jump_name, static_cast<std::size_t>(kRecordLayout[kFieldJumpName].width));
    line += " | 0x";
    put_hex_byte(line, static_cast<unsigned char>(r.access_level >> 8));
    put_hex_byte(line, static_cast<unsigned char>(r.access_level & 0xFF));
    line += " | ";
    line += std::to_string(static_cast<std::uint16_t>(r.function_no));
    line += " | ";
    line += std::to_string(static_cast<std::uint16_t>(r.bbs_no));
    line += " |";
    int last = kChildCount - 1;
    while (last >= 0 && r.children[last] == 0) {
        --last;
    }
    for (int k = 0; k <= last; ++k) {
        line += ' ';
        line += r.children[k] == 0 ? std::string("-") : std::to_string(r.children[k]);
    }
    if (r.aux_byte != 0) {
        line += " | ";
        line += kSpareByte;
        line += "=0x";
        put_hex_byte(line, static_cast<unsigned char>(r.aux_byte));
    }
    const auto aux_width = static_cast<std::size_t>(kRecordLayout[kFieldAuxText].width);
    if (!all_zero(r.aux_text, aux_width)) {
        line += " | ";
        line += kSpareText;
        line += '=';
        line += name_to_text(cp, r.aux_text, aux_width);
    }
    line += '\n';
    return line;
}

// ---- parse: pieces of a line ----

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits at every '|' that no backslash escapes; each field trimmed.
std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\\') {
            ++at;
        } else if (line[at] == '|') {
            fields.push_back(trim(line.substr(from, at - from)));
            from = at + 1;
        }
    }
    fields.push_back(trim(line.substr(from)));
    return fields;
}

std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && is_blank(s[at])) {
            ++at;
        }
        const std::size_t from = at;
        while (at < s.size() && !is_blank(s[at])) {
            ++at;
        }
        if (at > from) {
            words.push_back(s.substr(from, at - from));
        }
    }
    return words;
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
        const int d = hex ? hex_digit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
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
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[cp & 0x0F]);
        cp >>= 4;
    } while (cp != 0);
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), '0');
    }
    return out + digits;
}

std::string escape_text(unsigned char b) {
    std::string out;
    put_escape(out, b);
    return out;
}

std::string hex_text(unsigned char b) {
    std::string out;
    put_hex_byte(out, b);
    return out;
}

// The length of the well-formed UTF-8 sequence at the start of s and its
// code point, or 0 when it is none (cut, overlong, a surrogate, past
// U+10FFFF).
std::size_t utf8_sequence(std::string_view s, std::uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t n = 0;
    std::uint32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1Fu;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0Fu;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

struct LineParser {
    Cp932& cp;
    int line;
    std::vector<DescriptionProblem>& problems;

    bool fail(int issue, std::string a = {}, std::string b = {}, std::string c = {}) {
        DescriptionProblem p;
        p.issue = issue;
        p.line = line;
        p.args[0] = std::move(a);
        p.args[1] = std::move(b);
        p.args[2] = std::move(c);
        problems.push_back(std::move(p));
        return false;
    }

    bool number(std::string_view text, const char* field, std::uint32_t max, std::uint32_t& value) {
        switch (parse_number(text, max, value)) {
        case kNumberOk:
            return true;
        case kNumberEmpty:
            return fail(kIssueEmptyNumber, field);
        case kNumberBad:
            return fail(kIssueNotANumber, field, std::string(text));
        default:
            return fail(kIssueOutOfRange, field, std::string(text), std::to_string(max));
        }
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

    bool name(std::string_view text, const char* field, char* to, int width) {
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F) {
                return fail(kIssueControlInName, field, code_point_text(b), escape_text(b));
            }
        }
        const auto w = static_cast<std::size_t>(width);
        std::string_view bad;
        switch (text_to_name(cp, text, to, w, bad)) {
        case kNameOk:
            return true;
        case kNameBadEscape:
            return fail(kIssueBadEscape, field, std::string(bad));
        case kNameNotCp932:
            return not_cp932(bad, field);
        default: {
            // The encoded length, trailing NUL bytes included: the text
            // converts into a field as long as itself, and a last byte
            // added behind it marks where it ends.
            std::string marked(text);
            marked += "\\x01";
            std::string scratch(marked.size(), '\0');
            std::string_view ignored;
            (void)text_to_name(cp, marked, scratch.data(), scratch.size(), ignored);
            const std::size_t end = scratch.find_last_not_of('\0');
            return fail(kIssueNameTooLong, field, std::to_string(end), std::to_string(width));
        }
        }
    }

    bool sub_menus(std::string_view text, MenuRecord& r) {
        const std::vector<std::string_view> words = split_words(text);
        if (words.size() > static_cast<std::size_t>(kChildCount)) {
            return fail(kIssueTooManySubMenus, std::to_string(words.size()));
        }
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (words[k] == "-") {
                continue;
            }
            std::uint32_t value = 0;
            const int result = parse_number(words[k], kMaxReference, value);
            if (result == kNumberBad) {
                return fail(kIssueBadSubMenu, std::string(words[k]));
            }
            if (result == kNumberTooLarge) {
                return fail(kIssueSubMenuOutOfRange, std::string(words[k]));
            }
            if (value == 0) {
                return fail(kIssueSubMenuZero);
            }
            r.children[k] = static_cast<std::uint16_t>(value);
        }
        return true;
    }

    // The optional fields behind the sub-menus, in any order, once each.
    bool spare_fields(const std::vector<std::string_view>& fields, MenuRecord& r) {
        bool have_byte = false;
        bool have_text = false;
        for (std::size_t k = kRecordFields; k < fields.size(); ++k) {
            const std::string_view field = fields[k];
            // A '|' at the end of the line, as a dump ends a record without
            // sub-menus, stands for nothing.
            if (field.empty() && k + 1 == fields.size()) {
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
                if (!name(value, kSpareText, r.aux_text, kRecordLayout[kFieldAuxText].width)) {
                    return false;
                }
            } else {
                return fail(kIssueUnknownField, std::string(field));
            }
        }
        return true;
    }

    // Everything of a record line but its slot.
    bool record(const std::vector<std::string_view>& fields, MenuRecord& r) {
        if (fields.size() < static_cast<std::size_t>(kRecordFields)) {
            return fail(kIssueMissingField, kFieldNames[fields.size()]);
        }
        std::uint32_t level = 0;
        std::uint32_t function = 0;
        std::uint32_t bbs = 0;
        if (!name(fields[1], kFieldNames[1], r.menu_name, kRecordLayout[kFieldMenuName].width) ||
            !name(fields[2], kFieldNames[2], r.jump_name, kRecordLayout[kFieldJumpName].width) ||
            !number(fields[3], kFieldNames[3], kMaxNumber, level) ||
            !number(fields[4], kFieldNames[4], kMaxNumber, function) ||
            !number(fields[5], kFieldNames[5], kMaxNumber, bbs) || !sub_menus(fields[6], r) ||
            !spare_fields(fields, r)) {
            return false;
        }
        r.access_level = static_cast<std::uint16_t>(level);
        r.function_no = static_cast<std::int16_t>(function);
        r.bbs_no = static_cast<std::int16_t>(bbs);
        return true;
    }
};

bool starts_word(std::string_view content, std::string_view word) {
    return content.substr(0, word.size()) == word &&
           (content.size() == word.size() || is_blank(content[word.size()]));
}

}  // namespace

std::string dump_description(Cp932& cp, const MenuFile& file) {
    std::string out = kDescriptionHeader;
    std::size_t lines_give = 0;  // the count that the record lines alone give
    for (std::size_t slot = 0; slot < file.records.size(); ++slot) {
        if (!is_zero_record(file.records[slot])) {
            out += record_line(cp, slot, file.records[slot]);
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
            put_hex_byte(out, static_cast<unsigned char>(c));
        }
        out += '\n';
    }
    return out;
}

int parse_description(Cp932& cp, std::string_view text, MenuFile& file,
                      std::vector<DescriptionProblem>& problems) {
    file = MenuFile{};
    problems.clear();
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // A text holds no NUL byte. A file that does is most likely a data file
    // given by mistake, and one clear message says more than one for each
    // of its lines.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        DescriptionProblem p;
        p.issue = kIssueNotText;
        p.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
        problems.push_back(std::move(p));
        return -1;
    }

    std::vector<MenuRecord> records;
    std::vector<int> slot_line;  // the line of each slot described, 0 for none
    int records_line = 0;
    std::uint32_t records_count = 0;
    int partial_line = 0;
    std::string partial;
    int first_past_host_line = 0;  // the first record line past the host's 240
    bool described = false;

    int line_no = 0;
    for (std::size_t from = 0; from < text.size();) {
        ++line_no;
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view content = trim(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        described = true;
        LineParser p{cp, line_no, problems};

        if (starts_word(content, kRecordsWord)) {
            if (records_line != 0) {
                p.fail(kIssueDirectiveTwice, kRecordsWord, std::to_string(records_line));
                continue;
            }
            records_line = line_no;
            const std::vector<std::string_view> words = split_words(content);
            if (words.size() != 2) {
                p.fail(kIssueRecordsArguments);
                continue;
            }
            (void)p.number(words[1], kRecordsWord,
                           static_cast<std::uint32_t>(kMaxDescribedSlot) + 1, records_count);
            continue;
        }
        if (starts_word(content, kPartialWord)) {
            if (partial_line != 0) {
                p.fail(kIssueDirectiveTwice, kPartialWord, std::to_string(partial_line));
                continue;
            }
            partial_line = line_no;
            const std::vector<std::string_view> words = split_words(content);
            const std::size_t n = words.size() - 1;
            if (n == 0 || n > kMaxPartial) {
                p.fail(kIssuePartialLength, std::to_string(n));
                continue;
            }
            std::string bytes;
            for (std::size_t k = 1; k < words.size(); ++k) {
                const std::string_view w = words[k];
                if (w.size() != 2 || hex_digit(w[0]) < 0 || hex_digit(w[1]) < 0) {
                    p.fail(kIssueBadPartialByte, std::string(w));
                    break;
                }
                bytes += static_cast<char>(hex_digit(w[0]) * 16 + hex_digit(w[1]));
            }
            if (bytes.size() == n) {
                partial = bytes;
            }
            continue;
        }

        const std::vector<std::string_view> fields = split_fields(content);
        std::uint32_t slot = 0;
        if (!p.number(fields[0], kFieldNames[0], static_cast<std::uint32_t>(kMaxDescribedSlot),
                      slot)) {
            continue;
        }
        if (slot_line.size() <= slot) {
            slot_line.resize(slot + 1, 0);
        }
        if (slot_line[slot] != 0) {
            p.fail(kIssueSlotTwice, std::to_string(slot), std::to_string(slot_line[slot]));
            continue;
        }
        slot_line[slot] = line_no;
        if (slot >= static_cast<std::uint32_t>(kMaxRecords) && first_past_host_line == 0) {
            first_past_host_line = line_no;
        }
        MenuRecord r{};
        if (!p.record(fields, r)) {
            continue;
        }
        if (r.function_no == 0 && !is_zero_record(r)) {
            DescriptionProblem w;
            w.issue = kIssueFunctionZero;
            w.line = line_no;
            w.args[0] = std::to_string(slot);
            problems.push_back(std::move(w));
        }
        if (records.size() <= slot) {
            records.resize(slot + 1, MenuRecord{});
        }
        records[slot] = r;
    }

    // The count of records: what the lines name, or more if `records` says so.
    // slot_line ends at the highest slot described.
    const std::size_t count = std::max<std::size_t>(slot_line.size(), records_count);
    const std::size_t size = count * static_cast<std::size_t>(kRecordSize) + partial.size();
    if (size > kMenuFileLimit) {
        DescriptionProblem p;
        p.issue = kIssueFileTooLarge;
        p.line = partial_line;
        p.args[0] = std::to_string(size);
        p.args[1] = std::to_string(kMenuFileLimit);
        problems.push_back(std::move(p));
    }
    if (count > static_cast<std::size_t>(kMaxRecords)) {
        DescriptionProblem w;
        w.issue = kIssuePastHostLimit;
        w.line = first_past_host_line != 0 ? first_past_host_line : records_line;
        w.args[0] = std::to_string(count);
        problems.push_back(std::move(w));
    }
    if (!described) {
        DescriptionProblem p;
        p.issue = kIssueNothingDescribed;
        problems.push_back(std::move(p));
    }
    // Line order, the description as a whole last.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const DescriptionProblem& a, const DescriptionProblem& b) {
                         constexpr int kLast = std::numeric_limits<int>::max();
                         const int la = a.line == 0 ? kLast : a.line;
                         const int lb = b.line == 0 ? kLast : b.line;
                         return la < lb;
                     });
    for (const DescriptionProblem& p : problems) {
        if (p.issue < kFirstWarningIssue) {
            return -1;
        }
    }
    records.resize(count, MenuRecord{});
    file.records = std::move(records);
    file.partial = std::move(partial);
    return 0;
}

}  // namespace kestro
