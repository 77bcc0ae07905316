// Fuzz target: a whole menu file, at most the 1 MiB that is taken whole,
// through the page with the check's findings beside its menus, checking
// that the page is UTF-8 whose lists all close, with no name made markup.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/clean_utf8.h"
#include "views/check.h"
#include "views/html.h"
#include "views/list.h"
#include "menu/menu_file.h"
#include "menu/names.h"

namespace {

using kestro_fuzz::is_clean_utf8;

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// How often each piece stands in the page: one walk over it, stopping at
// each '<', which every piece starts with, so no piece overlaps itself.
struct Tags {
    std::size_t li_open = 0;
    std::size_t li_close = 0;
    std::size_t ul_open = 0;
    std::size_t ul_close = 0;
    std::size_t details_open = 0;
    std::size_t details_close = 0;
    std::size_t script = 0;
};

KESTRO_NO_COVERAGE bool starts(const std::string& text, std::size_t at, const char* piece) {
    for (std::size_t k = 0; piece[k] != '\0'; ++k) {
        if (at + k >= text.size() || text[at + k] != piece[k]) {
            return false;
        }
    }
    return true;
}

KESTRO_NO_COVERAGE Tags count_tags(const std::string& page) {
    Tags tags;
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        tags.li_open += starts(page, at, "<li") ? 1 : 0;
        tags.li_close += starts(page, at, "</li>") ? 1 : 0;
        tags.ul_open += starts(page, at, "<ul") ? 1 : 0;
        tags.ul_close += starts(page, at, "</ul>") ? 1 : 0;
        tags.details_open += starts(page, at, "<details") ? 1 : 0;
        tags.details_close += starts(page, at, "</details>") ? 1 : 0;
        tags.script += starts(page, at, "<script") ? 1 : 0;
    }
    return tags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kestro::kMenuFileLimit) {
        return 0;
    }
    kestro::MenuFile file;
    kestro::decode_menu_file(data, size, file);
    static kestro::Cp932 cp;  // the conversions are opened once, not per input

    const std::vector<kestro::Finding> findings = kestro::check_menu_file(cp, file);
    kestro::ListedNames names(cp);
    const std::string page = kestro::host_page(names, kestro::HostPage{file, "F", findings});
    check(is_clean_utf8(page));
    const Tags tags = count_tags(page);
    check(tags.li_open == tags.li_close);
    check(tags.ul_open == tags.ul_close);
    check(tags.details_open == tags.details_close);
    check(tags.script == 0);
    return 0;
}
