// Directories for kestro-menu: whether a name is one, making one where there
// is none (for the pages), and the entries of one (for the walk of a tree of
// hosts' files), each entry's name and whether it is a directory to walk
// into or a file to take. Names are passed as files.h passes them: bytes on
// POSIX, UTF-8 to the wide functions on Windows.
#pragma once

#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/file_result.h"

namespace kestro {

// Whether a backslash separates the parts of a name, as '/' does: on
// Windows it does (and is the system's own separator); on POSIX it is a
// byte of a name like any other.
#ifdef _WIN32
inline constexpr bool kBackslashSeparates = true;
#else
inline constexpr bool kBackslashSeparates = false;
#endif

// Whether `path` names an existing directory (a link to one included).
bool is_directory(const char* path);

// Whether `path` itself is a symbolic link (on Windows: a reparse point),
// whatever it leads to.
bool is_symbolic_link(const char* path);

// Makes the directory `path`, its parent being there; an existing
// directory is kOk and stays as it is. A file of that name that is no
// directory is kIsGuarded: it is neither replaced nor written into. A
// symbolic link to nothing is kLinkTargetMissing, `about` (where not null)
// then the name the link holds.
FileResult make_directory(const char* path, std::string* about = nullptr);

enum class EntryKind {
    kFile,       // a regular file, or a link to one
    kDirectory,  // a directory itself, never a link to one: no walk loops
    kSpecial,    // a pipe, a socket, a device, or a link to one: no file to read
    kDangling,   // a link to nothing (or to what cannot be examined)
    kOther,      // a link to a directory
};

struct DirectoryEntry {
    std::string name;  // the last part of the name only
    EntryKind kind;
    // For a kFile, where the directory tells it without a look at each
    // file (on POSIX the inode that readdir gives, on the directory's
    // device; a link's by stat): what the file is, for the guard to compare
    // before it is read. Unknown where only the name can tell.
    FileIdentity identity;
};

// Reads the entries of the directory at `path`, without "." and "..",
// sorted by the bytes of their names, so that every run walks in one order.
// A path that is no directory, or one that cannot be read, gives its reason
// and no entry.
FileResult read_directory(const char* path, std::vector<DirectoryEntry>& entries);

}  // namespace kestro
