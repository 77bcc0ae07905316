// Fuzz target: a whole menu file through the check, the graph and the page,
// checking what their users rely on: the check's lines are one finding
// each, in menu order, the graph's text is DOT whose strings all end on
// their line, and the page is UTF-8 whose lists all close, with no name
// made markup.
//
// Input: one byte that chooses the views, modulo 4: the check (0), the
// graph (1), the page (2) or all three (3); then the menu file's bytes, at
// most the 1 MiB that is taken whole. A run of the tool writes one view,
// and so does an input unless it asks for all: an input costs about what a
// run does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "views/check.h"
#include "views/graph.h"
#include "views/html.h"
#include "views/list.h"
#include "menu/menu_file.h"
#include "menu/names.h"

namespace {

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// The scans of the output below are the target's own: their branches are
// no code under test, so they go without the coverage callbacks, four a
// byte of output. ASan still checks them.
#define KESTRO_NO_COVERAGE __attribute__((no_sanitize("coverage")))

// Well-formed UTF-8 with no control character but the line feed: a line of
// either output never breaks or hides anything on a terminal.
KESTRO_NO_COVERAGE bool is_clean_utf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t at = 0; at < n;) {
        const unsigned char b = p[at];
        if (b < 0x80) {
            if ((b < 0x20 && b != '\n') || b == 0x7F) {
                return false;
            }
            ++at;
            continue;
        }
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            code = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            code = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            code = b & 0x07u;
        } else {
            return false;
        }
        if (at + more >= n) {
            return false;
        }
        for (std::size_t k = 1; k <= more; ++k) {
            if ((p[at + k] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (p[at + k] & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code < 0xA0)) {
            return false;
        }
        at += more + 1;
    }
    return true;
}

// Every line of the graph closes the strings it opens, and the braces
// outside strings close at the end; inside a string, '&' only starts the
// entity "&amp;", which the quoting writes for it.
KESTRO_NO_COVERAGE void check_dot(const std::string& dot) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t at = 0; at < dot.size(); ++at) {
        const char c = dot[at];
        if (in_string) {
            if (c == '\\') {
                check(at + 1 < dot.size() && dot[at + 1] != '\n');
                ++at;
            } else if (c == '"') {
                in_string = false;
            } else if (c == '&') {
                check(dot.compare(at, 5, "&amp;") == 0);
            } else {
                check(c != '\n');
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            check(--depth >= 0);
        }
    }
    check(!in_string && depth == 0);
}

// How often `piece` stands in `text`.
std::size_t count(const std::string& text, const char* piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// The check's lines are clean text, one finding each, in menu order.
void check_findings(const kestro::MenuFile& file, const std::vector<kestro::Finding>& findings) {
    const std::string lines = kestro::format_findings(findings, "F");
    check(is_clean_utf8(lines));
    std::size_t line_count = 0;
    for (const char c : lines) {
        line_count += c == '\n' ? 1 : 0;
    }
    check(line_count == findings.size());
    for (std::size_t k = 0; k < findings.size(); ++k) {
        check(findings[k].menu >= 1 && findings[k].menu <= file.records.size() + 1);
        check(k == 0 || findings[k - 1].menu <= findings[k].menu);
    }
    check(findings.empty() || lines.compare(0, 2, "F:") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size - 1 > kestro::kMenuFileLimit) {
        return 0;
    }
    const int views = data[0] % 4;
    kestro::MenuFile file;
    kestro::decode_menu_file(data + 1, size - 1, file);
    static kestro::Cp932 cp;  // the conversions are opened once, not per input

    // The page shows the check's findings too.
    std::vector<kestro::Finding> findings;
    if (views != 1) {
        findings = kestro::check_menu_file(cp, file);
    }
    if (views == 0 || views == 3) {
        check_findings(file, findings);
    }
    if (views == 1 || views == 3) {
        const std::string dot = kestro::menu_graph(cp, file);
        check(is_clean_utf8(dot));
        check_dot(dot);
    }
    if (views == 2 || views == 3) {
        kestro::ListedNames names(cp);
        const std::string page = kestro::host_page(names, kestro::HostPage{file, "F", findings});
        check(is_clean_utf8(page));
        check(count(page, "<li") == count(page, "</li>"));
        check(count(page, "<ul") == count(page, "</ul>"));
        check(count(page, "<details") == count(page, "</details>"));
        check(page.find("<script") == std::string::npos);
    }
    return 0;
}
