// Whole files in and out: a bounded read of a file into memory, and a write
// that replaces its target only once every new byte is on the disk, so that
// the target holds either its old contents or the new ones, never a part.
//
// Names are passed to the system as given, byte for byte (on Windows to the
// ANSI functions), so a name means here what it means to any other program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/file_result.h"

namespace kestro {

// Reads the whole file at path into bytes. A file of more than `limit` bytes
// is kTooLarge and a directory kIsDirectory; pipes and devices are read to
// their end like files. `identity` is that of the opened file (unknown where
// the system has none for it). On failure `bytes` is empty and `identity`
// unknown.
FileResult read_whole_file(const char* path, std::size_t limit, std::string& bytes,
                           FileIdentity& identity);

// Makes the file at path hold exactly `bytes`.
//
// A regular file, or one that does not exist yet, is replaced whole: the
// bytes go to a new temporary file in the same directory, which is flushed to
// the disk and then renamed over the target; on any failure the temporary
// file is removed and the target is as it was. A replaced file keeps its
// permission bits; a symbolic link is followed, so the link stays and the
// file it names is replaced. An existing device or pipe (/dev/null, a FIFO)
// is written in place, as it cannot be replaced. A directory is
// kIsDirectory. When the target is the file `guard` identifies, by any name
// or link, the result is kIsGuarded and nothing is created.
FileResult write_whole_file(const char* path, std::string_view bytes, const FileIdentity& guard);

}  // namespace kestro
