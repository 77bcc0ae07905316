// The check of a whole menu file: what a host would mishandle or what the
// listings silently pass over, as findings in the manner of a compiler's
// diagnostics, one line each:
//   FILE:N: error|warning|note: message [name]
// N is the menu number (slot + 1; for a trailing partial record, the number
// it would have). Every kind of finding has a short name and a fixed
// severity; the kinds run in a fixed order, and the findings come sorted by
// menu number, those of one menu in the order of the kinds.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_file.h"
#include "menu/names.h"
#include "platform/catalog.h"

namespace kestro {

enum class Severity {
    kNote,     // may well be intended; does not fail the check
    kWarning,  // something the host or the listings pass over or show wrong
    kError,    // the host cannot work with it as it stands
};

// "note", "warning" or "error", in English.
const char* severity_name(Severity severity);

struct Finding {
    std::size_t menu;  // slot + 1
    Severity severity;
    const char* name;  // the kind's short name, e.g. "unreachable"
    // UTF-8, one line, in the language of the check's texts; names in it
    // are converted by name_to_text.
    std::string message;
    // The bytes of the menu's jump name as the host shows them, empty where
    // it has none: with the file and the kind, what keys the finding across
    // runs and renumberings (views/baseline.h).
    std::string jump = {};
};

struct CheckRun;

// One kind of finding: its short name, its severity and the function that
// looks for it in the whole file.
struct CheckKind {
    const char* name;
    Severity severity;
    void (*run)(CheckRun& run);
};

// Every kind, in the order in which they run.
std::span<const CheckKind> check_kinds();

// Every finding of the file, sorted by menu number, its message worded by
// `texts` (English unless told).
std::vector<Finding> check_menu_file(Cp932& cp, const MenuFile& file,
                                     const Catalog& texts = Catalog());

// The findings as lines "FILE:N: severity: message [name]", UTF-8 with LF
// line ends, the severity worded by `texts`; file_name stands as given (the
// command line's spelling), and the kind's name is the same in every
// language.
std::string format_findings(const std::vector<Finding>& findings, std::string_view file_name,
                            const Catalog& texts = Catalog());

// The findings as JSON Lines, one object a line: "file" (the bytes of
// `file` as text, each byte that is no UTF-8 as U+FFFD), "menu", "jump"
// (the menu's jump name as list's data write it, null where it has none),
// "severity", "kind" and "message", and after them, only where the text
// does not give the bytes back, "file_bytes" and "jump_bytes": the bytes in
// upper-case hex.
std::string format_findings_json(Cp932& cp, const std::vector<Finding>& findings,
                                 std::string_view file);

// The counts of the findings by severity, as one line: text "FILE: errors
// E, warnings W, notes N" in the words of `texts`' kCountLine (`line`, with
// four %s), or with `json` the object {"file", "errors", "warnings",
// "notes"} and "file_bytes" where needed.
std::string format_counts(const std::vector<Finding>& findings, std::string_view file,
                          bool json, const char* line);

// Whether any finding is a warning or an error: the check then fails.
bool findings_fail(const std::vector<Finding>& findings);

}  // namespace kestro
