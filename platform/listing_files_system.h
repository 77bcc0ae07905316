// What each system gives kestro's files (platform/listing_files.cpp): the
// output opened without being cut, and cut once the run is sure to write it.
#pragma once

#include <cstdio>

#include "platform/listing_files.h"

namespace kestro {

// Opens `name` for writing without cutting it, creating it where it is
// missing, and checks that the opened file has an identity where it is a
// file (devices have none on Windows). Returns null when either fails,
// with errno set: ENOENT where nothing is there by that name.
std::FILE* open_uncut(const char* name);

// Ends a replacement that cut_output_file began, once the stream's bytes
// are flushed (`status`: 0, or -1 when a write failed): the new file is
// made durable and renamed over the target, or removed on any failure.
// Closes both files. Returns 0, or -1.
int finish_replacement(TextStream& out, OutputReplacement& replacement, int status);

}  // namespace kestro
