// The settings of one run, filled from the command line by the driver and
// read by the listings.
#pragma once

#include "platform/text_stream.h"

namespace kestro {

// String fields point at the argument texts themselves; the last of a
// repeated option wins. data_dir and data_file are rewritten in place when
// their backslashes become slashes, so they must point at writable bytes.
struct RunSettings {
    TextStream* out;
    const char* out_name;
    char* data_dir;
    char* data_file;
    char* data_path;
    int header_row;
    int tree;
    const char* separator;
    const char* indent;
};

extern RunSettings settings;

// Gives the settings their defaults: standard output not yet chosen, no
// output name, an empty data directory, "MENU.DAT", tab separator and indent.
void reset_settings();

}  // namespace kestro
