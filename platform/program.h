// Another program run as a filter, for kestro-menu's views that draw with
// one (Graphviz's dot): bytes to its standard input, its standard output
// and standard error read back whole.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestro {

// What became of a run of run_filter.
struct FilterRun {
    bool started = false;  // false: the program is not there to run
    int status = -1;       // its exit status; -1 where it did not exit
    std::string output;
    std::string errors;
};

// Runs `program`, looked up on PATH, with the arguments `args` (element 0
// is the program's name), gives it `input` and waits for its end. On
// Windows, which the views do not draw on, nothing is started.
FilterRun run_filter(const char* program, std::span<const char* const> args,
                     std::string_view input);

}  // namespace kestro
