// What a file is, whatever name or link it is reached by: the means to tell
// that two names, or a name and an open stream, are one file.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kestro {

// Device and inode on POSIX, volume serial number and file index on
// Windows.
struct FileIdentity {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
};

// The identity of the file that path names now; unknown where it names
// none. The name is converted as the system's own open converts it.
FileIdentity identity_of_path(const char* path);

// The identity of the file an open stream writes or reads.
FileIdentity identity_of_stream(std::FILE* stream);

// Whether both are known and the same file.
bool same_file(const FileIdentity& a, const FileIdentity& b);

// Whether path names the file that `identity` identifies, by any name or
// link. False when path names nothing, or identity is unknown.
bool names_same_file(const char* path, const FileIdentity& identity);

}  // namespace kestro
