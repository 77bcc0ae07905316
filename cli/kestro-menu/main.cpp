// The entry point of kestro-menu; the command itself is cli/kestro-menu/driver.
#include "cli/kestro-menu/driver.h"
#include "cli/kestro-menu/messages.h"
#include "platform/catalog.h"
#include "platform/text_stream.h"

int main(int argc, char** argv) {
    // What reaches standard output and standard error is the same bytes on
    // every system: no CR added before each line feed.
    kestro::start_process(kestro::LineEnds::kAsIs);
    // In the user's language, where there is a catalogue for it.
    const kestro::Catalog texts = kestro::open_catalog(kestro::kestro_menu::kMenuProgram);
    return kestro::kestro_menu::run(argc, argv, texts);
}
