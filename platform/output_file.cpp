#include "platform/output_file.h"

#include "platform/file_identity.h"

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

// The guarded file's identity is taken before the output is opened: an
// output that creates the file by that name harms no data. The output is
// opened without truncating, and compared by what was opened, not by its
// name, so a refused name leaves its file as it was. An opened file whose
// identity cannot be had is not written.
FileResult open_output_file(TextStream& out, const char* name, const char* guarded_path) {
    const FileIdentity guarded = identity_of_path(guarded_path);
#ifdef _WIN32
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return FileResult::kWriteFailed;
    }
    // Devices (NUL, CON) have no identity, and are never the data file.
    const bool is_disk_file = GetFileType(h) == FILE_TYPE_DISK;
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        (void)CloseHandle(h);
        return FileResult::kWriteFailed;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        (void)_close(fd);
        return FileResult::kWriteFailed;
    }
#else
    const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return FileResult::kWriteFailed;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        (void)close(fd);
        return FileResult::kWriteFailed;
    }
    const bool is_disk_file = true;
#endif
    const FileIdentity opened = identity_of_stream(file);
    if (is_disk_file && !opened.known) {
        (void)std::fclose(file);
        return FileResult::kWriteFailed;
    }
    if (same_file(opened, guarded)) {
        (void)std::fclose(file);
        return FileResult::kIsGuarded;
    }
    (void)std::setvbuf(file, nullptr, _IONBF, 0);
    out.file = file;
    out.result = FileResult::kOk;
    out.used = 0;
    return FileResult::kOk;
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
    // Only a disk file has an identity there.
    const bool regular = true;
#else
    struct stat st {};
    const bool regular = fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
#endif
    return regular && same_file(identity_of_stream(stdout), identity_of_path(path));
}

std::FILE* open_binary_input(const char* path) {
    return std::fopen(path, "rb");
}

}  // namespace kestro
