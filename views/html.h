// A host's menus as one self-contained HTML5 page, for reading in a browser:
// UTF-8, no script, no resource from outside, readable from a file: URL.
//
// The page holds the tree of the tree listing, entry for entry in its order:
// each expanded menu once, with an anchor ("menu-N"), its sub-menus nested
// in a list that a click on the menu folds; a menu met again is an entry
// that links to its anchor, as the listing writes its line again without
// expanding it. A reference that leads to no menu (an empty record, a slot
// past the end of the file, a value past the host's 240) stands in its place
// among the sub-menus as what it is. The used menus that the top menu does
// not reach follow in a section of their own, each with its references. The
// check's findings stand beside the menu they are about, and all of them in
// a summary at the top.
//
// Each entry shows the menu number, the name, the jump name, the level (its
// name and its value), the function and, for a message board, the board,
// as the list command shows them: names in the text form of ListedNames,
// so a byte that is no character reads \xHH. Every text of the page is
// HTML-escaped, so a name "<script>" is text and nothing else.
//
// The nesting stays within what browsers build: two elements a level, so
// that a 240-level chain is still one tree.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_file.h"
#include "platform/catalog.h"
#include "views/check.h"
#include "views/list.h"

namespace kestro {

// What a page is made of.
struct HostPage {
    const MenuFile& file;
    // The file as the command line named it, as UTF-8 text (the page's
    // title and heading).
    std::string_view label;
    // Its findings, as check_menu_file gives them.
    const std::vector<Finding>& findings;
    // An SVG drawing of the menus to show under the tree, or empty.
    std::string_view graph_svg = {};
};

// The whole page, with LF line ends, its texts worded by `texts`.
std::string host_page(ListedNames& names, const HostPage& page, const Catalog& texts = Catalog());

// One line of the index of many hosts' pages.
struct IndexLine {
    std::string label;  // the file as named, UTF-8 text
    std::string page;   // the page's file name beside the index
    std::string top;    // the top menu's name as listed, empty without one
    bool has_top = false;
    std::size_t records = 0;  // whole records of the file
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
};

// The index line of a host's page.
IndexLine index_line(ListedNames& names, const HostPage& page, std::string_view page_name);

// The index page: a line a host, linking to its page, in the order given.
std::string index_page(std::span<const IndexLine> lines, const Catalog& texts = Catalog());

// The file names of the pages of `files`, named as given on a command line,
// in one directory: each derived from its path ("hosts/alpha/MENU.DAT" and
// "hosts/beta/MENU.DAT" give "alpha.html" and "beta.html": what all the
// paths share at either end is left out), made only of letters, digits,
// '.', '-', '_' and the bytes of characters outside ASCII, so that no name
// leads out of the directory, and told apart by a number where two would be
// the same but for case, or the index's name.
std::vector<std::string> page_names(std::span<const std::string> files);

// An SVG document as dot writes it, made an element of a page: from its
// <svg> on, without the XML declaration, the document type and the comments
// before it; "" for text that holds no <svg>.
std::string inline_svg(std::string_view svg);

// `text` with '&', '<', '>', '"' and '\'' as character references: for any
// text in an element or an attribute value.
void put_html_text(std::string& out, std::string_view text);

}  // namespace kestro
