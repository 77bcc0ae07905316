// What each system gives kestro's files (platform/listing_files.cpp): the
// output opened without being cut, and cut once the run is sure to write it.
#pragma once

#include <cstdio>

namespace kestro {

// Opens `name` for writing without cutting it, creating it where it is
// missing, and checks that the opened file has an identity where it is a
// file (devices have none on Windows). Returns null when either fails.
std::FILE* open_uncut(const char* name);

}  // namespace kestro
