// kestro-menu, the companion command: writes a menu data file as its
// description and builds the file back from one, checks a file and draws
// its menus. The driver reads the command line, runs one subcommand from
// its table (cli/kestro-menu/driver.cpp) and returns the exit status; the
// subcommands are cli/kestro-menu/subcommands.h, and how they read, write
// and refuse is cli/kestro-menu/io.h.
#pragma once

namespace kestro::kestro_menu {

// Runs kestro-menu once with its argument vector, writing to the standard
// streams, and returns the exit status: 0 for success, 1 for bad input or a
// file that cannot be read or written (and for check, findings), 2 for a
// usage error (and for check, a file it cannot look at); when memory runs
// out the process ends with status 3, as kestro's does. Its messages, usage
// text and views are in the user's language, where there is a catalogue for
// it (platform/catalog.h).
int run(int argc, char** argv);

}  // namespace kestro::kestro_menu
