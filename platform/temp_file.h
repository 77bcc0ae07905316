// The temporary file that a whole-file write fills beside its target
// (platform/files.h; kestro's listing on Windows), the same on every system:
// how it is named and how many names are tried.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace kestro {

// Temporary names are tried in turn until one is new; a directory that holds
// this many leftovers of the same process number is not written.
inline constexpr int kTempTries = 100;

// Lies in the target's directory (dir_prefix ends in its separator, or is
// empty for the current directory), so that the rename never crosses file
// systems. String is the system's form of a name.
// The name is ".STEM-PID-N.tmp", STEM the program's own (kestro's listing,
// kestro-menu's files).
// The name's tail alone, for a program that keeps to the C library.
inline constexpr std::size_t kTempTailRoom = 64;
inline void temp_tail(char (&tail)[kTempTailRoom], const char* stem, unsigned long process,
                      int attempt) {
    (void)std::snprintf(tail, sizeof tail, ".%s-%lu-%d.tmp", stem, process, attempt);
}

template <typename String>
String temp_name(const String& dir_prefix, const char* stem, unsigned long process, int attempt) {
    char tail[kTempTailRoom];
    temp_tail(tail, stem, process, attempt);
    return dir_prefix + String(tail, tail + std::strlen(tail));
}

template <typename String>
String temp_name(const String& dir_prefix, unsigned long process, int attempt) {
    return temp_name(dir_prefix, "kestro-menu", process, attempt);
}

}  // namespace kestro
