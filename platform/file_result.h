// How a read or a write of a file or a stream ended: one set of results for
// every file and stream operation of both programs, so that each cause is
// told apart in one way and worded in one place by whoever reports it.
#pragma once

namespace kestro {

enum class FileResult {
    kOk,
    kNotFound,     // no such file, or a directory on the way is missing
    kDenied,       // no permission, or a read-only file system
    kIsDirectory,  // a directory where a file is needed
    kTooLarge,     // read: more bytes than the limit
    kNoSpace,      // write: the device or the quota is full
    kSizeLimit,    // write: beyond the process's file size limit
    kIsGuarded,    // write: the target is the guarded file
    kReadFailed,   // read: any other failure
    kWriteFailed,  // write: any other failure
    kPathTooLong,         // the name, or a part of it, is too long
    kLinkTargetMissing,   // write: a symbolic link to nothing
    kDirectoryDenied,     // write: no new file may be made in the directory
    kLinkLoop,            // too many levels of symbolic links: a loop
    kInUse,               // another program holds the file open (Windows)
    kLeftAside,           // write: the file found under the name is kept under another
};

// The result for the C library's errno after a read that failed.
FileResult read_failure(int error);

// The result for the C library's errno after an open for writing, a write,
// a flush or a close that failed.
FileResult write_failure(int error);

#ifdef _WIN32
// The result for Windows' GetLastError() after an open for writing, a
// write, a replacement or the making of a directory that failed
// (files_win32.cpp).
FileResult windows_write_failure(unsigned long error);
#endif

}  // namespace kestro
