// The entries of a directory, for kestro-menu's walk of a tree of hosts'
// files: each entry's name and whether it is a directory to walk into or a
// file to take. Names are bytes as the system gives them; on Windows UTF-8
// from the wide functions (platform/unicode.h).
#pragma once

#include <string>
#include <vector>

#include "platform/file_result.h"

namespace kestro {

enum class EntryKind {
    kFile,       // a regular file, or a link to one
    kDirectory,  // a directory itself, never a link to one: no walk loops
    kOther,      // a link to a directory, a device, a pipe, a link to nothing
};

struct DirectoryEntry {
    std::string name;  // the last part of the name only
    EntryKind kind;
};

// Reads the entries of the directory at `path`, without "." and "..",
// sorted by the bytes of their names, so that every run walks in one order.
// A path that is no directory, or one that cannot be read, gives its reason
// and no entry.
FileResult read_directory(const char* path, std::vector<DirectoryEntry>& entries);

// Whether `path` names a directory itself (not a link to one).
bool is_directory(const char* path);

}  // namespace kestro
