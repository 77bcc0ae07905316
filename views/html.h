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

// An SVG document as dot writes it, made an element of a page: from its
// <svg> on, without the XML declaration, the document type and the comments
// before it, in a <div class="drawing">; "" for text that holds no <svg>.
// The links of dot's boxes are HTML links laid over the boxes, each as
// large as its box, as HTML checkers know no attribute of SVG's <a>
// (views/html_drawing.cpp).
std::string inline_svg(std::string_view svg);

// The beginning of a page up to its heading: the document type, the head
// with the title and the style of both kinds of page, and the heading.
void put_page_head(std::string& out, std::string_view title);

// The findings of each severity.
struct SeverityCounts {
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
};

SeverityCounts count_severities(const std::vector<Finding>& findings);

// "error 0 · warning 1 · note 2", each in the colour of its severity.
void put_severity_counts(std::string& out, const Catalog& texts, const SeverityCounts& counts);

// `text` with '&', '<', '>', '"' and '\'' as character references: for any
// text in an element or an attribute value.
void put_html_text(std::string& out, std::string_view text);

}  // namespace kestro
