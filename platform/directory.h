// Directories for kestro-menu's pages: whether a name is one, and making
// one where there is none. Names are passed as files.h passes them: bytes
// on POSIX, UTF-8 to the wide functions on Windows.
#pragma once

#include "platform/file_result.h"

namespace kestro {

// Whether `path` names an existing directory (a link to one included).
bool is_directory(const char* path);

// Makes the directory `path`, its parent being there; an existing
// directory is kOk and stays as it is. A file of that name that is no
// directory is kIsGuarded: it is neither replaced nor written into.
FileResult make_directory(const char* path);

}  // namespace kestro
