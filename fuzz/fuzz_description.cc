// Fuzz target: the description both ways.
//
// The input is taken twice. As the bytes of a menu data file, its dump must
// build without an error into the same bytes. As a description, build
// either refuses it, with at least one error and no file, or makes a file
// whose dump builds that same file again. Every message about it must be
// printable text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kestro-menu/report.h"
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
        if (p.issue < kestro::kFirstWarningIssue) {
            return true;
        }
    }
    return false;
}

void require_printable(const std::vector<kestro::DescriptionProblem>& problems) {
    for (const kestro::DescriptionProblem& p : problems) {
        require(p.issue >= 0 && p.issue < kestro::kIssueCount);
        for (const char c : kestro::kestro_menu::problem_text(kestro::Catalog(), p)) {
            require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kestro::Cp932 cp;  // the conversions are opened once, not per input
    require(cp.ready());
    if (size > kestro::kMenuFileLimit) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<kestro::DescriptionProblem> problems;

    kestro::MenuFile file;
    kestro::decode_menu_file(data, size, file);
    const std::string text = kestro::dump_description(cp, file);
    kestro::MenuFile back;
    require(kestro::parse_description(cp, text, back, problems) == 0);
    require(kestro::encode_menu_file(back) == input);
    require_printable(problems);

    kestro::MenuFile built;
    if (kestro::parse_description(cp, input, built, problems) != 0) {
        require(has_error(problems));
        require(built.records.empty() && built.partial.empty());
        require_printable(problems);
        return 0;
    }
    require(!has_error(problems));
    require_printable(problems);
    const std::string bytes = kestro::encode_menu_file(built);
    require(bytes.size() <= kestro::kMenuFileLimit);
    kestro::MenuFile again;
    require(kestro::parse_description(cp, kestro::dump_description(cp, built), again, problems) ==
            0);
    require(kestro::encode_menu_file(again) == bytes);
    return 0;
}
