// kestro's output file on Windows: opened with the right to read its
// attributes, which its identity needs, and cut and written in place where
// it is a disk file.
#include "platform/listing_files.h"
#include "platform/listing_files_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

namespace kestro {

std::FILE* open_uncut(const char* name) {
    // The right to read attributes is asked for, as the identity needs it.
    HANDLE h = CreateFileA(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The cause as the C library would give it: nothing there, or a
        // name that could not be opened for another reason.
        const DWORD error = GetLastError();
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return nullptr;
    }
    // Devices (NUL, CON) have no identity, and are never the data file.
    const bool is_disk_file = GetFileType(h) == FILE_TYPE_DISK;
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        (void)CloseHandle(h);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        (void)_close(fd);
        return nullptr;
    }
    // An opened file whose identity cannot be had is not written.
    if (is_disk_file && !identity_of_stream(file).known) {
        (void)std::fclose(file);
        errno = EIO;
        return nullptr;
    }
    return file;
}

// Windows keeps no replacement for kestro: a disk file is cut and written
// in place.
int cut_output_file(TextStream& out, const char* /*name*/, OutputReplacement* /*replacement*/) {
    const int fd = _fileno(out.file);
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(h) == FILE_TYPE_DISK && _chsize_s(fd, 0) != 0) {
        return -1;
    }
    return 0;
}

int finish_replacement(TextStream& out, OutputReplacement& /*replacement*/, int status) {
    if (std::fclose(out.file) != 0) {
        status = -1;
    }
    out.file = nullptr;
    return status;
}

}  // namespace kestro
