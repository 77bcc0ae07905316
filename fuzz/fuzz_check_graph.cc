// Fuzz target: a whole menu file through the check and the graph, checking
// what their users rely on: the check's lines are one finding each, in menu
// order, and the graph's text is DOT whose strings all end on their line.
// The page has a target of its own (fuzz_page.cc).
//
// Input: one byte whose lowest bit chooses the view: the check (0) or the
// graph (1); then the menu file's bytes, at most the 1 MiB that is taken
// whole. A run of the tool writes one view, and so does an input: an input
// costs about what a run does. Neither view uses the other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/clean_utf8.h"
#include "views/check.h"
#include "views/graph.h"
#include "menu/menu_file.h"
#include "menu/names.h"

namespace {

using kestro_fuzz::is_clean_utf8;

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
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

// The check's lines are clean text, one finding each, in menu order.
KESTRO_NO_COVERAGE void check_findings(const kestro::MenuFile& file, const std::vector<kestro::Finding>& findings) {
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
    const bool graph = (data[0] & 1) != 0;
    kestro::MenuFile file;
    kestro::decode_menu_file(data + 1, size - 1, file);
    static kestro::Cp932 cp;  // the conversions are opened once, not per input

    if (!graph) {
        check_findings(file, kestro::check_menu_file(cp, file));
    } else {
        const std::string dot = kestro::menu_graph(cp, file);
        check(is_clean_utf8(dot));
        check_dot(dot);
    }
    return 0;
}
