// Every text of kestro-menu's views of a whole file: the words of check's
// finding lines and the graph's labels, in English, each marked for the
// message catalogue (platform/catalog.h; to add one, see po/README). "%s"
// takes the particulars in turn. The kinds' short names ("unreachable"),
// the graph's IDs and its attributes are not texts: they stay as they are
// in every language.
#pragma once

#include "platform/catalog.h"

namespace kestro::view_texts {

// The severity in a finding line "FILE:N: severity: message [name]".
inline constexpr char kNote[] = N_("note");
inline constexpr char kWarning[] = N_("warning");
inline constexpr char kError[] = N_("error");

// check: how a finding names a menu and a name field.
inline constexpr char kMenu[] = N_("menu %s");
// TRANSLATORS: the menu's number, then its name.
inline constexpr char kNamedMenu[] = N_("menu %s (%s)");
inline constexpr char kMenuName[] = N_("menu name");
inline constexpr char kJumpName[] = N_("jump name");
inline constexpr char kTab[] = N_("tab");
inline constexpr char kLineFeed[] = N_("line feed");
inline constexpr char kCarriageReturn[] = N_("carriage return");

// diff: one change a line; the first %s is the menu as kNamedMenu names it.
inline constexpr char kDiffAdded[] = N_("%s is added");
inline constexpr char kDiffRemoved[] = N_("%s is removed");
// TRANSLATORS: the menu, then its new number.
inline constexpr char kDiffMoved[] = N_("%s is now menu %s");
// TRANSLATORS: the menu, its old name, its new name.
inline constexpr char kDiffRenamed[] = N_("%s: its name '%s' is now '%s'");
// TRANSLATORS: the menu, the field (level, function, board or jump, as
// they are), the old value, the new value.
inline constexpr char kDiffField[] = N_("%s: %s %s is now %s");
// TRANSLATORS: the menu, the position (1 to 15), the old sub-menu and the
// new one, each a menu number or kDiffNone.
inline constexpr char kDiffReference[] = N_("%s: position %s: sub-menu %s is now %s");
inline constexpr char kDiffNone[] = N_("none");

// check: the findings, a kind or two each, in the order of the kinds.
inline constexpr char kNoWholeRecord[] =
    N_("the file holds no whole record, so there is no top menu (menu 1) and the tree "
       "listing is empty");
inline constexpr char kTopMenuEmpty[] =
    N_("the top menu (menu 1) is empty (function 0), so the tree listing is empty");
inline constexpr char kUnreachable[] =
    N_("%s is not reached by any chain of references from the top menu; the tree listing "
       "leaves it out");
// TRANSLATORS: the referring menu, what it refers to, the position (1 to 15).
inline constexpr char kRefersTo[] = N_("%s refers to %s in position %s");
// TRANSLATORS: the menu number that an empty reference leads to; the whole
// is the second %s of "%s refers to %s in position %s".
inline constexpr char kEmptyMenu[] = N_("empty menu %s");
// TRANSLATORS: the whole "%s refers to %s in position %s", the file's last menu.
inline constexpr char kPastTheEnd[] = N_("%s, past the end of the file, whose last menu is %s");
// TRANSLATORS: the whole "%s refers to %s in position %s", then the number
// of menus the host has (240), twice.
inline constexpr char kPastTheHost[] =
    N_("%s, past the %s menus that the host has (a reference leads to menu 2 to %s)");
// TRANSLATORS: the menu, the level in hex (0x00FF).
inline constexpr char kUnnamedLevel[] =
    N_("%s has access level %s, which names none of the ten levels; the listing shows no "
       "level name");
// TRANSLATORS: the menu, "menu name" or "jump name", the byte (0x81), where
// it is (from 1).
inline constexpr char kNotShiftJis[] =
    N_("%s has bytes that are not Shift-JIS text in its %s: %s at byte %s");
// TRANSLATORS: the menu, the byte (0x09, or with its name "0x09 (tab)"),
// "menu name" or "jump name", where it is (from 1).
inline constexpr char kControlByte[] = N_("%s has control byte %s in its %s at byte %s");
// TRANSLATORS: the menu, the board number as listed, the menu that has it
// first.
inline constexpr char kDuplicateBoard[] = N_("%s has board number %s, as %s has");
inline constexpr char kDeletedLeftovers[] =
    N_("%s is empty (function 0) but its bytes are not all zero: the leftovers of a deleted "
       "menu");
// TRANSLATORS: the first of the records that the host reads (240), the
// file's count, then one of the four texts below.
inline constexpr char kIgnoredRecords[] =
    N_("the host reads the first %s of the file's %s whole records and ignores %s");
inline constexpr char kIgnoredUsedMenu[] = N_("menu %s, a used one");
inline constexpr char kIgnoredEmptyMenu[] = N_("menu %s, an empty one");
inline constexpr char kIgnoredMenusNoneUsed[] = N_("menus %s to %s, none of them used");
// TRANSLATORS: the first and last menu, then how many of them are used.
inline constexpr char kIgnoredMenusUsed[] = N_("menus %s to %s, %s of them used");
// TRANSLATORS: the menu, the count of bytes, where the NUL is (from 1),
// "menu name" or "jump name".
inline constexpr PluralText kHiddenBytes =
    NP_("%s has %s byte after the NUL at byte %s of its %s, which neither the host nor the "
        "listings show",
        "%s has %s bytes after the NUL at byte %s of its %s, which neither the host nor the "
        "listings show");
// TRANSLATORS: the count of bytes, then the menu number the record would have.
inline constexpr PluralText kPartialRecord =
    NP_("the file ends in a partial record of %s byte (menu %s), which the host ignores",
        "the file ends in a partial record of %s bytes (menu %s), which the host ignores");

// graph: the lines of the labels and the titles of the clusters.
inline constexpr char kTopMenu[] = N_("top menu");
// TRANSLATORS: the board number of a message board (function 2).
inline constexpr char kBoard[] = N_("board %s");
inline constexpr char kUnreachableMark[] = N_("unreachable");
inline constexpr char kIgnoredMark[] = N_("ignored by the host");
// TRANSLATORS: the access level in hex (0x00FF), where it names no level.
inline constexpr char kLevel[] = N_("level %s");
// TRANSLATORS: the number of menus the host has (240).
inline constexpr char kPastTheHostMark[] = N_("past the host's %s");
inline constexpr char kPastTheEndMark[] = N_("past the end of the file");
inline constexpr char kEmptyMark[] = N_("empty");
inline constexpr char kUnreachableCluster[] = N_("not reached from the top menu");
inline constexpr char kIgnoredCluster[] = N_("past menu 240: ignored by the host");

// html: the page of a host and the index of many.
// TRANSLATORS: the file, as named on the command line.
inline constexpr char kPageTitle[] = N_("Menus of %s");
inline constexpr char kRecordsLabel[] = N_("records");
inline constexpr char kUsedLabel[] = N_("used");
inline constexpr char kReachedLabel[] = N_("reached from the top menu");
inline constexpr char kFindingsHeading[] = N_("Findings");
inline constexpr char kNoFindings[] = N_("No findings.");
inline constexpr char kTreeHeading[] = N_("Menu tree");
inline constexpr char kTreeEmpty[] =
    N_("The tree is empty: the file has no top menu (menu 1) that is used.");
inline constexpr char kUnreachableHeading[] = N_("Menus not reached from the top menu");
inline constexpr char kGraphHeading[] = N_("Graph");
// TRANSLATORS: beside a menu that is met again in the tree; its sub-menus
// stand where it was met first, which the entry links to.
inline constexpr char kExpandedAbove[] = N_("expanded above");
// TRANSLATORS: the function number.
inline constexpr char kFunction[] = N_("function %s");
inline constexpr char kIndexTitle[] = N_("Menus of the hosts");
inline constexpr char kFileColumn[] = N_("file");
inline constexpr char kFindingsColumn[] = N_("findings");

}  // namespace kestro::view_texts
