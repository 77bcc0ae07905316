// check's baseline and counts end to end: the findings of an earlier
// check --format=json are left out, by keys that a renumbering keeps (the
// file, the kind, the menu's jump name, or its number where it has none);
// new findings are reported and fail the check; --count gives each file's
// counts by severity.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "tests/e2e/e2e_support.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

class BaselineRun : public MenuToolRun {};

TEST_F(BaselineRun, OnlyNewFindingsAreReportedAndCount) {
    // LOST and NONAME are reached by no reference; SUB is.
    put("H.DAT", build_menu_file({open_menu("TOP", "TOPJ", 1, {2}), open_menu("LOST", "LOSTJ"),
                                  open_menu("SUB", "SUBJ"), open_menu("NONAME", "")}));
    const RunResult earlier = run({"check", "--format=json", "H.DAT"});
    ASSERT_EQ(earlier.status, 1);
    EXPECT_BYTES("{\"file\":\"H.DAT\",\"menu\":2,\"jump\":\"LOSTJ\",\"severity\":\"warning\","
                 "\"kind\":\"unreachable\",\"message\":\"menu 2 (LOST) is not reached by any "
                 "chain of references from the top menu; the tree listing leaves it out\"}\n"
                 "{\"file\":\"H.DAT\",\"menu\":4,\"jump\":null,\"severity\":\"warning\","
                 "\"kind\":\"unreachable\",\"message\":\"menu 4 (NONAME) is not reached by any "
                 "chain of references from the top menu; the tree listing leaves it out\"}\n",
                 earlier.out);
    put("base.json", earlier.out);
    // The same host renumbered: LOST moves to menu 3 and keeps its jump
    // name; NONAME stays menu 4, its number its key. A new unreachable menu
    // (5) is reported.
    put("H.DAT", build_menu_file({open_menu("TOP", "TOPJ", 1, {1}), open_menu("SUB", "SUBJ"),
                                  open_menu("LOST", "LOSTJ"), open_menu("NONAME", ""),
                                  open_menu("NEW", "NEWJ")}));
    put("bad.json", earlier.out + "{\"file\":\"H.DAT\"\n");
    std::filesystem::create_directory(file("sub"));
    put("sub/H.DAT", get("H.DAT"));
    const std::string new_finding =
        "H.DAT:5: warning: menu 5 (NEW) is not reached by any chain of references from the "
        "top menu; the tree listing leaves it out [unreachable]\n";
    const Row cases[] = {
        {{"check", "--baseline=base.json", "H.DAT"}, 1, new_finding, ""},
        {{"check", "--baseline=base.json", "--ignore=unreachable", "H.DAT"}, 0, "", ""},
        {{"check", "--count", "H.DAT"}, 1, "H.DAT: errors 0, warnings 3, notes 0\n", ""},
        {{"check", "--count", "--baseline=base.json", "H.DAT"},
         1,
         "H.DAT: errors 0, warnings 1, notes 0\n",
         ""},
        {{"check", "--count", "--format=json", "--baseline", "base.json", "H.DAT"},
         1,
         "{\"file\":\"H.DAT\",\"errors\":0,\"warnings\":1,\"notes\":0}\n",
         ""},
        // The same file by another spelling keys as the baseline's.
        {{"check", "--count", "--baseline=base.json", "./H.DAT"},
         1,
         "./H.DAT: errors 0, warnings 1, notes 0\n",
         ""},
        {{"check", "--count", "--baseline=base.json", ".//H.DAT"},
         1,
         ".//H.DAT: errors 0, warnings 1, notes 0\n",
         ""},
        // The baseline is of another file: nothing of it is left out.
        {{"check", "--count", "--baseline=base.json", "sub/H.DAT"},
         1,
         "sub/H.DAT: errors 0, warnings 3, notes 0\n",
         ""},
        {{"check", "--count", "--baseline=base.json", "sub/../H.DAT"},
         1,
         "sub/../H.DAT: errors 0, warnings 3, notes 0\n",
         ""},
        {{"check", "--baseline=bad.json", "H.DAT"},
         2,
         "",
         "kestro-menu: bad.json:3: this is no finding of check --format=json\n"},
        {{"check", "--baseline=none.json", "H.DAT"},
         2,
         "",
         "kestro-menu: none.json: cannot read: no such file or directory\n"},
    };
    expect_rows(cases);
}

// A baseline written by a walk keys its files as the same files named
// another way: the operand with or without its separator at the end, and
// on Windows, where a backslash separates parts, by either separator.
TEST_F(BaselineRun, AWalksBaselineKeysTheFilesHoweverTheyAreNamed) {
    fs::create_directories(file("h/a"));
    put("h/a/MENU.DAT", build_menu_file({open_menu("TOP", "", 1, {2}), record("LOST")}));
    const RunResult earlier = run({"check", "--format=json", "-r", "h"});
    ASSERT_EQ(earlier.status, 1);
    put("base.json", earlier.out);
    std::vector<std::string> spellings = {"h/a/MENU.DAT", "./h/a/MENU.DAT"};
#ifdef _WIN32
    spellings.insert(spellings.end(), {"h\\a\\MENU.DAT", ".\\h\\a\\MENU.DAT", "h\\a/MENU.DAT"});
#endif
    for (const std::string& name : spellings) {
        const RunResult r = run({"check", "--baseline=base.json", name});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_BYTES("", r.out) << name;
        EXPECT_BYTES("", r.err) << name;
    }
    for (const std::string operand : {"h", "h/", kBackslashSeparates ? "h\\" : "./h"}) {
        const RunResult r = run({"check", "--baseline=base.json", "-r", operand});
        EXPECT_EQ(r.status, 0) << operand;
        EXPECT_BYTES("", r.out) << operand;
        EXPECT_BYTES("", r.err) << operand;
    }
}

TEST_F(BaselineRun, OnlyCheckTakesABaselineOrACount) {
    put("M.DAT", build_menu_file({open_menu("TOP", "")}));
    for (const std::string command : {"list", "info"}) {
        for (const std::string option : {"--baseline=x", "--count"}) {
            const RunResult r = run({command, option, "M.DAT"});
            EXPECT_EQ(r.status, 2);
            EXPECT_BYTES("kestro-menu: " + command + " takes no " +
                             option.substr(0, option.find('=')) + "\nTry 'kestro-menu --help' for more information.\n",
                         r.err);
        }
    }
}

}  // namespace
}  // namespace kestro::test
