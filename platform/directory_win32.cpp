// Directories on Windows: the wide functions, given the UTF-8 name as
// UTF-16.
#include "platform/directory.h"

#include <windows.h>

#include "platform/unicode.h"

namespace kestro {

bool is_directory(const char* path) {
    const DWORD attributes = GetFileAttributesW(wide_name(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileResult make_directory(const char* path) {
    if (CreateDirectoryW(wide_name(path).c_str(), nullptr)) {
        return FileResult::kOk;
    }
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return is_directory(path) ? FileResult::kOk : FileResult::kIsGuarded;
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

}  // namespace kestro
