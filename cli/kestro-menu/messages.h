// Every text that kestro-menu writes: the usage and version texts, the
// messages about the command line and files, and one for each thing that
// can be wrong with a description. UTF-8; "%s" takes the particulars in
// turn. A message reaches standard error as "kestro-menu: FILE:LINE: text".
#pragma once

#include "menu/description.h"

namespace kestro {

inline constexpr char kMenuProgram[] = "kestro-menu";

inline constexpr char kMenuVersion[] =
    "kestro-menu 1.1\n"
    "Copyright (C) 2026 the kestro developers. Free to use, copy and change.\n";

// The usage text: a synopsis line for each command and for --help and
// --version, the purpose, a line for each command, the options.
inline constexpr char kUsageFirst[] = "usage: kestro-menu ";
inline constexpr char kUsageNext[] = "       kestro-menu ";
inline constexpr char kUsageHelpSynopsis[] = "--help | --version";
inline constexpr char kUsageAbout[] =
    "Writes the menu data file of a BBS host as UTF-8 text, its description,\n"
    "for reading, editing and diffs, and builds the file back from it, byte\n"
    "for byte; lists the menus as kestro does, in UTF-8 or as data; checks a\n"
    "host's menus and draws them.\n"
    "commands:\n";
inline constexpr char kUsageOptions[] =
    "options:\n"
    "  -o, --output FILE   the file to write, replaced only once it is complete\n"
    "      --tree          list: the tree listing from the top menu, not the flat one\n"
    "      --header        list: the header row before each listing\n"
    "      --separator=S   list: the text between two columns (default: a tab)\n"
    "      --indent=S      list: the text written once per level (default: a tab)\n"
    "      --format=F      list: text, csv or json; check: text or json\n"
    "      --ignore=KINDS  check: leave out the findings of these kinds, a,b,...\n"
    "  -h, --help          print this text and end\n"
    "  -V, --version       print the version and end\n";

inline constexpr char kDumpSynopsis[] = "dump [-o TEXT] MENU.DAT";
inline constexpr char kDumpSummary[] =
    "write the description of MENU.DAT to standard output or to TEXT";
inline constexpr char kBuildSynopsis[] = "build -o MENU.DAT TEXT";
inline constexpr char kBuildSummary[] =
    "write the menu data file that the description TEXT stands for";
inline constexpr char kListSynopsis[] =
    "list [--tree] [--header] [--separator=S] [--indent=S] [--format=F] MENU.DAT...";
inline constexpr char kListSummary[] =
    "list the menus of each MENU.DAT as kestro does, in UTF-8, CSV or JSON";
inline constexpr char kCheckSynopsis[] = "check [--format=F] [--ignore=KINDS] MENU.DAT...";
inline constexpr char kCheckSummary[] =
    "report what the host would mishandle in MENU.DAT, one finding a line";
inline constexpr char kGraphSynopsis[] = "graph [-o DOT] MENU.DAT";
inline constexpr char kGraphSummary[] =
    "write the menus of MENU.DAT as a Graphviz DOT graph";

// The command line; each is followed by the usage text.
inline constexpr char kMissingCommand[] = "missing command";
inline constexpr char kUnknownCommand[] = "unknown command '%s'";
inline constexpr char kUnknownOption[] = "unknown option '%s'";
inline constexpr char kOptionNeedsArgument[] = "option '%s' requires an argument";
inline constexpr char kOptionTakesNoArgument[] = "option '%s' doesn't allow an argument";
inline constexpr char kAmbiguousOption[] = "option '%s' is ambiguous";
inline constexpr char kOptionNotTaken[] = "%s takes no %s";
inline constexpr char kBadFormat[] = "%s --format takes %s, not '%s'";
inline constexpr char kListFormats[] = "text, csv or json";
inline constexpr char kCheckFormats[] = "text or json";
inline constexpr char kNotForFormat[] = "option '%s' does not apply to --format=%s";
inline constexpr char kOptionNotUtf8[] = "option '%s' takes UTF-8 text";
inline constexpr char kUnknownKind[] = "unknown kind '%s' for --ignore; the kinds are %s";
inline constexpr char kOutputTwice[] = "option '-o' is given twice";
inline constexpr char kOutputEmpty[] = "option '-o' needs a file name, not an empty one";
inline constexpr char kOutputMissing[] = "%s needs -o FILE: its output is binary";
inline constexpr char kOutputNotTaken[] = "%s takes no -o";
inline constexpr char kMissingOperand[] = "missing operand";
inline constexpr char kExtraOperand[] = "extra operand '%s'";

// Files, after "kestro-menu: FILE: ".
inline constexpr char kCannotRead[] = "cannot read: %s";
inline constexpr char kCannotWrite[] = "cannot write: %s";
inline constexpr char kReasonNotFound[] = "no such file or directory";
inline constexpr char kReasonDenied[] = "permission denied";
inline constexpr char kReasonIsDirectory[] = "it is a directory";
inline constexpr char kReasonTooLarge[] = "larger than %s bytes";
inline constexpr char kReasonNoSpace[] = "no space left on the device";
inline constexpr char kReasonSizeLimit[] = "the file size limit was reached";
inline constexpr char kReasonReadFailed[] = "read error";
inline constexpr char kReasonWriteFailed[] = "write error";
inline constexpr char kOutputIsInput[] = "refused: it names the input file %s";
inline constexpr char kStandardOutput[] = "standard output";
inline constexpr char kNoCp932[] = "this system has no code page 932 conversion";

// A description, after "kestro-menu: FILE:LINE: ", indexed by
// DescriptionIssue.
inline constexpr const char* kIssueTexts[kIssueCount] = {
    // kIssueMissingField
    ("missing field: %s (a record line is slot | menu name | jump name | level | "
     "function | bbs | sub-menus)"),
    "%s: no number",                                          // kIssueEmptyNumber
    "%s: '%s' is not a number (decimal, or hex after 0x)",    // kIssueNotANumber
    "%s: %s is out of range (%s)",                            // kIssueOutOfRange
    "slot %s is given twice (first on line %s)",              // kIssueSlotTwice
    "%s: control character %s; write it as %s",               // kIssueControlInName
    "%s: '%s' is no escape (\\\\, \\| or \\xHH)",             // kIssueBadEscape
    "%s: not UTF-8 (byte 0x%s)",                              // kIssueInvalidUtf8
    "%s: code page 932 has no %s '%s'",                       // kIssueNotInCp932
    "%s: %s bytes once encoded; the field holds %s",          // kIssueNameTooLong
    "sub-menus: %s given; a record holds 15",                 // kIssueTooManySubMenus
    // kIssueSubMenuZero
    "sub-menus: 0 is no slot (0 in the file means no entry); write - for an empty place",
    "sub-menus: '%s' is not a slot number or -",              // kIssueBadSubMenu
    "sub-menus: %s is out of range (1 to 255)",               // kIssueSubMenuOutOfRange
    // kIssueUnknownField
    "unknown field '%s' (after sub-menus: spare-byte=N, spare-text=TEXT)",
    "%s is given twice",                                      // kIssueFieldTwice
    "'%s' is given twice (first on line %s)",                 // kIssueDirectiveTwice
    "'records' takes one number: the count of whole records", // kIssueRecordsArguments
    "'partial' takes 1 to 63 bytes, not %s",                  // kIssuePartialLength
    "partial: '%s' is not a byte of two hex digits",          // kIssueBadPartialByte
    // kIssueFileTooLarge
    "the data file would be %s bytes, more than the %s that a menu file may have",
    // kIssueNothingDescribed
    "describes no record; for an empty data file, write 'records 0'",
    // kIssueNotText
    "a NUL byte: this is no description (a menu data file?)",
    "warning: slot %s has function 0: the host never shows it",  // kIssueFunctionZero
    "warning: %s records: the host reads only the first 240",    // kIssuePastHostLimit
};

}  // namespace kestro
