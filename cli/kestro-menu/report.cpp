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
        const auto b0 = static_cast<unsigned char>(text[at]);
        std::size_t n = 0;
        if (b0 >= 0x20 && b0 < 0x7F) {
            n = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xF4) {
            // A whole, shortest, in-range sequence that is no C1 control.
            n = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
            std::uint32_t cp = b0 & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
            bool ok = at + n <= text.size();
            for (std::size_t k = 1; ok && k < n; ++k) {
                const auto b = static_cast<unsigned char>(text[at + k]);
                ok = (b & 0xC0) == 0x80;
                cp = (cp << 6) | (b & 0x3Fu);
            }
            const std::uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
            ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
                 !(cp >= 0x80 && cp <= 0x9F);
            if (!ok) {
                n = 0;
            }
        }
        if (n == 0) {
            put_escape(out, b0);
            ++at;
            continue;
        }
        out.append(text.substr(at, n));
        at += n;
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

std::string file_failure(const Catalog& texts, FileResult result, FileUse use, std::size_t limit,
                         std::string_view input) {
    const char* const verb = texts.text(use == FileUse::kRead ? kCannotRead : kCannotWrite);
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
    case FileResult::kIsGuarded:
        return compose(texts.text(kOutputIsInput), {printable(input)});
    case FileResult::kReadFailed:
        return because(kReasonReadFailed);
    case FileResult::kWriteFailed:
        return because(kReasonWriteFailed);
    }
    return because(kReasonWriteFailed);
}

void report_file(TextStream& err, const Catalog& texts, std::string_view name, FileResult result,
                 FileUse use, std::size_t limit, std::string_view input) {
    report(err, printable(name) + ": " + file_failure(texts, result, use, limit, input));
}

std::string problem_text(const Catalog& texts, const DescriptionProblem& problem) {
    if (problem.issue < 0 || problem.issue >= kIssueCount) {
        return std::string();
    }
    return compose(texts.text(kIssueTexts[problem.issue]),
                   {printable(problem.args[0], kEchoLimit), printable(problem.args[1], kEchoLimit),
                    printable(problem.args[2], kEchoLimit)});
}

void report_problems(TextStream& err, const Catalog& texts, const char* name,
                     const std::vector<DescriptionProblem>& problems) {
    for (const DescriptionProblem& p : problems) {
        std::string where = printable(name);
        if (p.line > 0) {
            where += ':';
            where += std::to_string(p.line);
        }
        report(err, where + ": " + problem_text(texts, p));
    }
}

}  // namespace kestro::kestro_menu
