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
// Windows: two names are the same file when both agree. Two paths that lead
// to different inode numbers (an overlay mount's upper and lower file) are
// two files; two devices with one inode may be one file (shape_known).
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
    // With known: the size in bytes and the time of the last change (in
    // the system's own units), where the system gives them. One file may
    // show two device numbers with one inode (an overlay mount's lower and
    // merged path): files whose index, size and time agree are possibly
    // one, whatever their devices.
    bool shape_known = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    // With known: made of what a handle tells (under DOS its drive, date,
    // time and size), which two files may share. Enough for the guard to
    // refuse an output, never to take one file for another.
    bool approximate = false;
};

// What a name that could not be examined stands for (no permission on a
// directory on its way, a name too long, a loop of links, an I/O error):
// a file may be there, and it may be any file.
inline FileIdentity unexamined_file() {
    FileIdentity identity;
    identity.partial = true;
    identity.regular = true;
    return identity;
}

// What a name that could not be opened or examined (errno `cause`) may be:
// the file it names (`named`), where that could be examined; nothing where
// nothing is there; any file otherwise (unexamined_file(): a file may be
// there behind a directory that may not be searched, a path longer than
// the system takes, many links).
FileIdentity what_a_name_may_be(const char* path, const FileIdentity& named, int cause);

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
