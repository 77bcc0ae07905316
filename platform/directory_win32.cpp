// Directories on Windows: the wide functions, given the UTF-8 name as
// UTF-16; FindFirstFileW and FindNextFileW for the entries, each entry's
// kind from its attributes; a reparse point (a link, a junction) to a
// directory not walked.
#include "platform/directory.h"

#include <windows.h>

#include <algorithm>

#include "platform/unicode.h"

namespace kestro {

namespace {

FileResult from_find_error(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
        return FileResult::kNotFound;
    case ERROR_ACCESS_DENIED:
        return FileResult::kDenied;
    case ERROR_FILENAME_EXCED_RANGE:
        return FileResult::kPathTooLong;
    default:
        return FileResult::kReadFailed;
    }
}

// A file is taken by its attributes alone: nothing is opened while the
// walk lists a directory. A Unix named pipe that Wine shows with the
// attributes of a file is told by its handle's type when it is opened to
// be read, which takes regular files only (platform/files.h).
EntryKind kind_of(const WIN32_FIND_DATAW& found) {
    const DWORD a = found.dwFileAttributes;
    if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::kOther
                                                        : EntryKind::kDirectory;
    }
    if ((a & FILE_ATTRIBUTE_DEVICE) != 0) {
        return EntryKind::kSpecial;
    }
    return EntryKind::kFile;
}

}  // namespace

FileResult read_directory(const char* path, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    if (!is_directory(path)) {
        const DWORD a = GetFileAttributesW(wide_name(path).c_str());
        return a == INVALID_FILE_ATTRIBUTES ? from_find_error(GetLastError())
                                            : FileResult::kNotFound;
    }
    std::wstring pattern = wide_name(path);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? FileResult::kOk : from_find_error(error);
    }
    DWORD error = ERROR_NO_MORE_FILES;
    for (;;) {
        const std::string name = utf8_name(found.cFileName);
        if (name != "." && name != "..") {
            entries.push_back({name, kind_of(found), FileIdentity{}});
        }
        if (!FindNextFileW(h, &found)) {
            error = GetLastError();
            break;
        }
    }
    (void)FindClose(h);
    if (error != ERROR_NO_MORE_FILES) {
        entries.clear();
        return from_find_error(error);
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return FileResult::kOk;
}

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
