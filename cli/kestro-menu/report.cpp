/*
 * Turns failed file results and description problems into message lines, and makes the user's
 * bytes fit to stand in them. Names and quoted text go through the loop of printable_text;
 * file_failure and problem_text then set them into the catalogue's texts with compose, and report
 * adds the program's name and the line end. report escapes nothing, so its callers must have made
 * such text printable first. Nothing is kept between calls: the stream and the catalogue come in
 * as arguments.
 */
#include "cli/kestro-menu/report.h"

#include <cstdint>

#include "cli/kestro-menu/messages.h"
#include "menu/text.h"

namespace kestro::kestro_menu {

namespace {

// printable, and with `exact` a backslash that would read as the start of
// an escape written as one itself.
std::string printable_text(std::string_view text, std::size_t limit, bool exact) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // The limit counts bytes written, not read, and is tested only while input remains: with a
        // limit of 64, 64 letters stay whole and 65 become 64 and "...". The last piece goes in
        // whole, so an escape may run a few bytes past the limit.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        // A character that prints: no control character of ASCII or of C1.
        std::uint32_t cp = 0;
        const std::size_t n = utf8_sequence(text.substr(at), cp);
        // The size test comes before the look ahead, so a name that ends in a backslash is not
        // read past its end. A name spelled \x41 comes out as \x5Cx41, apart from one whose
        // unprintable byte is escaped.
        const bool starts_escape = exact && text[at] == '\\' && text.size() - at >= 4 &&
                                   text[at + 1] == 'x' && hex_digit(text[at + 2]) >= 0 &&
                                   hex_digit(text[at + 3]) >= 0;
        // One byte is escaped and the scan resumes at the next, so U+0085, the bytes C2 85,
        // becomes two escapes, and a good character after a broken sequence is still found.
        if (n == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || starts_escape) {
            put_escape(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        // A byte order mark shows nothing where it stands; it is named.
        if (cp == 0xFEFF) {
            out += "<U+FEFF>";
        } else {
            out.append(text.substr(at, n));
        }
        at += n;
    }
    return out;
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
    return printable_text(text, limit, false);
}

std::string printable_name(std::string_view name) {
    return printable_text(name, std::string::npos, true);
}

void report(TextStream& err, std::string_view text) {
    // The line is put together first and handed over in one write; a line feed within the text
    // would split the message in two.
    std::string line = kMenuProgram;
    line += ": ";
    line += text;
    line += '\n';
    stream_write(err, line.data(), line.size());
}

std::string shown_name(const Catalog& texts, std::string_view name) {
    return name == "-" ? std::string(texts.text(kStandardInput)) : printable(name);
}

std::string file_failure(const Catalog& texts, FileResult result, FileUse use, std::size_t limit,
                         std::string_view input, std::string_view about) {
    const char* const verb = texts.text(use == FileUse::kRead ? kCannotRead : kCannotWrite);
    // The verb's text has a place for the reason, so a reason with a value of its own is composed
    // first and then set into it.
    const auto because = [&](const char* reason) { return compose(verb, {texts.text(reason)}); };
    switch (result) {
    case FileResult::kOk:
        return std::string();
    case FileResult::kNotFound:
        return because(kReasonNotFound);
    case FileResult::kDenied:
        return because(kReasonDenied);
    case FileResult::kIsDirectory:
        return because(kReasonIsDirectory);
    case FileResult::kTooLarge:
        return compose(verb, {compose(texts.text(kReasonTooLarge), {std::to_string(limit)})});
    case FileResult::kNoSpace:
        return because(kReasonNoSpace);
    case FileResult::kSizeLimit:
        return because(kReasonSizeLimit);
    // The whole sentence is replaced here, so the verb chosen from `use` plays no part.
    case FileResult::kIsGuarded:
        return input == "-" ? std::string(texts.text(kOutputIsStandardInput))
                            : compose(texts.text(kOutputIsInput), {printable(input)});
    case FileResult::kPathTooLong:
        return because(kReasonNameTooLong);
    case FileResult::kLinkTargetMissing:
        return compose(verb, {compose(texts.text(kReasonLinkTargetMissing), {printable(about)})});
    case FileResult::kDirectoryDenied:
        return compose(verb, {compose(texts.text(kReasonDirectoryDenied), {printable(about)})});
    case FileResult::kLinkLoop:
        return because(kReasonLinkLoop);
    case FileResult::kInUse:
        return because(kReasonInUse);
    case FileResult::kLeftAside:
        return compose(verb, {compose(texts.text(kReasonLeftAside), {printable(about)})});
    case FileResult::kReadFailed:
        return because(kReasonReadFailed);
    case FileResult::kWriteFailed:
        return because(kReasonWriteFailed);
    }
    // Reached only by a value that matches no case; without a default label, a compiler can warn
    // of an enumerator left out above.
    return because(kReasonWriteFailed);
}

void report_file(TextStream& err, const Catalog& texts, std::string_view name, FileResult result,
                 FileUse use, std::size_t limit, std::string_view input, std::string_view about) {
    report(err, shown_name(texts, name) + ": " +
                    file_failure(texts, result, use, limit, input, about));
}

std::string problem_text(const Catalog& texts, const DescriptionProblem& problem) {
    const auto issue = static_cast<int>(problem.issue);
    // The issue becomes an index into kIssueTexts, so a value outside the enumeration must stop
    // here.
    if (issue < 0 || issue >= static_cast<int>(DescriptionIssue::kCount)) {
        return std::string();
    }
    return compose(texts.text(kIssueTexts[issue].text),
                   {printable(problem.args[0], kEchoLimit), printable(problem.args[1], kEchoLimit),
                    printable(problem.args[2], kEchoLimit), printable(problem.args[3], kEchoLimit)});
}

void report_problems(TextStream& err, const Catalog& texts, const char* name,
                     const std::vector<DescriptionProblem>& problems) {
    for (const DescriptionProblem& p : problems) {
        std::string where = shown_name(texts, name);
        // A problem without a line number is shown as "NAME: text".
        if (p.line > 0) {
            where += ':';
            where += std::to_string(p.line);
        }
        report(err, where + ": " + problem_text(texts, p));
    }
}

}  // namespace kestro::kestro_menu
