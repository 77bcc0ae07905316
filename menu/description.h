// The description: a whole menu data file as UTF-8 text that a person can
// read, edit and diff, and that builds back into the same file byte for
// byte.
//
// One line a record; blank lines and lines that start with '#' are comments:
//   slot | menu name | jump name | level | function | bbs | sub-menus
//     [| spare-byte=0xHH] [| spare-text=NAME-TEXT]
// Fields are trimmed of spaces and tabs. Names are in the text form of
// menu/names.h. Numbers are decimal or 0x hex (no octal, no sign). Sub-menus
// are the fifteen reference bytes in their places: slot numbers 1 to 255,
// '-' for an empty place before a used one. The two spare fields are the
// byte at offset 24 and the text at offset 52, written only where not zero.
// Records of 64 zero bytes have no line. Two directives:
//   records N          the file holds N whole records (the larger of N and
//                      the highest slot + 1)
//   partial HH HH ...  the 1 to 63 bytes after the last whole record
// A dump writes `records` only where the lines alone would not give the
// count back, `partial` only for a file that has such bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_file.h"
#include "menu/names.h"

namespace kestro {

// The highest slot a description may name: a whole file of kMenuFileLimit
// bytes holds slots 0 to 16383.
inline constexpr int kMaxDescribedSlot =
    static_cast<int>(kMenuFileLimit / static_cast<std::size_t>(kRecordSize)) - 1;

// The largest description that is read: several times the longest dump of
// the largest data file (about 300 bytes a record line, every byte escaped).
inline constexpr std::size_t kDescriptionLimit = 16 * 1024 * 1024;

// The comment that opens every dump: what the format is, its columns, and
// the ten access levels with the names the listing gives them.
inline constexpr char kDescriptionHeader[] =
    "# kestro-menu description of a menu data file; see kestro-menu(1).\n"
    "# One line a record; a slot without a line is an empty record.\n"
    "# slot | menu name | jump name | level | function | bbs | sub-menus\n"
    "# slot: from 0 (the listing's menu number is slot + 1). Names: text, with\n"
    "# \\\\ for a backslash, \\| for a bar and \\xHH for any byte. level: 0x0000 to\n"
    "# 0xFFFF. function and bbs: 0 to 65535 as stored (function 0: never shown;\n"
    "# the listing shows bbs + 1). sub-menus: up to 15 slot numbers, - for an\n"
    "# empty place. Then, where not zero: | spare-byte=0xHH | spare-text=TEXT\n"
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

// What can be wrong with a description. The texts that say so belong to the
// command line; `args` of a DescriptionProblem are their particulars.
enum DescriptionIssue : int {
    // Errors: nothing is built.
    kIssueMissingField,       // field name
    kIssueEmptyNumber,        // field name
    kIssueNotANumber,         // field name, text
    kIssueOutOfRange,         // field name, text, the largest number
    kIssueSlotTwice,          // slot, line of its first use
    kIssueControlInName,      // field name, U+XXXX, its escape
    kIssueBadEscape,          // field name, the text that is no escape
    kIssueInvalidUtf8,        // field name, the first bad byte as HH
    kIssueNotInCp932,         // field name, U+XXXX, the character
    kIssueNameTooLong,        // field name, bytes once encoded, field width
    kIssueTooManySubMenus,    // count
    kIssueSubMenuZero,        //
    kIssueBadSubMenu,         // text
    kIssueSubMenuOutOfRange,  // text
    kIssueUnknownField,       // text
    kIssueFieldTwice,         // field name
    kIssueDirectiveTwice,     // directive, line of its first use
    kIssueRecordsArguments,   //
    kIssuePartialLength,      // count
    kIssueBadPartialByte,     // text
    kIssueFileTooLarge,       // bytes, limit
    kIssueNothingDescribed,   //
    kIssueNotText,            // (a NUL byte: no line of it is read)
    // Warnings: the file is built, and means what it says, but the host
    // will not do with it what one may expect.
    kIssueFunctionZero,       // slot
    kIssuePastHostLimit,      // count of records
    kIssueCount,
};

inline constexpr int kFirstWarningIssue = kIssueFunctionZero;

struct DescriptionProblem {
    int issue = 0;
    int line = 0;  // from 1; 0 for the description as a whole
    // Texts from the description as they stand there, which may be any
    // bytes; whoever shows them makes them printable.
    std::string args[3];
};

// The description of a file: kDescriptionHeader, then a line for each
// record that is not all zero bytes, then the directives it needs.
std::string dump_description(Cp932& cp, const MenuFile& file);

// Reads a description whole. Returns 0 and sets `file` when it has no error;
// returns -1 and leaves `file` empty otherwise. `problems` gets every error
// (the first of each line) and every warning, in line order. A UTF-8 byte
// order mark at the start and a CR before each line feed are taken as an
// editor's, not as text.
int parse_description(Cp932& cp, std::string_view text, MenuFile& file,
                      std::vector<DescriptionProblem>& problems);

}  // namespace kestro
