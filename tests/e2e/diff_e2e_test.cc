// kestro-menu diff end to end: records matched by jump name, then by menu
// number, so that a renumbering shows as moves and nothing else; each
// change a line, or JSON Lines; data files and descriptions alike; the
// status as diff(1) gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/description.h"
#include "tests/e2e/e2e_support.h"

namespace kestro::test {
namespace {

class DiffRun : public MenuToolRun {};

TEST_F(DiffRun, ChangesOfEachKind) {
    // TOP refers to A and B; C has no jump name, matched by its number.
    put("old.dat", build_menu_file({open_menu("TOP", "TOP", 1, {1, 2}),
                                    open_menu("A", "AJ", 1), open_menu("B", "BJ", 1),
                                    open_menu("C", "", 1), open_menu("GONE", "GJ", 1)}));
    // A renumbered host: B moves first, A after it, with every reference
    // following them; nothing else changed.
    put("moved.dat", build_menu_file({open_menu("TOP", "TOP", 1, {2, 1}),
                                      open_menu("B", "BJ", 1), open_menu("A", "AJ", 1),
                                      open_menu("C", "", 1), open_menu("GONE", "GJ", 1)}));
    // Renamed, a level and a board, a jump name where matched by number, a
    // reference that leads elsewhere, one menu removed and one added.
    RecordSpec board = open_menu("B", "BJ", 2);
    board.bbs = 4;
    RecordSpec renamed = open_menu("A2", "AJ", 1);
    renamed.level = 0xF000;
    put("new.dat", build_menu_file({open_menu("TOP", "TOP", 1, {1, 3}), renamed, board,
                                    open_menu("C", "CJ", 1), open_menu("", "", 0),
                                    open_menu("NEW", "NJ", 1)}));
    const Row cases[] = {
        {{"diff", "old.dat", "old.dat"}, 0, "", ""},
        {{"diff", "old.dat", "moved.dat"},
         1,
         "menu 3 (B) is now menu 2\n"
         "menu 2 (A) is now menu 3\n",
         ""},
        {{"diff", "old.dat", "new.dat"},
         1,
         "menu 1 (TOP): position 2: sub-menu 3 is now 4\n"
         "menu 2 (A2): its name 'A' is now 'A2'\n"
         "menu 2 (A2): level 0x00FF is now 0xF000\n"
         "menu 3 (B): function 1 is now 2\n"
         "menu 3 (B): board 1 is now 5\n"
         "menu 4 (C): jump '' is now 'CJ'\n"
         "menu 6 (NEW) is added\n"
         "menu 5 (GONE) is removed\n",
         ""},
        {{"diff", "--format=json", "old.dat", "new.dat"},
         1,
         "{\"change\":\"reference\",\"old\":1,\"new\":1,\"name\":\"TOP\",\"position\":2,"
         "\"from\":3,\"to\":4}\n"
         "{\"change\":\"renamed\",\"old\":2,\"new\":2,\"name\":\"A2\",\"from\":\"A\",\"to\":\"A2\"}\n"
         "{\"change\":\"field\",\"old\":2,\"new\":2,\"name\":\"A2\",\"field\":\"level\","
         "\"from\":255,\"to\":61440}\n"
         "{\"change\":\"field\",\"old\":3,\"new\":3,\"name\":\"B\",\"field\":\"function\","
         "\"from\":1,\"to\":2}\n"
         "{\"change\":\"field\",\"old\":3,\"new\":3,\"name\":\"B\",\"field\":\"board\","
         "\"from\":1,\"to\":5}\n"
         "{\"change\":\"field\",\"old\":4,\"new\":4,\"name\":\"C\",\"field\":\"jump\","
         "\"from\":\"\",\"to\":\"CJ\"}\n"
         "{\"change\":\"added\",\"old\":null,\"new\":6,\"name\":\"NEW\"}\n"
         "{\"change\":\"removed\",\"old\":5,\"new\":null,\"name\":\"GONE\"}\n",
         ""},
    };
    expect_rows(cases);
}

// A description is built in memory and compared as its data file is: a
// file and its own dump are the same, and a renumbered description differs
// by its moves alone.
TEST_F(DiffRun, DescriptionsAndDataFilesAlike) {
    put("M.DAT", build_menu_file({open_menu("TOP", "TOP", 1, {1}), open_menu("SUB", "SUB", 1)}));
    const RunResult dump = run({"dump", "M.DAT"});
    ASSERT_EQ(dump.status, 0);
    put("m.txt", dump.out);
    put("renumbered.txt", std::string(kDescriptionHeader) +
                              "format 2\n1 | TOP | TOP | 0x00FF | 1 | | SUB\n"
                              "9 | SUB | SUB | 0x00FF | 1 | |\n");
    put("bad.txt", std::string(kDescriptionHeader) + "format 2\n1 | TOP | TOP | x | 1 | |\n");
    const Row cases[] = {
        {{"diff", "M.DAT", "m.txt"}, 0, "", ""},
        {{"diff", "m.txt", "renumbered.txt"}, 1, "menu 2 (SUB) is now menu 9\n", ""},
        {{"diff", "M.DAT", "none.dat"},
         2,
         "",
         "kestro-menu: none.dat: cannot read: no such file or directory\n"},
        {{"diff", "bad.txt", "M.DAT"},
         2,
         "",
         "kestro-menu: bad.txt:25: level: 'x' is not a number (decimal, or hex after 0x)\n"},
    };
    expect_rows(cases);
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"diff", "M.DAT"}, "missing operand"},
             {{"diff", "M.DAT", "m.txt", "x"}, "extra operand 'x'"},
             {{"diff", "--format=csv", "M.DAT", "m.txt"},
              "diff --format takes text or json, not 'csv'"},
         }) {
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_BYTES("kestro-menu: " + message + "\nTry 'kestro-menu --help' for more information.\n", r.err);
    }
}

}  // namespace
}  // namespace kestro::test
