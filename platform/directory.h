// Directories for kestro-menu's pages: whether a name is one, and making
// one where there is none. Names are passed as files.h passes them: bytes
// on POSIX, UTF-8 to the wide functions on Windows.
#pragma once

#include <string>

#include "platform/file_result.h"

namespace kestro {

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

}  // namespace kestro
