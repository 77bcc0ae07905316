// kestro-menu's subcommands, one function each: each takes what the driver
// checked against its row of the command table (cli/kestro-menu/driver.cpp)
// and returns the exit status, or kRunUsage after the message of an option
// that does not fit.
#pragma once

#include "cli/kestro-menu/invocation.h"

namespace kestro::kestro_menu {

// dump: the data file as its description, on standard output or in the -o
// file; --numeric names every sub-menu by its number.
int run_dump(const Invocation& invocation);

// build: the data file of a description, in the -o file.
int run_build(const Invocation& invocation);

// list: the listing of each file in turn, as text, JSON or CSV.
int run_list(const Invocation& invocation);

// check: the findings of each file in turn, as text or JSON.
int run_check(const Invocation& invocation);

// info: the inventory record of each file in turn, as text, CSV or JSON.
int run_info(const Invocation& invocation);

// diff: the changes from one version of a host's menus to another, as
// text or JSON; 0 the same, 1 different, 2 trouble.
int run_diff(const Invocation& invocation);
// edit: the data file's description in the user's editor, and the file
// replaced by what the edited text builds (cli/kestro-menu/edit.cpp).
int run_edit(const Invocation& invocation);

// graph: the menus of the data file as a Graphviz graph.
int run_graph(const Invocation& invocation);

// html: the page of each data file, on standard output or in the -o file,
// or the pages of many and their index in the -o directory
// (cli/kestro-menu/pages.cpp).
int run_html(const Invocation& invocation);

}  // namespace kestro::kestro_menu
