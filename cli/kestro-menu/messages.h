// Every text that kestro-menu writes: the usage and version texts, the
// messages about the command line and files, and one for each thing that
// can be wrong with a description. UTF-8; "%s" takes the particulars in
// turn. A message reaches standard error as "kestro-menu: FILE:LINE: text".
//
// Each text that a user reads is marked N_() for the message catalogue, and
// the driver writes it in the user's language (platform/catalog.h; to add
// one, see po/README). The program's name, the synopses (option names and
// the names of their operands) and the description's keywords are not
// marked: they read the same in every language.
#pragma once

#include "menu/description.h"
#include "platform/catalog.h"

namespace kestro::kestro_menu {

inline constexpr char kMenuProgram[] = "kestro-menu";

// The version text: this line, then the copyright line.
inline constexpr char kMenuVersion[] = "kestro-menu 1.2\n";
inline constexpr char kMenuCopyright[] =
    N_("Copyright (C) 2026 the kestro developers. Free to use, copy and change.\n");

// The usage text: a synopsis line for each command and for --help and
// --version, the purpose, a line for each command, the options.
inline constexpr char kUsageFirst[] = N_("usage: kestro-menu ");
// TRANSLATORS: as many blanks as the text before "kestro-menu" in
// "usage: kestro-menu " takes columns (a Japanese character takes two), so
// that the synopses stand one under the other.
inline constexpr char kUsageNext[] = N_("       kestro-menu ");
inline constexpr char kUsageHelpSynopsis[] = "--help | --version";
inline constexpr char kUsageAbout[] =
    N_("Writes the menu data file of a BBS host as UTF-8 text, its description,\n"
       "for reading, editing and diffs, and builds the file back from it, byte\n"
       "for byte; lists the menus as kestro does, in UTF-8 or as data; checks a\n"
       "host's menus and draws them.\n"
       "commands:\n");
inline constexpr char kUsageOptions[] =
    N_("options:\n"
       "  -o, --output FILE   the file to write, replaced only once it is complete\n"
       "      --numeric       dump: write every sub-menu as its menu number\n"
       "      --tree          list: the tree listing from the top menu, not the flat one\n"
       "      --header        list: the header row before each listing\n"
       "      --separator=S   list: the text between two columns (default: a tab)\n"
       "      --indent=S      list: the text written once per level (default: a tab)\n"
       "      --format=F      list, info: text, csv or json; check, diff: text or json\n"
       "      --ignore=KINDS  check: leave out the findings of these kinds, a,b,...\n"
       "  -r, --recursive     list, check, info: every MENU.DAT below the directories\n"
       "      --name=GLOB     -r: the file names to take instead, in any case\n"
       "      --files-from=F  list, check, info: the files that F names, a line each\n"
       "  -0, --null          --files-from: the names each end in a NUL\n"
       "      --baseline=F    check: leave out the findings in F, a check's JSON output\n"
       "      --count         check: the findings' counts by severity, a line a file\n"
       "      --graph         html: Graphviz's drawing of the menus under the tree\n"
       "  -h, --help          print this text and end\n"
       "  -V, --version       print the version and end\n");

inline constexpr char kDumpSynopsis[] = "dump [--numeric] [-o TEXT] MENU.DAT";
inline constexpr char kDumpSummary[] =
    N_("write the description of MENU.DAT to standard output or to TEXT");
inline constexpr char kBuildSynopsis[] = "build -o MENU.DAT TEXT";
inline constexpr char kBuildSummary[] =
    N_("write the menu data file that the description TEXT stands for");
// The options of list stand in the options below: its full synopsis would
// take more than a line of 80 columns.
inline constexpr char kListSynopsis[] = "list [OPTION]... MENU.DAT...";
inline constexpr char kListSummary[] =
    N_("list the menus of each MENU.DAT as kestro does, in UTF-8, CSV or JSON");
inline constexpr char kCheckSynopsis[] = "check [--format=F] [--ignore=KINDS] MENU.DAT...";
inline constexpr char kCheckSummary[] =
    N_("report what the host would mishandle in MENU.DAT, one finding a line");
inline constexpr char kInfoSynopsis[] = "info [--format=F] MENU.DAT...";
inline constexpr char kInfoSummary[] =
    N_("inventory each MENU.DAT: size, SHA-256, records, top menu, findings");
inline constexpr char kDiffSynopsis[] = "diff [--format=F] OLD NEW";
inline constexpr char kDiffSummary[] =
    N_("write the changes from OLD to NEW, data files or descriptions alike");
inline constexpr char kEditSynopsis[] = "edit MENU.DAT";
inline constexpr char kEditSummary[] =
    N_("change MENU.DAT in an editor; it is written once the text builds");
inline constexpr char kGraphSynopsis[] = "graph [-o DOT] MENU.DAT";
inline constexpr char kGraphSummary[] =
    N_("write the menus of MENU.DAT as a Graphviz DOT graph");
inline constexpr char kHtmlSynopsis[] = "html [--graph] [-o PAGE|DIR] MENU.DAT...";
inline constexpr char kHtmlSummary[] =
    N_("write the menus of MENU.DAT as an HTML page, or many pages into DIR");

// After a usage error's message, in place of the whole usage text.
inline constexpr char kTryHelp[] = N_("Try 'kestro-menu --help' for more information.\n");

// The command line; each is followed by kTryHelp.
inline constexpr char kMissingCommand[] = N_("missing command");
inline constexpr char kUnknownCommand[] = N_("unknown command '%s'");
inline constexpr char kOutputTwice[] = N_("option '-o' is given twice");
inline constexpr char kOutputEmpty[] = N_("option '-o' needs a file name, not an empty one");
inline constexpr char kOutputMissing[] = N_("%s needs -o FILE: its output is binary");
inline constexpr char kOutputNotTaken[] = N_("%s takes no -o");
// TRANSLATORS: the command, then the option as given.
inline constexpr char kOptionNotTaken[] = N_("%s takes no %s");
// TRANSLATORS: the command, the formats it takes (kListFormats or
// kCheckFormats), the format given.
inline constexpr char kBadFormat[] = N_("%s --format takes %s, not '%s'");
inline constexpr char kListFormats[] = N_("text, csv or json");
inline constexpr char kCheckFormats[] = N_("text or json");
inline constexpr char kNotForFormat[] = N_("option '%s' does not apply to --format=%s");
inline constexpr char kOptionNotUtf8[] = N_("option '%s' takes UTF-8 text");
// TRANSLATORS: the kind given, then the known kinds, separated by ", ".
inline constexpr char kUnknownKind[] = N_("unknown kind '%s' for --ignore; the kinds are %s");
// TRANSLATORS: the command.
inline constexpr char kNeedsDirectory[] =
    N_("%s needs -o DIR for more than one file: a page for each and an index");
// TRANSLATORS: the command.
inline constexpr char kStandardInputTwice[] =
    N_("%s reads standard input once: '-' is given more than once");
// TRANSLATORS: an option, then the option it needs.
inline constexpr char kOptionNeeds[] = N_("option '%s' goes with '%s' only");
inline constexpr char kMissingOperand[] = N_("missing operand");
inline constexpr char kExtraOperand[] = N_("extra operand '%s'");

// The option scanner's, whole lines: %s is the program, then the option,
// '-%c' a letter, '%s' a long option as given.
inline constexpr char kUnknownLetter[] = N_("%s: unknown option '-%c'\n");
inline constexpr char kLetterNeedsArgument[] = N_("%s: option '-%c' requires an argument\n");
inline constexpr char kUnknownName[] = N_("%s: unknown option '%s'\n");
inline constexpr char kNameNeedsArgument[] = N_("%s: option '%s' requires an argument\n");
inline constexpr char kNameTakesNoArgument[] =
    N_("%s: option '%s' doesn't allow an argument\n");
// TRANSLATORS: the program, the option as given, then the options that it
// may be, as "'--header' '--help'".
inline constexpr char kAmbiguousName[] = N_("%s: option '%s' is ambiguous; possibilities: %s\n");

// Files, after "kestro-menu: FILE: ".
inline constexpr char kCannotRead[] = N_("cannot read: %s");
inline constexpr char kCannotWrite[] = N_("cannot write: %s");
inline constexpr char kReasonNotFound[] = N_("no such file or directory");
inline constexpr char kReasonDenied[] = N_("permission denied");
inline constexpr char kReasonIsDirectory[] = N_("it is a directory");
inline constexpr char kReasonTooLarge[] = N_("larger than %s bytes");
inline constexpr char kReasonNoSpace[] = N_("no space left on the device");
inline constexpr char kReasonSizeLimit[] = N_("the file size limit was reached");
inline constexpr char kReasonReadFailed[] = N_("read error");
inline constexpr char kReasonWriteFailed[] = N_("write error");
inline constexpr char kOutputIsInput[] = N_("refused: it names the input file %s");
inline constexpr char kStandardOutput[] = N_("standard output");
// An operand "-" is standard input, and "-o -" standard output.
inline constexpr char kStandardInput[] = N_("standard input");
inline constexpr char kOutputIsStandardInput[] = N_("refused: it is the file on standard input");
inline constexpr char kReasonNameTooLong[] = N_("file name too long");
inline constexpr char kReasonLinkTargetMissing[] =
    N_("no such file or directory: the symbolic link names %s, which does not exist");
inline constexpr char kReasonDirectoryDenied[] =
    N_("permission denied: no new file may be made in the directory %s");
inline constexpr char kReasonLinkLoop[] = N_("too many levels of symbolic links");
// A walk's entry that it does not open, after "kestro-menu: FILE: ".
inline constexpr char kNotRegularFile[] =
    N_("passed over: not a regular file (a pipe, a socket or a device)");
// Windows: the host, or any program, has the file open and keeps it from
// being replaced.
inline constexpr char kReasonInUse[] = N_("the file is held open by another program");
// The file that another program put under the output's name came out from
// under it in the exchange and could not be put back.
inline constexpr char kReasonLeftAside[] =
    N_("the file that was under this name could not be put back and is now %s");
// A slip of the command: the input of dump is a description, or the output
// of dump or graph would replace a data file.
// TRANSLATORS: after "kestro-menu: FILE:LINE: ", of a --baseline file.
inline constexpr char kNoFindingLine[] = N_("this is no finding of check --format=json");
// TRANSLATORS: check --count: the file, then the numbers of errors,
// warnings and notes.
inline constexpr char kCountLine[] = N_("%s: errors %s, warnings %s, notes %s");
inline constexpr char kInputIsDescription[] =
    N_("this is a description; build makes a data file of it");
// TRANSLATORS: the encoding (Shift-JIS, EUC-JP), then its name for iconv.
inline constexpr char kInputIsJapaneseDescription[] =
    N_("this is a description in %s; saved as UTF-8 (iconv -f %s -t UTF-8), build makes a "
       "data file of it");
inline constexpr char kOutputHoldsNul[] =
    N_("refused: it holds a NUL byte, as no text file does (a menu data file?)");
// edit, after "kestro-menu: ". The data file is written only once its
// edited text builds and the file is still as it was dumped; every other
// end keeps the text the user wrote.
inline constexpr char kEditTakesAFile[] = N_("edit takes a data file, not standard input");
inline constexpr char kEditUnchanged[] = N_("%s: the text is unchanged; nothing is written");
inline constexpr char kEditSameMenus[] =
    N_("%s: the text changed, its menus did not; nothing is written");
inline constexpr char kEditWritten[] = N_("%s: written");
inline constexpr char kEditHasErrors[] = N_("%s: not written: the text has errors");
inline constexpr char kEditChangedOnDisk[] =
    N_("%s: not written: the file changed on disk while it was edited");
// TRANSLATORS: the data file, the editor's command, its exit status.
inline constexpr char kEditorFailed[] = N_("%s: not written: the editor '%s' ended with status %s");
// TRANSLATORS: the data file, the editor's command.
inline constexpr char kEditorNotFound[] =
    N_("%s: not written: no editor '%s' was found (VISUAL or EDITOR names it)");
inline constexpr char kEditorCannotRun[] = N_("%s: not written: the editor '%s' cannot be run");
// TRANSLATORS: the data file, the editor's command, the signal's number.
inline constexpr char kEditorSignal[] =
    N_("%s: not written: the editor '%s' was ended by signal %s");
// TRANSLATORS: the data file, the number of the signal that asked
// kestro-menu to end while the text was open.
inline constexpr char kEditEnded[] = N_("%s: not written: kestro-menu was ended by signal %s");
inline constexpr char kEditTextKept[] = N_("the edited text is kept in %s");
// TRANSLATORS: the temporary directory, then why.
inline constexpr char kEditNoTemporaryFile[] = N_("cannot make the file to edit in %s: %s");
inline constexpr char kEditTextRemoved[] =
    N_("%s: not written: the editor removed the text; nothing is kept");
// Asked on standard error, the answer read from the terminal; an answer
// other than these asks again, and the end of the input quits.
inline constexpr char kEditPrompt[] = N_("edit again (e) or quit and keep the text (q)? ");
// The comment lines at the top of a text with errors, taken out again
// before it is read: each begins with kEditMark. The first says so; then
// one a message, after "line N: " where it has a line.
inline constexpr char kEditMark[] = "#! ";
inline constexpr char kEditMarkedHead[] =
    N_("kestro-menu: not built; these lines that begin with #! are taken out again.");
// TRANSLATORS: the line number, then the message.
inline constexpr char kEditMarkedLine[] = N_("line %s: %s");
// html -o DIR: the name is that of a file, not of a directory.
inline constexpr char kOutputNotDirectory[] =
    N_("refused: it is a file, not a directory for the pages");
// html -o DIR: a page's name in the directory is a symbolic link, which
// would have the page written wherever it leads.
inline constexpr char kPageIsLink[] =
    N_("refused: it is a symbolic link; a page replaces only a file of the directory's own");
// html --graph, where Graphviz's dot cannot draw the graph.
inline constexpr char kNoDot[] =
    N_("cannot run Graphviz's dot; the page is written without the drawing");
// TRANSLATORS: the first line of what dot said.
inline constexpr char kDotFailed[] =
    N_("Graphviz's dot failed (%s); the page is written without the drawing");
// TRANSLATORS: dot's exit status, a number.
inline constexpr char kDotFailedSilently[] =
    N_("Graphviz's dot failed with exit status %s and said nothing; the page is written "
       "without the drawing");
inline constexpr char kDotNoDrawing[] =
    N_("Graphviz's dot gave no drawing and said nothing; the page is written without the "
       "drawing");
inline constexpr char kNoCp932[] = N_("this system has no code page 932 conversion");

// A description's problems, after "kestro-menu: FILE:LINE: ": a row for
// each issue, in the order of DescriptionIssue, so that an issue's text is
// the row in its place.
struct IssueText {
    DescriptionIssue issue;
    const char* text;
};

inline constexpr IssueText kIssueTexts[] = {
    {DescriptionIssue::kMissingField,
     N_("missing field: %s (a record line is menu | menu name | jump name | level | "
       "function | board | sub-menus)")},
    {DescriptionIssue::kMissingOldField,
     N_("missing field: %s (a record line without 'format 2' is menu - 1 | menu name | "
       "jump name | level | function | board - 1 | sub-menus)")},
    {DescriptionIssue::kEmptyNumber, N_("%s: no number")},
    {DescriptionIssue::kNotANumber, N_("%s: '%s' is not a number (decimal, or hex after 0x)")},
    {DescriptionIssue::kOutOfRange, N_("%s: %s is out of range (%s to %s)")},
    {DescriptionIssue::kMenuTwice, N_("menu %s is given twice (first on line %s)")},
    {DescriptionIssue::kControlInName, N_("%s: control character %s; write it as %s")},
    {DescriptionIssue::kBadEscape, N_("%s: '%s' is no escape (\\\\, \\| or \\xHH)")},
    {DescriptionIssue::kInvalidUtf8, N_("%s: not UTF-8 (byte 0x%s)")},
    {DescriptionIssue::kNotInCp932, N_("%s: code page 932 has no %s '%s'")},
    {DescriptionIssue::kNoYenSign,
     N_("%s: code page 932 has no U+00A5 '¥'; write the full-width '￥' (U+FFE5), or \\\\ "
        "for the byte 0x5C, which Japanese fonts show as ¥ and which is also the backslash")},
    {DescriptionIssue::kNoOverline,
     N_("%s: code page 932 has no U+203E '‾'; write the full-width '￣' (U+FFE3), or ~ for "
        "the byte 0x7E, which the fonts of Japanese MS-DOS show as ‾")},
    {DescriptionIssue::kByteOrderMark,
     N_("%s: code page 932 has no U+FEFF, a byte order mark, which most editors do not show; "
        "delete it")},
    {DescriptionIssue::kNameTooWide, N_("%s: %s bytes once encoded; the field holds %s")},
    {DescriptionIssue::kBoardMissing,
     N_("board: no number; a message board (function 2) needs one")},
    {DescriptionIssue::kNegativeBoard,
     N_("board: '%s' is not a number; a board that the listing shows as -N is written as "
       "65536-N, here %s")},
    {DescriptionIssue::kTooManySubMenus, N_("sub-menus: %s given; a record holds 15")},
    {DescriptionIssue::kSubMenuZero,
     N_("sub-menus: 0 is no menu number (menus count from 1); write - for an empty place")},
    {DescriptionIssue::kOldSubMenuZero,
     N_("sub-menus: 0 means no entry (without 'format 2' a sub-menu is its menu number - 1, "
       "1 to 255); write - for an empty place")},
    {DescriptionIssue::kSubMenuTop,
     N_("sub-menus: '%s' names menu 1, which can be no sub-menu (the file stores menu - 1, "
       "and 0 there means no entry)")},
    {DescriptionIssue::kBadSubMenu,
     N_("sub-menus: '%s' is not a number or - (jump names need 'format 2')")},
    {DescriptionIssue::kSubMenuNotNumber,
     N_("sub-menus: '%s' is not a number (a jump name that starts with a digit is written "
       "as its menu number)")},
    {DescriptionIssue::kSubMenuOutOfRange, N_("sub-menus: %s is out of range (%s to %s)")},
    {DescriptionIssue::kNoSuchJumpName, N_("sub-menus: no menu has the jump name '%s'")},
    {DescriptionIssue::kNameOnEmptyMenu,
     N_("sub-menus: only menu %s, which is empty (function 0), has the jump name '%s'")},
    {DescriptionIssue::kNameOnEmptyMenus,
     N_("sub-menus: only empty menus (function 0) have the jump name '%s', the first menu %s")},
    {DescriptionIssue::kSharedJumpName,
     N_("sub-menus: the jump name '%s' is on line %s and on line %s; write the menu number")},
    {DescriptionIssue::kNamePastReference,
     N_("sub-menus: '%s' is menu %s, past what a reference holds (menu 2 to 256)")},
    {DescriptionIssue::kUnknownField,
     N_("unknown field '%s' (after sub-menus: spare-byte=N, spare-text=TEXT)")},
    {DescriptionIssue::kFieldTwice, N_("%s is given twice")},
    {DescriptionIssue::kDirectiveTwice, N_("'%s' is given twice (first on line %s)")},
    {DescriptionIssue::kUnknownFormat,
     N_("format: '%s' is no form that kestro-menu reads; write 'format 2'")},
    {DescriptionIssue::kFormatLate,
     N_("'format 2' must be the first line that is no comment, before line %s")},
    {DescriptionIssue::kRecordsArguments,
     N_("'records' takes one number: the count of whole records")},
    {DescriptionIssue::kPartialLength, N_("'partial' takes 1 to 63 bytes, not %s")},
    {DescriptionIssue::kBadPartialByte, N_("partial: '%s' is not a byte of two hex digits")},
    {DescriptionIssue::kFileTooLarge,
     N_("the data file would be %s bytes, more than the %s that a menu file may have")},
    {DescriptionIssue::kNothingDescribed,
     N_("describes no record; for an empty data file, write 'records 0'")},
    {DescriptionIssue::kNotText, N_("a NUL byte: this is no description (a menu data file?)")},
    {DescriptionIssue::kUtf16, N_("this is UTF-16 text; save the description as UTF-8")},
    {DescriptionIssue::kUtf32, N_("this is UTF-32 text; save the description as UTF-8")},
    // TRANSLATORS: the encoding (Shift-JIS, EUC-JP), then its name for iconv.
    {DescriptionIssue::kJapaneseEncoding,
     N_("this is %s text; save the description as UTF-8, or convert it with "
        "iconv -f %s -t UTF-8")},
    {DescriptionIssue::kEmptyTopOldForm,
     N_("menu 1, the top menu, would be empty: without 'format 2' the first field is the "
        "menu number - 1, so every record stands one menu further down; is the 'format 2' "
        "line missing? (for a file whose top menu is empty, write 'records N')")},
    {DescriptionIssue::kEmptyTop,
     N_("menu 1, the top menu, is given by no line, so the host would have an empty top "
        "menu; write its line (for a file whose top menu is empty, write 'records N')")},
    {DescriptionIssue::kMoreErrors, N_("%s more errors not shown")},
    {DescriptionIssue::kFunctionZero,
     N_("warning: menu %s has function 0: the host never shows it")},
    {DescriptionIssue::kPastHostLimit,
     N_("warning: %s records: the host reads only the first 240")},
    {DescriptionIssue::kOldForm,
     N_("note: no 'format 2' line: read in the form of kestro-menu 1.1, menus and boards "
       "counted from 0; dump writes the new form")},
    {DescriptionIssue::kNewFormLine,
     N_("note: this line has the form that dump writes; no 'format 2' line?")},
};

constexpr bool rows_in_issue_order() {
    int k = 0;
    for (const IssueText& row : kIssueTexts) {
        if (row.issue != static_cast<DescriptionIssue>(k++)) {
            return false;
        }
    }
    return k == static_cast<int>(DescriptionIssue::kCount);
}
static_assert(rows_in_issue_order(), "kIssueTexts: one row for each issue, in its order");

}  // namespace kestro::kestro_menu
