// kestro's driver: reads the options into the settings, builds the data
// file path, opens the output, has the table loaded and the listing written,
// and decides the exit status.
#pragma once

#include "cli/kestro/messages.h"
#include "cli/options.h"

namespace kestro {

inline constexpr char kOptionString[] = "o:is:p:d:hr:V";

// The scanner's two messages begin with element 0 of the argument vector and
// show the letter as the byte it is.
inline constexpr OptionTexts kOptionTexts{
    nullptr, kUnrecognizedOption, kMissingArgument, nullptr, nullptr, nullptr, nullptr,
};

// Runs the tool once, writing to the standard streams that start_process
// prepared, and returns its exit status: 0 after a listing that was written
// whole and after -V, 1 for a usage error, an output that cannot be opened
// or written, and a data file that cannot be processed. Only when memory
// runs out does the process end inside (abnormal_end, status 3).
int run(int argc, char** argv);

}  // namespace kestro
