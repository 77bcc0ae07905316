// Whole files in and out on Windows: wide names, handles read to their
// end, and the replacement through a temporary file
// (platform/temp_file_win32.h).
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "platform/files_win32.h"
#include "platform/limits.h"
#include "platform/temp_file_win32.h"
#include "platform/unicode.h"

namespace kestro {

namespace {

// NTFS, FAT and the other file systems of Windows hold at most 255 UTF-16
// units in one part of a name. Windows says so in several ways, and Wine
// says "not found", so a longer part is told here, the same everywhere.
constexpr std::size_t kLongestNamePart = 255;

FileResult from_read_error(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    // A name that no file can have (a wildcard that matched nothing stays
    // in its word as it is): no such file.
    case ERROR_INVALID_NAME:
        return FileResult::kNotFound;
    case ERROR_ACCESS_DENIED:
        return FileResult::kDenied;
    case ERROR_SHARING_VIOLATION:
        return FileResult::kInUse;
    case ERROR_FILENAME_EXCED_RANGE:
        return FileResult::kPathTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
        return FileResult::kLinkLoop;
    default:
        return FileResult::kReadFailed;
    }
}


bool has_overlong_part(const std::wstring& name) {
    std::size_t part = 0;
    for (const wchar_t c : name) {
        part = c == L'\\' || c == L'/' || c == L':' ? 0 : part + 1;
        if (part > kLongestNamePart) {
            return true;
        }
    }
    return false;
}

FileResult write_handle(HANDLE h, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD piece = left < 0x10000000 ? static_cast<DWORD>(left) : 0x10000000;
        DWORD done = 0;
        if (!WriteFile(h, p, piece, &done, nullptr)) {
            return windows_write_failure(GetLastError());
        }
        if (done == 0) {
            return FileResult::kWriteFailed;
        }
        p += done;
        left -= done;
    }
    return FileResult::kOk;
}

// The directory as a message names it: "." for the current one.
std::string directory_shown(const std::wstring& prefix) {
    if (prefix.empty()) {
        return ".";
    }
    std::wstring dir = prefix;
    if (dir.size() > 1 && (dir.back() == L'\\' || dir.back() == L'/') &&
        dir[dir.size() - 2] != L':') {
        dir.pop_back();
    }
    return utf8_name(dir.c_str());
}

// Reads an open handle to its end. A disk file that is a directory is
// refused, and only a disk file has an identity (a partial one where it
// cannot be read whole).
FileResult read_handle(HANDLE h, std::size_t limit, std::string& bytes, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    FileIdentity opened;
    if (GetFileType(h) == FILE_TYPE_DISK) {
        if (GetFileInformationByHandle(h, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return FileResult::kIsDirectory;
        }
        opened = identity_of_handle(h);
    }
    std::string data;
    char chunk[kReadChunk];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, chunk, sizeof chunk, &got, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE) {
                break;  // the writing end of a pipe closed: its end
            }
            return from_read_error(error);
        }
        if (got == 0) {
            break;
        }
        if (got > limit - data.size()) {
            return FileResult::kTooLarge;
        }
        data.append(chunk, got);
    }
    bytes.swap(data);
    identity = opened;
    return FileResult::kOk;
}

// Reads an open handle from where it stands, as read_file_start does.
FileResult read_handle_start(HANDLE h, std::size_t keep, std::string& head,
                             FileIdentity& identity, PieceSink* all) {
    BY_HANDLE_FILE_INFORMATION info{};
    FileIdentity opened;
    if (GetFileType(h) == FILE_TYPE_DISK) {
        if (GetFileInformationByHandle(h, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return FileResult::kIsDirectory;
        }
        opened = identity_of_handle(h);
    }
    std::string data;
    char chunk[kReadChunk];
    while (all != nullptr || data.size() < keep) {
        // Without a sink, no byte past those kept is asked for.
        const std::size_t want = all != nullptr ? sizeof chunk
                                                : std::min(sizeof chunk, keep - data.size());
        DWORD got = 0;
        if (!ReadFile(h, chunk, static_cast<DWORD>(want), &got, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE) {
                break;  // the writing end of a pipe closed: its end
            }
            return from_read_error(error);
        }
        if (got == 0) {
            break;
        }
        data.append(chunk, std::min<std::size_t>(got, keep - std::min(keep, data.size())));
        if (all != nullptr) {
            all->take(chunk, got);
        }
    }
    head.swap(data);
    identity = opened;
    return FileResult::kOk;
}

// Whether the opened `h` is read: for regular files only, a disk file
// alone, as its handle's type tells (a Unix named pipe that Wine opens is
// a pipe, which would read as empty).
bool taken(HANDLE h, Reading reading) {
    if (reading != Reading::kRegularOnly) {
        return true;
    }
    const DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_UNKNOWN;
}

// Opened for no access at all: only to learn what the name stands for.
HANDLE open_to_look(const std::wstring& name) {
    return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

FileResult write_in_place(const std::wstring& name, std::string_view bytes,
                          const OutputGuard& guard, bool cut) {
    // Opened without being cut, with the right to read the attributes that
    // its identity needs: what is cut and written is the file just asked.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return windows_write_failure(GetLastError());
    }
    FileResult status = FileResult::kOk;
    if (guard.refuses(identity_of_handle(h))) {
        status = FileResult::kIsGuarded;
    } else if (cut && GetFileType(h) == FILE_TYPE_DISK) {
        // A disk file is cut first: what a write that fails leaves is what
        // came before the failure. A device has nothing to cut.
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
            status = windows_write_failure(GetLastError());
        }
    }
    if (status == FileResult::kOk) {
        status = write_handle(h, bytes);
    }
    if (!CloseHandle(h) && status == FileResult::kOk) {
        status = FileResult::kWriteFailed;
    }
    return status;
}

FileResult windows_write_failure(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return FileResult::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FileResult::kDenied;
    // Another program holds the file open: Windows says so when ReplaceFileW
    // cannot remove the replaced file, Wine as a sharing violation.
    case ERROR_SHARING_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return FileResult::kInUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileResult::kNoSpace;
    case ERROR_FILENAME_EXCED_RANGE:
        return FileResult::kPathTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
        return FileResult::kLinkLoop;
    default:
        return FileResult::kWriteFailed;
    }
}

FileResult read_whole_file(const char* path, std::size_t limit, std::string& bytes,
                           FileIdentity& identity, Reading reading) {
    bytes.clear();
    identity = FileIdentity{};
    const std::wstring name = wide_name(path);
    if (has_overlong_part(name)) {
        return FileResult::kPathTooLong;
    }
    // Backup semantics open a directory too, so that it can be named as one.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return from_read_error(GetLastError());
    }
    if (!taken(h, reading)) {
        (void)CloseHandle(h);  // read only: closing cannot lose data
        return FileResult::kNotRegular;
    }
    const FileResult status = read_handle(h, limit, bytes, identity);
    (void)CloseHandle(h);  // read only: closing cannot lose data
    return status;
}

FileResult read_standard_input(std::size_t limit, std::string& bytes, FileIdentity& identity) {
    bytes.clear();
    identity = FileIdentity{};
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    if (h == INVALID_HANDLE_VALUE) {
        return FileResult::kReadFailed;
    }
    return read_handle(h, limit, bytes, identity);
}

FileResult read_file_start(const char* path, std::size_t keep, std::string& head,
                           FileIdentity& identity, PieceSink* all, Reading reading) {
    head.clear();
    identity = FileIdentity{};
    const std::wstring name = wide_name(path);
    if (has_overlong_part(name)) {
        return FileResult::kPathTooLong;
    }
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return from_read_error(GetLastError());
    }
    if (!taken(h, reading)) {
        (void)CloseHandle(h);  // read only: closing cannot lose data
        return FileResult::kNotRegular;
    }
    const FileResult status = read_handle_start(h, keep, head, identity, all);
    (void)CloseHandle(h);  // read only: closing cannot lose data
    return status;
}

FileResult read_standard_input_start(std::size_t keep, std::string& head, FileIdentity& identity,
                                     PieceSink* all) {
    head.clear();
    identity = FileIdentity{};
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    if (h == INVALID_HANDLE_VALUE) {
        return FileResult::kReadFailed;
    }
    return read_handle_start(h, keep, head, identity, all);
}

bool file_holds_nul(const char* path) {
    const std::wstring name = wide_name(path);
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool holds = false;
    if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        char chunk[kReadChunk];
        DWORD got = 0;
        while (!holds && ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            holds = std::string_view(chunk, got).find('\0') != std::string_view::npos;
        }
    }
    (void)CloseHandle(h);
    return holds;
}

bool stream_holds_nul(std::FILE* stream) {
    const int out = stream != nullptr ? _fileno(stream) : -1;
    const auto given = out >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(out))
                                : INVALID_HANDLE_VALUE;
    if (given == INVALID_HANDLE_VALUE || GetFileType(given) != FILE_TYPE_DISK) {
        return false;
    }
    // A handle opened for appending may not read: the file is opened again
    // for reading, from its start.
    HANDLE h = ReOpenFile(given, GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool holds = false;
    if (GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        char chunk[kReadChunk];
        DWORD got = 0;
        while (!holds && ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            holds = std::string_view(chunk, got).find('\0') != std::string_view::npos;
        }
    }
    (void)CloseHandle(h);
    return holds;
}

FileIdentity identity_of_name(const char* path) {
    HANDLE h = open_to_look(wide_name(path));
    if (h == INVALID_HANDLE_VALUE) {
        return FileIdentity{};
    }
    const FileIdentity identity = identity_of_handle(h);
    (void)CloseHandle(h);
    return identity;
}

FileIdentity identity_a_name_may_be(const char* path) {
    return identity_of_name(path);
}

FileResult check_replaceable(const char* path, std::string* /*about*/) {
    const DWORD attributes = GetFileAttributesW(wide_name(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return FileResult::kOk;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileResult::kIsDirectory;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? FileResult::kDenied : FileResult::kOk;
}

FileResult write_whole_file(const char* path, std::string_view bytes, const OutputGuard& guard,
                            std::string* about) {
    const std::wstring name = wide_name(path);
    if (has_overlong_part(name)) {
        return FileResult::kPathTooLong;
    }
    HANDLE h = open_to_look(name);
    bool replacing = false;
    DWORD kept = 0;
    if (h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool disk = GetFileType(h) == FILE_TYPE_DISK;
        const bool have_info = disk && GetFileInformationByHandle(h, &info);
        const FileIdentity found = identity_of_handle(h);
        (void)CloseHandle(h);
        if (!disk) {
            return write_in_place(name, bytes, guard, false);
        }
        if (have_info && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return FileResult::kIsDirectory;
        }
        // Where either identity is partial, what cannot be told apart is
        // taken for the guarded file.
        if (guard.refuses(found)) {
            return FileResult::kIsGuarded;
        }
        if (have_info) {
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
                return FileResult::kDenied;
            }
            // Its other names see the new contents, as on POSIX systems.
            if (written_in_place(info)) {
                return write_in_place(name, bytes, guard, true);
            }
            kept = info.dwFileAttributes & kKeptAttributes;
        }
        replacing = true;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return windows_write_failure(GetLastError());
    }

    const std::wstring prefix = directory_prefix(name);
    TempFileGuard guard_temp;
    HANDLE t = guard_temp.create_beside(prefix, "kestro-menu",
                                        kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    if (t == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            if (about != nullptr) {
                *about = directory_shown(prefix);
            }
            return FileResult::kDirectoryDenied;
        }
        return windows_write_failure(error);
    }
    FileResult status = write_handle(t, bytes);
    if (status == FileResult::kOk && !FlushFileBuffers(t)) {
        status = windows_write_failure(GetLastError());
    }
    if (!CloseHandle(t) && status == FileResult::kOk) {
        status = FileResult::kWriteFailed;
    }
    if (status == FileResult::kOk) {
        status = guard_temp.place(name, replacing);
    }
    if (status != FileResult::kOk) {
        guard_temp.remove();
    }
    return status;
}

}  // namespace kestro
