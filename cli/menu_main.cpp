// The entry point of kestro-menu; the command itself is cli/menu_tool.
#include <cstdio>

#include "cli/menu_tool.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    // What reaches standard output and standard error is the same bytes on
    // every system: no CR added before each line feed.
    kestro::set_binary_mode(stdout);
    kestro::set_binary_mode(stderr);
    return kestro::run_menu_tool(argc, argv, stdout, stderr);
}
