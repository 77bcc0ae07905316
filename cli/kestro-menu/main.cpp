// The entry point of kestro-menu; the command itself is cli/kestro-menu/driver.
#include "cli/kestro-menu/driver.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    // The same bytes on every system: no CR added before each line feed.
    kestro::start_process_with_operator_new(kestro::LineEnds::kAsIs);
    return kestro::kestro_menu::run(argc, argv);
}
