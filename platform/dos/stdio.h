// The streams of the DOS C library functions: a std::FILE is a DOS handle.
#pragma once

#include <cstdio>

namespace kestro::dos {

struct DosFile {
    int handle;
    bool in_use;
    bool error;  // a read failed, for ferror
};

// A stream over an open handle, or null when all streams are taken.
std::FILE* stream_of_handle(int handle);

int handle_of(std::FILE* stream);

// Gives the stream back; the handle is the caller's to close.
void release_stream(std::FILE* stream);

}  // namespace kestro::dos
