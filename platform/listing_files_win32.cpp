// kestro's output file on Windows: opened with the right to read its
// attributes, which its identity needs, and cut where it is a disk file.
#include "platform/listing_files.h"
#include "platform/listing_files_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

namespace kestro {

std::FILE* open_uncut(const char* name) {
    // The right to read attributes is asked for, as the identity needs it.
    HANDLE h = CreateFileA(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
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
        return nullptr;
    }
    return file;
}

int cut_output_file(TextStream& out) {
    const int fd = _fileno(out.file);
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(h) == FILE_TYPE_DISK && _chsize_s(fd, 0) != 0) {
        return -1;
    }
    return 0;
}

}  // namespace kestro
