#include "platform/output_file.h"

#include <cerrno>
#include <cstdint>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestro {

namespace {

#ifdef _WIN32

// A file's identity: the volume's serial number and the file's index on it,
// the same for every name and hard link of the file.
struct FileIdentity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
};

bool identity_of(HANDLE h, FileIdentity& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info) == 0) {
        return false;
    }
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// The identity of an existing file, asking for no access to its contents.
// The ANSI entry point converts the name as the C library's fopen does.
bool identity_of_path(const char* path, FileIdentity& id) {
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = identity_of(h, id);
    (void)CloseHandle(h);
    return known;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.index_high == b.index_high && a.index_low == b.index_low;
}

#else

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#endif

}  // namespace

// The guarded file's identity is taken before the output is opened: an
// output that creates the file by that name harms no data. The output is
// opened without truncating, and compared by what was opened, not by its
// name, so a refused name leaves its file as it was. Where the opened file
// cannot be told apart from the guarded one, it is refused.
int open_output_file(TextStream& out, const char* name, const char* guarded_path) {
#ifdef _WIN32
    FileIdentity guarded;
    const bool guarded_exists = identity_of_path(guarded_path, guarded);
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return kOpenFailed;
    }
    FileIdentity opened;
    if (guarded_exists && (!identity_of(h, opened) || same_file(opened, guarded))) {
        (void)CloseHandle(h);
        return kOpenIsGuarded;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        (void)CloseHandle(h);
        return kOpenFailed;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        (void)_close(fd);
        return kOpenFailed;
    }
#else
    struct stat guarded {};
    const bool guarded_exists = stat(guarded_path, &guarded) == 0;
    const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return kOpenFailed;
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        (void)close(fd);
        return kOpenFailed;
    }
    if (guarded_exists && same_file(opened, guarded)) {
        (void)close(fd);
        return kOpenIsGuarded;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        (void)close(fd);
        return kOpenFailed;
    }
#endif
    (void)std::setvbuf(file, nullptr, _IONBF, 0);
    out.file = file;
    out.failed = false;
    out.used = 0;
    return kOpenOk;
}

int cut_output_file(TextStream& out) {
#ifdef _WIN32
    const int fd = _fileno(out.file);
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(h) == FILE_TYPE_DISK && _chsize_s(fd, 0) != 0) {
        return -1;
    }
#else
    const int fd = fileno(out.file);
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || (S_ISREG(opened.st_mode) && ftruncate(fd, 0) != 0)) {
        return -1;
    }
#endif
    return 0;
}

int close_output_file(TextStream& out) {
    int status = stream_flush(out);
    if (std::fclose(out.file) != 0) {
        status = -1;
    }
    out.file = nullptr;
    return status;
}

bool standard_output_is(const char* path) {
#ifdef _WIN32
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    FileIdentity out;
    FileIdentity file;
    return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK &&
           identity_of(h, out) && identity_of_path(path, file) && same_file(out, file);
#else
    struct stat out {};
    struct stat file {};
    return fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && stat(path, &file) == 0 &&
           same_file(out, file);
#endif
}

std::FILE* open_binary_input(const char* path) {
    return std::fopen(path, "rb");
}

}  // namespace kestro
