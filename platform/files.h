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

namespace kestro {

// Results of read_whole_file and write_whole_file.
inline constexpr int kFileOk = 0;
inline constexpr int kFileNotFound = -1;     // no such file, or a directory on the way is missing
inline constexpr int kFileDenied = -2;       // no permission, or a read-only file system
inline constexpr int kFileIsDirectory = -3;  // a directory where a file is needed
inline constexpr int kFileTooLarge = -4;     // read: more bytes than the limit
inline constexpr int kFileNoSpace = -5;      // write: the device or the quota is full
inline constexpr int kFileSizeLimit = -6;    // write: beyond the process's file size limit
inline constexpr int kFileIsGuarded = -7;    // write: the target is the guarded file
inline constexpr int kFileReadFailed = -8;   // read: any other failure
inline constexpr int kFileWriteFailed = -9;  // write: any other failure

// Reads the whole file at path into bytes. A file of more than `limit` bytes
// is kFileTooLarge and a directory kFileIsDirectory; pipes and devices are
// read to their end like files. `identity` is that of the opened file
// (unknown where the system has none for it). On failure `bytes` is empty
// and `identity` unknown.
int read_whole_file(const char* path, std::size_t limit, std::string& bytes,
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
// kFileIsDirectory. When the target is the file `guard` identifies, by any
// name or link, the result is kFileIsGuarded and nothing is created.
int write_whole_file(const char* path, std::string_view bytes, const FileIdentity& guard);

}  // namespace kestro
