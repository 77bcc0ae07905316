/*
 * Tests whether a name is a directory and creates a missing one, with one implementation for
 * Windows and one for POSIX. Creation is tried first and the name is examined only once the system
 * reports it taken, so a directory that another process makes in between still counts as success.
 */
#include "platform/directory.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/unicode.h"
#else
#include <sys/stat.h>

#include <cerrno>
#endif

namespace kestro {

#ifdef _WIN32

bool is_directory(const char* path) {
    // A failed lookup returns a value with every bit set, the directory bit included, so it must
    // be ruled out before that bit means anything.
    const DWORD attributes = GetFileAttributesW(wide_name(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileResult make_directory(const char* path) {
    if (CreateDirectoryW(wide_name(path).c_str(), nullptr)) {
        return FileResult::kOk;
    }
    const DWORD error = GetLastError();
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return is_directory(path) ? FileResult::kOk : FileResult::kIsGuarded;
    // Only the last part of the path is created, so a missing parent ends here.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
        return FileResult::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FileResult::kDenied;
    case ERROR_FILENAME_EXCED_RANGE:
        return FileResult::kPathTooLong;
    case ERROR_DISK_FULL:
        return FileResult::kNoSpace;
    default:
        return FileResult::kWriteFailed;
    }
}

#else

bool is_directory(const char* path) {
    struct stat st {};
    // stat follows links, so a link to a directory passes; lstat would describe the link itself.
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult make_directory(const char* path) {
    // Open to the user's umask, as a directory made by mkdir is.
    if (mkdir(path, 0777) == 0) {
        return FileResult::kOk;
    }
    const int error = errno;
    if (error == EEXIST) {
        return is_directory(path) ? FileResult::kOk : FileResult::kIsGuarded;
    }
    return write_failure(error);
}

#endif

}  // namespace kestro
