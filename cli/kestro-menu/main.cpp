// The entry point of kestro-menu; the command itself is cli/kestro-menu/driver.
#include "cli/kestro-menu/driver.h"
#include "platform/text_stream.h"

int main(int argc, char** argv) {
    // What reaches standard output and standard error is the same bytes on
    // every system: no CR added before each line feed.
    kestro::start_process(kestro::LineEnds::kAsIs);
    return kestro::kestro_menu::run(argc, argv);
}
