#include "platform/files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace kestro {

namespace {

// Temporary names are tried in turn until one is new; a directory that holds
// this many leftovers of the same process number is not written.
constexpr int kTempTries = 100;

// Read in pieces of this size, so that a pipe is read as a file is.
constexpr std::size_t kReadChunk = 64 * 1024;

// Lies in the target's directory (dir_prefix ends in its separator, or is
// empty for the current directory), so that the rename never crosses file
// systems.
std::string temp_name(const std::string& dir_prefix, unsigned long process, int attempt) {
    return dir_prefix + ".kestro-menu-" + std::to_string(process) + "-" +
           std::to_string(attempt) + ".tmp";
}

}  // namespace

#ifdef _WIN32

namespace {

FileResult from_read_error(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return FileResult::kNotFound;
    case ERROR_ACCESS_DENIED:
        return FileResult::kDenied;
    default:
        return FileResult::kReadFailed;
    }
}

FileResult from_write_error(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return FileResult::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FileResult::kDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileResult::kNoSpace;
    default:
        return FileResult::kWriteFailed;
    }
}

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
    FileIdentity identity;
    identity.known = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

FileResult write_handle(HANDLE h, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD piece = left < 0x10000000 ? static_cast<DWORD>(left) : 0x10000000;
        DWORD done = 0;
        if (!WriteFile(h, p, piece, &done, nullptr)) {
            return from_write_error(GetLastError());
        }
        if (done == 0) {
            return FileResult::kWriteFailed;
        }
        p += done;
        left -= done;
    }
    return FileResult::kOk;
}

// The part of path up to and with its last separator ('\', '/' or the colon
// of a drive), found as the ANSI functions read the name: the second byte
// of a double-byte character is never taken for a backslash.
std::string directory_prefix(const char* path) {
    const UINT code_page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    std::size_t end = 0;
    for (std::size_t at = 0; path[at] != '\0';) {
        const auto b = static_cast<unsigned char>(path[at]);
        if (IsDBCSLeadByteEx(code_page, b) && path[at + 1] != '\0') {
            at += 2;
            continue;
        }
        ++at;
        if (b == '\\' || b == '/' || b == ':') {
            end = at;
        }
    }
    return std::string(path, end);
}

FileResult write_in_place(const char* path, std::string_view bytes) {
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return from_write_error(GetLastError());
    }
    FileResult status = write_handle(h, bytes);
    if (!CloseHandle(h) && status == FileResult::kOk) {
        status = FileResult::kWriteFailed;
    }
    return status;
}

}  // namespace

FileResult read_whole_file(const char* path, std::size_t limit, std::string& bytes,
                           FileIdentity& identity) {
    bytes.clear();
    identity = FileIdentity{};
    // Backup semantics open a directory too, so that it can be named as one.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return from_read_error(GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FileIdentity opened;
    if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info)) {
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            (void)CloseHandle(h);
            return FileResult::kIsDirectory;
        }
        opened = identity_of(info);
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
            (void)CloseHandle(h);
            return from_read_error(error);
        }
        if (got == 0) {
            break;
        }
        if (got > limit - data.size()) {
            (void)CloseHandle(h);
            return FileResult::kTooLarge;
        }
        data.append(chunk, got);
    }
    (void)CloseHandle(h);  // read only: closing cannot lose data
    bytes.swap(data);
    identity = opened;
    return FileResult::kOk;
}

FileResult write_whole_file(const char* path, std::string_view bytes, const FileIdentity& guard) {
    // Opened for no access at all: only to learn what the name stands for.
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool disk = GetFileType(h) == FILE_TYPE_DISK;
        const bool have_info = disk && GetFileInformationByHandle(h, &info);
        (void)CloseHandle(h);
        if (!disk) {
            return write_in_place(path, bytes);
        }
        if (have_info) {
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                return FileResult::kIsDirectory;
            }
            if (same_file(identity_of(info), guard)) {
                return FileResult::kIsGuarded;
            }
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
                return FileResult::kDenied;
            }
        }
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return from_write_error(GetLastError());
    }

    const std::string prefix = directory_prefix(path);
    std::string temp;
    HANDLE t = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kTempTries && t == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temp_name(prefix, GetCurrentProcessId(), attempt);
        t = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (t == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                return from_write_error(error);
            }
        }
    }
    if (t == INVALID_HANDLE_VALUE) {
        return FileResult::kWriteFailed;
    }
    FileResult status = write_handle(t, bytes);
    if (status == FileResult::kOk && !FlushFileBuffers(t)) {
        status = from_write_error(GetLastError());
    }
    if (!CloseHandle(t) && status == FileResult::kOk) {
        status = FileResult::kWriteFailed;
    }
    if (status == FileResult::kOk &&
        !MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        status = from_write_error(GetLastError());
    }
    if (status != FileResult::kOk) {
        (void)DeleteFileA(temp.c_str());
    }
    return status;
}


#else

namespace {

FileResult write_fd(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return write_failure(errno);
        }
        if (n == 0) {
            return FileResult::kWriteFailed;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return FileResult::kOk;
}

FileResult write_in_place(const char* path, std::string_view bytes) {
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return write_failure(errno);
    }
    FileResult status = write_fd(fd, bytes);
    if (close(fd) != 0 && status == FileResult::kOk) {
        status = write_failure(errno);
    }
    return status;
}

// Makes the rename itself durable. Some file systems cannot sync a
// directory; the file's own bytes are already on the disk then, so a
// failure here is no reason to report the write as failed.
void sync_directory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        (void)close(fd);
    }
}

}  // namespace

FileResult read_whole_file(const char* path, std::size_t limit, std::string& bytes,
                           FileIdentity& identity) {
    bytes.clear();
    identity = FileIdentity{};
    int fd = -1;
    do {
        fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return read_failure(errno);
    }
    // The opened file is asked, not the name: no gap between check and use.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        (void)close(fd);
        return read_failure(error);
    }
    if (S_ISDIR(st.st_mode)) {
        (void)close(fd);
        return FileResult::kIsDirectory;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit) {
        (void)close(fd);
        return FileResult::kTooLarge;
    }
    std::string data;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            (void)close(fd);
            return read_failure(error);
        }
        if (n == 0) {
            break;
        }
        if (static_cast<std::size_t>(n) > limit - data.size()) {
            (void)close(fd);
            return FileResult::kTooLarge;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    (void)close(fd);  // read only: closing cannot lose data
    bytes.swap(data);
    identity.known = true;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    return FileResult::kOk;
}

FileResult write_whole_file(const char* path, std::string_view bytes, const FileIdentity& guard) {
    // What the name stands for once links are followed: a file to replace,
    // a device or pipe to write in place, or nothing yet.
    std::string target = path;
    struct stat st {};
    const bool exists = stat(path, &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            return FileResult::kIsDirectory;
        }
        if (names_same_file(path, guard)) {
            return FileResult::kIsGuarded;
        }
        if (!S_ISREG(st.st_mode)) {
            return write_in_place(path, bytes);
        }
        // The file a symbolic link names is replaced, and the link stays.
        struct stat link {};
        if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
            char* real = realpath(path, nullptr);
            if (real == nullptr) {
                return write_failure(errno);
            }
            target = real;
            std::free(real);
        }
        // A rename would replace a file that its permissions keep from
        // being written; an ordinary write would be refused, and so is this.
        if (access(target.c_str(), W_OK) != 0) {
            return write_failure(errno);
        }
    } else if (errno != ENOENT) {
        return write_failure(errno);
    } else {
        // A link to nothing: which file to make is not the link's to say.
        struct stat link {};
        if (lstat(path, &link) == 0) {
            return FileResult::kNotFound;
        }
    }

    const std::size_t slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0              ? "/"
                                                      : target.substr(0, slash);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempTries && fd < 0; ++attempt) {
        temp = temp_name(prefix, static_cast<unsigned long>(getpid()), attempt);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return write_failure(errno);
        }
    }
    if (fd < 0) {
        return FileResult::kWriteFailed;
    }
    FileResult status = FileResult::kOk;
    if (exists && fchmod(fd, st.st_mode & 0777) != 0) {
        status = write_failure(errno);
    }
    if (status == FileResult::kOk) {
        status = write_fd(fd, bytes);
    }
    if (status == FileResult::kOk && fsync(fd) != 0) {
        status = write_failure(errno);
    }
    if (close(fd) != 0 && status == FileResult::kOk) {
        status = write_failure(errno);
    }
    if (status == FileResult::kOk && rename(temp.c_str(), target.c_str()) != 0) {
        status = write_failure(errno);
    }
    if (status != FileResult::kOk) {
        (void)unlink(temp.c_str());
        return status;
    }
    sync_directory(dir);
    return FileResult::kOk;
}

#endif

}  // namespace kestro
