// Fuzz target: the description both ways.
//
// The input is taken twice. As the bytes of a menu data file, its dump
// with sub-menus by name or by number, or the description that
// kestro-menu 1.1 wrote of it, must build without an error into the same
// bytes. As a description, build either refuses it, with at least one
// error and no file, or makes a file whose dump builds that same file
// again. Every message about it must be printable text, and no more than
// the first kMaxReportedErrors errors are kept, with one line for the rest.
//
// Which of the three forms, and which style for the built file, follows
// from the input's length: a run of the tool writes one form, and so does
// an input, which keeps an input about as costly as a run; inserting or
// dropping a byte, the commonest mutations, moves it to the next form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kestro-menu/report.h"
#include "fixtures/old_description.h"
#include "menu/description.h"
#include "menu/menu_file.h"
#include "menu/names.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool has_error(const std::vector<kestro::DescriptionProblem>& problems) {
    for (const kestro::DescriptionProblem& p : problems) {
        if (kestro::is_error(p.issue)) {
            return true;
        }
    }
    return false;
}

void require_well_told(const std::vector<kestro::DescriptionProblem>& problems) {
    int errors = 0;
    for (std::size_t k = 0; k < problems.size(); ++k) {
        const kestro::DescriptionProblem& p = problems[k];
        require(p.issue >= kestro::DescriptionIssue::kMissingField &&
                p.issue < kestro::DescriptionIssue::kCount);
        // The count of the errors left out comes last, and only then.
        require(p.issue != kestro::DescriptionIssue::kMoreErrors ||
                (k + 1 == problems.size() && errors == kestro::kMaxReportedErrors));
        if (kestro::is_error(p.issue) && p.issue != kestro::DescriptionIssue::kMoreErrors) {
            ++errors;
        }
        for (const char c : kestro::kestro_menu::problem_text(kestro::Catalog(), p)) {
            require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
    }
    require(errors <= kestro::kMaxReportedErrors);
}

// The text builds, with no error, into `bytes`.
void require_builds(kestro::Cp932& cp, const std::string& text, std::string_view bytes) {
    std::vector<kestro::DescriptionProblem> problems;
    kestro::MenuFile back;
    require(kestro::parse_description(cp, text, back, problems) == 0);
    require(kestro::encode_menu_file(back) == bytes);
    require_well_told(problems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kestro::Cp932 cp;  // the conversions are opened once, not per input
    require(cp.ready());
    if (size > kestro::kMenuFileLimit) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    kestro::MenuFile file;
    kestro::decode_menu_file(data, size, file);
    switch (size % 3) {
    case 0:
        require_builds(cp, kestro::dump_description(cp, file, kestro::SubMenuStyle::kByName), input);
        break;
    case 1:
        require_builds(cp, kestro::dump_description(cp, file, kestro::SubMenuStyle::kByNumber),
                       input);
        break;
    default:
        require_builds(cp, kestro::old_description(cp, file), input);
        break;
    }

    std::vector<kestro::DescriptionProblem> problems;
    kestro::MenuFile built;
    if (kestro::parse_description(cp, input, built, problems) != 0) {
        require(has_error(problems));
        require(built.records.empty() && built.partial.empty());
        require_well_told(problems);
        return 0;
    }
    require(!has_error(problems));
    require_well_told(problems);
    const std::string bytes = kestro::encode_menu_file(built);
    require(bytes.size() <= kestro::kMenuFileLimit);
    require_builds(cp,
                   kestro::dump_description(cp, built,
                                            size % 2 == 0 ? kestro::SubMenuStyle::kByName
                                                          : kestro::SubMenuStyle::kByNumber),
                   bytes);
    return 0;
}
