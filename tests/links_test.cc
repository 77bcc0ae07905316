// What a reference reaches, one meaning for all: the menus that the check
// calls unreachable are exactly the used menus that the tree listing leaves
// out, on every odd file; and the walk that both take is the tree listing's.
#include "menu/links.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "menu/menu_file.h"
#include "menu/menu_table.h"
#include "tests/support/capture.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_support.h"
#include "views/check.h"

namespace kestro {
namespace {

// The menu numbers of the tree listing's lines. Every text is left empty
// and the indent is '>', so that a line is the indent and the menu number
// before the first tab, whatever the names hold.
std::vector<int> tree_listing_menus(const std::string& bytes) {
    const auto table = std::make_unique<MenuTable>();
    decode_menu_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), *table);
    const auto texts = std::make_unique<LineTexts>();
    test::Capture capture;
    capture.stream().line_ends = LineEnds::kAsIs;
    list_tree(*table, LineFormat{"\t", ">", texts.get()}, capture.stream());
    const std::string text = capture.bytes();
    std::vector<int> menus;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::size_t digits = text.find_first_not_of('>', at);
        menus.push_back(std::stoi(text.substr(digits, text.find('\t', digits) - digits)));
        at = end + 1;
    }
    return menus;
}

TEST(Links, UnreachableIsWhatTheTreeListingLeavesOut) {
    Cp932 cp;
    int with_unreachable = 0;
    for (const test::OddFile& odd : test::odd_files()) {
        MenuFile file;
        decode_menu_file(reinterpret_cast<const unsigned char*>(odd.bytes.data()), odd.bytes.size(),
                         file);
        const std::vector<int> listed = tree_listing_menus(odd.bytes);
        const std::set<int> in_tree(listed.begin(), listed.end());
        std::set<int> left_out;
        for (std::size_t slot = 0; slot < host_slots(file); ++slot) {
            if (is_used(file.records[slot]) && in_tree.count(static_cast<int>(slot) + 1) == 0) {
                left_out.insert(static_cast<int>(slot) + 1);
            }
        }
        std::set<int> unreachable;
        for (const Finding& f : check_menu_file(cp, file)) {
            if (std::string(f.name) == "unreachable") {
                unreachable.insert(static_cast<int>(f.menu));
            }
        }
        EXPECT_EQ(unreachable, left_out) << odd.what;
        with_unreachable += unreachable.empty() ? 0 : 1;
    }
    // The noise files leave out many menus: the comparison is not empty.
    EXPECT_GE(with_unreachable, 2);
}

// The walk's lines are the tree listing's, in order, with the repeats
// marked: every slot's first line expands it, every later one repeats it.
TEST(Links, WalkGivesTheTreeListingsLines) {
    for (const test::OddFile& odd : test::odd_files()) {
        MenuFile file;
        decode_menu_file(reinterpret_cast<const unsigned char*>(odd.bytes.data()), odd.bytes.size(),
                         file);
        std::vector<int> walked;
        std::set<std::size_t> seen;
        walk_menu_tree(file.records, [&](int, std::size_t slot, bool repeat) {
            walked.push_back(static_cast<int>(slot) + 1);
            EXPECT_EQ(repeat, seen.count(slot) == 1) << odd.what << ": slot " << slot;
            seen.insert(slot);
        });
        EXPECT_EQ(walked, tree_listing_menus(odd.bytes)) << odd.what;
        const std::vector<bool> reached = reached_from_top(file);
        for (std::size_t slot = 0; slot < file.records.size(); ++slot) {
            EXPECT_EQ(reached[slot], seen.count(slot) == 1) << odd.what << ": slot " << slot;
        }
    }
}

TEST(Links, ALineOfSubMenusEndsAtTheLastReference) {
    const struct {
        std::vector<std::uint16_t> children;  // from place 0
        std::size_t places;
    } cases[] = {
        {{}, 0},
        {{0, 0, 0}, 0},
        {{5}, 1},
        {{0, 0, 7}, 3},  // empty places before the last stay
        {{1, 0, 2, 0, 0}, 3},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}, 15},
    };
    for (const auto& c : cases) {
        MenuRecord r{};
        for (std::size_t k = 0; k < c.children.size(); ++k) {
            r.children[k] = c.children[k];
        }
        EXPECT_EQ(places_to_last_reference(r), c.places) << ::testing::PrintToString(c.children);
    }
}

}  // namespace
}  // namespace kestro
