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

bool is_symbolic_link(const char* path) {
    const DWORD attributes = GetFileAttributesW(wide_name(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

FileResult make_directory(const char* path, std::string*) {
    if (CreateDirectoryW(wide_name(path).c_str(), nullptr)) {
        return FileResult::kOk;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return is_directory(path) ? FileResult::kOk : FileResult::kIsGuarded;
    }
    return windows_write_failure(error);
}

}  // namespace kestro
