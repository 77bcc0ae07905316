// What a file is, whatever name or link it is reached by: the means to tell
// that two names, or a name and an open file, are one file. Wherever a file
// is open, its identity is taken from the open file, so that it is the
// identity of the file read or written and not of whatever the name stands
// for a moment later.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kestro {

// Device and inode on POSIX, volume serial number and file index on
// Windows: two names are the same file when both agree. Two paths of one
// file system that lead to different device or inode numbers (an overlay
// mount's upper and lower file) are two files.
struct FileIdentity {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    // A file that is there but whose identity could not be read whole: on
    // Windows a disk file whose volume cannot be read (a handle that a POSIX
    // shell passed in under Wine), with its file index where that alone
    // could be read. It may be any file that its index does not rule out.
    bool partial = false;
    bool index_known = false;  // with partial: `index` holds the file index
    // A file whose contents a write changes: a regular file on POSIX, any
    // disk file on Windows (whole or partial). Not a terminal, a device or
    // a pipe.
    bool regular = false;
};

// The identity of the file that path names now; unknown where it names
// none. The name is converted as the system's own open converts it.
FileIdentity identity_of_path(const char* path);

// The identity of the file an open stream writes or reads; unknown where the
// system gives it none (on Windows: anything but a disk file), partial for a
// disk file whose identity cannot be read whole (a handle whose attributes
// cannot be read).
FileIdentity identity_of_stream(std::FILE* stream);

#ifdef _WIN32
// The same for an open Win32 handle (a HANDLE).
FileIdentity identity_of_handle(void* handle);
#else
// The same for an open descriptor.
FileIdentity identity_of_descriptor(int fd);
#endif

// Whether both are known and the same file. Whether an output may be an
// input, partial identities included, is the output guard's to say
// (platform/output_guard.h).
bool same_file(const FileIdentity& a, const FileIdentity& b);

}  // namespace kestro
