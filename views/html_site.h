// Many hosts' pages in one directory: the names of the pages, derived from
// the paths of their files, and the index that links to each.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/catalog.h"
#include "views/html.h"
#include "views/list.h"

namespace kestro {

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
// '.', '-', '_' and the UTF-8 characters outside ASCII (any other byte,
// one that is no character included, is '_'), so that no name leads out of
// the directory and every name is text, and told apart by a number where
// two would be the same but for case, or the index's name.
std::vector<std::string> page_names(std::span<const std::string> files);

}  // namespace kestro
