// The entry point of kestro-menu; the command itself is cli/kestro-menu/driver.
#include <cstdio>

#include "cli/kestro-menu/driver.h"
#include "platform/text_stream.h"
#include "platform/unicode.h"

int main(int argc, char** argv) {
    // What reaches standard output and standard error is the same bytes on
    // every system: no CR added before each line feed. No file of the
    // command's takes the place of a standard stream that was closed.
    kestro::start_process(kestro::LineEnds::kAsIs);
    kestro::show_utf8_on_consoles();
    // Names with every character of theirs, also on Windows.
    kestro::Utf8Arguments arguments(argc, argv);
    return kestro::run_menu_tool(arguments.count(), arguments.vector(), stdout, stderr);
}
