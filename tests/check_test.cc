// The check of a whole menu file: one small file for each kind of finding,
// with the exact lines it gives, and a clean file that gives none.
#include "views/check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_file.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro {
namespace {

using test::sj;

// A used record; names are the stored bytes.
// A used record open to every user, with a jump name: no finding of its own.
RecordSpec menu(const std::string& name, std::uint16_t function = 1,
                std::vector<std::uint8_t> children = {}, std::uint16_t level = 0x00FF) {
    // The children are stored from 0 while findings count menus from 1, so {1, 2} refers to menus
    // 2 and 3. The list comes in by value and is moved on, as it is not needed here again.
    RecordSpec record_spec = test::record(name, function, std::move(children));
    // 0x00FF names a level, so a case passes another value only where the level matters: 0x0300
    // draws unnamed-level, 0xF000 does not.
    record_spec.level = level;
    // Many records of one file share this jump name. The check has no finding for that, so the
    // cases need no names of their own.
    record_spec.jump = "J";
    return record_spec;
}

// A record with function 2, which is what makes its board number count. The number is stored from
// 0 and shown from 1: board("A", 4) is reported as board number 5.
RecordSpec board(const std::string& name, std::uint16_t bbs) {
    RecordSpec record_spec = menu(name, 2);
    record_spec.bbs = bbs;
    return record_spec;
}

// Takes the record by value and returns the changed copy, so that it can wrap menu() inside a
// table entry.
RecordSpec with_jump(RecordSpec record_spec, const std::string& jump) {
    record_spec.jump = jump;
    return record_spec;
}

// Pads the list to count records with default ones, which are empty menus whose bytes are zero and
// so draw no deleted-leftovers note. A count below the present size would cut records off the end
// instead.
std::vector<RecordSpec> with_empty_slots(std::vector<RecordSpec> records, std::size_t count) {
    records.resize(count);
    return records;
}

// Decodes bytes held in memory as a menu file. The length goes along with the pointer because
// records are full of NUL bytes, and an empty string is valid input: it gives a file without a
// whole record.
MenuFile file_of(const std::string& bytes) {
    MenuFile file;
    decode_menu_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
    return file;
}

// One file and what the check must say of it. A record's place in the list, counted from 1, is its
// menu number, and in the expected text it is also the number after the file's name.
struct CheckCase {
    const char* title;
    std::vector<RecordSpec> records;
    std::string tail;  // bytes after the whole records
    // The whole output, compared exactly, so a finding too many fails as well as one missing.
    // Lines run by menu, then by kind, and within a kind the menu name comes before the jump name.
    const char* expected;
    // True as soon as one finding is a warning or an error; a file with nothing but notes still
    // passes.
    bool fails;
};

// Builds the table afresh at the call. The records set up first are those that need a field the
// helpers leave alone.
std::vector<CheckCase> check_cases() {
    // The function stays 0, so this menu is empty although its bytes are not all zero. Nothing
    // refers to it, yet no unreachable finding is expected: that kind is for used menus.
    RecordSpec leftover_name;
    leftover_name.name = "old";
    // No name here, so the message has no parentheses after the number. The reference to menu 6
    // leads past the end of its file, but the references of an empty menu are not checked.
    RecordSpec leftover_children;
    leftover_children.children = {5};
    // Function 1 with the stored board number of menus 2 and 4 in the duplicate-board case. It
    // must not count as a board: the note on menu 4 has to name menu 2, not menu 1.
    RecordSpec top_with_board_number = menu("TOP", 1, {1, 2, 3});
    top_with_board_number.bbs = 4;
    // Refers to menu 2, which is empty in its file. As the record lies past the 240 that the host
    // reads, neither that reference nor its being unreached may give a finding.
    RecordSpec used_past_limit = menu("PAST", 1, {1});

    // TOP and 242 empty slots make 243 records. Index 241 is menu 242, so of the ignored menus 241
    // to 243 exactly one is used, and the 63 bytes of tail after them are menu 244.
    std::vector<RecordSpec> past_limit = with_empty_slots({menu("TOP")}, 243);
    past_limit[241] = used_past_limit;

    // In the unreachable case menu 3 refers to itself, which must not count as being reached. A
    // stored 0 gives no finding but keeps its position, so in {0, 5} the reference to menu 6 is in
    // position 2. Names with a NUL inside give std::string their length, or it would stop at the
    // NUL; a literal is split after \x90 because the B that follows would be read as another hex
    // digit.
    return {
        {"clean",
         {menu(sj("メインメニュー"), 1, {1, 2, 3}), board(sj("雑談"), 0), board(sj("ｶﾅ掲示板"), 1),
          with_jump(menu(sj("シスオペ室"), 7, {0, 1}, 0xF000), "A|B\\~"), RecordSpec{}},
         "",
         "",
         false},
        {"unreachable",
         {menu("TOP", 1, {1}), menu("A"), menu("B", 1, {1, 2})},
         "",
         "dat/MENU.DAT:3: warning: menu 3 (B) is not reached by any chain of references from "
         "the top menu; the tree listing leaves it out [unreachable]\n",
         true},
        {"empty-reference",
         with_empty_slots({menu("TOP", 1, {2}), RecordSpec{}, menu(sj("掲示板"), 1, {0, 7})}, 8),
         "",
         "dat/MENU.DAT:3: warning: menu 3 (掲示板) refers to empty menu 8 in position 2 "
         "[empty-reference]\n",
         true},
        {"absent-reference",
         {menu("TOP", 1, {0, 5})},
         "",
         "dat/MENU.DAT:1: warning: menu 1 (TOP) refers to menu 6 in position 2, past "
         "the end of the file, whose last menu is 1 [absent-reference]\n",
         true},
        {"no-slot-reference",
         {menu("TOP", 1, {240, 1, 255}), menu("A")},
         "",
         "dat/MENU.DAT:1: error: menu 1 (TOP) refers to menu 241 in position 1, past the 240 "
         "menus that the host has (a reference leads to menu 2 to 240) [no-slot-reference]\n"
         "dat/MENU.DAT:1: error: menu 1 (TOP) refers to menu 256 in position 3, past the 240 "
         "menus that the host has (a reference leads to menu 2 to 240) [no-slot-reference]\n",
         true},
        {"empty-top",
         {RecordSpec{}, menu("A")},
         "",
         "dat/MENU.DAT:1: error: the top menu (menu 1) is empty (function 0), so the tree "
         "listing is empty [empty-top]\n"
         "dat/MENU.DAT:2: warning: menu 2 (A) is not reached by any chain of references from "
         "the top menu; the tree listing leaves it out [unreachable]\n",
         true},
        {"empty file",
         {},
         "",
         "dat/MENU.DAT:1: error: the file holds no whole record, so there is no top menu "
         "(menu 1) and the tree listing is empty [empty-top]\n",
         true},
        {"unnamed-level",
         {menu("TOP", 1, {1, 2}), menu("A", 1, {}, 0x0300), menu("B", 1, {}, 0xF000)},
         "",
         "dat/MENU.DAT:2: warning: menu 2 (A) has access level 0x0300, which names none of the "
         "ten levels; the listing shows no level name [unnamed-level]\n",
         true},
        {"bad-shift-jis",
         {menu("TOP", 1, {1}), with_jump(menu("A\x82 B"), "PC\x82")},
         "",
         "dat/MENU.DAT:2: warning: menu 2 (A\\x82 B) has bytes that are not Shift-JIS text in "
         "its menu name: 0x82 at byte 2 [bad-shift-jis]\n"
         "dat/MENU.DAT:2: warning: menu 2 (A\\x82 B) has bytes that are not Shift-JIS text in "
         "its jump name: 0x82 at byte 3 [bad-shift-jis]\n",
         true},
        // Characters by their other codes are Shift-JIS all the same: the
        // host shows them.
        {"duplicate codes are text", {menu("TOP", 1, {1}), menu("A\x87\x90" "B\xED\x40")}, "",
         "", false},
        {"control-byte",
         {menu("TOP", 1, {1, 2}), with_jump(menu("A\tB"), "X\nY"),
          with_jump(menu("A\rB"), "\x7F")},
         "",
         "dat/MENU.DAT:2: warning: menu 2 (A\\x09B) has control byte 0x09 (tab) in its menu "
         "name at byte 2 [control-byte]\n"
         "dat/MENU.DAT:2: warning: menu 2 (A\\x09B) has control byte 0x0A (line feed) in its "
         "jump name at byte 2 [control-byte]\n"
         "dat/MENU.DAT:3: warning: menu 3 (A\\x0DB) has control byte 0x0D (carriage return) in "
         "its menu name at byte 2 [control-byte]\n"
         "dat/MENU.DAT:3: warning: menu 3 (A\\x0DB) has control byte 0x7F in its jump name at "
         "byte 1 [control-byte]\n",
         true},
        // A name is what the host shows and the listing writes: the bytes
        // before its first NUL. Those after it are neither a control byte
        // nor bytes that are no text, only a note.
        {"hidden-bytes",
         {menu("TOP", 1, {1, 2}), menu(std::string("AB\0\x80", 4)),
          with_jump(menu("C"), std::string("\0\0\x01", 3))},
         "",
         "dat/MENU.DAT:2: note: menu 2 (AB\\x00\\x80) has 1 byte after the NUL at byte 3 of "
         "its menu name, which neither the host nor the listings show [hidden-bytes]\n"
         "dat/MENU.DAT:3: note: menu 3 (C) has 2 bytes after the NUL at byte 1 of its jump "
         "name, which neither the host nor the listings show [hidden-bytes]\n",
         false},
        {"duplicate-board",
         {top_with_board_number, board("A", 4), board("B", 5), board("C", 4)},
         "",
         "dat/MENU.DAT:4: note: menu 4 (C) has board number 5, as menu 2 (A) has "
         "[duplicate-board]\n",
         false},
        {"deleted-leftovers",
         {menu("TOP"), leftover_name, leftover_children},
         "",
         "dat/MENU.DAT:2: note: menu 2 (old) is empty (function 0) but its bytes are not all "
         "zero: the leftovers of a deleted menu [deleted-leftovers]\n"
         "dat/MENU.DAT:3: note: menu 3 is empty (function 0) but its bytes are not all zero: "
         "the leftovers of a deleted menu [deleted-leftovers]\n",
         false},
        {"ignored-records, one", with_empty_slots({menu("TOP")}, 241), "",
         "dat/MENU.DAT:241: warning: the host reads the first 240 of the file's 241 whole "
         "records and ignores menu 241, an empty one [ignored-records]\n",
         true},
        {"ignored-records, several, then a partial record", past_limit, std::string(63, '\x01'),
         "dat/MENU.DAT:241: warning: the host reads the first 240 of the file's 243 whole "
         "records and ignores menus 241 to 243, 1 of them used [ignored-records]\n"
         "dat/MENU.DAT:244: warning: the file ends in a partial record of 63 bytes (menu 244), "
         "which the host ignores [partial-record]\n",
         true},
        {"partial-record",
         {menu("TOP")},
         "\x01",
         "dat/MENU.DAT:2: warning: the file ends in a partial record of 1 byte (menu 2), which "
         "the host ignores [partial-record]\n",
         true},
        {"findings of one menu in the order of the kinds",
         {menu("TOP", 1, {3}), menu("X\t", 2, {2, 250}, 0x0300), leftover_name, board("Y", 0)},
         "",
         "dat/MENU.DAT:2: warning: menu 2 (X\\x09) is not reached by any chain of references "
         "from the top menu; the tree listing leaves it out [unreachable]\n"
         "dat/MENU.DAT:2: warning: menu 2 (X\\x09) refers to empty menu 3 in position 1 "
         "[empty-reference]\n"
         "dat/MENU.DAT:2: error: menu 2 (X\\x09) refers to menu 251 in position 2, past the 240 "
         "menus that the host has (a reference leads to menu 2 to 240) [no-slot-reference]\n"
         "dat/MENU.DAT:2: warning: menu 2 (X\\x09) has access level 0x0300, which names none of "
         "the ten levels; the listing shows no level name [unnamed-level]\n"
         "dat/MENU.DAT:2: warning: menu 2 (X\\x09) has control byte 0x09 (tab) in its menu name "
         "at byte 2 [control-byte]\n"
         "dat/MENU.DAT:3: note: menu 3 (old) is empty (function 0) but its bytes are not all "
         "zero: the leftovers of a deleted menu [deleted-leftovers]\n"
         "dat/MENU.DAT:4: note: menu 4 (Y) has board number 1, as menu 2 (X\\x09) "
         "has [duplicate-board]\n",
         true},
    };
}

TEST(Check, EachKindOfFindingOnAFileOfItsOwn) {
    Cp932 cp;
    ASSERT_TRUE(cp.ready());
    // Gathers the kinds over all the cases, for the comparison after the loop; a set, as several
    // cases give the same kind.
    std::set<std::string> seen;
    for (const CheckCase& c : check_cases()) {
        // The tail is joined on after the records are built, so the decoder meets it as the end of
        // one file.
        const MenuFile file = file_of(build_menu_file(c.records) + c.tail);
        const std::vector<Finding> findings = check_menu_file(cp, file);
        EXPECT_BYTES(c.expected, format_findings(findings, "dat/MENU.DAT")) << c.title;
        EXPECT_EQ(findings_fail(findings), c.fails) << c.title;
        for (const Finding& f : findings) {
            seen.insert(f.name);
        }
    }
    // The table above has a file for every kind that the check knows.
    std::set<std::string> kinds;
    for (const CheckKind& kind : check_kinds()) {
        kinds.insert(kind.name);
    }
    // Equality works both ways: a new kind without a case in the table fails here, and so does a
    // finding whose name check_kinds() does not list.
    EXPECT_EQ(seen, kinds);
}

// Runs the check on the example file in the source tree, found by an absolute or build-given
// prefix and not by the name printed. The exact text means that this is its one finding, so a
// change to the example's menus may need a change here.
TEST(Check, SampleHostRefersToItsRetiredMenu) {
    Cp932 cp;
    const std::string source = KESTRO_SOURCE_DIR;
    const std::vector<Finding> findings =
        check_menu_file(cp, file_of(test::read_file(source + "/examples/MENU.DAT")));
    EXPECT_BYTES(
        "examples/MENU.DAT:16: warning: menu 16 (ゲスト案内) refers to empty menu 7 in "
        "position 1 [empty-reference]\n",
        format_findings(findings, "examples/MENU.DAT"));
}

// The name is put before each line byte for byte: backslashes stay, even though baseline keys may
// turn them into slashes, and Shift-JIS bytes are not escaped as those of a bad menu name are.
TEST(Check, FileNameStandsAsGiven) {
    Cp932 cp;
    // An empty file gives exactly one finding, so the name appears once in the output.
    const std::vector<Finding> findings = check_menu_file(cp, file_of(""));
    const std::string name = "C:\\VESK\\DAT\\" + sj("メニュー") + ".DAT";
    EXPECT_BYTES(name +
                     ":1: error: the file holds no whole record, so there is no top menu "
                     "(menu 1) and the tree listing is empty [empty-top]\n",
                 format_findings(findings, name));
}

TEST(Check, NoFindingPasses) {
    // The lower bound for findings_fail: an empty list is a pass, as a list of notes is.
    EXPECT_FALSE(findings_fail({}));
}

// The kinds' names are what scripts filter on: each keeps the name that
// kestro-menu 1.1 gave it, in the same order, though menus are no longer
// counted from 0.
TEST(Check, KindsKeepTheNamesOfKestroMenu11) {
    // The twelve names of 1.1 in their order, and hidden-bytes, new in 1.2.
    std::vector<std::string> names;
    for (const CheckKind& kind : check_kinds()) {
        names.push_back(kind.name);
    }
    // Vectors, unlike the sets of the first test, so order counts too. It is the order in which
    // the findings of one menu are written, and a new kind has to be entered here at its place.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "empty-top", "unreachable", "empty-reference", "absent-reference",
                         "no-slot-reference", "unnamed-level", "bad-shift-jis", "control-byte",
                         "hidden-bytes", "duplicate-board", "deleted-leftovers",
                         "ignored-records", "partial-record"}));
}

// Both manual page texts have an entry for every kind: a .TP paragraph
// whose tag is the short name in bold, and whose text opens with the kind's
// severity.
TEST(Check, ManualPagesListEveryKindWithItsSeverity) {
    const std::string source = KESTRO_SOURCE_DIR;
    const struct {
        const char* page;
        // Indexed by the severity's number, so the order must follow the enum's values: 0 note, 1
        // warning, 2 error.
        const char* opening[3];  // note, warning, error
    } pages[] = {
        {"/man/kestro-menu.1", {"Note: ", "Warning: ", "Error: "}},
        // The Japanese lines are joined with \c, so that groff sets no blank
        // between two Japanese sentences.
        {"/man/ja/kestro-menu.1", {"注記。\\c\n", "警告。\\c\n", "エラー。\\c\n"}},
    };
    for (const auto& page : pages) {
        std::string text = test::read_file(source + page.page);
        ASSERT_FALSE(text.empty()) << page.page;
        // Without the marks of where a Japanese line may break, which
        // scripts/ja-man-breaks puts after every 。.
        for (const std::string_view mark : {"\\:", "\\*(JB"}) {
            // The search goes on from where the mark was erased, not after it, since the text
            // behind has moved up to that point; two marks in a row are both removed.
            for (std::size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at)) {
                text.erase(at, mark.size());
            }
        }
        for (const CheckKind& kind : check_kinds()) {
            std::string tag;
            // Manual page source writes a hyphen as \-, so empty-top is looked for as empty\-top.
            for (const char* p = kind.name; *p != '\0'; ++p) {
                tag += *p == '-' ? std::string("\\-") : std::string(1, *p);
            }
            // For hidden-bytes, a note, the English entry is .TP, then .B hidden\-bytes, then a
            // line that begins "Note: ". The newline in front holds .TP to the start of a line,
            // and the one after the tag keeps a longer name from matching.
            const std::string entry = "\n.TP\n.B " + tag + "\n" +
                                      page.opening[static_cast<int>(kind.severity)];
            // EXPECT and not ASSERT, so one run names every entry that is absent from either page.
            EXPECT_NE(text.find(entry), std::string::npos)
                << page.page << " has no entry for " << kind.name << ", severity "
                << severity_name(kind.severity);
        }
    }
}

}  // namespace
}  // namespace kestro
