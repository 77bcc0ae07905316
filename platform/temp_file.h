// The temporary file that a whole-file write fills beside its target
// (platform/files.h; kestro's listing on Windows), the same on every system:
// how it is named and how many names are tried.
#pragma once

#include <string>

namespace kestro {

// Temporary names are tried in turn until one is new; a directory that holds
// this many leftovers of the same process number is not written.
inline constexpr int kTempTries = 100;

// Lies in the target's directory (dir_prefix ends in its separator, or is
// empty for the current directory), so that the rename never crosses file
// systems. String is the system's form of a name.
// The name is ".STEM-PID-N.tmp", STEM the program's own (kestro's listing,
// kestro-menu's files).
template <typename String>
String temp_name(const String& dir_prefix, const char* stem, unsigned long process, int attempt) {
    const std::string tail = "." + std::string(stem) + "-" + std::to_string(process) + "-" +
                             std::to_string(attempt) + ".tmp";
    return dir_prefix + String(tail.begin(), tail.end());
}

template <typename String>
String temp_name(const String& dir_prefix, unsigned long process, int attempt) {
    return temp_name(dir_prefix, "kestro-menu", process, attempt);
}

}  // namespace kestro
