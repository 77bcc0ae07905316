// The settings of one run, filled from the command line by the driver and
// handed down to what it calls.
#pragma once

#include "platform/text_stream.h"

namespace kestro {

// String fields point at the argument texts themselves; the last of a
// repeated option wins. data_dir and data_file are rewritten in place when
// their backslashes become slashes, so they must point at writable bytes.
struct RunSettings {
    TextStream* out = nullptr;
    const char* out_name = nullptr;
    char* data_dir = nullptr;
    char* data_file = nullptr;
    char* data_path = nullptr;
    int header_row = 0;
    int tree = 0;
    const char* separator = "\t";
    const char* indent = "\t";
};

}  // namespace kestro
