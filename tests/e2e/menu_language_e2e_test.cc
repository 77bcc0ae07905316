// kestro-menu speaks English where it finds no catalogue for the user's
// language: the build tree has none beside the program, and the Windows
// build has no gettext at all. (The installed tree's Japanese is tested in
// catalogue_e2e_test.cc.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/run_kestro.h"
#include "tests/support/test_support.h"
#include "fixtures/menu_builder.h"

namespace kestro::test {
namespace {

TEST(MenuLanguage, EnglishWithoutACatalogue) {
    TempDir dir;
    RecordSpec top = record("TOP", 1, {5});
    top.level = 0x00FF;
    write_file(dir.file("M.DAT"), build_menu_file({top}));
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--help"}, {"-V"}, {"frob"}, {"dump", "none.dat"}, {"check", "M.DAT"},
        {"graph", "M.DAT"},
    };
    for (const std::vector<std::string>& args : cases) {
        RunOptions options;
        options.cwd = dir.path().string();
        options.argv0 = "kestro-menu";
        options.binary = KESTRO_MENU_BINARY;
        options.locale = {"LC_ALL=C"};
        const RunResult c = run_kestro(args, options);
        options.locale = {"LANGUAGE=ja", "LANG=ja_JP.UTF-8"};
        const RunResult ja = run_kestro(args, options);
        EXPECT_EQ(ja.status, c.status) << ::testing::PrintToString(args);
        EXPECT_BYTES(c.out, ja.out);
        EXPECT_BYTES(c.err, ja.err);
    }
    RunOptions options;
    options.cwd = dir.path().string();
    options.argv0 = "kestro-menu";
    options.binary = KESTRO_MENU_BINARY;
    options.locale = {"LANGUAGE=ja", "LANG=ja_JP.UTF-8"};
    const RunResult r = run_kestro({"check", "M.DAT"}, options);
    EXPECT_BYTES("M.DAT:1: warning: menu 1 (TOP) refers to menu 6 in position 1, past the "
                 "end of the file, whose last menu is 1 [absent-reference]\n",
                 r.out);
}

}  // namespace
}  // namespace kestro::test
