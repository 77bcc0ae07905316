// The pattern that a walk of a tree takes its files by: MENU.DAT in any
// case by default, and the usual *, ? and [...] of --name.
#include <gtest/gtest.h>

#include <string>

#include "cli/kestro-menu/inputs.h"

namespace kestro::kestro_menu {
namespace {

// Runs name_matches over a table of globs and names and compares each answer with the expected
// one. Most globs that match one name have a near miss beside it, which shows that the pattern
// must cover the whole name. The last rows pin the odd forms: a bracket with no end stands for
// itself, a backslash takes the next character literally, and bytes beyond ASCII pass through.
TEST(NameMatches, Patterns) {
    const struct {
        std::string glob;
        std::string name;
        bool matches;
    } cases[] = {
        {kDefaultName, "MENU.DAT", true},
        {kDefaultName, "menu.dat", true},
        {kDefaultName, "Menu.Dat", true},
        {kDefaultName, "MENU.DAT.bak", false},
        {kDefaultName, "MENU_DAT", false},
        {kDefaultName, "XMENU.DAT", false},
        {"*.dat", "a.DAT", true},
        {"*.dat", ".dat", true},
        {"*.dat", "a.da", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"M*N*.DAT", "MENU.DAT", true},
        {"M*N*.DAT", "MAIN.DAT.DAT", true},
        {"M*X", "MENU.DAT", false},
        {"MENU?.DAT", "MENU1.DAT", true},
        {"MENU?.DAT", "MENU.DAT", false},
        {"MENU[0-9].DAT", "MENU7.DAT", true},
        {"MENU[0-9].DAT", "MENUA.DAT", false},
        {"MENU[!0-9].DAT", "MENUA.DAT", true},
        {"MENU[^0-9].DAT", "MENU7.DAT", false},
        {"[a-c]*", "B.DAT", true},
        {"[]]", "]", true},
        {"[", "[", true},
        {"a[b", "a[b", true},
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"\xE3\x83\xA1*", "\xE3\x83\xA1.DAT", true},
    };
    for (const auto& c : cases) {
        // The glob and the name are the only label a row has, so both are printed.
        EXPECT_EQ(name_matches(c.glob, c.name), c.matches) << c.glob << " " << c.name;
    }
}

}  // namespace
}  // namespace kestro::kestro_menu
