#include "cli/kestro-menu/report.h"

#include <cstdint>

#include "cli/kestro-menu/messages.h"
#include "menu/names.h"

namespace kestro::kestro_menu {

std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        // A character that prints: no control character of ASCII or of C1.
        std::uint32_t cp = 0;
        const std::size_t n = utf8_sequence(text.substr(at), cp);
        if (n == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            put_escape(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        out.append(text.substr(at, n));
        at += n;
    }
    return out;
}

std::string compose(const char* format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto next = args.begin();
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (next != args.end()) {
                out += *next++;
            }
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void report(TextStream& err, std::string_view text) {
    std::string line = kMenuProgram;
    line += ": ";
    line += text;
    line += '\n';
    stream_write(err, line.data(), line.size());
}

std::string shown_name(std::string_view name) {
    return name == "-" ? std::string(kStandardInput) : printable(name);
}

std::string file_failure(FileResult result, FileUse use, std::size_t limit,
                         std::string_view input, std::string_view about) {
    const char* const verb = use == FileUse::kRead ? kCannotRead : kCannotWrite;
    switch (result) {
    case FileResult::kOk:
        return std::string();
    case FileResult::kNotFound:
        return compose(verb, {kReasonNotFound});
    case FileResult::kDenied:
        return compose(verb, {kReasonDenied});
    case FileResult::kIsDirectory:
        return compose(verb, {kReasonIsDirectory});
    case FileResult::kTooLarge:
        return compose(verb, {compose(kReasonTooLarge, {std::to_string(limit)})});
    case FileResult::kNoSpace:
        return compose(verb, {kReasonNoSpace});
    case FileResult::kSizeLimit:
        return compose(verb, {kReasonSizeLimit});
    case FileResult::kIsGuarded:
        return input == "-" ? std::string(kOutputIsStandardInput)
                            : compose(kOutputIsInput, {printable(input)});
    case FileResult::kPathTooLong:
        return compose(verb, {kReasonNameTooLong});
    case FileResult::kLinkTargetMissing:
        return compose(verb, {compose(kReasonLinkTargetMissing, {printable(about)})});
    case FileResult::kDirectoryDenied:
        return compose(verb, {compose(kReasonDirectoryDenied, {printable(about)})});
    case FileResult::kReadFailed:
        return compose(verb, {kReasonReadFailed});
    case FileResult::kWriteFailed:
        return compose(verb, {kReasonWriteFailed});
    }
    return compose(verb, {kReasonWriteFailed});
}

void report_file(TextStream& err, std::string_view name, FileResult result, FileUse use,
                 std::size_t limit, std::string_view input, std::string_view about) {
    report(err, shown_name(name) + ": " + file_failure(result, use, limit, input, about));
}

std::string problem_text(const DescriptionProblem& problem) {
    if (problem.issue < 0 || problem.issue >= kIssueCount) {
        return std::string();
    }
    return compose(kIssueTexts[problem.issue],
                   {printable(problem.args[0], kEchoLimit), printable(problem.args[1], kEchoLimit),
                    printable(problem.args[2], kEchoLimit)});
}

void report_problems(TextStream& err, const char* name,
                     const std::vector<DescriptionProblem>& problems) {
    for (const DescriptionProblem& p : problems) {
        std::string where = shown_name(name);
        if (p.line > 0) {
            where += ':';
            where += std::to_string(p.line);
        }
        report(err, where + ": " + problem_text(p));
    }
}

}  // namespace kestro::kestro_menu
