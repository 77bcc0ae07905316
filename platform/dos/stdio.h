// The streams of the DOS C library functions: a std::FILE is a DOS handle.
#pragma once

#include <cstdio>

namespace kestro::dos {

struct DosFile {
    int handle;
    bool in_use;
    bool error;  // a read failed, for ferror
    // DOS created the file for this stream: no name found a file there
    // before, so no handle opened earlier is this file.
    bool created;
};

// A stream over an open handle, or null when all streams are taken.
// `created`: the handle is of a file that DOS has just created.
std::FILE* stream_of_handle(int handle, bool created = false);

// Whether the stream's file was created for it (DosFile::created).
bool created_for(std::FILE* stream);

int handle_of(std::FILE* stream);

// Gives the stream back; the handle is the caller's to close.
void release_stream(std::FILE* stream);

}  // namespace kestro::dos
