// The description: a whole menu data file as UTF-8 text that a person can
// read, edit and diff, and that builds back into the same file byte for
// byte.
//
// One line a record; blank lines and lines that start with '#' are comments.
// A description that `dump` writes opens with the directive `format 2`, and
// its record lines count as the listing does:
//   menu | menu name | jump name | level | function | board | sub-menus
//     [| spare-byte=0xHH] [| spare-text=NAME-TEXT]
// Fields are trimmed of spaces and tabs. Names are in the text form of
// menu/names.h. Numbers are decimal or 0x hex (no octal, no sign). `menu` is
// the record's menu number, its place in the file from 1. `board` is the
// board number as the listing shows it, the stored value + 1 in 16 bits
// (0 to 65535; the listing's negative -N is written 65536 - N), or empty
// for a record that is no board (function not 2) and stores 0. Sub-menus are
// the fifteen reference bytes in their places: menu numbers 2 to 256 (the
// file stores a reference as menu number - 1, and 0 there is no reference,
// so menu 1 can be none), the jump name of a used record that no other used
// record shares, or '-' for an empty place before a used one. The two spare
// fields are the byte at offset 24 and the text at offset 52, written only
// where not zero. Records of 64 zero bytes have no line. Two more
// directives:
//   records N          the file holds N whole records (the larger of N and
//                      the highest menu number)
//   partial HH HH ...  the 1 to 63 bytes after the last whole record
// A dump writes `records` only where the lines alone would not give the
// count back or where menu 1 is 64 zero bytes, `partial` only for a file
// that has such bytes. A `format 2` description with a line for some menu
// but none for menu 1, the top menu, and neither directive is refused: the
// host would have an empty top menu, and a line that was deleted or never
// written is the likelier cause than a file meant so. Either directive says
// that the description is of the whole file, as a dump of a file that
// begins with an empty record always has one, so that it builds back.
//
// A description without `format 2` is in the form that kestro-menu 1.1
// wrote and builds as it did: its first field is the menu number - 1, its
// board field the stored value (board number - 1), its sub-menus the stored
// bytes (menu number - 1), never a jump name. Such a description that
// holds dump's comment of the new form's columns, and whose menu 1, the top
// menu, would have no line, is refused unless `records` says what the file
// holds: it is a dump that lost its `format 2` line, and every record would
// read one menu further down.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_file.h"
#include "menu/names.h"

namespace kestro {

// The highest menu number a description may give: a whole file of
// kMenuFileLimit bytes holds menus 1 to 16384.
inline constexpr int kMaxDescribedMenu =
    static_cast<int>(kMenuFileLimit / static_cast<std::size_t>(kRecordSize));

// The largest description that is read: several times the longest dump of
// the largest data file (about 300 bytes a record line, every byte escaped).
inline constexpr std::size_t kDescriptionLimit = 16 * 1024 * 1024;

// How many errors build reports; one more line says how many it left out,
// so that what it keeps stays small whatever the description holds.
inline constexpr int kMaxReportedErrors = 100;

// The comment that opens every dump: what the format is, its columns, and
// the ten access levels with the names the listing gives them. The
// `format 2` line follows it.
inline constexpr char kDescriptionHeader[] =
    "# kestro-menu description of a menu data file; see kestro-menu(1).\n"
    "# One line a record; a menu without a line is an empty record.\n"
    "# menu | menu name | jump name | level | function | board | sub-menus\n"
    "# menu: the menu number, from 1, as the listing counts. Names: text, with\n"
    "# \\\\ for a backslash, \\| for a bar and \\xHH for any byte. level: 0x0000 to\n"
    "# 0xFFFF. function: 0 to 65535 (0: never shown). board: the board number\n"
    "# as the listing shows it, stored + 1, 0 to 65535 (its -N is 65536-N);\n"
    "# empty on a menu that is no board and stores 0. sub-menus: up to 15 menu\n"
    "# numbers (2 to 256) or jump names, - for an empty place. Then, where not\n"
    "# zero: | spare-byte=0xHH | spare-text=TEXT\n"
    "# \"records N\": the file holds N records; \"partial HH ...\": the bytes after\n"
    "# the last whole record.\n"
    "# Levels:\n"
    "# 0x00F8 高レベル以上\n"
    "# 0x00FC 中レベル以上\n"
    "# 0x00FE 低レベル以上\n"
    "# 0x00FF 制限なし\n"
    "# 0x0100 拡張1のみ\n"
    "# 0x0200 拡張2のみ\n"
    "# 0x0400 拡張3のみ\n"
    "# 0x0800 拡張4のみ\n"
    "# 0x4000 シスオペのみ\n"
    "# 0xF000 シスオペ/ゲストのみ\n";

// The directive line that opens the records of a dump.
inline constexpr char kFormatLine[] = "format 2\n";

// What can be wrong with a description. The texts that say so belong to the
// command line, a row for each issue in this order; `args` of a
// DescriptionProblem are their particulars.
enum class DescriptionIssue : int {
    // Errors: nothing is built.
    kMissingField,       // field name (the fields of `format 2`)
    kMissingOldField,    // field name (the fields of kestro-menu 1.1)
    kEmptyNumber,        // field name
    kNotANumber,         // field name, text
    kOutOfRange,         // field name, text, smallest, largest
    kMenuTwice,          // menu number, line of its first use
    kControlInName,      // field name, U+XXXX, its escape
    kBadEscape,          // field name, the text that is no escape
    kInvalidUtf8,        // field name, the first bad byte as HH
    kNotInCp932,         // field name, U+XXXX, the character
    kNoYenSign,          // field name (U+00A5, which code page 932 lacks)
    kNoOverline,         // field name (U+203E, which code page 932 lacks)
    kByteOrderMark,      // field name (U+FEFF, which code page 932 lacks)
    kNameTooWide,        // field name, bytes once encoded, field width
    kBoardMissing,       //
    kNegativeBoard,      // text (-N), 65536 - N
    kTooManySubMenus,    // count
    kSubMenuZero,        //
    kOldSubMenuZero,     // (a description of kestro-menu 1.1)
    kSubMenuTop,         // the text that names menu 1
    kBadSubMenu,         // text (a description of kestro-menu 1.1)
    kSubMenuNotNumber,   // text
    kSubMenuOutOfRange,  // text, smallest, largest
    kNoSuchJumpName,     // jump name
    kNameOnEmptyMenu,    // menu number of an empty record, its jump name
    kNameOnEmptyMenus,   // jump name, menu number of the first empty record
    kSharedJumpName,     // jump name, line, other line
    kNamePastReference,  // jump name, its menu number
    kUnknownField,       // text
    kFieldTwice,         // field name
    kDirectiveTwice,     // directive, line of its first use
    kUnknownFormat,      // text
    kFormatLate,         // line of the first record
    kRecordsArguments,   //
    kPartialLength,      // count
    kBadPartialByte,     // text
    kFileTooLarge,       // bytes, limit
    kNothingDescribed,   //
    kNotText,            // (a NUL byte: no line of it is read)
    kUtf16,              // (UTF-16 text: no line of it is read)
    kUtf32,              // (UTF-32 text: no line of it is read)
    kJapaneseEncoding,   // its name, iconv's name (Shift-JIS or EUC-JP text)
    kEmptyTopOldForm,    // (a dump without `format 2`: menu 1 would have no line)
    kEmptyTop,           // (`format 2`: no line for menu 1, and neither directive)
    kMoreErrors,         // count of the errors not reported
    // Warnings: the file is built, and means what it says, but the host
    // will not do with it what one may expect.
    kFunctionZero,       // menu number
    kPastHostLimit,      // count of records
    // Notes: the file is built; how it was read.
    kOldForm,            //
    kNewFormLine,        // (a line with an error without `format 2`)
    kCount,
};

// Whether the issue is an error, so that nothing is built.
constexpr bool is_error(DescriptionIssue issue) {
    return issue < DescriptionIssue::kFunctionZero;
}

struct DescriptionProblem {
    DescriptionIssue issue = DescriptionIssue::kMissingField;
    int line = 0;  // from 1; 0 for the description as a whole
    // Texts from the description as they stand there, which may be any
    // bytes; whoever shows them makes them printable.
    std::string args[4];
};

// How a dump writes a sub-menu: by the jump name of the menu it leads to
// wherever that name reads back as the same menu, or always by its number.
enum class SubMenuStyle {
    kByName,
    kByNumber,
};

// The description of a file: kDescriptionHeader, kFormatLine, then a line
// for each record that is not all zero bytes, then the directives it needs.
std::string dump_description(Cp932& cp, const MenuFile& file, SubMenuStyle style);

// Reads a description whole. Returns 0 and sets `file` when it has no error;
// returns -1 and leaves `file` empty otherwise. `problems` gets the errors
// (the first of each line, at most kMaxReportedErrors of them and then a
// DescriptionIssue::kMoreErrors for the rest) and every warning and note,
// in line order.
// A UTF-8 byte order mark at the start and a CR before each line feed are
// taken as an editor's, not as text.
int parse_description(Cp932& cp, std::string_view text, MenuFile& file,
                      std::vector<DescriptionProblem>& problems);

// What the first bytes of a file say of it: whether it begins as a dump
// does, with the first line of kDescriptionHeader, and so is a description
// and never a data file, and in which encoding an editor saved it. A byte
// order mark and a CR before the line feed may stand there too; in UTF-16,
// which build refuses, the line is ASCII, one code unit a character.
enum class DescriptionEncoding {
    kNone,  // no description
    kUtf8,
    kUtf16LittleEndian,
    kUtf16BigEndian,
    kShiftJis,  // the first line in ASCII, and Japanese in Shift-JIS after it
    kEucJp,     // the same in EUC-JP
};

DescriptionEncoding description_encoding(std::string_view bytes);

// Whether a text that does not begin as a dump is a description all the
// same (written by hand, or one that lost dump's comment): it holds no NUL
// (no data file of records does), and its first line that is no comment
// and not blank is one that build reads as `format 2` (blanks and tabs
// anywhere between and around the two words) or that begins as a record
// line, a menu number and a '|' ("1 | MAIN | ...", "0x1\t|MAIN|..."),
// after a UTF-8 byte order mark, with CR LF line ends as an editor leaves
// them.
bool reads_as_description(std::string_view bytes);

}  // namespace kestro
