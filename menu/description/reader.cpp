#include "menu/description.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include "menu/description/encoding.h"
#include "menu/description/line_parser.h"
#include "menu/description/problem_log.h"
#include "menu/description/words.h"
#include "menu/links.h"
#include "menu/names.h"
#include "menu/text.h"

namespace kestro {

namespace {

using namespace description;
using namespace std::string_view_literals;

// ---- the text ----

// What a text with a NUL byte most likely is, as an editor may save it when
// asked for "Unicode": UTF-32 or UTF-16 by their byte order marks, or
// UTF-16 without one, where the NULs of the high bytes of ASCII stand
// nearly all on one side of each pair, however many characters beside them
// are Japanese. Otherwise it is no text at all: a data file has NULs on
// either side.
DescriptionIssue wide_text_issue(std::string_view text) {
    switch (byte_order_mark(text).mark) {
    case Mark::kUtf32:
        return Issue::kUtf32;
    case Mark::kUtf16LittleEndian:
    case Mark::kUtf16BigEndian:
        return Issue::kUtf16;
    default:
        break;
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
        return Issue::kUtf16;
    }
    return Issue::kNotText;
}

// Takes off what an editor may put before the text, and refuses bytes that
// are no text at all. A text holds no NUL byte; a file that does is most
// likely a data file or UTF-16 given by mistake, and one clear message says
// more than one for each of its lines.
bool take_text(std::string_view& text, ProblemLog& log) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        const DescriptionIssue issue = wide_text_issue(text);
        if (issue != Issue::kNotText) {
            log.add(issue, 0);
        } else {
            const auto lines =
                std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
            log.add(Issue::kNotText, 1 + static_cast<int>(lines));
        }
        return false;
    }
    const MarkBytes mark = byte_order_mark(text);
    if (mark.mark == Mark::kUtf8) {
        text.remove_prefix(mark.bytes.size());
    }
    // Japanese saved in another encoding would give one "not UTF-8" a line.
    switch (japanese_encoding(text)) {
    case JapaneseEncoding::kNone:
        return true;
    case JapaneseEncoding::kShiftJis:
        log.add(Issue::kJapaneseEncoding, 0, "Shift-JIS", "CP932");
        return false;
    case JapaneseEncoding::kEucJp:
        log.add(Issue::kJapaneseEncoding, 0, "EUC-JP", "EUC-JP");
        return false;
    }
    return true;
}

// ---- the lines ----

// What the lines of a description say, gathered line by line and then made
// into a file: the directives, which record each line describes, the
// The line of kDescriptionHeader that names the new form's columns (the
// test of a dump without its `format 2` line holds it there).
constexpr std::string_view kNewFormColumns =
    "# menu | menu name | jump name | level | function | board | sub-menus";

// references by name.
class DescriptionReader {
public:
    DescriptionReader(Cp932& cp, ProblemLog& log) : cp_(cp), log_(log) {}

    // dump's comment of the new form's columns: the text was written in
    // that form.
    void take_new_form_comment() { new_form_comment_ = true; }

    // One line that is no comment, trimmed.
    void take(int line, std::string_view content) {
        if (first_line_ == 0) {
            first_line_ = line;
        }
        const FormatLine form = format_line(content);
        if (form != FormatLine::kNone) {
            format_directive(line, content, form);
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
    void format_directive(int line, std::string_view content, FormatLine form);
    void records_directive(int line, std::string_view content);
    void partial_directive(int line, std::string_view content);
    void record_line(int line, std::string_view content);
    // Marks the directive `word` as given on `line` (into `given`); false
    // when an earlier line gave it.
    bool first_use(int& given, const char* word, int line);
    // Marks the slot as described on `line`; false when another line has it.
    bool claim(int line, std::size_t slot);
    // Where a record line of a description without a `format` line has an
    // error that it would not have in `format 2`, says once that the
    // `format 2` line may be missing: the dump it was probably cut from has
    // one.
    void hint_new_form(int line, const std::vector<std::string_view>& fields,
                       std::size_t field_count);
    // Keeps the jump name field of a record line that has an error.
    void keep_failed_name(const std::vector<std::string_view>& fields);
    // Whether a record line with an error may be the one that has the name
    // `text` (in the field bytes `field`, or null where it does not convert).
    bool failed_line_may_hold(std::string_view text, const char* field);

    Cp932& cp_;
    ProblemLog& log_;
    // The form that every record line is read in: kestro-menu 1.1's until a
    // `format` line says otherwise.
    const FormRules* rules_ = &kOldFormRules;
    int first_line_ = 0;      // the first line that is no comment
    int first_record_line_ = 0;
    bool unread_menu_ = false;  // a record line whose menu number has an error
    bool described_ = false;  // a line other than `format`
    bool new_form_comment_ = false;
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

bool DescriptionReader::first_use(int& given, const char* word, int line) {
    if (given != 0) {
        log_.add(Issue::kDirectiveTwice, line, word, std::to_string(given));
        return false;
    }
    given = line;
    return true;
}

void DescriptionReader::format_directive(int line, std::string_view content, FormatLine form) {
    if (!first_use(format_line_, kFormatWord, line)) {
        return;
    }
    // What follows is read in the new form even where this line is wrong:
    // whoever wrote it meant the form of menu numbers.
    rules_ = &kFormat2Rules;
    if (form != FormatLine::kFormat2) {
        log_.add(Issue::kUnknownFormat, line,
                 std::string(trim(content.substr(std::strlen(kFormatWord)))));
        return;
    }
    if (first_line_ != line) {
        log_.add(Issue::kFormatLate, line, std::to_string(first_line_));
    }
}

void DescriptionReader::records_directive(int line, std::string_view content) {
    if (!first_use(records_line_, kRecordsWord, line)) {
        return;
    }
    std::size_t count = 0;
    const std::vector<std::string_view> words = split_words(content, kKeptDirectiveWords, count);
    if (count != 2) {
        log_.add(Issue::kRecordsArguments, line);
        return;
    }
    LineParser p{cp_, log_, *rules_, line};
    (void)p.number(words[1], kRecordsWord, static_cast<std::uint32_t>(kMaxDescribedMenu),
                   records_count_);
}

void DescriptionReader::partial_directive(int line, std::string_view content) {
    if (!first_use(partial_line_, kPartialWord, line)) {
        return;
    }
    std::size_t count = 0;
    const std::vector<std::string_view> words = split_words(content, kKeptPartialWords, count);
    const std::size_t n = count - 1;
    if (n == 0 || n > kMaxPartial) {
        log_.add(Issue::kPartialLength, line, std::to_string(n));
        return;
    }
    std::string bytes;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const std::string_view w = words[k];
        if (w.size() != 2 || hex_digit(w[0]) < 0 || hex_digit(w[1]) < 0) {
            log_.add(Issue::kBadPartialByte, line, std::string(w));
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
        log_.add(Issue::kMenuTwice, line, std::to_string(slot + 1),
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
    if (first_record_line_ == 0) {
        first_record_line_ = line;
    }
    LineParser p{cp_, log_, *rules_, line};
    std::size_t field_count = 0;
    const std::vector<std::string_view> fields = split_fields(content, kKeptFields, field_count);
    std::uint32_t slot = 0;
    if (!p.slot(fields[kColumnMenu], slot)) {
        unread_menu_ = true;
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
    if (!is_used(r) && !is_zero_record(r)) {
        log_.add(Issue::kFunctionZero, line, std::to_string(slot + 1));
    }
    if (records_.size() <= slot) {
        records_.resize(slot + 1, MenuRecord{});
    }
    records_[slot] = r;
    names_.insert(names_.end(), names.begin(), names.end());
}

void DescriptionReader::hint_new_form(int line, const std::vector<std::string_view>& fields,
                                      std::size_t field_count) {
    if (format_line_ != 0 || new_form_hinted_) {
        return;
    }
    std::vector<DescriptionProblem> ignored;
    ProblemLog quiet(ignored);
    LineParser p{cp_, quiet, kFormat2Rules, line};
    std::uint32_t slot = 0;
    MenuRecord r{};
    std::vector<NameReference> names;
    if (p.slot(fields[kColumnMenu], slot) && p.record(fields, field_count, slot, r, names)) {
        log_.add(Issue::kNewFormLine, line);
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
        if (!is_used(r)) {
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
        const auto fail = [&](DescriptionIssue issue, std::string a = {}, std::string b = {},
                              std::string c = {}) {
            log_.add(issue, ref.line, std::move(a), std::move(b), std::move(c));
            failed_line = ref.line;
        };
        char field[kJumpNameWidth];
        std::string_view bad;
        const int result = text_to_name(cp_, ref.name, field, kJumpNameWidth, bad);
        if (result == kNameBadEscape) {
            fail(Issue::kBadEscape, rules_->field_names[kColumnSubMenus], std::string(bad));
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
                fail(Issue::kNameOnEmptyMenu, std::to_string(empty->second.slot + 1),
                     std::string(ref.name));
            } else if (empty != empty_holders.end()) {
                fail(Issue::kNameOnEmptyMenus, std::string(ref.name),
                     std::to_string(empty->second.slot + 1));
            } else {
                fail(Issue::kNoSuchJumpName, std::string(ref.name));
            }
            continue;
        }
        const Holder& h = holder->second;
        if (h.other_line != 0) {
            fail(Issue::kSharedJumpName, std::string(ref.name), std::to_string(h.line),
                 std::to_string(h.other_line));
        } else if (h.slot == 0) {
            fail(Issue::kSubMenuTop, std::string(ref.name));
        } else if (h.slot > kMaxReference) {
            fail(Issue::kNamePastReference, std::string(ref.name), std::to_string(h.slot + 1));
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
        log_.add(Issue::kFileTooLarge, partial_line_, std::to_string(size),
                 std::to_string(kMenuFileLimit));
    }
    if (count > static_cast<std::size_t>(kMaxRecords)) {
        log_.add(Issue::kPastHostLimit,
                 first_past_host_line_ != 0 ? first_past_host_line_ : records_line_,
                 std::to_string(count));
    }
    const bool top_described = !record_lines_.empty() && record_lines_[0] != 0;
    if (!described_) {
        log_.add(Issue::kNothingDescribed, 0);
    } else if (format_line_ != 0) {
        // Lines for other menus and none for the top menu, which `records`
        // or `partial` would have said the file holds. A line whose menu
        // number has an error may be the one meant.
        if (!record_lines_.empty() && !top_described && records_line_ == 0 &&
            partial_line_ == 0 && !unread_menu_) {
            log_.add(Issue::kEmptyTop, first_record_line_);
        }
    } else {
        // A dump that lost its `format 2` line: its comment says the new
        // form, and read in the old one its top menu comes out empty, every
        // record one menu further down. Where `records` says what the file
        // holds, or other errors stop the build, there is nothing to add.
        if (new_form_comment_ && !record_lines_.empty() && !top_described &&
            records_line_ == 0 && !log_.has_error()) {
            log_.add(Issue::kEmptyTopOldForm, first_line_);
        }
        log_.add(Issue::kOldForm, first_line_);
    }
    records_.resize(count, MenuRecord{});
    file.records = std::move(records_);
    file.partial = std::move(partial_);
}

}  // namespace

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
        const std::string_view content = line_content(text.substr(from, end - from));
        from = end + 1;
        if (!is_comment(content)) {
            reader.take(line, content);
        } else if (content == kNewFormColumns) {
            reader.take_new_form_comment();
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
